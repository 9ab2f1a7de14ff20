#include "platform/xbase/tableops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>

#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/text.h"

namespace kirav::xbase {

namespace {

constexpr size_t kChunk = 1 << 20;

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void syncFolder(const std::string& path) {
  // Makes renames and erasures durable; best effort (not every file system allows it).
  int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) sys::close(fd);
  }
};

// Copies the bytes of `from` over `to` (created or overwritten in place), then syncs.
void copyBytes(const std::string& from, const std::string& to, bool create) {
  Fd in, out;
  in.fd = sys::open(from, O_RDONLY);
  if (in.fd < 0) throw Error(from, "open", errno, "Fajl za kopiranje se ne može otvoriti");
  out.fd = sys::open(to, create ? (O_WRONLY | O_CREAT | O_TRUNC) : O_WRONLY);
  if (out.fd < 0) throw Error(to, "open", errno, "Kopija se ne može otvoriti");
  std::vector<char> buf(kChunk);
  off_t pos = 0;
  for (;;) {
    ssize_t n = sys::preadAll(in.fd, buf.data(), buf.size(), pos);
    if (n < 0) throw Error(from, "read", errno, "Fajl za kopiranje se ne može pročitati");
    if (n == 0) break;
    if (sys::pwriteAll(out.fd, buf.data(), static_cast<size_t>(n), pos) != 0)
      throw Error(to, "write", errno, "Kopija se ne može upisati");
    pos += n;
  }
  if (sys::ftruncate(out.fd, pos) != 0) throw Error(to, "truncate", errno, "Kopija se ne može upisati");
  if (sys::fsync(out.fd) != 0) throw Error(to, "sync", errno, "Kopija se ne može upisati na disk");
}

void makeRecoveryCopy(const std::string& path) {
  std::string tmp = path + ".bak.tmp";
  copyBytes(path, tmp, true);
  if (sys::rename(tmp, path + ".bak") != 0) {
    int err = errno;
    sys::unlink(tmp);
    throw Error(path + ".bak", "rename", err, "Rezervna kopija se ne može napraviti");
  }
  syncFolder(path);
}

void erase(const std::string& path) {
  if (sys::unlink(path) != 0 && errno != ENOENT) throw Error(path, "erase", errno, "Fajl se ne može obrisati");
}

void restoreFrom(const std::string& path) {
  copyBytes(path + ".bak", path, !sys::exists(path));
  erase(path + ".bak");
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// True while `fd` is still the file at `path` (same inode, not erased).
bool sameFileAs(int fd, const std::string& path) {
  struct stat sf {}, sp {};
  return ::fstat(fd, &sf) == 0 && sf.st_nlink > 0 && ::stat(path.c_str(), &sp) == 0 &&
         sf.st_dev == sp.st_dev && sf.st_ino == sp.st_ino;
}

// Gives a complete new file its final name, only while no file has that name: a table another
// workstation made meanwhile is never replaced.
void placeNew(const std::string& tmp, const std::string& to) {
  if (sys::link(tmp, to) == 0) return;
  const int err = errno;
  throw Error(to, "link", err,
              err == EEXIST ? "Druga radna stanica je u međuvremenu napravila fajl" : "Kopija se ne može postaviti na mesto");
}

struct SavedOrders {
  std::vector<std::pair<std::string, std::string>> files;  // path, expression
  int controlling = 0;
};

// Closes the area's indexes and erases their files: from here until they are built again the
// table has no index rather than a wrong one.
SavedOrders dropOrders(WorkArea& area) {
  SavedOrders s;
  s.controlling = area.order();
  for (int i = 1; i <= area.orderCount(); ++i)
    s.files.emplace_back(area.index(i).path(), area.orderKey(i).expression());
  area.closeIndexes();
  for (const auto& f : s.files) erase(f.first);
  if (!s.files.empty()) syncFolder(s.files.front().first);
  return s;
}

void rebuildOrders(WorkArea& area, const SavedOrders& s) {
  for (const auto& f : s.files) area.createIndex(f.first, f.second);
  area.setOrder(s.controlling);
  area.goTop();
}

void requireExclusive(WorkArea& area, const char* what) {
  if (!area.exclusive()) throw Error(area.path(), what, 0, "Tabela nije otvorena isključivo");
}

// ---- set replacement: the journal's entries, one a line: a kind letter, a blank, a file name
// in the set's folder. 'T' a file that existed (its recovery copy "<name>.bak"), 'N' a file
// that did not (written as "<name>.new", then linked to its name), 'I' an index file erased.
struct SetEntry {
  char kind;
  std::string name;
};

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Folders whose set replacement this process is running: its own opens there must not settle it.
std::set<std::string>& runningSets() {
  static std::set<std::string> folders;
  return folders;
}

std::string journalText(const std::vector<SetEntry>& entries) {
  std::string out;
  for (const SetEntry& e : entries) out += std::string(1, e.kind) + " " + e.name + "\n";
  return out;
}

bool endsWithNtx(const std::string& name) {
  return name.size() > 4 && text::upper(name.substr(name.size() - 4)) == ".NTX";
}

// What an entry may name: a plain file of the set's folder (never a path out of it), and for
// an index entry, which the settling erases, only an index file.
bool validEntry(char kind, const std::string& name) {
  return std::string("TNI").find(kind) != std::string::npos && !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
         (kind != 'I' || endsWithNtx(name));
}

std::vector<SetEntry> readJournal(const std::string& file) {
  std::string content;
  if (!sys::readFile(file, &content)) throw Error(file, "read", errno, "Dnevnik zamene tabela se ne može pročitati");
  std::vector<SetEntry> out;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3 || line[1] != ' ' || !validEntry(line[0], line.substr(2)))
      throw Error(file, "read", 0, "Dnevnik zamene tabela je oštećen");
    out.push_back({line[0], line.substr(2)});
  }
  return out;
}

// A file the settling writes into must be the folder's own, not a link to elsewhere.
void requireNoLink(const std::string& path, const std::string& journal) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    throw Error(journal, "read", 0, "Dnevnik zamene tabela navodi link: " + path);
}

// Before the commit point: every file back as it was, the set's index files missing.
void rollBackSet(const std::string& folder, const std::vector<SetEntry>& entries) {
  for (const SetEntry& e : entries)
    if (e.kind == 'T') requireNoLink(folder + "/" + e.name, folder + "/" + kSetJournal);
  for (const SetEntry& e : entries) {
    const std::string p = folder + "/" + e.name;
    if (e.kind == 'I') {
      erase(p);
      eraseUnfinishedBuilds(p);  // a build cut short by the crash
    } else if (e.kind == 'T') {
      if (sys::exists(p + ".bak")) restoreFrom(p);
      erase(p + ".bak.tmp");
    } else {
      // Only our own copy goes: a table another workstation made under the name stays.
      if (sys::exists(p + ".new")) {
        if (sameFile(p, p + ".new")) erase(p);
        erase(p + ".new");
      }
    }
  }
  syncFolder(folder + "/");
}

// After the commit point: the new state stands, the copies go.
void settleCommittedSet(const std::string& folder, const std::vector<SetEntry>& entries) {
  for (const SetEntry& e : entries) {
    const std::string p = folder + "/" + e.name;
    if (e.kind == 'T') {
      erase(p + ".bak");
      erase(p + ".bak.tmp");
    } else if (e.kind == 'N') {
      erase(p + ".new");
    }
  }
  syncFolder(folder + "/");
}

// Settles a set replacement of the folder that is no longer running. Busy while its journal is
// held (the replacement runs, or another workstation settles it).
LockResult recoverSet(const std::string& folder) {
  if (runningSets().count(folder)) return LockResult::Ok;
  const std::string marker = folder + "/" + kSetMarker, journal = folder + "/" + kSetJournal;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const bool committed = sys::exists(marker);
    if (!committed && !sys::exists(journal)) return LockResult::Ok;
    const std::string& file = committed ? marker : journal;
    Fd hold;
    hold.fd = sys::open(file, O_RDWR);
    if (hold.fd < 0 && errno == ENOENT) continue;  // renamed or settled meanwhile: look again
    if (hold.fd < 0 && openRefusedAsBusy(errno)) return LockResult::Busy;
    if (hold.fd < 0) throw Error(file, "open", errno, "Dnevnik zamene tabela se ne može otvoriti");
    if (tryLock(hold.fd, file, true, lockoffset::kShare) != LockResult::Ok) return LockResult::Busy;
    // Settled by another open between our open and our lock, perhaps with a new set's journal
    // under the name by now: only the file we hold may be read.
    if (!sameFileAs(hold.fd, file)) continue;
    const std::vector<SetEntry> entries = readJournal(file);
    // A table of the set still open somewhere (its replacement alive, though its journal lock
    // was lost, as on a network share) is not touched: busy until it is closed.
    std::vector<Fd> tables(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].kind == 'I') continue;
      const std::string p = folder + "/" + entries[i].name;
      tables[i].fd = sys::open(p, O_RDWR);
      if (tables[i].fd < 0 && errno == ENOENT) continue;
      if (tables[i].fd < 0 && openRefusedAsBusy(errno)) return LockResult::Busy;
      if (tables[i].fd < 0) throw Error(p, "open", errno, "Tabela iz skupa se ne može otvoriti");
      if (tryLock(tables[i].fd, p, true, lockoffset::kShare) != LockResult::Ok) return LockResult::Busy;
    }
    if (committed)
      settleCommittedSet(folder, entries);
    else
      rollBackSet(folder, entries);
    erase(file);
    syncFolder(file);
    return LockResult::Ok;
  }
  return LockResult::Busy;
}

}  // namespace

LockResult recoverTable(const std::string& path) {
  if (recoverSet(folderOf(path)) != LockResult::Ok) return LockResult::Busy;
  std::string memo = memoPathFor(path);
  std::string bak = path + ".bak", memoBak = memo + ".bak";
  bool dbfBak = sys::exists(bak);
  if (!dbfBak && !sys::exists(memoBak) && !sys::exists(bak + ".tmp") && !sys::exists(memoBak + ".tmp"))
    return LockResult::Ok;
  Fd hold;
  hold.fd = sys::open(path, O_RDWR | (dbfBak ? O_CREAT : 0));
  if (hold.fd < 0 && openRefusedAsBusy(errno)) return LockResult::Busy;
  if (hold.fd < 0) throw Error(path, "open", errno, "Tabela se ne može otvoriti radi oporavka");
  if (tryLock(hold.fd, path, true, lockoffset::kShare) != LockResult::Ok) return LockResult::Busy;
  // Another open may have finished the recovery between our look and our lock.
  dbfBak = sys::exists(bak);
  if (dbfBak) {
    if (sys::exists(memoBak)) restoreFrom(memo);
    restoreFrom(path);
  } else {
    erase(memoBak);  // the rewrite had committed: the memo's copy is stale
  }
  erase(bak + ".tmp");
  erase(memoBak + ".tmp");
  syncFolder(path);
  return LockResult::Ok;
}

namespace {

void compact(Table& t) {
  uint32_t count = t.count();
  size_t len = static_cast<size_t>(t.recordLength());
  uint32_t per = static_cast<uint32_t>(std::max<size_t>(1, kChunk / len));
  std::vector<char> in(per * len), out(per * len);
  uint32_t kept = 0;
  size_t outCount = 0;
  uint32_t outFirst = 1;
  for (uint32_t first = 1; first <= count; first += per) {
    uint32_t n = t.readRecords(first, std::min(per, count - first + 1), in.data());
    for (uint32_t j = 0; j < n; ++j) {
      const char* rec = in.data() + j * len;
      if (rec[0] == '*') continue;
      std::copy(rec, rec + len, out.data() + outCount * len);
      ++kept;
      if (++outCount == per) {
        t.writeRecords(outFirst, static_cast<uint32_t>(outCount), out.data());
        outFirst += static_cast<uint32_t>(outCount);
        outCount = 0;
      }
    }
  }
  if (outCount) t.writeRecords(outFirst, static_cast<uint32_t>(outCount), out.data());
  t.truncateRecords(kept);
  t.sync();
}

// Runs a whole-file rewrite of the area's table: recovery copies first, then `rewrite`, then
// the commit (erasing the table's copy), then the indexes anew. A failure before the commit
// puts the old content back at once when it can (else the next open does) and leaves the
// indexes missing; the error is rethrown.
template <typename F>
void rewriteWithRecovery(WorkArea& area, bool withMemo, F rewrite) {
  requireExclusive(area, "rewrite");
  area.commit();
  Table& t = area.table();
  SavedOrders orders = dropOrders(area);
  std::string memo = withMemo && t.hasMemo() ? t.memo().path() : std::string();
  try {
    if (!memo.empty()) makeRecoveryCopy(memo);
    makeRecoveryCopy(t.path());
  } catch (...) {
    if (!memo.empty()) (void)sys::unlink(memo + ".bak");
    rebuildOrders(area, orders);
    throw;
  }
  try {
    rewrite(t);
    erase(t.path() + ".bak");  // the commit point
  } catch (...) {
    try {
      if (!memo.empty()) restoreFrom(memo);
      restoreFrom(t.path());
      t.reloadHeader();
      area.goTop();
    } catch (...) {
      // The recovery copies stay for the next open.
    }
    throw;
  }
  if (!memo.empty()) (void)sys::unlink(memo + ".bak");
  syncFolder(t.path());
  rebuildOrders(area, orders);
}

}  // namespace

void pack(WorkArea& area) {
  rewriteWithRecovery(area, false, [](Table& t) { compact(t); });
}

void zap(WorkArea& area) {
  rewriteWithRecovery(area, true, [](Table& t) {
    t.truncateRecords(0);
    t.sync();
    if (t.hasMemo()) t.memo().truncateAll();
  });
}


LockResult copyStructure(WorkArea& src, const std::string& path, const std::vector<std::string>& names,
                         bool replace) {
  std::vector<FieldDef> fields;
  if (names.empty()) {
    fields = src.table().fields();
  } else {
    for (const std::string& n : names) {
      int i = src.fieldIndex(n);
      if (i < 0) throw Error(src.path(), "copy", 0, "Polje " + n + " ne postoji u tabeli");
      fields.push_back(src.field(i));
    }
  }
  return Table::create(path, fields, replace);
}

namespace {

// Appends records to a new table opened exclusively, copying memo texts into its memo file.
class Writer {
 public:
  Writer(const std::string& path, const std::vector<FieldDef>& srcFields, const std::vector<int>& map)
      : map_(map) {
    table_ = Table::open(path, OpenMode::Exclusive);
    if (!table_) throw Error(path, "open", EAGAIN, "Novu tabelu drži druga radna stanica");
    for (size_t i = 0; i < map_.size(); ++i) srcFields_.push_back(srcFields[static_cast<size_t>(map_[i])]);
    rec_.resize(static_cast<size_t>(table_->recordLength()));
  }
  // Builds the record from the source area's current record.
  std::string& build(const WorkArea& src) {
    std::fill(rec_.begin(), rec_.end(), ' ');
    rec_[0] = src.deleted() ? '*' : ' ';
    const auto& fields = table_->fields();
    const std::string& s = src.recordBytes();
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldDef& from = srcFields_[i];
      const FieldDef& to = fields[i];
      if (to.type == 'M') {
        std::string text = src.getMemo(from.name);
        if (!text.empty()) {
          std::string ptr = text::padLeft(std::to_string(table_->memo().append(text)), 10);
          std::copy(ptr.begin(), ptr.end(), rec_.begin() + to.offset);
        }
      } else {
        std::copy_n(s.begin() + from.offset, to.width, rec_.begin() + to.offset);
      }
    }
    return rec_;
  }
  void append(const std::string& rec) {
    pending_ += rec;
    if (pending_.size() >= kChunk) writePending();
  }
  Table& table() { return *table_; }
  void finish() {
    writePending();
    table_->commit();
    table_->close();
  }

 private:
  std::unique_ptr<Table> table_;
  std::vector<int> map_;
  std::vector<FieldDef> srcFields_;
  std::string rec_;
  std::string pending_;  // records not yet written, sent in large writes

  void writePending() {
    if (pending_.empty()) return;
    table_->appendRecords(pending_.data(), static_cast<uint32_t>(pending_.size() / rec_.size()));
    pending_.clear();
  }
};

std::vector<int> allFields(WorkArea& src, bool withMemo) {
  std::vector<int> m;
  for (int i = 0; i < src.fieldCount(); ++i)
    if (withMemo || src.field(i).type != 'M') m.push_back(i);
  return m;
}

}  // namespace

uint32_t copyTo(WorkArea& src, const std::string& path, const Predicate& cond) {
  if (Table::create(path, src.table().fields(), true) != LockResult::Ok)
    throw Error(path, "create", EAGAIN, "Ciljnu tabelu drži druga radna stanica");
  Writer w(path, src.table().fields(), allFields(src, true));
  uint32_t n = 0;
  for (src.goTop(); !src.eof(); src.skip()) {
    if (cond && !cond(src)) continue;
    w.append(w.build(src));
    ++n;
  }
  w.finish();
  return n;
}

uint32_t total(WorkArea& src, const std::string& path, const KeyFunction& key,
               const std::vector<std::string>& sumFields, const Predicate& cond) {
  std::vector<int> map = allFields(src, false);
  std::vector<FieldDef> fields;
  for (int i : map) fields.push_back(src.field(i));
  if (Table::create(path, fields, true) != LockResult::Ok)
    throw Error(path, "create", EAGAIN, "Ciljnu tabelu drži druga radna stanica");
  std::vector<int> sums;
  for (const std::string& n : sumFields) {
    int i = src.fieldIndex(n);
    if (i < 0 || src.field(i).type != 'N') throw Error(src.path(), "total", 0, "Nema numeričkog polja " + n);
    sums.push_back(i);
  }
  Writer w(path, src.table().fields(), map);
  uint32_t written = 0;
  std::string groupKey, first;
  bool inGroup = false, haveFirst = false;
  std::vector<int64_t> acc(sums.size());
  auto emit = [&]() {
    if (!haveFirst) return;
    for (size_t k = 0; k < sums.size(); ++k) {
      const FieldDef& f = src.field(sums[k]);
      auto text = formatField(acc[k], f.width, f.decimals);
      if (!text) throw Error(path, "total", 0, "Zbir polja " + f.name + " ne staje u polje");
      const FieldDef& to = w.table().fields()[static_cast<size_t>(
          std::find(map.begin(), map.end(), sums[k]) - map.begin())];
      std::copy(text->begin(), text->end(), first.begin() + to.offset);
    }
    w.append(first);
    ++written;
  };
  for (src.goTop(); !src.eof(); src.skip()) {
    std::string k = key(src);
    if (!inGroup || k != groupKey) {
      emit();
      groupKey = k;
      inGroup = true;
      haveFirst = false;
      std::fill(acc.begin(), acc.end(), 0);
    }
    if (cond && !cond(src)) continue;
    if (!haveFirst) {
      first = w.build(src);
      first[0] = ' ';  // a total row is a new record, never a deleted one
      haveFirst = true;
    }
    for (size_t i = 0; i < sums.size(); ++i) acc[i] += src.getNumber(sums[i]);
  }
  emit();
  w.finish();
  return written;
}

void createStructureTable(const std::string& path) {
  if (Table::create(path, {{"FIELD_NAME", 'C', 10}, {"FIELD_TYPE", 'C', 1}, {"FIELD_LEN", 'N', 3},
                           {"FIELD_DEC", 'N', 3}},
                    true) != LockResult::Ok)
    throw Error(path, "create", EAGAIN, "Tabelu strukture drži druga radna stanica");
}

LockResult createFrom(const std::string& structurePath, const std::string& path) {
  std::vector<FieldDef> fields;
  {
    Workspace ws;
    WorkArea* s = ws.use(structurePath, OpenMode::Shared, "STRUCT");
    if (!s) return LockResult::Busy;
    for (s->goTop(); !s->eof(); s->skip()) {
      FieldDef f;
      f.name = std::string(text::alltrim(s->getText("FIELD_NAME")));
      std::string type(text::alltrim(s->getText("FIELD_TYPE")));
      f.type = type.empty() ? ' ' : static_cast<char>(text::upper(type)[0]);
      int64_t len = s->getNumber("FIELD_LEN"), dec = s->getNumber("FIELD_DEC");
      if (f.type == 'C') {
        f.width = static_cast<int>(len + 256 * dec);
      } else {
        f.width = static_cast<int>(len);
        f.decimals = static_cast<int>(dec);
      }
      fields.push_back(f);
    }
  }
  return Table::create(path, fields, true);
}

LockResult replaceByCopy(const std::string& source, const std::string& target,
                         const std::vector<std::string>& targetIndexes) {
  auto src = Table::open(source, OpenMode::Shared);
  if (!src || src->lockFile() != LockResult::Ok) return LockResult::Busy;
  std::string srcMemo = src->hasMemo() ? src->memo().path() : std::string();
  std::string memo = memoPathFor(target);
  if (!sys::exists(target)) {
    // Nothing to keep: index files left without their table would not match the copy; the
    // copy is written aside and renamed into place, the table last.
    for (const std::string& idx : targetIndexes) erase(idx);
    // A memo file without its table is left from an interrupted creation: nobody's.
    if (!srcMemo.empty()) erase(memo);
    std::string memoTmp = srcMemo.empty() ? std::string() : memo + ".tmp", tmp = target + ".tmp";
    bool memoPlaced = false;
    try {
      if (!srcMemo.empty()) {
        copyBytes(srcMemo, memoTmp, true);
        placeNew(memoTmp, memo);
        memoPlaced = true;
      }
      copyBytes(source, tmp, true);
      placeNew(tmp, target);
    } catch (...) {
      if (memoPlaced && sameFile(memo, memoTmp)) (void)sys::unlink(memo);
      if (!memoTmp.empty()) (void)sys::unlink(memoTmp);
      (void)sys::unlink(tmp);
      throw;
    }
    if (!memoTmp.empty()) erase(memoTmp);
    erase(tmp);
    syncFolder(target);
    return LockResult::Ok;
  }
  auto held = Table::open(target, OpenMode::Exclusive);
  if (!held) return LockResult::Busy;
  bool memoThere = sys::exists(memo);
  try {
    if (memoThere) makeRecoveryCopy(memo);
    makeRecoveryCopy(target);
    for (const std::string& idx : targetIndexes) erase(idx);
    if (!srcMemo.empty())
      copyBytes(srcMemo, memo, !memoThere);
    copyBytes(source, target, false);
    erase(target + ".bak");  // the commit point
  } catch (...) {
    held.reset();
    try {
      recoverTable(target);
    } catch (...) {
      // The recovery copies stay; the next open of the target puts them back.
    }
    throw;
  }
  // Past the commit point a stale memo copy is harmless: the next open erases it.
  if (memoThere) (void)sys::unlink(memo + ".bak");
  syncFolder(target);
  return LockResult::Ok;
}

namespace {

class RunningSet {
 public:
  explicit RunningSet(std::string folder) : folder_(std::move(folder)) { runningSets().insert(folder_); }
  ~RunningSet() { runningSets().erase(folder_); }
  RunningSet(const RunningSet&) = delete;
  RunningSet& operator=(const RunningSet&) = delete;

 private:
  std::string folder_;
};

std::string sourceMemo(WorkArea& source) {
  return source.table().hasMemo() ? source.table().memo().path() : std::string();
}

// Writes the copy of `from` into the set's file `to`: over it in place (kind 'T'), or aside and
// then under its name (kind 'N').
void writeSetFile(const std::string& from, const std::string& to, char kind) {
  if (kind == 'T') {
    copyBytes(from, to, false);
  } else {
    copyBytes(from, to + ".new", true);
    placeNew(to + ".new", to);
  }
}

// Erases journals that a crash left under their own names before they were published: held by
// nobody, they belong to no running replacement.
void eraseUnpublishedJournals(const std::string& folder) {
  const std::string prefix = std::string(kSetJournal) + ".";
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
          name.compare(name.size() - 4, 4, ".tmp") == 0)
        names.push_back(folder + "/" + name);
    }
    ::closedir(d);
  }
  for (const std::string& path : names) {
    Fd fd;
    fd.fd = sys::open(path, O_RDWR);
    if (fd.fd >= 0 && tryLock(fd.fd, path, true, lockoffset::kShare) == LockResult::Ok && sameFileAs(fd.fd, path))
      (void)sys::unlink(path);
  }
}

// Writes the journal under a name of its own, syncs and locks it, and only then gives it the
// journal's name: an open never finds a journal that is incomplete or not yet held, which it
// would take for one left by a crash. Returns the held descriptor.
int publishJournal(const std::string& journal, const std::string& text) {
  std::random_device random;
  Fd fd;
  std::string tmp;
  for (int attempt = 0; fd.fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", random(), random());
    tmp = journal + suffix;
    fd.fd = sys::open(tmp, O_RDWR | O_CREAT | O_EXCL);
    if (fd.fd < 0 && (errno != EEXIST || attempt == 3)) throw Error(journal, "create", errno, "Dnevnik zamene tabela se ne može napraviti");
  }
  try {
    if (tryLock(fd.fd, tmp, true, lockoffset::kShare) != LockResult::Ok)
      throw Error(journal, "lock", EAGAIN, "Dnevnik zamene tabela drži druga radna stanica");
    if (sys::pwriteAll(fd.fd, text.data(), text.size(), 0) != 0)
      throw Error(journal, "write", errno, "Dnevnik zamene tabela se ne može upisati");
    if (sys::fsync(fd.fd) != 0) throw Error(journal, "sync", errno, "Dnevnik zamene tabela se ne može upisati na disk");
    if (sys::link(tmp, journal) != 0)
      throw Error(journal, "link", errno,
                  errno == EEXIST ? "Druga zamena tabela u folderu je u toku" : "Dnevnik zamene tabela se ne može napraviti");
  } catch (...) {
    (void)sys::unlink(tmp);
    throw;
  }
  (void)sys::unlink(tmp);
  syncFolder(journal);
  const int held = fd.fd;
  fd.fd = -1;
  return held;
}

}  // namespace

bool sameLayout(const Table& target, const Table& source) {
  return target.recordLength() == source.recordLength() &&
         target.fields().size() == source.fields().size();
}

void replaceSet(std::vector<SetMember>& members, Workspace& ws) {
  if (members.empty()) return;
  const std::string folder = folderOf(members.front().target);
  std::vector<SetEntry> entries;
  std::vector<char> tableKind, memoKind;  // per member; memo 0: no memo copied
  for (SetMember& m : members) {
    if (folderOf(m.target) != folder) throw Error(m.target, "replace", 0, "Tabele skupa moraju biti u jednom folderu");
    const std::string memo = memoPathFor(m.target);
    const bool withMemo = !sourceMemo(*m.source).empty();
    if (m.held) {
      requireExclusive(*m.held, "replace");
      if (!sameLayout(m.held->table(), m.source->table()))
        throw Error(m.target, "replace", 0, "Ciljna tabela ima drugačiju strukturu");
      m.held->commit();
    } else if (sys::exists(m.target)) {
      throw Error(m.target, "replace", EEXIST, "Ciljna tabela nije zaključana");
    }
    m.source->commit();
    tableKind.push_back(m.held ? 'T' : 'N');
    memoKind.push_back(!withMemo ? 0 : m.held && sys::exists(memo) ? 'T' : 'N');
    if (memoKind.back()) entries.push_back({memoKind.back(), baseName(memo)});
    entries.push_back({tableKind.back(), baseName(m.target)});
    for (const auto& idx : m.indexes) {
      if (folderOf(idx.first) != folder) throw Error(idx.first, "replace", 0, "Indeks je van foldera skupa");
      entries.push_back({'I', baseName(idx.first)});
    }
  }
  for (const SetEntry& e : entries)
    if (!validEntry(e.kind, e.name)) throw Error(folder + "/" + e.name, "replace", 0, "Ovaj fajl se ne može zameniti");

  const std::string journal = folder + "/" + kSetJournal, marker = folder + "/" + kSetMarker;
  // What an earlier set left is settled first: its marker must not be taken for ours.
  if (recoverSet(folder) != LockResult::Ok)
    throw Error(journal, "lock", EAGAIN, "Druga zamena tabela u folderu je u toku");
  eraseUnpublishedJournals(folder);
  RunningSet running(folder);
  Fd hold;
  hold.fd = publishJournal(journal, journalText(entries));

  std::vector<bool> openedHere(members.size(), false);
  try {
    for (const SetEntry& e : entries)
      if (e.kind == 'I') erase(folder + "/" + e.name);
    for (const SetEntry& e : entries)
      if (e.kind == 'T') makeRecoveryCopy(folder + "/" + e.name);
    for (size_t i = 0; i < members.size(); ++i) {
      SetMember& m = members[i];
      if (memoKind[i] == 'N') erase(memoPathFor(m.target));  // a memo file without its table: nobody's
      if (memoKind[i]) writeSetFile(sourceMemo(*m.source), memoPathFor(m.target), memoKind[i]);
      writeSetFile(m.source->path(), m.target, tableKind[i]);
      if (m.held) {
        m.held->table().reloadHeader();
      } else {
        m.held = ws.use(m.target, OpenMode::Exclusive, m.alias);
        if (!m.held) throw Error(m.target, "open", EAGAIN, "Novu tabelu drži druga radna stanica");
        openedHere[i] = true;
      }
      m.held->goTop();
      for (const auto& idx : m.indexes) m.held->createIndex(idx.first, idx.second);
      m.held->goTop();
    }
    // The commit point: the complete journal under the marker's name.
    if (sys::rename(journal, marker) != 0) throw Error(marker, "rename", errno, "Zamena se ne može završiti");
    syncFolder(marker);
  } catch (...) {
    for (size_t i = 0; i < members.size(); ++i) {
      SetMember& m = members[i];
      if (!m.held) continue;
      if (openedHere[i]) {
        ws.closeQuietly(m.held);
        m.held = nullptr;
      } else {
        try {
          m.held->closeIndexes();
        } catch (...) {
          // The index files are erased below all the same.
        }
      }
    }
    try {
      rollBackSet(folder, entries);
      for (SetMember& m : members)
        if (m.held) {
          m.held->table().reloadHeader();
          m.held->goTop();
        }
      erase(journal);
      syncFolder(journal);
    } catch (...) {
      // The journal stays: the next open of a table of the folder puts the set back.
    }
    throw;
  }
  try {
    settleCommittedSet(folder, entries);
    erase(marker);
    syncFolder(marker);
  } catch (...) {
    // The new state stands; the next open of a table of the folder erases what is left.
  }
}

}  // namespace kirav::xbase
