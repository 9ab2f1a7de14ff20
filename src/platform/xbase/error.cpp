#include "platform/xbase/error.h"

#include <cstring>

namespace kirav {
namespace {

std::string describe(const std::string& file, const std::string& operation, int sysError,
                     const std::string& message) {
  std::string s = message;
  if (!file.empty()) s += " [" + file + "]";
  if (!operation.empty()) s += " (" + operation + ")";
  if (sysError != 0) s += ": " + std::string(std::strerror(sysError));
  return s;
}

}  // namespace

Error::Error(std::string file, std::string operation, int sysError, std::string message)
    : std::runtime_error(describe(file, operation, sysError, message)),
      file_(std::move(file)),
      operation_(std::move(operation)),
      sysError_(sysError),
      message_(std::move(message)) {}

}  // namespace kirav
