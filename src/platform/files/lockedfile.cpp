#include "platform/files/lockedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::files {
namespace {

// Holds a write lock on the whole file until destroyed.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : path_(path) {}
  ~FileLock() {
    if (fd_ >= 0) sys::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // True once the lock is held on the file that path names now (an atomic replace by another
  // writer leaves the old file locked; then we start over on the new one).
  bool acquire() {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(5);
    for (;;) {
      if (fd_ >= 0) sys::close(fd_);
      fd_ = sys::open(path_, O_RDWR | O_CREAT, 0664);
      if (fd_ < 0) throw Error(path_, "open", errno, "Fajl se ne može otvoriti");
      if (sys::lockRange(fd_, F_WRLCK, 0, 0) == 0) {
        struct stat held, named;
        if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
          return true;
        continue;
      }
      if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK)
        throw Error(path_, "lock", errno, "Fajl se ne može zaključati");
      if (steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(50));
    }
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

void updateLocked(const std::string& path,
                  const std::function<std::optional<std::string>(const std::string&)>& change) {
  FileLock lock(path);
  if (!lock.acquire()) throw Error(path, "lock", EAGAIN, "Fajl drži druga radna stanica");
  std::string current;
  if (!sys::readFile(path, &current)) throw Error(path, "read", errno, "Fajl se ne može pročitati");
  const std::optional<std::string> next = change(current);
  if (next && *next != current && !sys::writeFileAtomic(path, *next))
    throw Error(path, "write", errno, "Fajl se ne može upisati");
}

}  // namespace kirav::files
