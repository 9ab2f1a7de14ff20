/*
 * Wraps the POSIX file calls and keeps a process-wide fault switch that tests program. The rules,
 * the probe and an fd-to-path map share one mutex. sys::open records each fd's path so that calls
 * taking only an fd can still match path rules, and sys::close removes the entry. Each wrapped
 * call first asks injected, which returns at once while no rule or probe is set. Otherwise it runs
 * the probe outside the lock and then looks for a rule that fails the call or ends the process.
 */
#include "platform/xbase/sysio.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kirav {
namespace {

// A rule's matching calls first pass `skip` times and then fail `count` times with err (a negative
// count fails without end); crash exits the process instead of failing the call.
struct Rule {
  faults::Op op;
  std::string pathPart;
  int err;
  int count;
  int skip;
  bool crash = false;
};

std::mutex gMutex;
std::vector<Rule> gRules;
std::atomic<bool> gAnyRule{false};
std::unordered_map<int, std::string> gPaths;
std::function<void(faults::Op, const std::string&)> gProbe;
// Set while the probe runs, so file calls the probe makes on this thread are not watched and
// cannot reach the probe again.
thread_local bool tInProbe = false;

// True (with errno set) when a rule says this call must fail.
bool injected(faults::Op op, const std::string& path) {
  // The probe is copied under the lock and called outside it, so it can itself call failOn, probe
  // or clear without deadlocking on the non-recursive mutex.
  if (!gAnyRule.load(std::memory_order_relaxed) || tInProbe) return false;
  std::function<void(faults::Op, const std::string&)> probe;
  {
    std::lock_guard<std::mutex> g(gMutex);
    probe = gProbe;
  }
  if (probe) {
    struct InProbe {
      InProbe() { tInProbe = true; }
      ~InProbe() { tInProbe = false; }
    } inProbe;
    probe(op, path);
  }
  std::lock_guard<std::mutex> g(gMutex);
  // Rules are tried in the order they were added. A rule still skipping uses up one skip and lets
  // later rules decide the same call. An empty pathPart matches every path, including the "" of an
  // fd not opened through sys::open.
  for (Rule& r : gRules) {
    if (r.op != op || path.find(r.pathPart) == std::string::npos) continue;
    if (r.skip > 0) {
      --r.skip;
      continue;
    }
    if (r.count == 0) continue;
    // _exit ends the process at once, without destructors or buffer flushing, as a kill would.
    if (r.crash) ::_exit(faults::kCrashStatus);
    // A count of -1 never decreases, so that rule fails every matching call.
    if (r.count > 0) --r.count;
    errno = r.err;
    return true;
  }
  return false;
}

std::string fdPath(int fd) {
  std::lock_guard<std::mutex> g(gMutex);
  auto it = gPaths.find(fd);
  return it == gPaths.end() ? std::string() : it->second;
}

bool injectedFd(faults::Op op, int fd) {
  return gAnyRule.load(std::memory_order_relaxed) && injected(op, fdPath(fd));
}

}  // namespace

namespace faults {

void failOn(Op op, const std::string& pathPart, int err, int count, int skip) {
  std::lock_guard<std::mutex> g(gMutex);
  gRules.push_back({op, pathPart, err, count, skip});
  gAnyRule = true;
}

void crashOn(Op op, const std::string& pathPart, int skip) {
  std::lock_guard<std::mutex> g(gMutex);
  gRules.push_back({op, pathPart, 0, -1, skip, true});
  gAnyRule = true;
}

void probe(std::function<void(Op, const std::string&)> f) {
  std::lock_guard<std::mutex> g(gMutex);
  gProbe = std::move(f);
  gAnyRule = true;
}

void clear() {
  std::lock_guard<std::mutex> g(gMutex);
  gRules.clear();
  gProbe = nullptr;
  gAnyRule = false;
}

}  // namespace faults

namespace sys {

int open(const std::string& path, int flags, mode_t mode) {
  if (injected(faults::Op::Open, path)) return -1;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  // Only a file still empty and owned by the effective user gets fchmod, so a file that already
  // has content keeps its mode.
  if (flags & O_CREAT) {
    // The umask must not narrow what the group shares; only a file we just made is touched.
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777) != mode &&
        st.st_size == 0) {
      (void)::fchmod(fd, mode);
    }
  }
  std::lock_guard<std::mutex> g(gMutex);
  gPaths[fd] = path;
  return fd;
}

// The path is forgotten before ::close, so a concurrent open that receives the same fd number
// cannot have its new entry erased.
int close(int fd) {
  {
    std::lock_guard<std::mutex> g(gMutex);
    gPaths.erase(fd);
  }
  return ::close(fd);
}

ssize_t pread(int fd, void* buf, size_t n, off_t offset) {
  if (injectedFd(faults::Op::Read, fd)) return -1;
  return ::pread(fd, buf, n, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  if (injectedFd(faults::Op::Write, fd)) return -1;
  return ::pwrite(fd, buf, n, offset);
}

ssize_t preadAll(int fd, void* buf, size_t n, off_t offset) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = sys::pread(fd, static_cast<char*>(buf) + done, n - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file stops the loop and returns the shorter count.
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

int pwriteAll(int fd, const void* buf, size_t n, off_t offset) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = sys::pwrite(fd, static_cast<const char*>(buf) + done, n - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // A write that moves zero bytes becomes EIO, so the loop cannot spin forever.
    if (r == 0) {
      errno = EIO;
      return -1;
    }
    done += static_cast<size_t>(r);
  }
  return 0;
}

int ftruncate(int fd, off_t size) {
  if (injectedFd(faults::Op::Truncate, fd)) return -1;
  return ::ftruncate(fd, size);
}

int fsync(int fd) {
  if (injectedFd(faults::Op::Sync, fd)) return -1;
  return ::fsync(fd);
}

int fstatSize(int fd, off_t* size) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  *size = st.st_size;
  return 0;
}

int rename(const std::string& from, const std::string& to) {
  // Both names are checked against the Rename rules.
  if (injected(faults::Op::Rename, from) || injected(faults::Op::Rename, to)) return -1;
  return ::rename(from.c_str(), to.c_str());
}

int link(const std::string& from, const std::string& to) {
  if (injected(faults::Op::Rename, from) || injected(faults::Op::Rename, to)) return -1;
  return ::link(from.c_str(), to.c_str());
}

int unlink(const std::string& path) {
  if (injected(faults::Op::Unlink, path)) return -1;
  return ::unlink(path.c_str());
}

int mkdir(const std::string& path, mode_t mode) {
  if (injected(faults::Op::Mkdir, path)) return -1;
  // The chmod that follows gives the directory its full mode despite the umask.
  if (::mkdir(path.c_str(), mode) != 0) return -1;
  (void)::chmod(path.c_str(), mode);
  return 0;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

int lockRange(int fd, short type, off_t start, off_t len) {
  // Releasing a lock is never faulted, so cleanup can always drop its locks. F_OFD_SETLK locks
  // belong to the open file description rather than the process, and l_pid must be 0.
  if (type != F_UNLCK && injectedFd(faults::Op::Lock, fd)) return -1;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;
  return ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool readFile(const std::string& path, std::string* out) {
  int fd = sys::open(path, O_RDONLY);
  if (fd < 0) return false;
  off_t size = 0;
  if (fstatSize(fd, &size) != 0) {
    // errno is saved across close, which may change it.
    int e = errno;
    sys::close(fd);
    errno = e;
    return false;
  }
  out->assign(static_cast<size_t>(size), '\0');
  ssize_t r = preadAll(fd, out->data(), out->size(), 0);
  int e = errno;
  sys::close(fd);
  if (r < 0) {
    errno = e;
    return false;
  }
  out->resize(static_cast<size_t>(r));
  return true;
}

bool writeFileAtomic(const std::string& path, const std::string& data) {
  // The pid in the temporary name keeps two processes from sharing one temporary. The fsync comes
  // before the rename so the target name never points at data not yet on disk. On failure the
  // temporary is removed with the unwatched ::unlink and errno is restored.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = sys::open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0664);
  if (fd < 0) return false;
  bool ok = pwriteAll(fd, data.data(), data.size(), 0) == 0 && sys::fsync(fd) == 0;
  int e = errno;
  sys::close(fd);
  if (ok && sys::rename(tmp, path) == 0) return true;
  e = errno;
  ::unlink(tmp.c_str());
  errno = e;
  return false;
}

std::string pathOf(int fd) { return fdPath(fd); }

// In glibc, blocks at or above the threshold come from mmap and are unmapped when freed, and
// setting the threshold stops it from adjusting itself.
void returnLargeBlocks() { (void)mallopt(M_MMAP_THRESHOLD, 1 << 20); }

}  // namespace sys
}  // namespace kirav
