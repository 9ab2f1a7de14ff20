/*
 * Starts child programs with posix_spawnp over pipes. run feeds the child's input and drains its
 * stdout and stderr together through poll, so a child blocked on one stream cannot stall the
 * other; it then reaps the child. LockHolder keeps a helper alive across a test: it reads the
 * first output line at construction, and release closes the pipes and waits. The recording-program
 * helpers and ScopedPath let a test put a shell script on PATH and read back the arguments it
 * received.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tempdir.h"

extern char** environ;

namespace kirav::test {

namespace {

struct Spawned {
  pid_t pid;
  int in, out, err;
};

// Every pipe end is O_CLOEXEC, so the child keeps only the dup2 copies on 0, 1 and 2. Without the
// stderr pipe the child shares the parent's stderr and perr[0] is returned as -1.
Spawned spawn(const std::vector<std::string>& argv, bool withErr) {
  int pin[2], pout[2], perr[2] = {-1, -1};
  if (pipe2(pin, O_CLOEXEC) || pipe2(pout, O_CLOEXEC) || (withErr && pipe2(perr, O_CLOEXEC)))
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pin[0], 0);
  posix_spawn_file_actions_adddup2(&fa, pout[1], 1);
  if (withErr) posix_spawn_file_actions_adddup2(&fa, perr[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent drops the child's ends at once; its own copy of a write end would otherwise keep
  // reads from ever reaching end of file.
  close(pin[0]);
  close(pout[1]);
  if (withErr) close(perr[1]);
  if (rc != 0) {
    close(pin[1]);
    close(pout[0]);
    if (withErr) close(perr[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  return {pid, pin[1], pout[0], perr[0]};
}

// Test executables and the lock holder are built into the same folder.
std::string binDir() {
  char buf[4096];
  // readlink does not add a terminator, so the returned length is used directly.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) throw std::runtime_error("cannot find the test executable");
  std::string self(buf, static_cast<size_t>(n));
  return self.substr(0, self.rfind('/'));
}

// Retries on EINTR; a child ended by a signal yields -1.
int waitFor(pid_t pid) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

RunResult run(const std::vector<std::string>& argv, const std::string& input) {
  Spawned s = spawn(argv, true);
  size_t written = 0;
  // With no input the child's stdin is closed at once, so it sees end of file immediately.
  if (input.empty()) {
    close(s.in);
    s.in = -1;
  }
  RunResult r;
  // Counts stdout and stderr still open; the loop ends once both reach end of file and the input
  // is written in full or abandoned.
  int open = 2;
  char buf[65536];
  while (open > 0 || s.in >= 0) {
    pollfd fds[3];
    int n = 0;
    if (s.out >= 0) fds[n++] = {s.out, POLLIN, 0};
    if (s.err >= 0) fds[n++] = {s.err, POLLIN, 0};
    if (s.in >= 0) fds[n++] = {s.in, POLLOUT, 0};
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == s.in) {
        ssize_t w = write(s.in, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // A failed write abandons the remaining input and closes stdin.
        if (w <= 0 || written == input.size()) {
          close(s.in);
          s.in = -1;
        }
        continue;
      }
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      // A read of 0 is end of file; the descriptor leaves the poll set from the next round.
      if (got <= 0) {
        close(fds[i].fd);
        (fds[i].fd == s.out ? s.out : s.err) = -1;
        --open;
      } else {
        (fds[i].fd == s.out ? r.out : r.err).append(buf, static_cast<size_t>(got));
      }
    }
  }
  r.status = waitFor(s.pid);
  return r;
}

RunResult python(const std::string& script, const std::vector<std::string>& args) {
  // -W ignore keeps Python warnings out of err, so err holds real errors only.
  std::vector<std::string> argv = {"/usr/bin/python3", "-W", "ignore", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv);
}

LockHolder::LockHolder(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {binDir() + "/" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  Spawned s = spawn(argv, false);
  pid_ = s.pid;
  in_ = s.in;
  out_ = s.out;
  // Blocks until the helper prints its first line or exits; a helper that ends silently leaves the
  // reply empty.
  reply_ = readLine();
}

LockHolder::~LockHolder() { release(); }

std::string LockHolder::readLine() {
  std::string line;
  char c;
  while (out_ >= 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

void LockHolder::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  release();
}

// Closing stdin ends the helper's wait for input; waiting afterwards means its locks are gone when
// this returns. A second call does nothing, since all three fields are already -1.
void LockHolder::release() {
  if (in_ >= 0) close(in_);
  in_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  if (pid_ > 0) waitFor(pid_);
  pid_ = -1;
}

// The script truncates $0.args, then appends each argument followed by a NUL byte.
std::string writeRecordingProgram(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  writeBytes(path,
             "#!/bin/sh\n"
             ": > \"$0.args\"\n"
             "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$0.args\"; done\n");
  if (chmod(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path + " run");
  return path;
}

std::optional<std::vector<std::string>> recordedArguments(const std::string& folder,
                                                          const std::string& name) {
  const std::string file = folder + "/" + name + ".args";
  if (access(file.c_str(), F_OK) != 0) return std::nullopt;
  std::vector<std::string> args;
  std::string all = readBytes(file);
  // Splits on NUL: "a\0b\0" gives {"a","b"}, and a run without arguments gives an empty vector
  // rather than nullopt.
  for (size_t from = 0; from < all.size();) {
    const size_t end = all.find('\0', from);
    args.push_back(all.substr(from, end - from));
    from = end == std::string::npos ? all.size() : end + 1;
  }
  return args;
}

ScopedPath::ScopedPath(const std::string& path) {
  if (const char* p = std::getenv("PATH")) saved_ = p;
  setenv("PATH", path.c_str(), 1);
}

ScopedPath::~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }

}  // namespace kirav::test
