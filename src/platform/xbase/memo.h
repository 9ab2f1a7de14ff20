#pragma once
// A dBASE III memo file (.DBT): 512-byte blocks, block 0 the header with the next free block,
// each text stored from the start of its block up to the first 0x1A. New and rewritten texts
// are always appended, so the old text stays whole until the record points elsewhere.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/filelock.h"

namespace kirav::xbase {

class MemoFile {
 public:
  static constexpr int kBlock = 512;

  // Creates an empty memo file (512 bytes, next free block 1), replacing any file there.
  static void create(const std::string& path);

  // Makes a new empty memo file and keeps it open exclusively: created with O_EXCL and locked
  // before its header is written. When the file exists it is opened and locked exclusively
  // instead, unchanged, and *existed is set. Busy when another open holds it, or when another
  // creation took the new file over before the lock (it is then theirs, left as it is).
  LockResult createExclusive(const std::string& path, bool* existed);

  MemoFile() = default;
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  // Opens with the same share mode as its table. Busy when the share byte is taken in a
  // conflicting mode; throws kirav::Error when the file is missing or unreadable.
  LockResult open(const std::string& path, bool exclusive);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // The text starting at block (0 = no text). Throws kirav::Error naming the file for a block
  // beyond the end of the file.
  std::string read(uint32_t block) const;
  // Appends text + 1A 1A under the allocation lock and returns its block. A text holding 0x1A
  // cannot be stored (readers stop there): kirav::Error.
  uint32_t append(std::string_view text);
  // Back to the bare header (zap).
  void truncateAll();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace kirav::xbase
