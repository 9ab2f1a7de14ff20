/*
 * Manages a dBASE III memo file made of 512-byte blocks, with the next free block stored
 * little-endian in the first four header bytes. A file is made either by create, or by
 * createExclusive, which also keeps it open. It is then opened with open in its table's share
 * mode. read, append and truncateAll all use the fd_ and path_ that open or createExclusive set.
 * Concurrent appends from several opens are serialized by the allocation lock byte.
 */
#include "platform/xbase/memo.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

namespace {

std::string header(uint32_t nextFree) {
  std::string h(MemoFile::kBlock, '\0');
  // Writes nextFree little-endian into bytes 0..3: nextFree 1 gives 01 00 00 00.
  for (int i = 0; i < 4; ++i) h[i] = static_cast<char>((nextFree >> (8 * i)) & 0xFF);
  h[16] = 0x03;
  return h;
}

}  // namespace

void MemoFile::create(const std::string& path) {
  // O_TRUNC empties any existing file, so the header written next is the whole file.
  int fd = sys::open(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) throw Error(path, "create", errno, "Memo fajl se ne može napraviti");
  std::string h = header(1);
  bool ok = sys::pwriteAll(fd, h.data(), h.size(), 0) == 0;
  // errno is saved before close, so the thrown Error reports the write failure and not anything
  // close might set.
  int err = errno;
  sys::close(fd);
  if (!ok) throw Error(path, "write", err, "Memo fajl se ne može upisati");
}

LockResult MemoFile::createExclusive(const std::string& path, bool* existed) {
  close();
  int fd = sys::open(path, O_RDWR | O_CREAT | O_EXCL);
  *existed = fd < 0 && errno == EEXIST;
  // An existing file is left unchanged and only opened exclusively; its Ok or Busy becomes ours.
  if (*existed) return open(path, true);
  if (fd < 0) throw Error(path, "create", errno, "Memo fajl se ne može napraviti");
  try {
    // Another creation may take the new file over before the lock: it still holds it, or it
    // has already written its header, made its table and let go. Either way (or when the size
    // cannot be read) the file is theirs now, neither written nor removed here.
    off_t size = 0;
    if (lockBriefly(fd, path, true, lockoffset::kShare) != LockResult::Ok ||
        sys::fstatSize(fd, &size) != 0 || size != 0) {
      sys::close(fd);
      return LockResult::Busy;
    }
    std::string h = header(1);
    if (sys::pwriteAll(fd, h.data(), h.size(), 0) != 0)
      throw Error(path, "write", errno, "Memo fajl se ne može upisati");
  } catch (...) {
    // Reached only on a throw from the lock or the header write. The file made here with O_EXCL is
    // closed and removed, so no headerless file is left behind.
    sys::close(fd);
    (void)sys::unlink(path);
    throw;
  }
  fd_ = fd;
  path_ = path;
  return LockResult::Ok;
}

MemoFile::~MemoFile() { close(); }

LockResult MemoFile::open(const std::string& path, bool exclusive) {
  close();
  const LockResult r = openLocked(path, exclusive, lockoffset::kShare, &fd_,
                                  "Memo fajl se ne može otvoriti");
  // path_ changes only on success; on Busy fd_ stays -1 because close() ran first.
  if (r == LockResult::Ok) path_ = path;
  return r;
}

void MemoFile::close() {
  if (fd_ >= 0) sys::close(fd_);
  fd_ = -1;
}

std::string MemoFile::read(uint32_t block) const {
  if (block == 0) return {};
  off_t size = 0;
  if (sys::fstatSize(fd_, &size) != 0) throw Error(path_, "stat", errno, "Memo fajl se ne može pročitati");
  // Block 3 starts at byte 1536; an offset at or past the file size is refused, not read as empty.
  off_t pos = static_cast<off_t>(block) * kBlock;
  if (pos >= size) throw Error(path_, "read", 0, "Veza sa memo fajlom je iza kraja memo fajla");
  std::string out;
  // Reads in 4096-byte chunks and stops at the first 0x1A, so a short text costs one read.
  std::vector<char> buf(8 * kBlock);
  while (pos < size) {
    ssize_t n = sys::preadAll(fd_, buf.data(), buf.size(), pos);
    if (n < 0) throw Error(path_, "read", errno, "Memo fajl se ne može pročitati");
    if (n == 0) break;
    const char* end = static_cast<const char*>(std::memchr(buf.data(), 0x1A, static_cast<size_t>(n)));
    if (end) {
      out.append(buf.data(), static_cast<size_t>(end - buf.data()));
      return out;
    }
    out.append(buf.data(), static_cast<size_t>(n));
    pos += n;
  }
  return out;  // no terminator: the text runs to the end of the file
}

uint32_t MemoFile::append(std::string_view text) {
  if (text.find('\x1A') != std::string_view::npos)
    throw Error(path_, "write", 0, "Memo tekst ne sme sadržati bajt 0x1A");
  if (lockBriefly(fd_, path_, true, lockoffset::kMemoAlloc) != LockResult::Ok)
    throw Error(path_, "lock", EAGAIN, "Druga radna stanica drži zaključan memo fajl");
  struct Unlock {
    int fd;
    ~Unlock() { unlock(fd, lockoffset::kMemoAlloc); }
  } guard{fd_};
  unsigned char h[4] = {0, 0, 0, 0};
  if (sys::preadAll(fd_, h, 4, 0) != 4) throw Error(path_, "read", errno, "Zaglavlje memo fajla se ne može pročitati");
  uint32_t nextFree = h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24);
  off_t size = 0;
  if (sys::fstatSize(fd_, &size) != 0) throw Error(path_, "stat", errno, "Memo fajl se ne može pročitati");
  // Taking the larger of the header's value and the file's size in blocks means a header that lags
  // the file never makes a new text overwrite existing blocks.
  uint32_t start = std::max<uint32_t>(nextFree, static_cast<uint32_t>((size + kBlock - 1) / kBlock));
  // A zero from an empty header and an empty file still skips block 0, which holds the header.
  if (start == 0) start = 1;
  // Two bytes are added for the 1A 1A terminator: 510 bytes of text fit in 1 block, 511 need 2,
  // and 600 need 2 (1024 bytes).
  size_t blocks = (text.size() + 2 + kBlock - 1) / kBlock;
  std::string data(blocks * kBlock, '\0');
  std::memcpy(data.data(), text.data(), text.size());
  data[text.size()] = 0x1A;
  data[text.size() + 1] = 0x1A;
  if (sys::pwriteAll(fd_, data.data(), data.size(), static_cast<off_t>(start) * kBlock) != 0)
    throw Error(path_, "write", errno, "Memo fajl se ne može upisati");
  uint32_t next = start + static_cast<uint32_t>(blocks);
  unsigned char nh[4] = {static_cast<unsigned char>(next & 0xFF),
                         static_cast<unsigned char>((next >> 8) & 0xFF),
                         static_cast<unsigned char>((next >> 16) & 0xFF),
                         static_cast<unsigned char>((next >> 24) & 0xFF)};
  // The header is updated only after the text is written, so it never names blocks that hold no
  // data yet.
  if (sys::pwriteAll(fd_, nh, 4, 0) != 0) throw Error(path_, "write", errno, "Zaglavlje memo fajla se ne može upisati");
  return start;
}

void MemoFile::truncateAll() {
  std::string h = header(1);
  // Resets next free to 1 and cuts the file back to its header block, so the next append starts at
  // block 1.
  if (sys::pwriteAll(fd_, h.data(), h.size(), 0) != 0 || sys::ftruncate(fd_, kBlock) != 0)
    throw Error(path_, "write", errno, "Memo fajl se ne može isprazniti");
}

}  // namespace kirav::xbase
