#pragma once
// Other programs for tests: the lock holder ("another workstation") and the independent
// readers of our files. Started with an argument list, never through a shell.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kirav::test {

struct RunResult {
  int status = -1;  // exit code, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (searched in PATH) with the arguments, feeding `input`, and waits.
RunResult run(const std::vector<std::string>& argv, const std::string& input = {});
// /usr/bin/python3 -W ignore -c script args... (Debian's interpreter sees python3-dbf/dbfread).
RunResult python(const std::string& script, const std::vector<std::string>& args = {});

// A stand-in program `name` made in folder: each run writes its arguments, each ending in a NUL
// byte, into folder/<name>.args (replacing an earlier run's). Returns its path.
std::string writeRecordingProgram(const std::string& folder, const std::string& name);
// The arguments of its last run; nullopt when it has not run.
std::optional<std::vector<std::string>> recordedArguments(const std::string& folder,
                                                          const std::string& name);

// PATH set to `path` for the object's life.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string saved_;
};

// build/bin/kirav_lockholder with the given command, running until release() or destruction.
class LockHolder {
 public:
  explicit LockHolder(const std::vector<std::string>& args) : LockHolder("kirav_lockholder", args) {}
  // Another helper program of build/bin that answers the same way (kirav_admin_step).
  LockHolder(const std::string& program, const std::vector<std::string>& args);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  const std::string& reply() const { return reply_; }  // its first line
  bool ready() const { return reply_.rfind("ready", 0) == 0; }
  bool busy() const { return reply_ == "busy"; }
  // Closes its input and waits until it has ended (its locks are gone then).
  void release();
  // Kills it at once (SIGKILL) and waits for it: a workstation that died mid-operation.
  void kill();
  // Its next line of output ("" at its end).
  std::string readLine();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string reply_;
};

}  // namespace kirav::test
