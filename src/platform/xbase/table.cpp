/*
 * Reads and writes xBase table files: locating files whatever their letter case, building and
 * checking the header and field descriptors, and moving records at headerLength + (recno −
 * 1)·recordLength. It also keeps the byte-range locks that let workstations share a table. A table
 * opened Exclusive keeps its record count in memory and writes the count and end mark only on
 * commit, sync, close or truncate, marked by headerDirty_. A Shared table locks single record
 * bytes or the whole file range before writing, and appends under a brief header lock that rereads
 * the count on disk. createNew and open return a Table after readHeader has validated it; create
 * only writes the file.
 */
#include "platform/xbase/table.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/xbase/date.h"
#include "platform/xbase/error.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "platform/xbase/text.h"

namespace kirav::xbase {

namespace {

// Little-endian reads and writes, matching the header's byte order.
uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}

// Writes three header bytes: years since 1900, month and day.
void stampDate(char* p) {
  Date d = clock::today();
  p[0] = static_cast<char>(d.year() - 1900);
  p[1] = static_cast<char>(d.month());
  p[2] = static_cast<char>(d.day());
}

// File names are UTF-8: only ASCII letters change case.
std::string fileNameUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// What an N field may declare: the width of the format, and decimals that a fixed-point value
// (a whole number of 10^-decimals in 64 bits) can carry.
bool numericFieldFits(int width, int decimals) {
  // These limits apply when a header is read. normalizeFields is stricter for new tables and also
  // requires room for a digit and the point (decimals ≤ width − 2), so a width of 5 with 4
  // decimals can be opened but not created.
  return width >= 1 && width <= 20 && decimals < width && decimals <= kMaxDecimals;
}

[[noreturn]] void damaged(const std::string& path, const std::string& what) {
  throw Error(path, "open", 0, "Tabela je oštećena: " + what);
}

// Finds an existing file differing only in letter case ("" when none).
std::string findCaseInsensitive(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string want = fileNameUpper(base);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (fileNameUpper(e->d_name) == want) {
      found = dir + "/" + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

// Trims the name and joins it to folder unless it already contains '/' or folder is empty. A
// default extension is added only when the last component has no dot, and in lower case when that
// component has lower-case letters and no capitals: "orders" with ".DBF" gives "orders.dbf", while
// "Orders" gives "Orders.DBF". A path that does not exist is replaced by an existing case variant
// if one is found; otherwise it is returned as built.
std::string resolveName(const std::string& folder, std::string_view name, std::string_view defaultExt) {
  std::string n(text::alltrim(name));
  std::string path = n.find('/') != std::string::npos || folder.empty() ? n : folder + "/" + n;
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    bool lower = false, upper = false;
    for (char c : base) {
      lower = lower || (c >= 'a' && c <= 'z');
      upper = upper || (c >= 'A' && c <= 'Z');
    }
    std::string ext(defaultExt);
    if (lower && !upper)
      for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    path += ext;
  }
  if (!sys::exists(path)) {
    std::string other = findCaseInsensitive(path);
    if (!other.empty()) return other;
  }
  return path;
}

std::string fileStem(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  return fileNameUpper(base);
}

// Keeps the table's directory and stem and swaps the extension for DBT, in lower case when the
// table's extension starts with a lower-case letter. A table path without an extension gets ".DBT"
// appended.
std::string memoPathFor(const std::string& tablePath) {
  size_t slash = tablePath.rfind('/');
  size_t dot = tablePath.rfind('.');
  std::string memo;
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    memo = tablePath + ".DBT";
  } else {
    std::string ext = tablePath.substr(dot + 1);
    bool lower = !ext.empty() && ext[0] >= 'a' && ext[0] <= 'z';
    memo = tablePath.substr(0, dot + 1) + (lower ? "dbt" : "DBT");
  }
  if (!sys::exists(memo)) {
    std::string other = findCaseInsensitive(memo);
    if (!other.empty()) return other;
  }
  return memo;
}

// Checks definitions for a new table and assigns their offsets. Names are trimmed and upper-cased,
// must be 1 to 10 of A–Z, 0–9 and _, must not start with a digit, and must be unique. Types are
// upper-cased, and widths are fixed or checked per type.
std::vector<FieldDef> normalizeFields(std::vector<FieldDef> fields, const std::string& path) {
  if (fields.empty()) throw Error(path, "create", 0, "Tabela mora imati bar jedno polje");
  // Starting at offset 1 leaves byte 0 of every record before the first field; xBase uses that
  // byte as the deletion mark.
  int offset = 1;
  std::set<std::string> names;
  for (FieldDef& f : fields) {
    f.name = text::upper(text::alltrim(f.name));
    bool okName = !f.name.empty() && f.name.size() <= 10 && !(f.name[0] >= '0' && f.name[0] <= '9');
    for (char c : f.name)
      okName = okName && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!okName) throw Error(path, "create", 0, "Neispravan naziv polja \"" + f.name + "\"");
    if (!names.insert(f.name).second)
      throw Error(path, "create", 0, "Polje " + f.name + " je zadato dva puta");
    f.type = static_cast<char>(f.type >= 'a' && f.type <= 'z' ? f.type - 'a' + 'A' : f.type);
    switch (f.type) {
      case 'C':
        f.decimals = 0;
        if (f.width < 1 || f.width > 65535) throw Error(path, "create", 0, "Neispravna širina polja " + f.name);
        break;
      case 'N':
        if (f.width < 1 || f.width > 20 || f.decimals < 0 ||
            (f.decimals > 0 && f.decimals > f.width - 2))
          throw Error(path, "create", 0, "Neispravna širina ili broj decimala polja " + f.name);
        break;
      case 'D': f.width = 8; f.decimals = 0; break;
      case 'L': f.width = 1; f.decimals = 0; break;
      case 'M': f.width = 10; f.decimals = 0; break;
      default:
        throw Error(path, "create", 0, std::string("Nepoznat tip ") + f.type + " polja " + f.name);
    }
    f.offset = offset;
    offset += f.width;
  }
  // The header stores the record length in 16 bits.
  if (offset > 65535) throw Error(path, "create", 0, "Zapis je duži od 65535 bajtova");
  return fields;
}

namespace {

// The bytes of an empty table file: header, field descriptors, terminator, end mark.
std::string emptyTableBytes(const std::vector<FieldDef>& fields, bool hasMemo) {
  // The header is 32 bytes, plus 32 per field, plus the 0x0D terminator and one zero byte, and
  // 0x1A follows right after it. Two fields give a 98-byte header with 0x0D at 96 and 0x1A at 98,
  // 99 bytes in all, and a record count of zero.
  int recordLength = fields.back().offset + fields.back().width;
  size_t headerLength = 32 + 32 * fields.size() + 2;
  std::string bytes(headerLength + 1, '\0');
  bytes[0] = static_cast<char>(hasMemo ? 0x83 : 0x03);
  stampDate(&bytes[1]);
  put16(&bytes[8], static_cast<uint16_t>(headerLength));
  put16(&bytes[10], static_cast<uint16_t>(recordLength));
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = &bytes[32 + 32 * i];
    std::memcpy(d, fields[i].name.data(), fields[i].name.size());
    d[11] = fields[i].type;
    int w = fields[i].width;
    d[16] = static_cast<char>(w & 0xFF);
    // A C field's width above 255 goes into the decimals byte as its high byte; readHeader reads
    // it back the same way.
    d[17] = static_cast<char>(fields[i].type == 'C' ? (w >> 8) : fields[i].decimals);
  }
  bytes[headerLength - 2] = 0x0D;
  bytes[headerLength] = 0x1A;
  return bytes;
}

bool anyMemo(const std::vector<FieldDef>& fields) {
  for (const FieldDef& f : fields)
    if (f.type == 'M') return true;
  return false;
}

}  // namespace

// Writes an empty table at path, creates or empties its memo, and leaves nothing open. Without
// replace, an existing file is an error. With replace, the file is rewritten only if no one holds
// the share lock; otherwise Busy is returned before any byte changes.
LockResult Table::create(const std::string& path, const std::vector<FieldDef>& defs, bool replace) {
  std::vector<FieldDef> fields = normalizeFields(defs, path);
  bool hasMemo = anyMemo(fields);
  std::string bytes = emptyTableBytes(fields, hasMemo);

  int fd = sys::open(path, O_RDWR | O_CREAT | (replace ? 0 : O_EXCL));
  if (fd < 0) {
    int err = errno;
    throw Error(path, "create", err, err == EEXIST ? "Fajl tabele već postoji" : "Tabela se ne može napraviti");
  }
  // Closes the fd on every exit, including throws, which also releases the lock taken through it.
  struct Closer {
    int fd;
    ~Closer() { sys::close(fd); }
  } closer{fd};
  if (tryLock(fd, path, true, lockoffset::kShare) != LockResult::Ok) return LockResult::Busy;
  if (sys::ftruncate(fd, 0) != 0 || sys::pwriteAll(fd, bytes.data(), bytes.size(), 0) != 0)
    throw Error(path, "write", errno, "Tabela se ne može upisati");
  if (hasMemo) {
    std::string memo = memoPathFor(path);
    if (replace && sys::exists(memo)) {
      MemoFile m;
      if (m.open(memo, true) != LockResult::Ok) return LockResult::Busy;
      m.truncateAll();
    } else {
      MemoFile::create(memo);
    }
  }
  return LockResult::Ok;
}

// Creates and opens a table that must not exist yet. It returns nullptr when the table exists or
// its memo cannot be taken. The memo is made first, so the table file never appears without the
// memo that open insists on.
std::unique_ptr<Table> Table::createNew(const std::string& path, const std::vector<FieldDef>& defs) {
  std::vector<FieldDef> fields = normalizeFields(defs, path);
  bool hasMemo = anyMemo(fields);
  std::string bytes = emptyTableBytes(fields, hasMemo);
  std::unique_ptr<Table> t(new Table);
  std::string memo;
  bool memoMade = false;
  if (hasMemo) {
    memo = memoPathFor(path);
    bool existed = false;
    if (t->memo_.createExclusive(memo, &existed) != LockResult::Ok) return nullptr;
    if (existed) {
      // Held by nobody: either its table exists, or an interrupted creation left it alone.
      if (sys::exists(path)) return nullptr;
      t->memo_.truncateAll();
    }
    // Undo deletes only a memo this call made; a leftover memo that was emptied and reused stays.
    memoMade = !existed;
  }
  auto undoMemo = [&] {
    t->memo_.close();
    if (memoMade) (void)sys::unlink(memo);
  };
  int fd = sys::open(path, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) {
    int err = errno;
    undoMemo();
    if (err == EEXIST) return nullptr;
    throw Error(path, "create", err, "Tabela se ne može napraviti");
  }
  try {
    // The exclusive share lock keeps others out while the header is written; failing to get it, or
    // failing the write, removes the table file and undoes the memo.
    if (lockBriefly(fd, path, true, lockoffset::kShare) != LockResult::Ok)
      throw Error(path, "lock", EAGAIN, "Novu tabelu je u međuvremenu otvorio drugi program");
    if (sys::pwriteAll(fd, bytes.data(), bytes.size(), 0) != 0)
      throw Error(path, "write", errno, "Tabela se ne može upisati");
  } catch (...) {
    sys::close(fd);
    (void)sys::unlink(path);
    undoMemo();
    throw;
  }
  t->fd_ = fd;
  t->path_ = path;
  t->mode_ = OpenMode::Exclusive;
  t->readHeader();
  return t;
}

// Takes the share lock, exclusively when mode asks, and reads the header. A table with any M field
// also needs its memo file, opened in the same mode. If readHeader or the memo step throws,
// destroying t closes the fd.
std::unique_ptr<Table> Table::open(const std::string& path, OpenMode mode) {
  // A whole-file rewrite cut short leaves recovery copies: put the old content back first.
  if (recoverTable(path) != LockResult::Ok) return nullptr;
  std::unique_ptr<Table> t(new Table);
  if (openLocked(path, mode == OpenMode::Exclusive, lockoffset::kShare, &t->fd_,
                 "Tabela se ne može otvoriti") != LockResult::Ok)
    return nullptr;
  t->path_ = path;
  t->mode_ = mode;
  t->readHeader();
  bool memoField = false;
  for (const FieldDef& f : t->fields_) memoField = memoField || f.type == 'M';
  if (memoField) {
    std::string memo = memoPathFor(path);
    if (!sys::exists(memo)) throw Error(memo, "open", ENOENT, "Memo fajl tabele nedostaje");
    if (t->memo_.open(memo, mode == OpenMode::Exclusive) != LockResult::Ok) return nullptr;
  }
  return t;
}

void Table::readHeader() {
  // The header before the size: appenders write the record before the count that covers it.
  unsigned char h[32];
  ssize_t got = sys::preadAll(fd_, h, 32, 0);
  if (got < 0) throw Error(path_, "read", errno, "Zaglavlje tabele se ne može pročitati");
  if (got < 32) damaged(path_, "kratko zaglavlje");
  off_t size = 0;
  if (sys::fstatSize(fd_, &size) != 0) throw Error(path_, "stat", errno, "Tabela se ne može pročitati");
  version_ = h[0];
  if (version_ != 0x03 && version_ != 0x83) damaged(path_, "nepodržana oznaka verzije");
  // The record count is at byte 4, the header length at 8 and the record length at 10.
  headerLength_ = le16(h + 8);
  recordLength_ = le16(h + 10);
  count_ = le32(h + 4);
  // The smallest valid header holds one descriptor and the terminator: 32 + 32 + 1 bytes.
  if (headerLength_ < 32 + 32 + 1 || headerLength_ > size) damaged(path_, "neispravna dužina zaglavlja");
  if (recordLength_ < 2) damaged(path_, "neispravna dužina zapisa");
  std::vector<unsigned char> desc(static_cast<size_t>(headerLength_));
  if (sys::preadAll(fd_, desc.data(), desc.size(), 0) != headerLength_)
    throw Error(path_, "read", errno, "Zaglavlje tabele se ne može pročitati");
  fields_.clear();
  int offset = 1;
  int pos = 32;
  // Descriptors are read until 0x0D or the header's end. With a 98-byte header the loop reads
  // descriptors at 32 and 64 and stops at 96, where the terminator must lie.
  for (; pos + 32 <= headerLength_ && desc[pos] != 0x0D; pos += 32) {
    const unsigned char* d = &desc[pos];
    FieldDef f;
    size_t len = 0;
    while (len < 11 && d[len] != 0) ++len;
    f.name = text::upper(std::string_view(reinterpret_cast<const char*>(d), len));
    f.type = static_cast<char>(d[11]);
    // Only C fields use byte 17 as a width high byte, and only N fields read it as decimals.
    f.width = f.type == 'C' ? d[16] + 256 * d[17] : d[16];
    f.decimals = f.type == 'N' ? d[17] : 0;
    bool ok = !f.name.empty() && f.width > 0;
    switch (f.type) {
      case 'C': break;
      case 'N': ok = ok && numericFieldFits(f.width, f.decimals); break;
      case 'D': ok = ok && f.width == 8; break;
      case 'L': ok = ok && f.width == 1; break;
      case 'M': ok = ok && f.width == 10; break;
      default: ok = false;
    }
    if (!ok)
      damaged(path_, "neispravan opis polja " + std::to_string(fields_.size() + 1) + " " +
                         f.name + " (" + (f.type > ' ' && f.type < 0x7F ? f.type : '?') + " " +
                         std::to_string(f.width) + "." +
                         std::to_string(f.decimals) + ")");
    f.offset = offset;
    offset += f.width;
    fields_.push_back(std::move(f));
  }
  // A header length that stops short of the terminator would put every record off by the
  // missing bytes: read, and written, shifted.
  if (pos >= headerLength_ || desc[pos] != 0x0D)
    damaged(path_, "spisak polja se ne završava unutar dužine zaglavlja");
  if (fields_.empty()) damaged(path_, "nema polja");
  // The summed widths plus the leading byte must equal the stored record length.
  if (offset != recordLength_) damaged(path_, "dužina zapisa se ne slaže sa poljima");
  off_t needed = headerLength_ + static_cast<off_t>(count_) * recordLength_;
  if (needed > size) damaged(path_, "broj zapisa prelazi kraj fajla");
}

Table::~Table() {
  try {
    close();
  } catch (...) {
    // A close while unwinding must not throw; the files are closed below regardless.
  }
  if (fd_ >= 0) sys::close(fd_);
  fd_ = -1;
}

// Writes a pending header first. Then, whether or not that throws, Finish clears the lock
// bookkeeping, closes the memo and closes the fd, which releases the locks held through it.
void Table::close() {
  if (fd_ < 0) return;
  int fd = fd_;
  struct Finish {
    Table* t;
    int fd;
    ~Finish() {
      t->locked_.clear();
      t->fileLocked_ = false;
      t->memo_.close();
      sys::close(fd);
      t->fd_ = -1;
    }
  } finish{this, fd};
  if (headerDirty_) writeEofAndHeader();
}

// Stored names are upper-case, so an ASCII query is matched by upper-casing it letter by letter;
// any other name goes through text::upper first.
int Table::fieldIndex(std::string_view name) const {
  std::string_view bare = text::alltrim(name);
  // Names are ASCII as a rule: compared letter by letter without a copy.
  if (std::all_of(bare.begin(), bare.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < fields_.size(); ++i) {
      const std::string& f = fields_[i].name;
      if (f.size() == bare.size() &&
          std::equal(f.begin(), f.end(), bare.begin(), [&](char a, char b) { return a == up(b); }))
        return static_cast<int>(i);
    }
    return -1;
  }
  std::string want = text::upper(bare);
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == want) return static_cast<int>(i);
  return -1;
}

// In Exclusive mode nobody else appends, so the known count is current. In Shared mode the count
// is read under a brief shared header lock, so an appender holding the header is never caught
// halfway, and it is then checked against the file size.
uint32_t Table::refreshCount() {
  if (mode_ == OpenMode::Exclusive) return count_;
  if (lockBriefly(fd_, path_, false, lockoffset::kHeader) != LockResult::Ok) {
    // Someone holds the header for long; the count we know stays valid (only ever grows).
    return count_;
  }
  unsigned char c[4];
  ssize_t n = sys::preadAll(fd_, c, 4, 4);
  int err = errno;
  unlock(fd_, lockoffset::kHeader);
  if (n != 4) throw Error(path_, "read", err, "Zaglavlje tabele se ne može pročitati");
  uint32_t fresh = le32(c);
  off_t size = 0;
  if (sys::fstatSize(fd_, &size) == 0 &&
      headerLength_ + static_cast<off_t>(fresh) * recordLength_ > size)
    damaged(path_, "broj zapisa prelazi kraj fajla");
  count_ = fresh;
  return count_;
}

// Reads up to n records starting at first, clamped to the count, and returns how many were read;
// the result is 0 when first lies outside 1..count. With count 10, first 9 and n 5, two records
// are read.
uint32_t Table::readRecords(uint32_t first, uint32_t n, char* buf) const {
  if (first < 1 || first > count_) return 0;
  if (n > count_ - first + 1) n = count_ - first + 1;
  size_t bytes = static_cast<size_t>(n) * recordLength_;
  off_t pos = headerLength_ + static_cast<off_t>(first - 1) * recordLength_;
  ssize_t got = sys::preadAll(fd_, buf, bytes, pos);
  if (got < 0) throw Error(path_, "read", errno, "Tabela se ne može pročitati");
  if (static_cast<size_t>(got) != bytes) damaged(path_, "fajl je kraći od svojih zapisa");
  return n;
}

// In Shared mode a write needs the record's lock or the file lock; Exclusive mode needs neither.
void Table::requireWritable(uint32_t recno) const {
  if (recno < 1 || recno > count_) throw Error(path_, "write", 0, "Zapis za upis ne postoji");
  if (mode_ == OpenMode::Shared && !fileLocked_ && !locked_.count(recno))
    throw Error(path_, "write", 0, "Upis je odbijen: zapis " + std::to_string(recno) + " nije zaključan");
}

void Table::writeRecordBytes(uint32_t recno, int offset, const char* data, size_t len) {
  requireWritable(recno);
  if (offset < 0 || offset + len > static_cast<size_t>(recordLength_))
    throw Error(path_, "write", 0, "Upis je van zapisa");
  off_t pos = headerLength_ + static_cast<off_t>(recno - 1) * recordLength_ + offset;
  if (sys::pwriteAll(fd_, data, len, pos) != 0) throw Error(path_, "write", errno, "Tabela se ne može upisati");
}

// Record 0 or a record past the end returns Ok with nothing locked. Under the file lock or in
// Exclusive mode only the bookkeeping changes; otherwise the byte at kRecordBase + recno is taken
// without waiting.
LockResult Table::lockRecord(uint32_t recno) {
  if (recno == 0 || recno > count_) return LockResult::Ok;  // end position: nothing to take
  if (locked_.count(recno) || fileLocked_ || mode_ == OpenMode::Exclusive) {
    locked_.insert(recno);
    return LockResult::Ok;
  }
  LockResult r = tryLock(fd_, path_, true, lockoffset::kRecordBase + recno);
  if (r == LockResult::Ok) locked_.insert(recno);
  return r;
}

void Table::unlockRecord(uint32_t recno) {
  if (!locked_.erase(recno)) return;
  // Under the table lock the byte is part of the held range: releasing it would open a hole.
  if (!fileLocked_ && mode_ == OpenMode::Shared) unlock(fd_, lockoffset::kRecordBase + recno);
}

LockResult Table::lockFile() {
  if (fileLocked_) return LockResult::Ok;
  if (mode_ == OpenMode::Exclusive) {
    fileLocked_ = true;
    return LockResult::Ok;
  }
  LockResult r = tryLock(fd_, path_, true, lockoffset::kFileStart, lockoffset::kFileLength);
  if (r == LockResult::Ok) fileLocked_ = true;
  return r;
}

// Only Shared mode holds real locks to release; other modes just clear the bookkeeping.
void Table::unlockAll() {
  if (mode_ == OpenMode::Shared && fd_ >= 0) {
    if (fileLocked_) unlock(fd_, lockoffset::kFileStart, lockoffset::kFileLength);
    for (uint32_t r : locked_) unlock(fd_, lockoffset::kRecordBase + r);
  }
  locked_.clear();
  fileLocked_ = false;
}

bool Table::recordLocked(uint32_t recno) const {
  return mode_ == OpenMode::Exclusive || fileLocked_ || locked_.count(recno) > 0;
}

// Appends a blank record of spaces, whose leading space marks it live in xBase, and returns its
// number, held as locked. It returns 0 when the header lock or the new record's lock cannot be
// had. In Exclusive mode the record is written at the cached end and the header write is deferred.
uint32_t Table::appendBlank() {
  std::string blank(static_cast<size_t>(recordLength_) + 1, ' ');
  blank.back() = 0x1A;
  if (mode_ == OpenMode::Exclusive) {
    appendAtEnd(blank, "Zapis se ne može dodati");
    headerDirty_ = true;
    return ++count_;
  }
  if (lockBriefly(fd_, path_, true, lockoffset::kHeader) != LockResult::Ok) return 0;
  struct HeaderUnlock {
    int fd;
    ~HeaderUnlock() { unlock(fd, lockoffset::kHeader); }
  } headerUnlock{fd_};
  unsigned char c[4];
  if (sys::preadAll(fd_, c, 4, 4) != 4) throw Error(path_, "read", errno, "Zaglavlje tabele se ne može pročitati");
  // Uses the count on disk, not count_, because another workstation may have appended since it was
  // last read.
  uint32_t n = le32(c);
  uint32_t recno = n + 1;
  bool had = fileLocked_;
  // The new record's byte is locked before the record is written, unless the file lock already
  // covers it.
  if (!had && tryLock(fd_, path_, true, lockoffset::kRecordBase + recno) != LockResult::Ok) return 0;
  off_t pos = headerLength_ + static_cast<off_t>(n) * recordLength_;
  // Seven bytes are written at offset 1: the date in bytes 1–3 and the count in 4–7. The record is
  // written first, so the count never covers a record that is not there.
  char hdr[7];
  stampDate(hdr);
  put32(hdr + 3, recno);
  if (sys::pwriteAll(fd_, blank.data(), blank.size(), pos) != 0 ||
      sys::pwriteAll(fd_, hdr, sizeof hdr, 1) != 0) {
    int err = errno;
    // Leave no record behind: cut the file back to what it was and put the old count back.
    cutBackTo(pos);
    put32(hdr + 3, n);
    (void)sys::pwriteAll(fd_, hdr + 3, 4, 4);
    if (!had) unlock(fd_, lockoffset::kRecordBase + recno);
    throw Error(path_, "write", err, "Zapis se ne može dodati");
  }
  count_ = recno;
  // The record goes into locked_ even under the file lock, so recordLocked and unlockRecord treat
  // it as held.
  locked_.insert(recno);
  return recno;
}

void Table::writeEofAndHeader() {
  // The 0x1A end mark goes right after the last record.
  off_t end = headerLength_ + static_cast<off_t>(count_) * recordLength_;
  if (sys::pwriteAll(fd_, "\x1A", 1, end) != 0) throw Error(path_, "write", errno, "Tabela se ne može upisati");
  writeHeader();
}

void Table::writeHeader() {
  char hdr[7];
  stampDate(hdr);
  put32(hdr + 3, count_);
  if (sys::pwriteAll(fd_, hdr, sizeof hdr, 1) != 0)
    throw Error(path_, "write", errno, "Zaglavlje tabele se ne može upisati");
  headerDirty_ = false;
}

void Table::writeRecords(uint32_t first, uint32_t n, const char* buf) {
  if (mode_ != OpenMode::Exclusive) throw Error(path_, "write", 0, "Tabela nije otvorena isključivo");
  // Testing first > count − n + 1 after n ≤ count avoids overflowing first + n − 1: with count 10
  // and n 3, first may run from 1 to 8.
  if (first < 1 || n > count_ || first > count_ - n + 1) throw Error(path_, "write", 0, "Zapisi za upis ne postoje");
  off_t pos = headerLength_ + static_cast<off_t>(first - 1) * recordLength_;
  if (sys::pwriteAll(fd_, buf, static_cast<size_t>(n) * recordLength_, pos) != 0)
    throw Error(path_, "write", errno, "Tabela se ne može upisati");
}

void Table::appendRecords(const char* buf, uint32_t n) {
  if (mode_ != OpenMode::Exclusive) throw Error(path_, "write", 0, "Tabela nije otvorena isključivo");
  size_t bytes = static_cast<size_t>(n) * recordLength_;
  // The records are copied so that the end mark goes out in the same write.
  std::string data(buf, bytes);
  data += '\x1A';
  appendAtEnd(data, "Zapisi se ne mogu dodati");
  count_ += n;
  headerDirty_ = true;
}

// Writes at the end implied by count_. On failure the file is cut back to that end, so no partial
// record remains, and the write's errno is reported.
void Table::appendAtEnd(const std::string& records, const char* failure) {
  off_t pos = headerLength_ + static_cast<off_t>(count_) * recordLength_;
  if (sys::pwriteAll(fd_, records.data(), records.size(), pos) != 0) {
    int err = errno;
    cutBackTo(pos);
    throw Error(path_, "write", err, failure);
  }
}

// Errors here are ignored because this runs only after a failed write that is already being
// reported.
void Table::cutBackTo(off_t pos) {
  (void)sys::ftruncate(fd_, pos);
  (void)sys::pwriteAll(fd_, "\x1A", 1, pos);
}

void Table::truncateRecords(uint32_t n) {
  if (mode_ != OpenMode::Exclusive) throw Error(path_, "truncate", 0, "Tabela nije otvorena isključivo");
  // One byte past the last record is kept for the end mark that writeEofAndHeader writes there.
  off_t end = headerLength_ + static_cast<off_t>(n) * recordLength_;
  if (sys::ftruncate(fd_, end + 1) != 0) throw Error(path_, "truncate", errno, "Tabela se ne može skratiti");
  count_ = n;
  writeEofAndHeader();
}

void Table::commit() {
  if (headerDirty_) writeEofAndHeader();
}

// Does what commit does, then forces the file to disk.
void Table::sync() {
  if (headerDirty_) writeEofAndHeader();
  if (sys::fsync(fd_) != 0) throw Error(path_, "sync", errno, "Tabela se ne može upisati na disk");
}

}  // namespace kirav::xbase
