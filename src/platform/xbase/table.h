#pragma once
// One open of a dBASE III table file (.DBF) with its memo file (.DBT): the header, the field
// descriptors, raw record bytes, and the locks of one open file description. The work area
// (workarea.h) builds navigation and typed fields on top; this class knows no current record.
//
// Shared opens hold a read lock on byte 0x7FFFFFFF of the DBF and DBT, exclusive opens a write
// lock there; a conflicting open reports Busy at once. Record locks add up and are released one
// by one or all together. Appends follow the header-lock protocol: the new record is locked
// before a byte is written, the record is written before the count that covers it.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/filelock.h"
#include "platform/xbase/memo.h"

namespace kirav::xbase {

enum class OpenMode { Shared, Exclusive };

struct FieldDef {
  std::string name;  // upper case, 1..10 ASCII characters
  char type = 'C';   // C N D L M
  int width = 1;
  int decimals = 0;
  int offset = 0;    // position in the record (byte 0 is the deletion mark); set by the table
};

// Checks and completes a field list for a new table: names, types, widths (D 8, L 1, M 10),
// offsets. Throws kirav::Error naming `path` and the field on a bad definition.
std::vector<FieldDef> normalizeFields(std::vector<FieldDef> fields, const std::string& path);

class Table {
 public:
  // Creates an empty table (and an empty .DBT beside it when a field is M). An existing file of
  // that name is replaced only when `replace` is set, and only while nobody has it open
  // (Busy otherwise); without `replace` an existing file is an error.
  static LockResult create(const std::string& path, const std::vector<FieldDef>& fields,
                           bool replace = false);
  // Makes a new table at its final name and returns it open exclusively. The memo file (when a
  // field is M) comes first, then the table file; each is made with O_EXCL and locked
  // exclusively before a byte is written, so no other open ever finds a half-made table.
  // nullptr when the table exists or another program is making it; a memo file that an
  // interrupted creation left without its table is taken over. On a failure it removes what it
  // made and throws kirav::Error naming the file.
  static std::unique_ptr<Table> createNew(const std::string& path, const std::vector<FieldDef>& fields);
  // nullptr when the share byte is held in a conflicting mode or another program holds the file
  // (openRefusedAsBusy). Throws kirav::Error naming the
  // file when it is missing, unreadable or damaged: among others a field list that does not
  // end (0x0D) inside the header length, a record length other than 1 + the fields' widths,
  // an N field wider than 20 or with more than kMaxDecimals (18) decimals, as a value is a
  // whole number of 10^-decimals in 64 bits (the error names the field).
  static std::unique_ptr<Table> open(const std::string& path, OpenMode mode);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Releases every lock, writes the final header of an exclusive open, closes the files.
  void close();

  const std::string& path() const { return path_; }
  bool exclusive() const { return mode_ == OpenMode::Exclusive; }
  const std::vector<FieldDef>& fields() const { return fields_; }
  int fieldIndex(std::string_view name) const;  // case-insensitive, -1 when absent
  int recordLength() const { return recordLength_; }
  int headerLength() const { return headerLength_; }
  bool hasMemo() const { return memo_.isOpen(); }
  MemoFile& memo() { return memo_; }

  // Record count as last read. refreshCount() re-reads it from the header under the header
  // lock in shared mode (others may have appended).
  uint32_t count() const { return count_; }
  uint32_t refreshCount();

  // Reads records first..first+n-1 (clipped to the count) into buf; returns how many.
  uint32_t readRecords(uint32_t first, uint32_t n, char* buf) const;
  // Writes `len` bytes at `offset` inside record recno. In shared mode the record (or the
  // table) must be locked by this open: kirav::Error otherwise.
  void writeRecordBytes(uint32_t recno, int offset, const char* data, size_t len);

  // Locks: Busy on conflict. At recno 0 or past the count a record lock takes nothing and
  // succeeds (the end position).
  LockResult lockRecord(uint32_t recno);
  void unlockRecord(uint32_t recno);
  LockResult lockFile();
  void unlockAll();  // records and the table lock
  bool recordLocked(uint32_t recno) const;
  bool fileLocked() const { return fileLocked_; }
  const std::set<uint32_t>& lockedRecords() const { return locked_; }

  // Appends one blank record, locked in shared mode; returns its number, or 0 when another
  // open holds the header or the table lock for longer than a moment (nothing is written).
  uint32_t appendBlank();

  // Writes n whole records from buf starting at record first (exclusive opens only; the
  // records must exist).
  void writeRecords(uint32_t first, uint32_t n, const char* buf);
  // Exclusive opens: n whole records from buf added at the end in one write.
  void appendRecords(const char* buf, uint32_t n);
  // Whole-table changes under an exclusive open: keep the first n records and write the header.
  void truncateRecords(uint32_t n);
  // Writes count and date into the header (exclusive opens defer this to close/commit).
  void writeHeader();
  // Writes what an exclusive open deferred (count, date, end mark).
  void commit();
  void sync();
  // Reads the header again (after the file was put back from a recovery copy).
  void reloadHeader() { readHeader(); headerDirty_ = false; }

 private:
  Table() = default;
  void readHeader();
  void writeEofAndHeader();
  void requireWritable(uint32_t recno) const;
  // Exclusive opens: records (with the end mark) written at the end of the table.
  void appendAtEnd(const std::string& records, const char* failure);
  // After a failed append: the file cut back to pos with its end mark, no partial record left.
  void cutBackTo(off_t pos);

  int fd_ = -1;
  std::string path_;
  OpenMode mode_ = OpenMode::Shared;
  unsigned char version_ = 0x03;
  int headerLength_ = 0;
  int recordLength_ = 0;
  uint32_t count_ = 0;
  bool headerDirty_ = false;
  std::vector<FieldDef> fields_;
  MemoFile memo_;
  std::set<uint32_t> locked_;
  bool fileLocked_ = false;
};

// Full path of a table or index file: a name holding '/' is a path, anything else lies in
// `folder` ("" = the working folder). defaultExt is added when the name has none, lower case
// for an all-lower-case name ("pomocna" -> "pomocna.dbf"). When no file of exactly that name
// exists, an existing one differing only in letter case is taken.
std::string resolveName(const std::string& folder, std::string_view name, std::string_view defaultExt);

// The file name without folder and extension, in upper case: the default alias of a table and
// the name of an order ("/data/K_IME.NTX" -> "K_IME").
std::string fileStem(const std::string& path);

// The memo file that belongs to a table path ("X.DBF" -> "X.DBT", keeping the case of the
// extension's letters).
std::string memoPathFor(const std::string& tablePath);

}  // namespace kirav::xbase
