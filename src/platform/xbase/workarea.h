#pragma once
// Work areas: the program's view of its open tables, in the xBase manner.
//
// Promises
// - A Workspace holds numbered work areas (1, 2, ...), each an open table with an alias, a
//   current record, an order list with a controlling order, and a filter (a C++ predicate).
//   `use` opens a table by bare name (resolved in the workspace's data folder, matching
//   existing files case-insensitively, ".DBF" added when no extension is given) or by full
//   path, in a new area that becomes current. Select by alias or number; SelectGuard selects
//   again, when it goes out of scope, the area that was current when it was made.
// - Every open is one open file description (O_CLOEXEC, OFD locks), so two areas of one
//   process conflict exactly like two workstations, and no lock survives into a started
//   program. Shared/exclusive opens lock byte 0x7FFFFFFF of the DBF, DBT and NTX files; a
//   conflicting open returns nullptr (busy) at once.
// - Navigation (goTop, goBottom, goTo, skip, locate, seek) follows the controlling order, or
//   record order without one, and skips records the filter rejects (goTo ignores the filter).
//   Past the end the area stands at the end position: recNo() == lastRec()+1, eof(), every
//   field reads as its blank value of full width, a put writes nothing and returns false, a
//   record lock takes nothing and succeeds. Skipping before the first visible record sets
//   bof() and stays on it. Deleted rows stay visible and keep their index keys.
// - Field values are typed: text as CP1250 bytes of full width, N as a fixed-point integer in
//   units of the field's decimals (an amount N 15.2 in hundredths), D as Date, L as bool, M as
//   text. A put changes only the bytes of that field; the changed fields reach the file (and
//   every open index of the area) when the area moves, commits, unlocks or closes. A put on a
//   shared table without the record's lock (or the table lock) throws: writes are refused.
// - Record locks add up (several per area) and are released one by one or all; the table lock
//   covers every record. appendBlank locks the new record before anything is written (header
//   lock, count re-read under it); when it cannot, it returns false and nothing is written.
//   The record count is re-read from the header under the header lock in shared mode.
// - "Busy" results (false / nullptr) mean a lock conflict only. Every other failure (missing
//   file, missing permission, damaged file, I/O error, refused write) throws kirav::Error naming
//   the file.
//
// Needs: table.h (DBF/DBT files and locks), ntx.h (index files). Plain C++, one thread.
// - Runs of seeks and skips (a charge run, a list, a year transfer seeking once per card) go
//   under an IndexReadRun (ntx.h): one index lock for many operations, let go at least every
//   10 ms. The area's own loops (skip over many records, locate, filtered moves) make one.
//
// Never: interprets expression text from users (key expressions name fields of the table), caches
// record bytes across explicit repositioning (goTop/goBottom/goTo/seek read fresh), holds the
// header lock beyond one operation, or an index lock beyond one operation outside a read run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/key_builder.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/table.h"

namespace kirav::xbase {

class WorkArea;
class Workspace;
using Predicate = std::function<bool(const WorkArea&)>;

class WorkArea {
 public:
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  int number() const { return number_; }
  uint64_t serial() const { return serial_; }  // unique per open in the process
  const std::string& alias() const { return alias_; }
  const std::string& path() const { return table_->path(); }
  bool exclusive() const { return table_->exclusive(); }
  Table& table() { return *table_; }

  // Structure.
  int fieldCount() const { return static_cast<int>(table_->fields().size()); }
  const FieldDef& field(int i) const { return table_->fields()[static_cast<size_t>(i)]; }
  int fieldIndex(std::string_view name) const { return table_->fieldIndex(name); }
  // The field's number for the reads and puts by number: resolve once before a loop over many
  // records. An unknown name throws kirav::Error.
  int fieldNumber(std::string_view name) const;

  // Position.
  uint32_t recNo() const { return recno_; }
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool found() const { return found_; }
  uint32_t lastRec();  // count in the header (deleted rows included), fresh in shared mode

  void goTop();
  void goBottom();
  void goTo(uint32_t recno);
  void skip(long n = 1);
  // From the top (in order, under the filter): the first record meeting cond; at the end
  // position with found() false when none does. continueLocate goes on after the current one.
  bool locate(const Predicate& cond);
  bool continueLocate(const Predicate& cond);

  // Filter: evaluated on movement only; a record that stops passing stays current until then.
  void setFilter(Predicate filter) { filter_ = std::move(filter); }
  void clearFilter() { filter_ = nullptr; }
  bool hasFilter() const { return static_cast<bool>(filter_); }

  // Fields by name (case-insensitive) or number; an unknown name throws kirav::Error.
  std::string getText(std::string_view name) const;  // raw bytes, full width, any type
  std::string getText(int field) const;
  // The same bytes without a copy (NULs of a foreign C field as stored), valid until the area
  // moves or the field is put.
  std::string_view textView(int field) const;
  int64_t getNumber(std::string_view name) const;  // units of 10^-decimals; blank/garbage 0
  int64_t getNumber(int field) const;
  Date getDate(std::string_view name) const;
  Date getDate(int field) const;
  bool getLogical(std::string_view name) const;
  bool getLogical(int field) const;
  std::string getMemo(std::string_view name) const;

  // Puts: false at the end position (nothing written). Text is blank padded or cut; a number
  // that does not fit the field throws kirav::Error.
  bool putText(std::string_view name, std::string_view bytes);
  bool putText(int field, std::string_view bytes);
  bool putNumber(std::string_view name, int64_t value);
  bool putNumber(int field, int64_t value);
  bool putDate(std::string_view name, const Date& value);
  bool putLogical(std::string_view name, bool value);
  bool putMemo(std::string_view name, std::string_view text);

  bool deleted() const { return !eof_ && rec_[0] == '*'; }
  bool deleteRecord();  // marks '*'; false at the end position
  bool recall();

  // Locks. lockRecord() locks the current record and reads it fresh from disk.
  bool lockRecord();
  bool lockRecord(uint32_t recno);
  void unlockRecord(uint32_t recno);
  void unlockAll();
  bool lockTable();
  bool isLocked(uint32_t recno) const { return table_->recordLocked(recno); }

  // New blank record at the end, current and locked; false when busy: nothing is written and
  // the area stands at the end position, so puts that follow write nothing.
  bool appendBlank();
  // Writes the current record's changes, the index changes and (exclusive) the header.
  void commit();

  // Orders. openIndex adds an existing index file (bare name in the table's folder with
  // ".NTX" added, or a path); false when busy. createIndex builds the file from the whole
  // table by sorting (the caller holds the table exclusively, or alone) and adds it. The first
  // order added becomes controlling when none is.
  bool openIndex(std::string_view name);
  void createIndex(std::string_view name, std::string_view expression);
  void closeIndexes();
  int orderCount() const { return static_cast<int>(orders_.size()); }
  int order() const { return controlling_; }  // 1-based, 0 = record order
  void setOrder(int n);                        // 0 = record order
  bool setOrder(std::string_view name);        // by file stem ("K_IME"); false when not open
  std::string orderName(int n) const;
  NtxIndex& index(int n);
  const KeyBuilder& orderKey(int n) const;

  // Seek in the controlling order: the first record whose key starts with value. Not found:
  // the end position (soft == false) or the first record with a greater key (soft == true).
  bool seek(std::string_view value, bool soft = false);
  bool seek(const Date& value, bool soft = false);
  bool seekNumber(int64_t value, bool soft = false);

  // Record bytes of the current record (deletion mark at 0), for key builders and copies.
  const std::string& recordBytes() const { return rec_; }

 private:
  friend class Workspace;
  WorkArea(int number, std::string alias, std::unique_ptr<Table> table);

  struct Order {
    std::string name;
    std::unique_ptr<NtxIndex> index;
    KeyBuilder key;
  };

  void close();
  void flush();
  void invalidate() { blockCount_ = 0; }
  void load(uint32_t recno, int direction);
  void setEnd();
  bool visible();
  void keyOfCurrent();
  // Movement in the controlling order or record order; 0 at the end.
  uint32_t firstRec();
  uint32_t lastRecPos();
  uint32_t nextRec();
  uint32_t prevRec();
  bool firstVisible();
  bool lastVisible();
  bool stepVisible(int direction);
  int fieldOrThrow(std::string_view name) const;
  bool beginPut(int field);
  bool putDeletionMark(char mark);
  std::string indexPath(std::string_view name) const;

  int number_;
  uint64_t serial_;
  std::string alias_;
  std::unique_ptr<Table> table_;
  std::vector<Order> orders_;
  int controlling_ = 0;
  Predicate filter_;

  uint32_t recno_ = 0;
  bool bof_ = false;
  bool eof_ = true;
  bool found_ = false;
  std::string rec_;       // current record bytes
  std::string curKey_;    // key of the current record in the controlling order
  std::string dirty_;     // per field (and [fields] for the deletion mark): 1 when changed
  bool anyDirty_ = false;
  bool appended_ = false;  // current record added by appendBlank, keys not yet in the indexes
  std::vector<std::string> oldKeys_;  // keys before the first put, per order

  std::vector<char> block_;  // a run of records read in one call
  uint32_t blockFirst_ = 0;
  uint32_t blockCount_ = 0;
};

class Workspace {
 public:
  Workspace() = default;
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Folder in which bare names resolve ("" = the process's working folder).
  void setFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }
  // Full path for a bare name or a path; defaultExt (".DBF", ".NTX") is added when the name
  // has none, in the letter case of the name ("pomocna" -> "pomocna.dbf").
  std::string resolve(std::string_view name, std::string_view defaultExt) const;

  // Opens in a new area that becomes current; alias "" = the file's stem in upper case.
  // nullptr when busy (the current area stays). An alias in use throws kirav::Error. `engine`
  // names the table engine to open it through ("DBFNTX"); every name maps to this one engine,
  // but a named one must be loaded and visible (kirav::Error otherwise). "" = the default.
  WorkArea* use(std::string_view name, OpenMode mode, std::string_view alias = {},
                std::string_view engine = {});

  // Makes a new table (Table::createNew) and opens it exclusively in a new area that becomes
  // current; nullptr when the table exists or another program is making it.
  WorkArea* create(std::string_view name, const std::vector<FieldDef>& fields,
                   std::string_view alias = {});

  WorkArea* current() const;
  int currentNumber() const { return current_; }
  WorkArea* select(std::string_view alias);  // nullptr (selection unchanged) when unknown
  WorkArea* select(int number);              // selects the number even when it is empty
  WorkArea* area(std::string_view alias) const;
  WorkArea* area(int number) const;
  std::vector<WorkArea*> areas() const;

  // close throws when the area's last changes cannot be written; the area is gone either way.
  void close(WorkArea* area);
  void closeCurrent();
  // For guards and unwinding: a failing close goes to the close-error handler (standard error
  // when none is set), never throws.
  void closeQuietly(WorkArea* area) noexcept;
  void setCloseErrorHandler(std::function<void(const std::exception&)> handler) {
    closeErrors_ = std::move(handler);
  }
  void closeAll();
  void commitAll();

 private:
  WorkArea* adopt(std::unique_ptr<Table> table, const std::string& alias);

  std::string folder_;
  std::vector<std::unique_ptr<WorkArea>> areas_;  // index = number - 1
  int current_ = 1;
  std::function<void(const std::exception&)> closeErrors_;
};

// The program's workspace.
Workspace& workspace();

// A work area an operation opened for itself (nullptr when the open found it busy): closed
// when the operation ends, by any path. close() closes it now and lets a failure throw; the
// destructor closes what is still open quietly (Workspace::closeQuietly), so a failure that
// ends the operation is not hidden by a second one. An area that something else closed
// meanwhile is left alone. release() hands the area on open, once it is fully set up.
class OpenedArea {
 public:
  explicit OpenedArea(WorkArea* area, Workspace& ws = workspace())
      : ws_(ws), area_(area), number_(area ? area->number() : 0),
        serial_(area ? area->serial() : 0) {}
  ~OpenedArea() {
    if (WorkArea* a = stillOpen()) ws_.closeQuietly(a);
  }
  OpenedArea(const OpenedArea&) = delete;
  OpenedArea& operator=(const OpenedArea&) = delete;

  explicit operator bool() const { return area_ != nullptr; }
  WorkArea* operator->() const { return area_; }
  WorkArea& operator*() const { return *area_; }
  WorkArea* get() const { return area_; }
  void close() {
    WorkArea* a = stillOpen();
    area_ = nullptr;
    ws_.close(a);
  }
  WorkArea* release() { return std::exchange(area_, nullptr); }

 private:
  // The area while it is still the one opened here (a closed area's number is reused).
  WorkArea* stillOpen() const {
    WorkArea* a = area_ ? ws_.area(number_) : nullptr;
    return a && a->serial() == serial_ ? a : nullptr;
  }

  Workspace& ws_;
  WorkArea* area_;
  int number_;
  uint64_t serial_;
};

// Selects again, on destruction, the area that was current at construction.
class SelectGuard {
 public:
  explicit SelectGuard(Workspace& ws = workspace()) : ws_(ws), saved_(ws.currentNumber()) {}
  ~SelectGuard() { ws_.select(saved_); }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  Workspace& ws_;
  int saved_;
};

}  // namespace kirav::xbase
