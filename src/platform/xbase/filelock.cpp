#include "platform/xbase/filelock.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

namespace {
// POSIX lets F_SETLK report a conflict as EAGAIN or EACCES; a CIFS mount reports a refused
// byte-range lock as EACCES too. Permission problems surface at open(), not here.
bool isConflict(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EACCES; }
}  // namespace

LockResult tryLock(int fd, const std::string& path, bool exclusive, off_t start, off_t len) {
  if (sys::lockRange(fd, exclusive ? F_WRLCK : F_RDLCK, start, len) == 0) return LockResult::Ok;
  int err = errno;
  if (isConflict(err)) return LockResult::Busy;
  throw Error(path, "lock", err, "Fajl se ne može zaključati");
}

LockResult lockBriefly(int fd, const std::string& path, bool exclusive, off_t start, off_t len) {
  // Holders keep these bytes for one update; 2 s covers a slow share without hanging forever.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (tryLock(fd, path, exclusive, start, len) == LockResult::Ok) return LockResult::Ok;
    if (std::chrono::steady_clock::now() >= deadline) return LockResult::Busy;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

void unlock(int fd, off_t start, off_t len) { sys::lockRange(fd, F_UNLCK, start, len); }

LockResult openLocked(const std::string& path, bool exclusive, off_t start, int* fd,
                      const char* openFailure) {
  int f = sys::open(path, O_RDWR);
  if (f < 0 && openRefusedAsBusy(errno)) return LockResult::Busy;
  if (f < 0) throw Error(path, "open", errno, openFailure);
  LockResult r;
  try {
    r = tryLock(f, path, exclusive, start, 1);
  } catch (...) {
    sys::close(f);
    throw;
  }
  if (r != LockResult::Ok) {
    sys::close(f);
    return r;
  }
  *fd = f;
  return LockResult::Ok;
}

ByteHold::~ByteHold() { release(); }

ByteHold::ByteHold(ByteHold&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}

ByteHold& ByteHold::operator=(ByteHold&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

LockResult ByteHold::hold(const std::string& path, off_t byte) {
  release();
  return openLocked(path, true, byte, &fd_, "Fajl se ne može otvoriti");
}

void ByteHold::release() {
  if (fd_ >= 0) sys::close(fd_);
  fd_ = -1;
}

}  // namespace kirav::xbase
