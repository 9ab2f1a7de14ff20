// Builds a complete store of N children in DIR and times the table engine's operations:
//   kirav_bench --children N --dir DIR
// One line per operation: "<operation> <rows> <seconds> <rows-per-second>". SQLite's CREATE
// INDEX over the same account codes, and its lookups of the same codes as seek_F_VEZA, run in
// the same process run for comparison (Python's sqlite3 module). DIR is left as a valid store.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "accounts/account_session.h"
#include "admin/integrity_check.h"
#include "admin/test_data.h"
#include "bench_output.h"
#include "data/index_rebuild.h"
#include "data/store_tables.h"
#include "platform/xbase/date.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"

extern char** environ;

namespace {

using kirav::Date;
using kirav::data::StoreTable;
using kirav::xbase::OpenMode;
using kirav::xbase::WorkArea;
using kirav::xbase::Workspace;
using Clock = std::chrono::steady_clock;

constexpr auto& report = kirav::bench::line;
using kirav::bench::timed;

[[noreturn]] void die(const std::string& msg) {
  std::fprintf(stderr, "kirav_bench: %s\n", msg.c_str());
  std::exit(1);
}

// CP1250 names.
const char* kFirst[] = {"Ana", "Marko", "Jelena", "Nikola", "Milica", "Stefan", "Sara", "Luka",
                        "Teodora", "Vuk", "Dunja", "Du\x9A" "an", "Ta\x9A" "a", "\x8E" "eljko", "Mla\xF0" "en",
                        "\xD0ur\xF0" "a", "Ljiljana", "Nata\x9A" "a", "Milo\x9A", "Jovana"};
const char* kLast[] = {"Petrovi\xE6", "Jovanovi\xE6", "Nikoli\xE6", "Markovi\xE6", "\xD0or\xF0" "evi\xE6",
                       "Stojanovi\xE6", "Ili\xE6", "Stankovi\xE6", "Pavlovi\xE6", "Mili\xE6",
                       "\x8Eivkovi\xE6", "\x8A" "ari\xE6", "\xC8oli\xE6", "\xC6iri\xE6", "Luki\xE6",
                       "Todorovi\xE6", "Kova\xE8" "evi\xE6", "Popovi\xE6", "Risti\xE6", "Savi\xE6"};
const char* kPlaces[] = {"Beograd", "Novi Sad", "Ni\x9A", "Kragujevac", "Subotica", "\xC8" "a\xE8" "ak"};

std::string uuid(std::mt19937_64& rng) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
    s += hex[rng() % 16];
  }
  return s;
}

bool emptyOrNewFolder(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return kirav::sys::mkdir(dir) == 0;
  if (!S_ISDIR(st.st_mode)) return false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool empty = true;
  while (dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
  ::closedir(d);
  return empty;
}

WorkArea& open(Workspace& ws, StoreTable t, OpenMode mode = OpenMode::Exclusive) {
  WorkArea* a = kirav::data::openStoreTable(t, mode, {}, ws);
  if (!a) die("table busy");
  return *a;
}

// Runs a Python script over the sqlite3 module with the arguments; returns the seconds it
// prints (< 0 on failure).
double timedPython(const char* script, const std::string& arg1, const std::string& arg2) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> args = {"/usr/bin/python3", "-c", script, arg1, arg2};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while (rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return std::strtod(out.c_str(), nullptr);
}

// SQLite's CREATE INDEX over the codes in keysFile, into the new database dbFile.
double sqliteCreateIndex(const std::string& keysFile, const std::string& dbFile) {
  return timedPython(
      "import sqlite3, sys, time\n"
      "db = sqlite3.connect(sys.argv[2])\n"
      "db.execute('CREATE TABLE finans (id INTEGER PRIMARY KEY, veza TEXT)')\n"
      "with open(sys.argv[1]) as f:\n"
      "    db.executemany('INSERT INTO finans (veza) VALUES (?)', ((l.rstrip('\\n'),) for l in f))\n"
      "db.commit()\n"
      "t0 = time.perf_counter()\n"
      "db.execute('CREATE INDEX f_veza ON finans (veza)')\n"
      "db.commit()\n"
      "print(time.perf_counter() - t0)\n",
      keysFile, dbFile);
}

// SQLite looking up each code of keysFile in that database: one prepared statement (the
// module's statement cache) inside one read transaction.
double sqliteSeek(const std::string& keysFile, const std::string& dbFile) {
  return timedPython(
      "import sqlite3, sys, time\n"
      "db = sqlite3.connect(sys.argv[2], isolation_level=None)\n"
      "with open(sys.argv[1]) as f:\n"
      "    keys = [l.rstrip('\\n') for l in f]\n"
      "q = 'SELECT id, veza FROM finans WHERE veza = ?'\n"
      "db.execute('BEGIN')\n"
      "db.execute(q, ('',)).fetchone()\n"
      "t0 = time.perf_counter()\n"
      "miss = 0\n"
      "for k in keys:\n"
      "    if db.execute(q, (k,)).fetchone() is None: miss += 1\n"
      "t = time.perf_counter() - t0\n"
      "db.execute('COMMIT')\n"
      "print(t if miss == 0 else -1)\n",
      keysFile, dbFile);
}

// The fields of every record of the table at path decoded by a plain loop over its bytes, read
// through one reused 1 MB buffer: what read_FINANS would cost without a work area. Returns the
// same checksum as the bench's work-area loop; *rows gets the record count.
uint64_t readFinansRaw(const std::string& path, const std::vector<kirav::xbase::FieldDef>& fields,
                       uint64_t* rows) {
  int fd = kirav::sys::open(path, O_RDONLY);
  if (fd < 0) die("cannot open " + path);
  unsigned char h[12];
  if (kirav::sys::preadAll(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h)) die("cannot read " + path);
  const uint32_t count = h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint32_t>(h[7]) << 24;
  const size_t headerLen = h[8] | h[9] << 8, len = h[10] | h[11] << 8;
  const size_t per = (1u << 20) / len;
  std::vector<char> buf(per * len);
  uint64_t sum = 0;
  *rows = 0;
  for (uint32_t first = 0; first < count; first += static_cast<uint32_t>(per)) {
    const size_t n = std::min<size_t>(per, count - first);
    if (kirav::sys::preadAll(fd, buf.data(), n * len, static_cast<off_t>(headerLen + first * len)) !=
        static_cast<ssize_t>(n * len))
      die("cannot read " + path);
    for (size_t r = 0; r < n; ++r) {
      const char* rec = buf.data() + r * len;
      for (const auto& f : fields) {
        const char* p = rec + f.offset;
        const char* e = p + f.width;
        if (f.type == 'N') {
          while (p < e && *p == ' ') ++p;
          const bool neg = p < e && *p == '-';
          if (neg) ++p;
          int64_t v = 0;
          while (p < e && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
          if (p < e && *p == '.')
            for (++p; p < e; ++p) v = v * 10 + (*p - '0');
          sum += static_cast<uint64_t>(neg ? -v : v);
        } else if (f.type == 'D') {
          sum += static_cast<uint64_t>(Date::fromDbf(std::string_view(p, 8)).serial());
        } else if (f.type == 'L') {
          sum += *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
        } else {
          while (e > p && (e[-1] == ' ' || e[-1] == '\0')) --e;
          sum += static_cast<unsigned char>(e - p);
        }
      }
    }
    *rows += n;
  }
  kirav::sys::close(fd);
  return sum;
}

}  // namespace

bool benchRegister(const std::string& dir);  // register_bench.cpp
bool benchLists(const std::string& dir);     // lists_bench.cpp
bool benchCharges(const std::string& dir);   // charges_bench.cpp
bool benchYearEnd(const std::string& dir);   // admin_bench.cpp

namespace {

int run(long children, const std::string& dir) {
  const uint32_t N = static_cast<uint32_t>(children);
  Workspace ws;
  ws.setFolder(dir);
  for (StoreTable t : kirav::data::storeTables()) {
    const auto& def = kirav::data::storeTable(t);
    if (kirav::xbase::Table::create(dir + "/" + def.name + ".DBF", def.fields) !=
        kirav::xbase::LockResult::Ok)
      die("cannot create " + def.name);
  }

  std::mt19937_64 rng(20260901);
  std::vector<std::string> codes(N);
  for (auto& c : codes) c = uuid(rng);
  const Date start = *Date::fromYmd(2025, 9, 1);

  // ---- append: all rows of the four tables
  uint64_t rows = 0;
  double t = timed([&] {
    WorkArea& k = open(ws, StoreTable::KARTON);
    for (uint32_t i = 0; i < N; ++i) {
      if (!k.appendBlank()) die("append KARTON");
      std::string ime = std::string(kLast[rng() % 20]) + " " + kFirst[rng() % 20];
      k.putText("IME", ime);
      k.putDate("RODJENJE", start.addDays(-365 - static_cast<long>(rng() % 2000)));
      k.putText("IME_O", std::string(kFirst[rng() % 20]) + " " + kLast[rng() % 20]);
      k.putText("IME_M", std::string(kFirst[rng() % 20]) + " " + kLast[rng() % 20]);
      k.putText("ADRESA", "Ulica " + std::to_string(rng() % 200 + 1));
      k.putText("MESTO", kPlaces[rng() % 6]);
      k.putText("TEL", "011/" + std::to_string(1000000 + rng() % 9000000));
      const char vrsta = "JOZ"[rng() % 3];
      k.putText("VRSTA", std::string(1, vrsta));
      k.putText("GRUPA", kirav::xbase::ntxkey::strZero(static_cast<int64_t>(rng() % 12 + 1), 2));
      k.putText("UGOVOR", std::to_string(100000 + i % 900000));
      // One card in twenty has no enrolment date yet.
      if (rng() % 20 != 0) k.putDate("DAT_UPIS", start.addDays(static_cast<long>(rng() % 300)));
      k.putText("STATUS", "A");
      k.putText("SIFRA", codes[i]);
      k.putNumber("PROCENAT", rng() % 4 == 0 ? 50 : 100);
    }
    ws.close(&k);
    rows += N;

    // The monthly runs append month by month: opening row (month 0), then 12 months.
    WorkArea& f = open(ws, StoreTable::FINANS);
    for (int mesec = 0; mesec <= 12; ++mesec) {
      for (uint32_t i = 0; i < N; ++i) {
        if (!f.appendBlank()) die("append FINANS");
        f.putText("VEZA", codes[i]);
        f.putNumber("MESEC", mesec);
        int64_t fee = 1000000 + static_cast<int64_t>(rng() % 500000);
        f.putNumber("ZADUZENJE", fee);
        f.putNumber("UPLATA", rng() % 10 == 0 ? 0 : fee);
        f.putDate("DAT_ZADUZE", start.addDays(30L * mesec));
        if (rng() % 10 != 0) f.putDate("DAT_UPLATE", start.addDays(30L * mesec + 10));
        f.putNumber("PROCENAT", 100);
        f.putText("STATUS", "A");
        f.putText("OPIS", mesec == 0 ? "PS" : "Zaduzenje");
        f.putText("VD", mesec == 0 ? "PS" : "ZA");
      }
    }
    ws.close(&f);
    rows += 13ull * N;

    WorkArea& d = open(ws, StoreTable::DOSIJE);
    for (uint32_t i = 0; i < N; ++i) {
      if (!d.appendBlank()) die("append DOSIJE");
      d.putText("SIFRA", codes[i]);
      d.putText("NAME", std::string(kLast[i % 20]) + " " + kFirst[(i / 20) % 20]);
      d.putDate("DATUM", start);
      d.putMemo("NOTES", "Napomena za dete " + std::to_string(i + 1) + ": alergija na jagode.");
      d.putLogical("FLAG", i % 2 == 0);
    }
    ws.close(&d);
    rows += N;

    WorkArea& s = open(ws, StoreTable::SISTEM);
    if (!s.appendBlank()) die("append SISTEM");
    s.putText("FIRMA1", "Pred\x9Akolska ustanova");
    s.putText("MESTO", "Beograd");
    s.putDate("DATUM_S", start);
    ws.close(&s);
    rows += 1;
  });
  report("append", rows, t);

  // ---- index builds from the full tables
  {
    WorkArea& k = open(ws, StoreTable::KARTON);
    for (const auto& idx : kirav::data::storeTable(StoreTable::KARTON).indexes) {
      t = timed([&] { k.createIndex(idx.name, idx.expression); });
      report(("index_" + idx.name).c_str(), N, t);
    }
    ws.close(&k);
    WorkArea& f = open(ws, StoreTable::FINANS);
    t = timed([&] { f.createIndex("F_VEZA", "VEZA"); });
    report("index_F_VEZA", 13ull * N, t);
    ws.close(&f);
  }

  // ---- SQLite's CREATE INDEX on the same 36-character codes, same count.
  {
    char tmpl[] = "/tmp/kirav-bench-XXXXXX";
    if (!mkdtemp(tmpl)) die("temporary folder");
    std::string keys = std::string(tmpl) + "/keys.txt", db = std::string(tmpl) + "/f.db";
    FILE* out = std::fopen(keys.c_str(), "w");
    for (int m = 0; m <= 12; ++m)
      for (const auto& c : codes) std::fprintf(out, "%s\n", c.c_str());
    std::fclose(out);
    double s = sqliteCreateIndex(keys, db);
    ::unlink(keys.c_str());
    if (s < 0)
      std::fprintf(stderr, "kirav_bench: sqlite3 comparison failed\n");
    else
      report("sqlite_create_index", 13ull * N, s);

    // ---- seeks of existing codes, in random order, shared as the program opens FINANS: as a
    // batch run does them (one read run), one by one (a lock each), and SQLite's of the same.
    // Each starts from a fresh open, with nothing of the index in memory yet, as SQLite does.
    std::vector<uint32_t> pick(N);
    for (auto& p : pick) p = static_cast<uint32_t>(rng() % N);
    for (bool batched : {true, false}) {
      WorkArea& f = open(ws, StoreTable::FINANS, OpenMode::Shared);
      if (!kirav::data::openStoreIndexes(StoreTable::FINANS, f)) die("F_VEZA busy");
      uint32_t misses = 0;
      t = timed([&] {
        std::optional<kirav::xbase::IndexReadRun> run;
        if (batched) run.emplace();
        for (uint32_t p : pick) misses += f.seek(codes[p]) ? 0 : 1;
      });
      if (misses) die(std::to_string(misses) + " seeks of existing codes failed");
      report(batched ? "seek_F_VEZA" : "seek_F_VEZA_unbatched", N, t);
      ws.close(&f);
    }
    // The same through the index alone, without reading each record: what SQLite's lookup
    // does (its index holds both columns the query asks for).
    {
      WorkArea& f = open(ws, StoreTable::FINANS, OpenMode::Shared);
      if (!kirav::data::openStoreIndexes(StoreTable::FINANS, f)) die("F_VEZA busy");
      kirav::xbase::NtxIndex& x = f.index(1);
      uint32_t misses = 0;
      t = timed([&] {
        kirav::xbase::IndexReadRun run;
        for (uint32_t p : pick) misses += x.seek(codes[p]).found ? 0 : 1;
      });
      if (misses) die(std::to_string(misses) + " seeks of existing codes failed");
      report("seek_F_VEZA_keys", N, t);
      ws.close(&f);
    }
    if (s >= 0) {
      out = std::fopen(keys.c_str(), "w");
      for (uint32_t p : pick) std::fprintf(out, "%s\n", codes[p].c_str());
      std::fclose(out);
      s = sqliteSeek(keys, db);
      ::unlink(keys.c_str());
      if (s < 0)
        std::fprintf(stderr, "kirav_bench: sqlite3 lookups failed\n");
      else
        report("sqlite_seek", N, s);
    }
    ::unlink(db.c_str());
    ::rmdir(tmpl);
  }

  // ---- every field of every FINANS row through a work area in record order, as the lists
  // read it, and the same fields decoded by a plain loop from the file's bytes.
  {
    WorkArea& f = open(ws, StoreTable::FINANS, OpenMode::Shared);
    std::vector<int> fields;
    for (int i = 0; i < f.fieldCount(); ++i) fields.push_back(f.fieldNumber(f.field(i).name));
    uint64_t n = 0, sumArea = 0, sumRaw = 0;
    t = timed([&] {
      for (f.goTop(); !f.eof(); f.skip(1)) {
        for (int i : fields) {
          switch (f.field(i).type) {
            case 'N': sumArea += static_cast<uint64_t>(f.getNumber(i)); break;
            case 'D': sumArea += static_cast<uint64_t>(f.getDate(i).serial()); break;
            case 'L': sumArea += f.getLogical(i); break;
            default: sumArea += static_cast<unsigned char>(kirav::text::rtrim(f.textView(i)).size());
          }
        }
        ++n;
      }
    });
    report("read_FINANS", n, t);
    const uint64_t rowsRead = n;
    t = timed([&] { sumRaw = readFinansRaw(f.path(), f.table().fields(), &n); });
    if (n != rowsRead || sumRaw != sumArea) die("read_FINANS and the plain loop disagree");
    report("read_FINANS_raw", n, t);
    ws.close(&f);
  }

  // ---- walk of every card in name order, as a browse refresh does it: the record numbers
  // from one index walk, the records from sequential reads through one reused 1 MB buffer.
  // Then the same through the work area's skip, one record at a time.
  {
    WorkArea& k = open(ws, StoreTable::KARTON, OpenMode::Shared);
    if (!kirav::data::openStoreIndexes(StoreTable::KARTON, k)) die("KARTON indexes busy");
    if (!k.setOrder("K_IME")) die("no K_IME");
    uint64_t n = 0, sum = 0;
    t = timed([&] {
      std::vector<uint32_t> recnos;
      recnos.reserve(k.lastRec());
      k.index(k.order()).walk({}, [&](std::string_view, uint32_t r) {
        recnos.push_back(r);
        return true;
      });
      kirav::xbase::Table& tab = k.table();
      const size_t len = static_cast<size_t>(tab.recordLength());
      const uint32_t per = static_cast<uint32_t>((1u << 20) / len);
      std::vector<char> buf(per * len);
      std::vector<unsigned char> first(tab.count());  // the byte the walk shows, per record
      const size_t ime = static_cast<size_t>(k.field(k.fieldNumber("IME")).offset);
      for (uint32_t from = 1; from <= tab.count(); from += per) {
        uint32_t got = tab.readRecords(from, per, buf.data());
        for (uint32_t j = 0; j < got; ++j) first[from - 1 + j] = static_cast<unsigned char>(buf[j * len + ime]);
      }
      for (uint32_t r : recnos) {
        if (r == 0 || r > tab.count()) die("index names a record past the end");
        sum += first[r - 1];
        ++n;
      }
    });
    if (n != N || sum == 0) die("walk saw " + std::to_string(n) + " cards");
    report("walk_K_IME", n, t);
    n = 0;
    t = timed([&] {
      kirav::xbase::IndexReadRun run;  // as the lists step
      for (k.goTop(); !k.eof(); k.skip(1)) ++n;
    });
    if (n != N) die("skip saw " + std::to_string(n) + " cards");
    report("skip_K_IME", n, t);
    ws.close(&k);
  }

  // ---- the monthly charges on the complete accounts (before the pack below removes rows)
  if (!benchCharges(dir)) die("the charge operations found a table busy");

  // ---- pack of FINANS after marking one row in ten deleted, with F_VEZA open and kept
  {
    WorkArea& f = open(ws, StoreTable::FINANS);
    if (!kirav::data::openStoreIndexes(StoreTable::FINANS, f)) die("F_VEZA busy");
    f.setOrder(0);
    const uint32_t total = f.lastRec();
    for (uint32_t r = 1; r <= total; ++r) {
      if (rng() % 10 != 0) continue;
      f.goTo(r);
      f.deleteRecord();
    }
    f.commit();
    t = timed([&] { kirav::xbase::pack(f); });
    if (f.lastRec() >= total || f.orderCount() != 1) die("pack left " + std::to_string(f.lastRec()) + " rows");
    report("pack_FINANS", total, t);
    ws.close(&f);
  }

  // ---- the account window's cycle on one child, as the register opens it: claim, copy-out of
  // the child's rows by one F_VEZA seek, one edit, write-back by record numbers, erase. (After
  // the pack above a child has 13 rows or a few less.)
  {
    Workspace& g = kirav::xbase::workspace();
    g.setFolder(dir);
    WorkArea* k = kirav::data::openStoreTable(StoreTable::KARTON, OpenMode::Shared, "KARTON", g);
    WorkArea* f = kirav::data::openStoreTable(StoreTable::FINANS, OpenMode::Shared, "FINANS", g);
    if (!k || !f || !kirav::data::openStoreIndexes(StoreTable::KARTON, *k) ||
        !kirav::data::openStoreIndexes(StoreTable::FINANS, *f))
      die("register tables busy");
    const uint32_t cycles = std::min<uint32_t>(N, 2000);
    uint64_t rowsMoved = 0;
    double topen = 0, tclose = 0;
    t = timed([&] {
      for (uint32_t c = 0; c < cycles; ++c) {
        const uint32_t card = static_cast<uint32_t>(rng() % N) + 1;
        g.select("KARTON");
        k->goTo(card);
        kirav::accounts::AccountSession session;
        auto t0 = Clock::now();
        if (!session.open(k->getText("SIFRA"))) die("account did not open");
        topen += std::chrono::duration<double>(Clock::now() - t0).count();
        WorkArea* w = g.area("RACUN");
        rowsMoved += w->lastRec();
        w->goTo(2);
        w->putNumber("UPLATA", w->getNumber("UPLATA") + 1);
        auto t1 = Clock::now();
        if (!session.close()) die("account write-back failed");
        tclose += std::chrono::duration<double>(Clock::now() - t1).count();
      }
    });
    if (rowsMoved == 0) die("the cycles moved no rows");
    report("account_cycle_rows", rowsMoved, t);
    report("account_cycles", cycles, t);
    report("account_open", cycles, topen);
    report("account_close", cycles, tclose);
    g.closeAll();
  }

  ws.closeAll();
  if (!benchRegister(dir)) die("the register's tables cannot be opened");
  if (!benchLists(dir)) die("a summary list could not run");

  // ---- the integrity check's three passes over the three tables held exclusively. The pack
  // above took one row in ten away, so pass 2 appends them again.
  {
    WorkArea& k = open(ws, StoreTable::KARTON);
    WorkArea& f = open(ws, StoreTable::FINANS);
    WorkArea& d = open(ws, StoreTable::DOSIJE);
    uint32_t appended = 0;
    t = timed([&] {
      kirav::admin::removeOrphanRows(k, f);
      appended = kirav::admin::addMissingMonths(k, f);
      kirav::admin::addMissingNotes(k, d);
    });
    if (f.lastRec() != 13ull * N || appended == 0) die("the check left " + std::to_string(f.lastRec()) + " rows");
    report("integrity_check", f.lastRec(), t);
    ws.closeAll();
  }

  // ---- the test-data generator: new codes, notes rows and thirteen rows per card, then the
  // index rebuild after closing.
  {
    WorkArea& k = open(ws, StoreTable::KARTON);
    WorkArea& f = open(ws, StoreTable::FINANS);
    WorkArea& d = open(ws, StoreTable::DOSIJE);
    uint32_t rows = 0, notes = 0;
    bool indexed = false;
    double rebuild = 0;
    t = timed([&] {
      kirav::admin::makeTestData(k, f, d, kirav::clock::today());
      rows = f.lastRec();
      notes = d.lastRec();
      ws.closeAll();
      rebuild = timed([&] { indexed = kirav::data::INDEKSI(ws); });
    });
    if (rows != 13ull * N || notes != N || !indexed) die("the generator made the wrong rows");
    report("test_data", 13ull * N, t);
    std::printf("#   index rebuild %.3f s\n", rebuild);
  }
  if (!benchYearEnd(dir)) die("the year-end operations cannot hold their tables");

  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("# peak memory %ld MB\n", ru.ru_maxrss / 1024);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long children = 0;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--children") == 0)
      children = std::strtol(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--dir") == 0)
      dir = argv[i + 1];
  }
  if (children <= 0 || dir.empty()) {
    std::fprintf(stderr, "usage: kirav_bench --children N --dir DIR\n");
    return 2;
  }
  if (!emptyOrNewFolder(dir)) die("the folder must be new or empty: " + dir);
  kirav::sys::returnLargeBlocks();  // as the program does
  // The folder is also the program folder, with no pause in the index rebuild.
  if (!kirav::sys::writeFileAtomic(dir + "/KIRAV.INI", "[KIRAV]\r\nPAUZA=0\r\n")) die("KIRAV.INI");
  setenv("KIRAV_HOME", dir.c_str(), 1);
  try {
    return run(children, dir);
  } catch (const kirav::Error& e) {
    die(e.what());
  }
}
