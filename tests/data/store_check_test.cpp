// The start-up data check, the creators and the index rebuild on real folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "data/index_rebuild.h"
#include "data/store_check.h"
#include "platform/files/names.h"
#include "platform/xbase/sysio.h"
#include "support/process.h"
#include "support/qt_print.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::data {
namespace {

using test::ScriptedScreen;

// The four index files. The K_ ones belong to KARTON and F_VEZA belongs to FINANS, as the
// missing-file test pairs them.
const std::vector<std::string> kIndexFiles = {"K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX",
                                              "F_VEZA.NTX"};

// A program folder whose KIRAV.INI sets no pauses, and an empty business-year folder.
class StoreCheck : public ::testing::Test {
 protected:
  // KIRAV_HOME points the program at a folder whose KIRAV.INI sets PAUZA=0, so rebuilds do not
  // wait the default two seconds; the workspace works in the year folder.
  void SetUp() override {
    test::writeBytes(program.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=0\r\n");
    qputenv("KIRAV_HOME", QByteArray::fromStdString(program.path()));
    ws.setFolder(year.path());
  }
  void TearDown() override {
    // Injected faults are cleared first, so none of them reaches the closing or a later test.
    faults::clear();
    ws.closeAll();
    qunsetenv("KIRAV_HOME");
  }
  std::string file(const std::string& name) const { return year.file(name); }
  bool has(const std::string& name) const { return sys::exists(file(name)); }
  // Maps each plain file of the year folder to its bytes; subfolders such as keep are not listed.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> all;
    for (const QString& n : QDir(QString::fromStdString(year.path())).entryList(QDir::Files))
      all[n.toStdString()] = test::readBytes(file(n.toStdString()));
    return all;
  }
  // Gives 0 when the file is missing.
  ino_t inode(const std::string& name) const {
    struct stat st{};
    return ::stat(file(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // Keeps the index files' present inodes alive (hard links in a subfolder), so a file made
  // anew gets another inode and remade() can tell.
  void remember() {
    std::string keep = year.file("keep");
    ::mkdir(keep.c_str(), 0700);
    // For each index file, a link left by an earlier call is removed first, since link fails when
    // the name already exists.
    for (const std::string& n : kIndexFiles) {
      ::unlink((keep + "/" + n).c_str());
      ::link(file(n).c_str(), (keep + "/" + n).c_str());
      inodes[n] = inode(n);
    }
  }
  // Only names stored by remember can be asked about; a file that is now missing has inode 0 and
  // so counts as remade.
  bool remade(const std::string& n) const { return inode(n) != inodes.at(n); }
  uint32_t records(const std::string& table) {
    xbase::WorkArea* a = ws.use(table, xbase::OpenMode::Shared);
    EXPECT_NE(a, nullptr);
    if (!a) return 0;
    uint32_t n = a->lastRec();
    // Closing the area keeps later checks for an empty workspace valid.
    ws.close(a);
    return n;
  }

  test::TempDir program;
  test::TempDir year;
  xbase::Workspace ws;
  std::map<std::string, ino_t> inodes;
};

// The first run shows five notices titled OK, in this order, and makes every store table with its
// defined structure. It gives SISTEM one all-blank record of 609 bytes and leaves nine files with
// mode 0664. The second run shows only DATABASE CONTROL and changes no byte.
TEST_F(StoreCheck, FirstRunMakesTheFourTablesAndASecondRunTouchesNothing) {
  {
    ScriptedScreen screen;
    SISTEM(ws);
    EXPECT_EQ(screen.kinds(), "information information information information information");
    QStringList texts;
    for (const auto& c : screen.calls()) {
      texts << c.text;
      EXPECT_EQ(c.title, "OK");
    }
    EXPECT_EQ(texts, QStringList({"DATABASE CONTROL", "OTVORENI PODACI O FIRMI", "OTVOREN REGISTAR DECE",
                                  "OTVORENE BELEŠKE O DECI", "OTVORENI RAČUNI DECE"}));
  }
  EXPECT_TRUE(ws.areas().empty());
  for (StoreTable t : storeTables()) {
    const TableDef& def = storeTable(t);
    auto table = xbase::Table::open(file(def.name + ".DBF"), xbase::OpenMode::Shared);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->fields().size(), def.fields.size()) << def.name;
    checkStructure(def, *table);
    EXPECT_EQ(table->recordLength(), def.recordLength);
  }
  EXPECT_EQ(records("SISTEM"), 1u);
  EXPECT_EQ(records("KARTON"), 0u);
  EXPECT_EQ(records("FINANS"), 0u);
  EXPECT_EQ(records("DOSIJE"), 0u);
  {
    xbase::WorkArea* s = ws.use("SISTEM", xbase::OpenMode::Shared);
    s->goTop();
    EXPECT_EQ(s->recordBytes(), std::string(609, ' '));
    ws.close(s);
  }
  std::set<std::string> expected = {"SISTEM.DBF", "KARTON.DBF", "DOSIJE.DBF", "DOSIJE.DBT",
                                    "FINANS.DBF", "K_IME.NTX",  "K_GRUPA.NTX", "K_UPIS.NTX",
                                    "F_VEZA.NTX"};
  std::set<std::string> names;
  for (const auto& [name, bytes] : snapshot()) {
    names.insert(name);
    struct stat st{};
    ASSERT_EQ(::stat(file(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u) << name;
  }
  EXPECT_EQ(names, expected);

  auto before = snapshot();
  ScriptedScreen screen;
  SISTEM(ws);
  EXPECT_EQ(screen.kinds(), "information");
  EXPECT_EQ(snapshot(), before);
}

// Which files are missing beforehand, whether the rebuild runs, and which index files are made
// anew (a new inode: built under a temporary name and put in place).
TEST_F(StoreCheck, MissingFilesAreMadeAndAMissingIndexRebuildsAllFour) {
  // Each case starts from a full set made quietly. A missing index whose table still exists starts
  // the rebuild of all four, reported as "1;1". An index of a table just made is remade along with
  // it, so with FINANS and F_VEZA both gone only F_VEZA is new and no rebuild runs.
  struct Case {
    const char* name;
    std::vector<std::string> missing;
    QStringList notices;  // after "DATABASE CONTROL"
    bool rebuild;
  } cases[] = {
      {"only K_UPIS", {"K_UPIS.NTX"}, {}, true},
      {"only KARTON", {"KARTON.DBF"}, {"OTVOREN REGISTAR DECE"}, false},
      {"KARTON and F_VEZA", {"KARTON.DBF", "F_VEZA.NTX"}, {"OTVOREN REGISTAR DECE"}, true},
      {"FINANS and its index", {"FINANS.DBF", "F_VEZA.NTX"}, {"OTVORENI RAČUNI DECE"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes the folder's files; the keep subfolder is not among them.
    for (const auto& [name, bytes] : snapshot()) ::unlink(file(name).c_str());
    {
      ScriptedScreen quiet;
      SISTEM(ws);
    }
    remember();
    for (const std::string& n : c.missing) ASSERT_EQ(::unlink(file(n).c_str()), 0);
    ScriptedScreen screen;
    SISTEM(ws);
    QStringList seen;
    for (const auto& call : screen.calls()) seen << call.kind + ":" + call.text;
    QStringList want = {"information:DATABASE CONTROL"};
    for (const QString& n : c.notices) want << "information:" + n;
    if (c.rebuild) want << "information:1;1";
    EXPECT_EQ(seen, want);
    for (const std::string& n : kIndexFiles) {
      ASSERT_TRUE(has(n)) << n;
      // True when the index's table was among the deleted files: FINANS for F_ names, KARTON
      // otherwise.
      bool ofNewTable = std::find(c.missing.begin(), c.missing.end(), n.rfind("F_", 0) == 0
                                                                        ? "FINANS.DBF"
                                                                        : "KARTON.DBF") !=
                        c.missing.end();
      EXPECT_EQ(remade(n), c.rebuild || ofNewTable) << n;
    }
    EXPECT_TRUE(ws.areas().empty());
  }
}

// Each case makes one file operation fail with EIO while the set is made from nothing. The first
// error box names the file's full path, the table's creation notice never shows, and the listed
// files are not left behind. A memo file that cannot be opened takes DOSIJE.DBF with it.
TEST_F(StoreCheck, AFileThatCannotBeMadeGivesAnErrorBoxNamingItAndNoNotice) {
  struct Case {
    faults::Op op;
    const char* pathPart;
    const char* named;            // the file the box names
    const char* notice;           // the notice that must not appear
    std::vector<std::string> absent;  // files that must not be left behind
  } cases[] = {
      {faults::Op::Open, "KARTON.DBF", "KARTON.DBF", "OTVOREN REGISTAR DECE", {"KARTON.DBF"}},
      {faults::Op::Write, "SISTEM.DBF", "SISTEM.DBF", "OTVORENI PODACI O FIRMI", {"SISTEM.DBF"}},
      {faults::Op::Open, "DOSIJE.DBT", "DOSIJE.DBT", "OTVORENE BELEŠKE O DECI",
       {"DOSIJE.DBF", "DOSIJE.DBT"}},
      {faults::Op::Open, "K_GRUPA.NTX", "K_GRUPA.NTX", "OTVOREN REGISTAR DECE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathPart);
    for (const auto& [name, bytes] : snapshot()) ::unlink(file(name).c_str());
    // The fault is set just before the check and cleared right after, so the assertions run
    // without it.
    faults::failOn(c.op, c.pathPart, EIO);
    ScriptedScreen screen;
    SISTEM(ws);
    faults::clear();
    auto errors = screen.callsOf("error");
    ASSERT_GE(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QString::fromStdString(file(c.named)))) << errors[0].text.toStdString();
    for (const auto& call : screen.calls()) EXPECT_NE(call.text, QString::fromUtf8(c.notice));
    for (const std::string& n : c.absent) EXPECT_FALSE(has(n)) << n;
    EXPECT_TRUE(ws.areas().empty());
  }
}

// A notes table whose memo file is gone gives one error naming DOSIJE.DBT and no busy notice, and
// the memo file is not remade.
TEST_F(StoreCheck, NotesTableWithoutItsMemoFileIsReportedByTheMemoFileName) {
  { ScriptedScreen quiet; SISTEM(ws); }
  ASSERT_EQ(::unlink(file("DOSIJE.DBT").c_str()), 0);
  ScriptedScreen screen;
  SISTEM(ws);
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains(QString::fromStdString(file("DOSIJE.DBT"))));
  EXPECT_TRUE(screen.callsOf("table-busy").empty());
  EXPECT_FALSE(has("DOSIJE.DBT"));
}

// SISTEM is made with no record. While a LockHolder holds it exclusively, the check reports
// nothing and adds nothing. Once the table is free, the check appends the blank record, and a
// later run adds no second one.
TEST_F(StoreCheck, SistemWithoutARecordGetsItsBlankRecordUnlessHeldElsewhere) {
  ASSERT_EQ(xbase::Table::create(file("SISTEM.DBF"), storeTable(StoreTable::SISTEM).fields),
            xbase::LockResult::Ok);
  {
    test::LockHolder other({"open", file("SISTEM.DBF"), "exclusive"});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    SISTEM(ws);
    EXPECT_TRUE(screen.callsOf("error").empty());
    EXPECT_TRUE(screen.callsOf("table-busy").empty());
  }
  EXPECT_EQ(records("SISTEM"), 0u);
  {
    ScriptedScreen quiet;
    SISTEM(ws);
  }
  EXPECT_EQ(records("SISTEM"), 1u);
  {
    ScriptedScreen quiet;
    SISTEM(ws);
  }
  EXPECT_EQ(records("SISTEM"), 1u);
}

TEST_F(StoreCheck, StaleTemporaryTablesOfThisHostAreErased) {
  // A process number that cannot run (above the kernel's limit) and this process's own.
  const std::string host = files::hostTag().toStdString();
  const std::string dead = "TMP_RA_" + host + "_99999999_1.DBF";
  const std::string alive = "TMP_RA_" + host + "_" + std::to_string(::getpid()) + "_1.DBF";
  const std::string foreign = "TMP_RA_otherhost-x_99999999_1.DBF";
  const std::string deadBuild = "TMP_RA_" + host + "_99999999_2.NTX.99999999.tmp";  // killed build
  // A build of a store index cut short, on any workstation, a while ago.
  const std::string indexBuild = "K_IME.NTX.4242.tmp";
  for (const auto& n : {dead, alive, foreign, deadBuild, indexBuild}) test::writeBytes(file(n), "x");
  // Backdated five minutes so that it is an old build, as the comment above says.
  std::filesystem::last_write_time(
      file(indexBuild), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  ScriptedScreen quiet;
  SISTEM(ws);
  // This host's dead-process leftovers and the old index build are gone, while this process's own
  // table and the other host's table stay.
  EXPECT_FALSE(has(dead));
  EXPECT_FALSE(has(deadBuild));
  EXPECT_FALSE(has(indexBuild));
  EXPECT_TRUE(has(alive));
  EXPECT_TRUE(has(foreign));
}

// Two workstations making the tables of a new year at once (two descriptions in two threads
// conflict like two processes): each table is made exactly once and the set is whole.
TEST_F(StoreCheck, TwoCreatorsAtOnceEndWithOneIntactSet) {
  // Twenty-five rounds, each in a fresh folder, give the two threads many chances to interleave.
  for (int round = 0; round < 25; ++round) {
    test::TempDir dir;
    std::map<StoreTable, int> made;
    std::mutex m;
    auto creator = [&] {
      // Each thread has its own Workspace, so the two share only the folder.
      xbase::Workspace mine;
      mine.setFolder(dir.path());
      for (StoreTable t : {StoreTable::SISTEM, StoreTable::KARTON, StoreTable::DOSIJE,
                           StoreTable::FINANS}) {
        if (createStoreTable(t, mine) == Creation::Made) {
          std::lock_guard<std::mutex> lock(m);
          ++made[t];
        }
      }
    };
    std::thread a(creator), b(creator);
    a.join();
    b.join();
    // Counted over both threads, each table was Made exactly once; the map gives 0 for a table
    // neither thread made.
    for (StoreTable t : storeTables()) EXPECT_EQ(made[t], 1) << storeTable(t).name;
    xbase::Workspace check;
    check.setFolder(dir.path());
    for (StoreTable t : storeTables()) {
      // Opening each table and its indexes exclusively shows that the set is whole: SISTEM has its
      // one record and the rest are empty.
      xbase::WorkArea* a = openStoreTable(t, xbase::OpenMode::Exclusive, {}, check);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->lastRec(), t == StoreTable::SISTEM ? 1u : 0u);
      EXPECT_TRUE(openStoreIndexes(t, *a));
    }
    check.closeAll();
  }
}

// The race behind two creators: our new memo file is taken over by another creation before we
// lock it, and that one writes its header, makes its table and lets go before our lock comes
// through. The file is theirs: we neither write it nor remove it.
TEST_F(StoreCheck, AMemoFileTakenOverBeforeItsLockIsLeftToItsTaker) {
  faults::failOn(faults::Op::Lock, "DOSIJE.DBT", EAGAIN, 40);  // our first lock attempts wait
  // A full 512-byte header: 17 characters followed by 495 zero bytes.
  const std::string theirs = "their memo header" + std::string(495, '\0');
  // Polls every 100 µs until our creation has made the memo file, then overwrites it and the
  // table.
  std::thread other([&] {
    while (!has("DOSIJE.DBT")) std::this_thread::sleep_for(std::chrono::microseconds(100));
    test::writeBytes(file("DOSIJE.DBT"), theirs);
    test::writeBytes(file("DOSIJE.DBF"), "their table");
  });
  const Creation made = DOSIJE_CR(ws);
  other.join();
  // Our creation reports the table as existing and leaves both of their files byte for byte.
  EXPECT_EQ(made, Creation::Existing);
  ASSERT_TRUE(has("DOSIJE.DBT"));
  EXPECT_TRUE(test::readBytes(file("DOSIJE.DBT")) == theirs);
  EXPECT_EQ(test::readBytes(file("DOSIJE.DBF")), "their table");
}

// A 1024-byte memo file with no table is taken over: the creation counts as Made and rewrites the
// file to a 512-byte header.
TEST_F(StoreCheck, MemoFileLeftByAnInterruptedCreationIsTakenOver) {
  test::writeBytes(file("DOSIJE.DBT"), std::string(1024, 'x'));
  EXPECT_EQ(DOSIJE_CR(ws), Creation::Made);
  EXPECT_EQ(test::readBytes(file("DOSIJE.DBT")).size(), 512u);
  // A memo file another workstation holds while it makes the table: left to it.
  ::unlink(file("DOSIJE.DBF").c_str());
  // A LockHolder takes a byte lock on the memo file; while it holds the lock, the creation yields
  // Existing and makes no DOSIJE.DBF.
  test::LockHolder maker({"byte", file("DOSIJE.DBT"), std::to_string(0x7FFFFFFF)});
  ASSERT_TRUE(maker.ready());
  EXPECT_EQ(DOSIJE_CR(ws), Creation::Existing);
  EXPECT_FALSE(has("DOSIJE.DBF"));
}

// Starts each test from a full set made quietly, with the index inodes remembered.
class IndexRebuild : public StoreCheck {
 protected:
  void SetUp() override {
    StoreCheck::SetUp();
    ScriptedScreen quiet;
    SISTEM(ws);
    remember();
  }
};

// From the menu, with the other workstation holding nothing, one table or both, or with an
// index file that cannot be made.
TEST_F(IndexRebuild, FromTheMenuReportsWhetherBothTablesWereRebuilt) {
  // LockHolders keep the listed tables open shared, and the failing case makes the rename that
  // puts F_VEZA.NTX in place fail. A held table keeps its index files, and the outcome becomes the
  // STOP error, while the other table is still rebuilt.
  struct Case {
    const char* name;
    std::vector<std::string> held;
    const char* failing;  // index file whose creation fails ("" none)
    bool ok;
    bool karton, finans;  // index files remade
  } cases[] = {
      {"both free", {}, "", true, true, true},
      {"KARTON held", {"KARTON.DBF"}, "", false, false, true},
      {"both held", {"KARTON.DBF", "FINANS.DBF"}, "", false, false, false},
      {"F_VEZA cannot be made", {}, "F_VEZA.NTX", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remember();
    std::vector<std::unique_ptr<test::LockHolder>> others;
    for (const std::string& t : c.held) {
      others.push_back(std::make_unique<test::LockHolder>(
          std::vector<std::string>{"open", file(t), "shared"}));
      ASSERT_TRUE(others.back()->ready());
    }
    if (*c.failing) faults::failOn(faults::Op::Rename, c.failing, EIO);
    // The caller's own area, under the alias MOJA, must be current again afterwards.
    xbase::WorkArea* own = ws.use("SISTEM", xbase::OpenMode::Shared, "MOJA");
    ScriptedScreen screen;
    screen.yes();
    INDEKSIRANJE(ws);
    faults::clear();
    EXPECT_EQ(ws.current(), own);
    ws.close(own);
    EXPECT_TRUE(ws.areas().empty());
    // Four calls in all: the question, busy on, busy off, then the outcome.
    ASSERT_EQ(screen.calls().size(), 4u);
    EXPECT_EQ(screen.calls()[0].kind, "question");
    EXPECT_EQ(screen.calls()[0].text, "Rekonstrukcija | Indeksiranje;baze podataka programa");
    EXPECT_EQ(screen.calls()[0].title, "Rekonstrukcija podataka");
    EXPECT_EQ(screen.calls()[1].kind + screen.calls()[1].text, "busy-onINDEKSIRANJE");
    EXPECT_EQ(screen.calls()[2].kind + screen.calls()[2].text, "busy-offGOTOVO");
    if (c.ok) {
      EXPECT_EQ(screen.calls()[3].kind + screen.calls()[3].text,
                "informationRekonstruisano | Indeksirano");
    } else {
      EXPECT_EQ(screen.calls()[3].kind + screen.calls()[3].text,
                "errorINDEKSIRANJE NIJE USPELO PONOVITE GA");
      EXPECT_EQ(screen.calls()[3].title, "STOP");
    }
    for (const char* n : {"K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX"})
      EXPECT_EQ(remade(n), c.karton) << n;
    if (*c.failing) {
      EXPECT_FALSE(has(c.failing));  // erased, not made: the next start's check rebuilds it
    } else {
      EXPECT_EQ(remade("F_VEZA.NTX"), c.finans);
      for (const std::string& n : kIndexFiles) EXPECT_TRUE(has(n)) << n;
    }
  }
}

// The pause between erasing and making a table's index files: 2 seconds unless the program
// folder's settings give another.
TEST_F(IndexRebuild, PauseIsTwoSecondsUnlessTheSettingsGiveAnother) {
  // No settings file, a value that is not a number, or no PAUZA key all give 2; a numeric PAUZA is
  // taken as it stands.
  struct Case {
    const char* ini;  // nullptr: no settings file
    int seconds;
  } cases[] = {{nullptr, 2}, {"[KIRAV]\r\nPAUZA=0\r\n", 0}, {"[KIRAV]\r\nPAUZA=5\r\n", 5},
               {"[KIRAV]\r\nPAUZA=dve\r\n", 2}, {"[KIRAV]\r\nSERVER=/mnt\r\n", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "none");
    ::unlink(program.file("KIRAV.INI").c_str());
    // A case without settings leaves no file, since the unlink above has already removed it.
    if (c.ini) test::writeBytes(program.file("KIRAV.INI"), c.ini);
    EXPECT_EQ(indexPauseSeconds(), c.seconds);
  }
}

// Answering no leaves only the question, and no index file is made anew.
TEST_F(IndexRebuild, AnsweredNoChangesNothing) {
  ScriptedScreen screen;
  screen.no();
  INDEKSIRANJE(ws);
  EXPECT_EQ(screen.kinds(), "question");
  for (const std::string& n : kIndexFiles) EXPECT_FALSE(remade(n)) << n;
}

TEST_F(IndexRebuild, RebuiltOrdersMatchTheTables) {
  // The rows go in before the rebuild, so the orders checked below come from INDEKSI.
  xbase::WorkArea* k = openStoreTable(StoreTable::KARTON, xbase::OpenMode::Exclusive, {}, ws);
  ASSERT_NE(k, nullptr);
  const char* rows[][3] = {{"Zorić Ana", "Z", "02"}, {"Ćirić Bojan", "J", "01"},
                           {"Anić Vera", "O", "01"}, {"Babić Iva", "J", "02"}};
  for (auto& r : rows) {
    ASSERT_TRUE(k->appendBlank());
    k->putText("IME", r[0]);
    k->putText("VRSTA", r[1]);
    k->putText("GRUPA", r[2]);
  }
  ws.close(k);
  ASSERT_TRUE(INDEKSI(ws));
  k = openStoreTable(StoreTable::KARTON, xbase::OpenMode::Shared, {}, ws);
  ASSERT_TRUE(openStoreIndexes(StoreTable::KARTON, *k));
  ASSERT_TRUE(k->setOrder("K_GRUPA"));
  std::string order;
  for (k->goTop(); !k->eof(); k->skip()) order += k->getText("VRSTA") + k->getText("GRUPA") + " ";
  // The expected walk is sorted by VRSTA, then GRUPA, not by name or by insertion: Ćirić J01,
  // Babić J02, Anić O01, Zorić Z02.
  EXPECT_EQ(order, "J01 J02 O01 Z02 ");
  ws.close(k);
}

}  // namespace
}  // namespace kirav::data
