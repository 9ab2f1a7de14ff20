/*
 * Implements the WorkArea methods: one current record is kept as raw bytes in rec_, filled from a
 * buffer of neighbouring records (block_, blockFirst_, blockCount_) that one table read fills.
 * Navigation asks firstRec/lastRecPos/nextRec/prevRec for candidates in the controlling order or
 * in record order, loads each one and keeps it only when the filter passes. Puts first go through
 * beginPut, which needs the record's lock and saves the index keys before the first change; they
 * then change rec_ and mark dirty_. flush writes the marked byte runs and the index changes. Every
 * move, lock change, commit and close calls it first, so pending changes always belong to the
 * record at recno_.
 */
#include "platform/xbase/workarea.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/xbase/error.h"
#include "platform/xbase/number.h"
#include "platform/xbase/text.h"

namespace kirav::xbase {

namespace {

// Process-wide counter that starts at 1 on the first call, so every area made in the process gets
// a different serial and none gets 0.
uint64_t nextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

// Reading runs of records in one call keeps walks fast, also over a share.
constexpr size_t kBlockBytes = 64 * 1024;

}  // namespace

// ---- WorkArea: life -------------------------------------------------------------------------

WorkArea::WorkArea(int number, std::string alias, std::unique_ptr<Table> table)
    : number_(number), serial_(nextSerial()), alias_(std::move(alias)), table_(std::move(table)) {
  // A blank record of full width, so the area reads as the end position until goTop loads a
  // record.
  rec_.assign(static_cast<size_t>(table_->recordLength()), ' ');
  // Slot 0 marks the deletion byte and slot i+1 marks field i, as putText and putDeletionMark set
  // them.
  dirty_.assign(table_->fields().size() + 1, 0);
  // On an empty table, or when nothing is visible, this leaves the area at the end position with
  // bof set.
  goTop();
}

// Destructors must not throw, so any failure of the final flush is dropped here.
WorkArea::~WorkArea() {
  try {
    close();
  } catch (...) {
    // Closing while unwinding: the files are closed by the table's destructor regardless.
  }
}

// The guard clears the orders even when flush or the table close throws. Flush runs while the
// orders are still open, so pending keys still reach the indexes.
void WorkArea::close() {
  if (!table_) return;
  struct Finish {
    WorkArea* a;
    ~Finish() {
      a->orders_.clear();
      a->controlling_ = 0;
    }
  } finish{this};
  flush();
  table_->close();
}

// ---- Records --------------------------------------------------------------------------------

void WorkArea::load(uint32_t recno, int direction) {
  // Serves recno from the buffer when it is there; otherwise reads a run. With a record length of
  // 200, a run holds 65536/200 = 327 records. Walking backward to record 1000 reads 674..1000, and
  // to record 100 reads 1..327. Under an index, or for direction 0, only one record is read,
  // because the neighbours in the file are not the next ones visited.
  size_t len = rec_.size();
  if (recno < blockFirst_ || recno >= blockFirst_ + blockCount_) {
    uint32_t per = controlling_ != 0 || direction == 0
                       ? 1
                       : static_cast<uint32_t>(std::max<size_t>(1, kBlockBytes / len));
    uint32_t first = direction < 0 && recno > per ? recno - per + 1 : recno;
    if (direction < 0 && recno <= per) first = 1;
    block_.resize(static_cast<size_t>(per) * len);
    blockCount_ = table_->readRecords(first, per, block_.data());
    blockFirst_ = first;
    // Near the end readRecords can return fewer records than asked, so the wanted record may be
    // missing. The buffer is then dropped before throwing, so it is never used half-filled.
    if (recno < blockFirst_ || recno >= blockFirst_ + blockCount_) {
      blockCount_ = 0;
      throw Error(path(), "read", 0, "Zapis " + std::to_string(recno) + " je iza kraja tabele");
    }
  }
  rec_.assign(block_.data() + static_cast<size_t>(recno - blockFirst_) * len, len);
}

// Uses the cached count, so the end position is lastRec()+1 as last seen. The blank bytes make
// every field read as blank.
void WorkArea::setEnd() {
  recno_ = table_->count() + 1;
  eof_ = true;
  std::fill(rec_.begin(), rec_.end(), ' ');
  curKey_.clear();
}

// Without a controlling order, or at the end, curKey_ is left as it is.
void WorkArea::keyOfCurrent() {
  if (controlling_ != 0 && !eof_) curKey_ = orders_[static_cast<size_t>(controlling_ - 1)].key.build(rec_.data());
}

// The guard resets the dirty state on every exit, including when a write throws.
void WorkArea::flush() {
  if (!anyDirty_ && !appended_) return;
  struct Reset {
    WorkArea* a;
    ~Reset() {
      std::fill(a->dirty_.begin(), a->dirty_.end(), 0);
      a->anyDirty_ = false;
      a->appended_ = false;
      a->oldKeys_.clear();
    }
  } reset{this};
  const auto& fields = table_->fields();
  // Segment 0 is byte 0 (the deletion mark) and segment s is field s-1. Adjacent dirty segments
  // are joined into one write. For example, with fields at offset 1 width 10 and offset 11 width 5
  // and all three slots dirty, bytes 0..15 are written in one call.
  auto segStart = [&](size_t s) { return s == 0 ? 0 : fields[s - 1].offset; };
  auto segEnd = [&](size_t s) { return s == 0 ? 1 : fields[s - 1].offset + fields[s - 1].width; };
  for (size_t s = 0; s < dirty_.size();) {
    if (!dirty_[s]) {
      ++s;
      continue;
    }
    size_t e = s;
    while (e + 1 < dirty_.size() && dirty_[e + 1]) ++e;
    int from = segStart(s), to = segEnd(e);
    table_->writeRecordBytes(recno_, from, rec_.data() + from, static_cast<size_t>(to - from));
    s = e + 1;
  }
  // Keeps the buffered copy equal to what was written, so a later load from the buffer does not
  // bring the old bytes back.
  if (recno_ >= blockFirst_ && recno_ < blockFirst_ + blockCount_)
    std::memcpy(block_.data() + static_cast<size_t>(recno_ - blockFirst_) * rec_.size(), rec_.data(), rec_.size());
  // A new record gets its key inserted into every order. A changed record is updated only in the
  // orders whose key differs from the one saved by beginPut.
  for (size_t i = 0; i < orders_.size(); ++i) {
    std::string key = orders_[i].key.build(rec_.data());
    if (appended_)
      orders_[i].index->insert(key, recno_);
    else if (i < oldKeys_.size() && oldKeys_[i] != key)
      orders_[i].index->update(oldKeys_[i], key, recno_);
  }
  // Refreshes curKey_, so index steps continue from the key the record has now.
  keyOfCurrent();
}

void WorkArea::commit() {
  flush();
  table_->commit();
}

// ---- Navigation -----------------------------------------------------------------------------

uint32_t WorkArea::lastRec() { return table_->refreshCount(); }

namespace {
// The cached count is tried first, and the header is re-read only for a number beyond it (a record
// appended elsewhere). A recno of 0 is rejected as well.
uint32_t checkedRecno(Table& t, const NtxIndex& idx, uint32_t recno) {
  if (recno > t.count() && recno > t.refreshCount())
    throw Error(idx.path(), "read", 0, "Indeks navodi zapis " + std::to_string(recno) +
                                           " iza kraja tabele");
  if (recno == 0) throw Error(idx.path(), "read", 0, "Indeks navodi zapis 0");
  return recno;
}
}  // namespace

uint32_t WorkArea::firstRec() {
  if (controlling_ != 0) {
    NtxIndex& idx = *orders_[static_cast<size_t>(controlling_ - 1)].index;
    auto e = idx.first();
    if (!e) return 0;
    curKey_ = e->key;
    return checkedRecno(*table_, idx, e->recno);
  }
  // In record order the header is re-read, so records appended by other stations are seen from the
  // top.
  return table_->refreshCount() > 0 ? 1 : 0;
}

uint32_t WorkArea::lastRecPos() {
  if (controlling_ != 0) {
    NtxIndex& idx = *orders_[static_cast<size_t>(controlling_ - 1)].index;
    auto e = idx.last();
    if (!e) return 0;
    curKey_ = e->key;
    return checkedRecno(*table_, idx, e->recno);
  }
  return table_->refreshCount();
}

uint32_t WorkArea::nextRec() {
  if (controlling_ != 0) {
    NtxIndex& idx = *orders_[static_cast<size_t>(controlling_ - 1)].index;
    uint32_t r = recno_;
    // step starts from curKey_ and the current recno, and gives the next entry's recno in r.
    if (!idx.step(curKey_, r, 1)) return 0;
    return checkedRecno(*table_, idx, r);
  }
  // The header is re-read only when the cached count is passed, so records appended meanwhile are
  // still reached.
  if (recno_ + 1 <= table_->count()) return recno_ + 1;
  return recno_ + 1 <= table_->refreshCount() ? recno_ + 1 : 0;
}

uint32_t WorkArea::prevRec() {
  if (controlling_ != 0) {
    NtxIndex& idx = *orders_[static_cast<size_t>(controlling_ - 1)].index;
    uint32_t r = recno_;
    if (!idx.step(curKey_, r, -1)) return 0;
    return checkedRecno(*table_, idx, r);
  }
  return recno_ > 1 ? recno_ - 1 : 0;
}

// With no filter, every record is visible.
bool WorkArea::visible() { return !filter_ || filter_(*this); }

// recno_ and eof_ are set before the filter runs, because the filter reads the area's fields.
// Forward loads let the buffer read ahead.
bool WorkArea::firstVisible() {
  for (uint32_t r = firstRec(); r != 0; r = nextRec()) {
    recno_ = r;
    eof_ = false;
    load(r, 1);
    if (visible()) return true;
  }
  return false;
}

bool WorkArea::lastVisible() {
  for (uint32_t r = lastRecPos(); r != 0; r = prevRec()) {
    recno_ = r;
    eof_ = false;
    load(r, -1);
    if (visible()) return true;
  }
  return false;
}

bool WorkArea::stepVisible(int direction) {
  for (uint32_t r = direction > 0 ? nextRec() : prevRec(); r != 0;
       r = direction > 0 ? nextRec() : prevRec()) {
    recno_ = r;
    eof_ = false;
    load(r, direction);
    if (visible()) return true;
  }
  return false;
}

// The pending changes belong to the old recno_ and must be written before it changes. invalidate
// makes the move read fresh bytes.
void WorkArea::goTop() {
  flush();
  // One index lock for however many records the filter (or the count) passes over.
  IndexReadRun run;
  invalidate();
  bof_ = false;
  if (!firstVisible()) {
    setEnd();
    bof_ = true;
  }
}

void WorkArea::goBottom() {
  flush();
  IndexReadRun run;
  invalidate();
  bof_ = false;
  if (!lastVisible()) {
    setEnd();
    bof_ = true;
  }
}

// The filter is ignored here. A number outside 1..count, after a header re-read, leads to the end
// position.
void WorkArea::goTo(uint32_t recno) {
  flush();
  invalidate();
  bof_ = false;
  if (recno >= 1 && (recno <= table_->count() || recno <= table_->refreshCount())) {
    recno_ = recno;
    eof_ = false;
    load(recno, 0);
    keyOfCurrent();
  } else {
    setEnd();
  }
}

// skip(0) re-reads the current record, because goTo drops the buffer.
void WorkArea::skip(long n) {
  flush();
  IndexReadRun run;
  bof_ = false;
  if (n == 0) {
    if (!eof_) goTo(recno_);
    return;
  }
  if (n > 0) {
    // Forward from the end position does not move.
    if (eof_) return;
    for (long i = 0; i < n; ++i) {
      if (!stepVisible(1)) {
        setEnd();
        return;
      }
    }
    return;
  }
  long steps = -n;
  // Backward from the end, reaching the last visible record counts as one step. For example,
  // skip(-1) at the end lands on the last visible record and takes no further steps.
  if (eof_) {
    if (!lastVisible()) {
      setEnd();
      bof_ = true;
      return;
    }
    --steps;
  }
  for (long i = 0; i < steps; ++i) {
    uint32_t saved = recno_;
    std::string savedKey = curKey_;
    // stepVisible has already moved recno_ through rejected records. The saved position and key
    // are restored and the record re-read, so the area stays on the first visible record with bof
    // set.
    if (!stepVisible(-1)) {
      bof_ = true;
      recno_ = saved;
      eof_ = false;
      curKey_ = savedKey;
      load(saved, 0);
      return;
    }
  }
}

// Each record is tested only after the filter has passed it. found_ is true only on a match;
// otherwise the area ends at the end position.
bool WorkArea::locate(const Predicate& cond) {
  flush();
  IndexReadRun run;
  invalidate();
  bof_ = false;
  found_ = false;
  for (bool ok = firstVisible(); ok; ok = stepVisible(1)) {
    if (cond(*this)) return found_ = true;
  }
  setEnd();
  return false;
}

bool WorkArea::continueLocate(const Predicate& cond) {
  flush();
  IndexReadRun run;
  found_ = false;
  // At the end position there is nothing after the current record, so the area stays where it is.
  if (eof_) return false;
  for (bool ok = stepVisible(1); ok; ok = stepVisible(1)) {
    if (cond(*this)) return found_ = true;
  }
  setEnd();
  return false;
}

// ---- Fields ---------------------------------------------------------------------------------

int WorkArea::fieldOrThrow(std::string_view name) const {
  int i = table_->fieldIndex(name);
  if (i < 0) throw Error(path(), "field", 0, "Polje " + std::string(name) + " ne postoji u tabeli");
  return i;
}

int WorkArea::fieldNumber(std::string_view name) const { return fieldOrThrow(name); }

// Points into rec_ with no copy, and changes as the record does.
std::string_view WorkArea::textView(int i) const {
  const FieldDef& f = field(i);
  return {rec_.data() + f.offset, static_cast<size_t>(f.width)};
}

std::string WorkArea::getText(std::string_view name) const { return getText(fieldOrThrow(name)); }

std::string WorkArea::getText(int i) const {
  const FieldDef& f = field(i);
  std::string s = rec_.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
  // Only C fields get their NULs replaced with blanks; other types come back as stored.
  if (f.type == 'C') std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}

int64_t WorkArea::getNumber(std::string_view name) const { return getNumber(fieldOrThrow(name)); }

// Fast path for the usual form. For N 8.2 holding "  -12.50": two blanks are skipped, the sign is
// noted, "12" gives v=12, '.' is at index 5 and 5+1+2 == 8, then "50" makes v=1250, and -1250 is
// returned.
int64_t WorkArea::getNumber(int field) const {
  const FieldDef& f = this->field(field);
  if (f.type != 'N') throw Error(path(), "field", 0, "Polje " + f.name + " nije numeričko");
  std::string_view raw(rec_.data() + f.offset, static_cast<size_t>(f.width));
  // The field form (blanks, '-', digits, '.' and exactly the field's decimals) read directly.
  size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  // A field of blanks only reads as 0.
  if (i == raw.size()) return 0;
  const bool neg = i < raw.size() && raw[i] == '-';
  if (neg) ++i;
  const size_t intStart = i;
  int64_t v = 0;
  while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9' && i - intStart < 18) v = v * 10 + (raw[i++] - '0');
  // At least one integer digit is needed, and integer plus decimal digits must be 18 or fewer;
  // other forms go to parseNumber.
  bool plain = i > intStart && i - intStart + static_cast<size_t>(f.decimals) <= 18;
  if (plain && f.decimals > 0) {
    plain = i + 1 + static_cast<size_t>(f.decimals) == raw.size() && raw[i] == '.';
    for (size_t j = i + 1; plain && j < raw.size(); ++j) {
      plain = raw[j] >= '0' && raw[j] <= '9';
      v = v * 10 + (raw[j] - '0');
    }
  } else if (plain) {
    plain = i == raw.size();
  }
  if (plain) return neg ? -v : v;
  // A field of '*' (an overflow some writers leave) or other garbage reads as 0.
  return parseNumber(raw, f.decimals).value_or(0);
}

Date WorkArea::getDate(std::string_view name) const { return getDate(fieldOrThrow(name)); }

Date WorkArea::getDate(int i) const {
  const FieldDef& f = field(i);
  if (f.type != 'D') throw Error(path(), "field", 0, "Polje " + f.name + " nije datum");
  // Always reads the 8 bytes at the field's offset.
  return Date::fromDbf(std::string_view(rec_.data() + f.offset, 8));
}

bool WorkArea::getLogical(std::string_view name) const { return getLogical(fieldOrThrow(name)); }

bool WorkArea::getLogical(int i) const {
  const FieldDef& f = field(i);
  if (f.type != 'L') throw Error(path(), "field", 0, "Polje " + f.name + " nije logičko");
  char c = rec_[static_cast<size_t>(f.offset)];
  // Only T, t, Y and y read as true; blank and any other byte read as false.
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

std::string WorkArea::getMemo(std::string_view name) const {
  const FieldDef& f = field(fieldOrThrow(name));
  if (f.type != 'M') throw Error(path(), "field", 0, "Polje " + f.name + " nije memo");
  // The pointer is 10 bytes of decimal digits, blank-padded; a blank pointer means no memo.
  std::string_view ptr = text::alltrim(std::string_view(rec_.data() + f.offset, 10));
  if (ptr.empty()) return {};
  uint64_t block = 0;
  for (char c : ptr) {
    // Ten digits can name more blocks than 32 bits hold: damage, not a smaller number.
    block = block * 10 + static_cast<uint64_t>(c - '0');
    // A byte that is not a digit throws, so its value added on the line above is never used.
    if (c < '0' || c > '9' || block > UINT32_MAX)
      throw Error(path(), "read", 0, "Neispravna veza sa memo fajlom u zapisu " + std::to_string(recno_));
  }
  return table_->memo().read(static_cast<uint32_t>(block));
}

bool WorkArea::beginPut(int i) {
  (void)i;
  // At the end position a put writes nothing and returns false.
  if (eof_ || recno_ == 0) return false;
  if (!table_->recordLocked(recno_))
    throw Error(path(), "write", 0, "Upis je odbijen: zapis " + std::to_string(recno_) + " nije zaključan");
  // The keys are saved once per record, before its first put. They stay until flush clears them,
  // so flush compares against the keys the indexes hold. An appended record has no old keys.
  if (!anyDirty_ && !appended_ && oldKeys_.empty()) {
    for (const Order& o : orders_) oldKeys_.push_back(o.key.build(rec_.data()));
  }
  return true;
}

bool WorkArea::putText(std::string_view name, std::string_view bytes) { return putText(fieldOrThrow(name), bytes); }

bool WorkArea::putText(int i, std::string_view bytes) {
  if (!beginPut(i)) return false;
  const FieldDef& f = field(i);
  size_t w = static_cast<size_t>(f.width);
  // The bytes are cut or blank padded: width 5 and "AB" give "AB   ". No type check is made, so
  // any field can be written raw.
  size_t n = std::min(w, bytes.size());
  std::memcpy(rec_.data() + f.offset, bytes.data(), n);
  std::memset(rec_.data() + f.offset + n, ' ', w - n);
  dirty_[static_cast<size_t>(i) + 1] = 1;
  anyDirty_ = true;
  return true;
}

bool WorkArea::putNumber(std::string_view name, int64_t value) { return putNumber(fieldOrThrow(name), value); }

bool WorkArea::putNumber(int i, int64_t value) {
  const FieldDef& f = field(i);
  if (f.type != 'N') throw Error(path(), "field", 0, "Polje " + f.name + " nije numeričko");
  auto text = formatField(value, f.width, f.decimals);
  // A value that does not fit throws before anything is written.
  if (!text) throw Error(path(), "write", 0, "Vrednost ne staje u polje " + f.name);
  return putText(i, *text);
}

bool WorkArea::putDate(std::string_view name, const Date& value) {
  int i = fieldOrThrow(name);
  if (field(i).type != 'D') throw Error(path(), "field", 0, "Polje " + field(i).name + " nije datum");
  return putText(i, value.toDbf());
}

bool WorkArea::putLogical(std::string_view name, bool value) {
  int i = fieldOrThrow(name);
  if (field(i).type != 'L') throw Error(path(), "field", 0, "Polje " + field(i).name + " nije logičko");
  return putText(i, value ? "T" : "F");
}

bool WorkArea::putMemo(std::string_view name, std::string_view text) {
  int i = fieldOrThrow(name);
  if (field(i).type != 'M') throw Error(path(), "field", 0, "Polje " + field(i).name + " nije memo");
  // This check comes before the memo append, so at the end position nothing is added to the memo
  // file.
  if (!beginPut(i)) return false;
  // Empty text blanks the pointer and writes nothing to the memo file.
  if (text.empty()) return putText(i, "");
  // The text goes to the memo file first; the record points at it only when it is whole.
  uint32_t block = table_->memo().append(text);
  // The block number is padded to the 10-byte pointer width; getMemo trims the padding when it
  // reads it back.
  return putText(i, text::padLeft(std::to_string(block), 10));
}

bool WorkArea::deleteRecord() { return putDeletionMark('*'); }

bool WorkArea::recall() { return putDeletionMark(' '); }

bool WorkArea::putDeletionMark(char mark) {
  if (!beginPut(-1)) return false;
  rec_[0] = mark;
  dirty_[0] = 1;
  anyDirty_ = true;
  return true;
}

// ---- Locks and appends ----------------------------------------------------------------------

bool WorkArea::lockRecord() {
  // At the end position nothing is locked, yet the lock is reported as held.
  if (eof_ || recno_ == 0) return true;
  if (table_->lockRecord(recno_) != LockResult::Ok) return false;
  // With pending changes, a re-read would throw them away, so the buffered bytes are kept.
  if (!anyDirty_ && !appended_) {
    // What others wrote before we held the lock counts: read the record fresh.
    invalidate();
    load(recno_, 0);
    keyOfCurrent();
  }
  return true;
}

bool WorkArea::lockRecord(uint32_t recno) {
  // At the end position recno_ may name a record another workstation appended since.
  if (recno == recno_ && !eof_) return lockRecord();
  // Re-reads the header, so a record another station appended can be locked.
  if (recno > table_->count()) table_->refreshCount();
  if (table_->lockRecord(recno) != LockResult::Ok) return false;
  invalidate();  // reaching the record later reads what it holds now
  return true;
}

void WorkArea::unlockRecord(uint32_t recno) {
  // Only the current record can hold pending bytes; they are written while its lock is still held.
  if (recno == recno_) flush();
  table_->unlockRecord(recno);
}

void WorkArea::unlockAll() {
  flush();
  table_->unlockAll();
}

bool WorkArea::lockTable() {
  flush();
  if (table_->lockFile() != LockResult::Ok) return false;
  // The whole table is locked now, so the current record is re-read to include what others wrote
  // before.
  if (!eof_) {
    invalidate();
    load(recno_, 0);
    keyOfCurrent();
  }
  return true;
}

bool WorkArea::appendBlank() {
  flush();
  uint32_t r = 0;
  try {
    r = table_->appendBlank();
  } catch (...) {
    // Leaves the area at the end position, not on the record it was on before, then passes the
    // error on.
    setEnd();
    throw;
  }
  invalidate();
  if (r == 0) {
    // At the end position a caller that writes on regardless writes nothing anywhere.
    setEnd();
    return false;
  }
  recno_ = r;
  eof_ = false;
  bof_ = false;
  // Blank bytes, deletion mark included. appended_ makes the next flush insert the keys into every
  // order, even when no field was put.
  std::fill(rec_.begin(), rec_.end(), ' ');
  appended_ = true;
  oldKeys_.clear();
  keyOfCurrent();
  return true;
}

// ---- Orders ---------------------------------------------------------------------------------

std::string WorkArea::indexPath(std::string_view name) const {
  const std::string& p = path();
  size_t slash = p.rfind('/');
  return resolveName(slash == std::string::npos ? std::string() : p.substr(0, slash), name, ".NTX");
}

bool WorkArea::openIndex(std::string_view name) {
  flush();
  std::string file = indexPath(name);
  // The index is opened in the same mode as the table.
  auto idx = NtxIndex::open(file, exclusive() ? NtxIndex::Mode::Exclusive : NtxIndex::Mode::Shared);
  if (!idx) return false;
  KeyBuilder key(idx->expression(), table_->fields(), file);
  // A file whose key length differs from what its expression builds is refused.
  if (key.keyLength() != idx->keyLength())
    throw Error(file, "open", 0, "Dužina ključa indeksa se ne slaže sa njegovim izrazom");
  orders_.push_back(Order{fileStem(file), std::move(idx), std::move(key)});
  // Only the first order opened while none is controlling becomes controlling.
  if (controlling_ == 0) setOrder(static_cast<int>(orders_.size()));
  return true;
}

void WorkArea::createIndex(std::string_view name, std::string_view expression) {
  flush();
  std::string file = indexPath(name);
  std::string stem = fileStem(file);
  for (size_t i = 0; i < orders_.size(); ++i) {
    // An order open under the same stem is dropped, and the area falls back to record order until
    // the new one is set.
    if (orders_[i].name == stem) {
      orders_.erase(orders_.begin() + static_cast<long>(i));
      controlling_ = 0;
      break;
    }
  }
  KeyBuilder key(expression, table_->fields(), file);
  uint32_t count = table_->refreshCount();
  NtxKeys keys(key.keyLength());
  keys.reserve(count);
  size_t len = rec_.size();
  // Records are read in runs of about 1 MiB: with 200-byte records that is 5242 records per read.
  uint32_t per = static_cast<uint32_t>(std::max<size_t>(1, (1 << 20) / len));
  std::vector<char> buf(static_cast<size_t>(per) * len);
  for (uint32_t first = 1; first <= count; first += per) {
    // The last run asks only for the records that remain, count-first+1 of them.
    uint32_t n = table_->readRecords(first, std::min(per, count - first + 1), buf.data());
    for (uint32_t j = 0; j < n; ++j) key.build(buf.data() + j * len, keys.add(first + j));
  }
  // A build killed earlier left its temporary file; holding the table alone, we know it is dead.
  if (exclusive()) eraseUnfinishedBuilds(file);
  buildNtx(file, NtxLayout{key.expression(), key.keyLength(), key.decimals()}, keys);
  if (!openIndex(file)) throw Error(file, "open", 0, "Novi indeks drži druga radna stanica");
  // The new order becomes controlling even when openIndex did not make it so.
  setOrder(static_cast<int>(orders_.size()));
}

void WorkArea::closeIndexes() {
  flush();
  orders_.clear();
  controlling_ = 0;
  curKey_.clear();
}

void WorkArea::setOrder(int n) {
  flush();
  // 0 is allowed and means record order.
  if (n < 0 || n > static_cast<int>(orders_.size()))
    throw Error(path(), "order", 0, "Redosled " + std::to_string(n) + " ne postoji u radnom području");
  controlling_ = n;
  curKey_.clear();
  keyOfCurrent();
}

bool WorkArea::setOrder(std::string_view name) {
  std::string want = fileStem(std::string(name));
  for (size_t i = 0; i < orders_.size(); ++i) {
    if (orders_[i].name == want) {
      setOrder(static_cast<int>(i) + 1);
      return true;
    }
  }
  return false;
}

std::string WorkArea::orderName(int n) const {
  // An out-of-range number gives an empty name, not an error.
  if (n < 1 || n > static_cast<int>(orders_.size())) return {};
  return orders_[static_cast<size_t>(n - 1)].name;
}

NtxIndex& WorkArea::index(int n) {
  if (n < 1 || n > static_cast<int>(orders_.size()))
    throw Error(path(), "order", 0, "Redosled " + std::to_string(n) + " ne postoji u radnom području");
  return *orders_[static_cast<size_t>(n - 1)].index;
}

const KeyBuilder& WorkArea::orderKey(int n) const {
  if (n < 1 || n > static_cast<int>(orders_.size()))
    throw Error(path(), "order", 0, "Redosled " + std::to_string(n) + " ne postoji u radnom području");
  return orders_[static_cast<size_t>(n - 1)].key;
}

bool WorkArea::seek(std::string_view value, bool soft) {
  flush();
  invalidate();
  bof_ = false;
  found_ = false;
  if (controlling_ == 0) throw Error(path(), "seek", 0, "Traženje bez glavnog indeksa");
  NtxIndex& idx = *orders_[static_cast<size_t>(controlling_ - 1)].index;
  // A value longer than the key is cut to the key length: with a key length of 10, a 12-byte value
  // is sought by its first 10 bytes.
  std::string_view want = value.substr(0, std::min(value.size(), idx.keyLength()));
  NtxSeekResult res = idx.seek(want);
  if (!res.entry) {
    setEnd();
    return false;
  }
  curKey_ = res.entry->key;
  recno_ = checkedRecno(*table_, idx, res.entry->recno);
  eof_ = false;
  load(recno_, 1);
  // An entry the filter rejects moves the search forward to the next visible record.
  bool ok = visible() || stepVisible(1);
  if (!ok) {
    setEnd();
    return false;
  }
  // The match is checked on the key of the record that was finally reached, so a record reached
  // past the filter can also fail.
  found_ = curKey_.compare(0, want.size(), want) == 0;
  // On a soft seek the area stays on the greater key; otherwise it goes to the end position.
  if (!found_ && !soft) setEnd();
  return found_;
}

bool WorkArea::seek(const Date& value, bool soft) { return seek(ntxkey::date(value), soft); }

bool WorkArea::seekNumber(int64_t value, bool soft) {
  if (controlling_ == 0) throw Error(path(), "seek", 0, "Traženje bez glavnog indeksa");
  const KeyBuilder& k = orders_[static_cast<size_t>(controlling_ - 1)].key;
  // The number key is built with the controlling order's key length and decimals, so it sorts like
  // the keys stored in the index.
  return seek(ntxkey::number(value, static_cast<int>(k.keyLength()), k.decimals()), soft);
}

}  // namespace kirav::xbase
