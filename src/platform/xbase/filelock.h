#pragma once
// Byte-range locks at the classic xBase offsets, as OFD locks (owned by the open file
// description: two opens in one process conflict like two workstations, closing another
// descriptor releases nothing, and nothing survives exec because every descriptor is
// O_CLOEXEC). The bytes lie far beyond any data, so a held lock never blocks a reader.
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace kirav::xbase {

namespace lockoffset {
inline constexpr off_t kHeader = 1000000000;        // header/append byte of a DBF, index byte
inline constexpr off_t kRecordBase = 1000000000;    // record r locks kRecordBase + r
inline constexpr off_t kFileStart = 1000000001;     // the table lock covers every record byte
inline constexpr off_t kFileLength = 1000000000;
inline constexpr off_t kMemoAlloc = 1000000000;     // allocation byte of a DBT
inline constexpr off_t kShare = 0x7FFFFFFF;         // shared/exclusive open of any table file
inline constexpr off_t kClaimBase = 3000000000LL;   // our own per-record claims (account window)
}  // namespace lockoffset

enum class LockResult { Ok, Busy };

// An open() refused because another program holds the file: a sharing violation on a network
// share (a Windows program's deny mode) comes back as EBUSY. It is busy, like a held lock.
inline bool openRefusedAsBusy(int err) { return err == EBUSY; }

// Non-blocking lock of [start, start+len). Busy for a conflict held by another description;
// throws kirav::Error naming the file for any other failure (ENOLCK on a share without a lock
// service, an injected fault ...).
LockResult tryLock(int fd, const std::string& path, bool exclusive, off_t start, off_t len = 1);
// Same, retried for a short while: for locks that others hold only for a moment (header,
// memo allocation, index updates).
LockResult lockBriefly(int fd, const std::string& path, bool exclusive, off_t start,
                       off_t len = 1);
void unlock(int fd, off_t start, off_t len = 1);

// Opens an existing file read-write and locks byte `start` through the new descriptor without
// waiting; *fd gets the descriptor when Ok. Busy, with nothing left open, when another program
// holds the file or the byte. A failing open throws kirav::Error with `openFailure` as its
// message; a failing lock throws as tryLock does.
LockResult openLocked(const std::string& path, bool exclusive, off_t start, int* fd,
                      const char* openFailure);

// "Hold byte n of file f through a descriptor of its own": the descriptor belongs to this hold
// only, so the hold never conflicts with locks the same program takes through its work areas,
// and the system drops it when the process dies.
class ByteHold {
 public:
  ByteHold() = default;
  ~ByteHold();
  ByteHold(const ByteHold&) = delete;
  ByteHold& operator=(const ByteHold&) = delete;
  ByteHold(ByteHold&& o) noexcept;
  ByteHold& operator=(ByteHold&& o) noexcept;

  // Busy when another holder has the byte; throws kirav::Error when the file cannot be opened.
  LockResult hold(const std::string& path, off_t byte);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace kirav::xbase
