#pragma once
// The one error type of the engine and the platform layer: the unexpected failure of a file or
// system operation. Expected outcomes (a busy table, a refused lock, a missing row) are return
// values, never this.
#include <stdexcept>
#include <string>

namespace kirav {

class Error : public std::runtime_error {
 public:
  // file: the path involved ("" when none); operation: what was being done ("open", "read",
  // "write", "lock", "parse", ...); sysError: errno or 0; message: a Serbian sentence (UTF-8) for
  // the box. what() joins them, the system's reason as systemReason() says it.
  Error(std::string file, std::string operation, int sysError, std::string message);

  const std::string& file() const { return file_; }
  const std::string& operation() const { return operation_; }
  int sysError() const { return sysError_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  std::string operation_;
  int sysError_;
  std::string message_;
};

// The system's reason for errno err, as the user reads it: always Serbian (UTF-8), a wording of
// its own for the usual causes, "sistemska greška N" for the rest. "" for 0.
std::string systemReason(int err);

}  // namespace kirav
