// Whole-table operations: pack and zap with their recovery copies, copies, totals, creation
// from a structure table, and the replacement of a table in another folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/xbase/error.h"
#include "platform/xbase/filelock.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "platform/xbase/text.h"
#include "support/index_entries.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace kirav::xbase {
namespace {

using test::entries;
using test::TempDir;

// Records 1..n: N = record number, K = a key cycling through 7 values, NOTES = "memo <n>" on
// every third; every tenth marked deleted.
std::string makeTable(const std::string& path, uint32_t n, bool memo) {
  std::vector<FieldDef> fields = {{"N", 'N', 7}, {"K", 'C', 4}, {"IZNOS", 'N', 9, 2}};
  if (memo) fields.push_back({"NOTES", 'M', 10});
  EXPECT_EQ(Table::create(path, fields, true), LockResult::Ok);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  for (uint32_t i = 1; i <= n; ++i) {
    a->appendBlank();
    a->putNumber("N", i);
    a->putText("K", "k" + std::to_string(i % 7));
    a->putNumber("IZNOS", static_cast<int64_t>(i) * 101);
    if (memo && i % 3 == 0) a->putMemo("NOTES", "memo " + std::to_string(i));
    if (i % 10 == 0) a->deleteRecord();
  }
  return path;
}

// The index holds exactly the table's keys.
void expectIndexMatches(WorkArea& a, int order) {
  std::vector<std::pair<std::string, uint32_t>> want;
  SelectGuard g;
  int saved = a.order();
  a.setOrder(0);
  for (a.goTop(); !a.eof(); a.skip()) want.emplace_back(a.orderKey(order).build(a.recordBytes().data()), a.recNo());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries(a.index(order)), want);
  a.setOrder(saved);
}

TEST(TableOps, PackRemovesDeletedRowsAndRebuildsTheOpenIndexes) {
  TempDir dir;
  std::string path = makeTable(dir.file("T.DBF"), 50, true);
  std::string memoBefore = test::readBytes(dir.file("T.DBT"));
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  EXPECT_THROW(pack(*a), Error);  // needs the table exclusively
  ws.closeAll();
  a = ws.use(path, OpenMode::Exclusive);
  a->createIndex("T_K", "K");
  a->createIndex("T_N", "N");
  a->setOrder("T_K");
  pack(*a);
  EXPECT_EQ(a->lastRec(), 45u);
  EXPECT_EQ(a->order(), 1);
  std::vector<int64_t> ns;
  a->setOrder(0);
  for (a->goTop(); !a->eof(); a->skip()) {
    ns.push_back(a->getNumber("N"));
    EXPECT_FALSE(a->deleted());
    int64_t n = ns.back();
    EXPECT_EQ(a->getMemo("NOTES"), n % 3 == 0 ? "memo " + std::to_string(n) : "");
  }
  ASSERT_EQ(ns.size(), 45u);
  EXPECT_TRUE(std::is_sorted(ns.begin(), ns.end()));
  expectIndexMatches(*a, 1);
  expectIndexMatches(*a, 2);
  EXPECT_EQ(test::readBytes(dir.file("T.DBT")), memoBefore);  // memo texts stay where they were
  EXPECT_FALSE(sys::exists(path + ".bak"));
  ws.closeAll();
  test::RunResult strict = test::python("import dbf,sys; t=dbf.Table(sys.argv[1]); t.open(); print(len(t)); t.close()", {path});
  EXPECT_EQ(strict.out, "45\n") << strict.err;
}

TEST(TableOps, ZapEmptiesTableMemoAndIndexes) {
  TempDir dir;
  std::string path = makeTable(dir.file("T.DBF"), 20, true);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  a->createIndex("T_K", "K");
  zap(*a);
  EXPECT_EQ(a->lastRec(), 0u);
  EXPECT_TRUE(a->eof());
  EXPECT_EQ(test::readBytes(path).size(), static_cast<size_t>(a->table().headerLength()) + 1);
  EXPECT_EQ(test::readBytes(dir.file("T.DBT")).size(), 512u);
  EXPECT_EQ(test::readBytes(dir.file("T_K.NTX")).size(), 2048u);
  ASSERT_TRUE(a->appendBlank());
  a->putMemo("NOTES", "nova");
  a->commit();
  EXPECT_EQ(a->getMemo("NOTES"), "nova");
  EXPECT_EQ(entries(a->index(1)).size(), 1u);
}

TEST(TableOps, CopiesTotalsAndCreationFromAStructureTable) {
  TempDir dir;
  std::string path = makeTable(dir.file("T.DBF"), 30, true);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  a->createIndex("T_K", "K");

  // Copy in the controlling order, under the filter, with a condition; deleted rows included.
  a->setFilter([](const WorkArea& w) { return w.getNumber("N") > 5; });
  uint32_t copied = copyTo(*a, dir.file("C.DBF"), [](const WorkArea& w) { return w.getText("K") == "k3  "; });
  EXPECT_TRUE(a->eof());
  EXPECT_EQ(copied, 3u);
  WorkArea* c = ws.use(dir.file("C.DBF"), OpenMode::Shared);
  std::vector<std::string> got;
  for (c->goTop(); !c->eof(); c->skip())
    got.push_back(std::to_string(c->getNumber("N")) + (c->deleted() ? "*" : "") + "|" + c->getMemo("NOTES"));
  EXPECT_EQ(got, (std::vector<std::string>{"10*|", "17|", "24|memo 24"}));
  ws.close(c);

  // Total on K over the records passing the filter: one row per key, IZNOS summed.
  uint32_t groups = total(*a, dir.file("S.DBF"), [](const WorkArea& w) { return w.getText("K"); }, {"IZNOS"},
                          [](const WorkArea& w) { return w.getNumber("N") % 2 == 0; });
  EXPECT_EQ(groups, 7u);
  WorkArea* s = ws.use(dir.file("S.DBF"), OpenMode::Shared);
  EXPECT_EQ(s->fieldIndex("NOTES"), -1);  // memo fields are left out
  for (s->goTop(); !s->eof(); s->skip()) {
    std::string k = s->getText("K");
    int64_t want = 0, first = 0;
    for (int64_t n = 6; n <= 30; ++n)
      if ("k" + std::to_string(n % 7) + std::string(4 - 1 - std::to_string(n % 7).size(), ' ') == k && n % 2 == 0) {
        want += n * 101;
        if (!first) first = n;
      }
    EXPECT_EQ(s->getNumber("IZNOS"), want) << k;
    EXPECT_EQ(s->getNumber("N"), first) << k;
    EXPECT_FALSE(s->deleted()) << k;  // even when the run's first record is (k3: 10)
  }
  ws.close(s);

  // Structure copies and the structure table round trip.
  EXPECT_EQ(copyStructure(*a, dir.file("E.DBF"), {"K", "NOTES"}), LockResult::Ok);
  Table::open(dir.file("E.DBF"), OpenMode::Shared);
  EXPECT_TRUE(sys::exists(dir.file("E.DBT")));
  createStructureTable(dir.file("pomocna.dbf"));
  EXPECT_EQ(test::readBytes(dir.file("pomocna.dbf")).size(), 163u);
  {
    WorkArea* p = ws.use(dir.file("pomocna"), OpenMode::Exclusive);
    struct Row { const char* name; const char* type; int len, dec; } rows[] = {
        {"IME", "C", 44, 1}, {"dat", "d", 3, 0}, {"ok", "L", 9, 0}, {"Iznos", "N", 15, 2}, {"NOTES", "M", 4, 0}};
    for (const Row& r : rows) {
      p->appendBlank();
      p->putText("FIELD_NAME", r.name);
      p->putText("FIELD_TYPE", r.type);
      p->putNumber("FIELD_LEN", r.len);
      p->putNumber("FIELD_DEC", r.dec);
    }
    ws.close(p);
  }
  ASSERT_EQ(createFrom(dir.file("pomocna.dbf"), dir.file("NEW.DBF")), LockResult::Ok);
  auto t = Table::open(dir.file("NEW.DBF"), OpenMode::Shared);
  ASSERT_NE(t, nullptr);
  std::vector<std::string> layout;
  for (const FieldDef& f : t->fields())
    layout.push_back(f.name + " " + f.type + std::to_string(f.width) + "." + std::to_string(f.decimals));
  EXPECT_EQ(layout, (std::vector<std::string>{"IME C300.0", "DAT D8.0", "OK L1.0", "IZNOS N15.2", "NOTES M10.0"}));
  EXPECT_TRUE(t->hasMemo());
}

TEST(TableOps, AnOpenPutsBackWhatAnInterruptedRewriteLeft) {
  TempDir dir;
  std::string path = makeTable(dir.file("T.DBF"), 12, true);
  std::string dbf = test::readBytes(path), dbt = test::readBytes(dir.file("T.DBT"));
  // Copies made, the table half rewritten, the memo emptied: the old pair comes back.
  test::writeBytes(path + ".bak", dbf);
  test::writeBytes(dir.file("T.DBT.bak"), dbt);
  test::writeBytes(path, dbf.substr(0, dbf.size() / 2));
  test::writeBytes(dir.file("T.DBT"), dbt.substr(0, 512));
  {
    test::LockHolder other({"byte", path, std::to_string(lockoffset::kShare)});
    Workspace ws;
    EXPECT_EQ(ws.use(path, OpenMode::Shared), nullptr);  // held: the rewrite may be running
  }
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(test::readBytes(path), dbf);
  EXPECT_EQ(test::readBytes(dir.file("T.DBT")), dbt);
  EXPECT_FALSE(sys::exists(path + ".bak"));
  EXPECT_FALSE(sys::exists(dir.file("T.DBT.bak")));
  ws.closeAll();
  // Only the memo's copy left: the rewrite had committed, the copy is stale.
  test::writeBytes(dir.file("T.DBT.bak"), "old");
  a = ws.use(path, OpenMode::Shared);
  EXPECT_EQ(test::readBytes(dir.file("T.DBT")), dbt);
  EXPECT_FALSE(sys::exists(dir.file("T.DBT.bak")));
}

TEST(TableOps, AReplacementInterruptedAtAnyStepLeavesTheTargetAsItWas) {
  TempDir dir;
  sys::mkdir(dir.file("next"));
  std::string src = makeTable(dir.file("T.DBF"), 40, true);
  std::string target = dir.file("next/T.DBF"), targetMemo = dir.file("next/T.DBT");
  makeTable(target, 3, true);
  test::writeBytes(dir.file("next/T_K.NTX"), "index");
  const std::string oldDbf = test::readBytes(target), oldDbt = test::readBytes(targetMemo);
  const std::string newDbf = test::readBytes(src), newDbt = test::readBytes(dir.file("T.DBT"));
  int failures = 0;
  for (faults::Op op : {faults::Op::Open, faults::Op::Read, faults::Op::Write, faults::Op::Truncate,
                        faults::Op::Sync, faults::Op::Rename, faults::Op::Unlink}) {
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " skip " + std::to_string(skip));
      faults::failOn(op, dir.file("next/"), EIO, 1, skip);
      bool failed = false;
      try {
        EXPECT_EQ(replaceByCopy(src, target, {dir.file("next/T_K.NTX")}), LockResult::Ok);
      } catch (const Error&) {
        failed = true;
      }
      faults::clear();
      {
        Workspace check;  // an open puts back whatever the failure left
        ASSERT_NE(check.use(target, OpenMode::Shared), nullptr);
      }
      if (!failed) {
        EXPECT_EQ(test::readBytes(target), newDbf);
        EXPECT_EQ(test::readBytes(targetMemo), newDbt);
        break;
      }
      ++failures;
      EXPECT_EQ(test::readBytes(target), oldDbf);
      EXPECT_EQ(test::readBytes(targetMemo), oldDbt);
    }
    // Back to the old target for the next kind of failure.
    test::writeBytes(target, oldDbf);
    test::writeBytes(targetMemo, oldDbt);
  }
  EXPECT_GT(failures, 10);
  EXPECT_FALSE(sys::exists(target + ".bak"));
  EXPECT_FALSE(sys::exists(targetMemo + ".bak"));
  EXPECT_FALSE(sys::exists(dir.file("next/T_K.NTX")));
  // The target held by another workstation, or the source being written: nothing happens.
  for (auto held : {std::vector<std::string>{"open", target, "shared"}, std::vector<std::string>{"record", src, "1"}}) {
    test::LockHolder other(held);
    ASSERT_TRUE(other.ready());
    EXPECT_EQ(replaceByCopy(src, target, {}), LockResult::Busy);
    EXPECT_EQ(test::readBytes(target), oldDbf);
  }
  // A target folder without the table: the copy is placed whole, index files left there without
  // their table are erased, and a copy that fails leaves no half-written file behind.
  faults::failOn(faults::Op::Write, dir.file("next/NEW.DBF"), EIO, 1);
  EXPECT_THROW(replaceByCopy(src, dir.file("next/NEW.DBF"), {}), Error);
  faults::clear();
  EXPECT_FALSE(sys::exists(dir.file("next/NEW.DBF")));
  EXPECT_FALSE(sys::exists(dir.file("next/NEW.DBF.tmp")));
  test::writeBytes(dir.file("next/NEW_K.NTX"), "index of an older table");
  ASSERT_EQ(replaceByCopy(src, dir.file("next/NEW.DBF"), {dir.file("next/NEW_K.NTX")}), LockResult::Ok);
  EXPECT_EQ(test::readBytes(dir.file("next/NEW.DBF")), newDbf);
  EXPECT_EQ(test::readBytes(dir.file("next/NEW.DBT")), newDbt);
  EXPECT_FALSE(sys::exists(dir.file("next/NEW_K.NTX")));
}

TEST(TableOps, APackKilledAtAnyPointLeavesTheTableWholeAndIndexesMatchingOrMissing) {
  TempDir dir;
  const uint32_t n = 200000;
  std::string master = makeTable(dir.file("M.DBF"), n, false);
  std::string path = dir.file("T.DBF");
  const std::string bytes = test::readBytes(master);
  int oldSeen = 0, newSeen = 0, indexSeen = 0;
  for (int delayMs : {0, 1, 3, 6, 10, 15, 25, 40, 70, 120, 2000}) {
    SCOPED_TRACE("kill after " + std::to_string(delayMs) + " ms");
    test::writeBytes(path, bytes);
    {
      Workspace ws;
      WorkArea* a = ws.use(path, OpenMode::Exclusive);
      a->createIndex("T_K", "K");
    }
    test::LockHolder packer({"pack", path, "T_K"});
    ASSERT_TRUE(packer.ready()) << packer.reply();
    if (delayMs >= 2000) {
      EXPECT_EQ(packer.readLine(), "packed");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      packer.kill();
    }
    packer.release();
    Workspace ws;
    WorkArea* a = ws.use(path, OpenMode::Exclusive);
    ASSERT_NE(a, nullptr);
    uint32_t count = a->lastRec();
    ASSERT_TRUE(count == n || count == n - n / 10) << count;
    (count == n ? oldSeen : newSeen)++;
    // Old content: 1..n with every tenth deleted; new: the others, in order.
    int64_t expect = 0;
    uint32_t seen = 0;
    for (a->goTop(); !a->eof(); a->skip(), ++seen) {
      if (++expect % 10 == 0 && count != n) ++expect;
      ASSERT_EQ(a->getNumber("N"), expect);
      ASSERT_EQ(a->deleted(), expect % 10 == 0);
    }
    ASSERT_EQ(seen, count);
    if (sys::exists(dir.file("T_K.NTX"))) {
      ++indexSeen;
      ASSERT_TRUE(a->openIndex("T_K"));
      expectIndexMatches(*a, 1);
    }
    ws.closeAll();
    test::RunResult strict = test::python("import dbf,sys; t=dbf.Table(sys.argv[1]); t.open(); print(len(t)); t.close()", {path});
    EXPECT_EQ(strict.out, std::to_string(count) + "\n") << strict.err;
  }
  EXPECT_GT(newSeen, 0);
  EXPECT_GT(indexSeen, 0);
  // What killed index builds left was erased by the next build that held the table alone.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  std::printf("killed packs: %d old, %d new, %d with an index\n", oldSeen, newSeen, indexSeen);
}

// Files a set replacement leaves only while it runs (or after a crash, until the next open).
std::vector<std::string> leftovers(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name == kSetJournal || name == kSetMarker || name.find(".bak") != std::string::npos ||
        name.find(".new") != std::string::npos)
      out.push_back(name);
  }
  return out;
}

// A set of three: T (with memo) and U exist in "next", V does not; T and V have an index.
struct SetFixture {
  TempDir dir;
  std::string next = dir.file("next");
  std::string oldT, oldTm, oldU, newT, newTm, newU, newV;
  SetFixture() {
    sys::mkdir(next);
    makeTable(dir.file("T.DBF"), 40, true);
    makeTable(dir.file("U.DBF"), 25, false);
    makeTable(dir.file("V.DBF"), 12, false);
    makeTable(next + "/T.DBF", 3, true);
    makeTable(next + "/U.DBF", 5, false);
    test::writeBytes(next + "/T_K.NTX", "an older index");
    oldT = test::readBytes(next + "/T.DBF");
    oldTm = test::readBytes(next + "/T.DBT");
    oldU = test::readBytes(next + "/U.DBF");
    newT = test::readBytes(dir.file("T.DBF"));
    newTm = test::readBytes(dir.file("T.DBT"));
    newU = test::readBytes(dir.file("U.DBF"));
    newV = test::readBytes(dir.file("V.DBF"));
  }
  // Holds the sources and the existing targets in ws and replaces the set.
  std::vector<SetMember> replace(Workspace& ws) {
    std::vector<SetMember> set;
    for (const char* name : {"T", "U", "V"}) {
      SetMember m;
      m.source = ws.use(dir.file(std::string(name) + ".DBF"), OpenMode::Shared, std::string("S") + name);
      m.target = next + "/" + name + ".DBF";
      m.alias = std::string("N") + name;
      if (sys::exists(m.target)) m.held = ws.use(m.target, OpenMode::Exclusive, m.alias);
      if (*name != 'U') m.indexes.emplace_back(next + "/" + name + "_K.NTX", "K");
      set.push_back(m);
    }
    replaceSet(set, ws);
    return set;
  }
  void expectOld() {
    EXPECT_EQ(test::readBytes(next + "/T.DBF"), oldT);
    EXPECT_EQ(test::readBytes(next + "/T.DBT"), oldTm);
    EXPECT_EQ(test::readBytes(next + "/U.DBF"), oldU);
    EXPECT_FALSE(sys::exists(next + "/V.DBF"));
    // A failure before the first change leaves the index file; after it, none is left.
    if (sys::exists(next + "/T_K.NTX")) {
      EXPECT_EQ(test::readBytes(next + "/T_K.NTX"), "an older index");
    }
    EXPECT_FALSE(sys::exists(next + "/V_K.NTX"));
  }
  void expectNew() {
    EXPECT_EQ(test::readBytes(next + "/T.DBF"), newT);
    EXPECT_EQ(test::readBytes(next + "/T.DBT"), newTm);
    EXPECT_EQ(test::readBytes(next + "/U.DBF"), newU);
    EXPECT_EQ(test::readBytes(next + "/V.DBF"), newV);
  }
  void putOldBack() {
    test::writeBytes(next + "/T.DBF", oldT);
    test::writeBytes(next + "/T.DBT", oldTm);
    test::writeBytes(next + "/U.DBF", oldU);
    (void)sys::unlink(next + "/V.DBF");
    (void)sys::unlink(next + "/V_K.NTX");
    test::writeBytes(next + "/T_K.NTX", "an older index");
  }
};

TEST(SetReplacement, ReplacesEveryTableOfTheSetAndBuildsItsIndexesThroughTheHeldAreas) {
  SetFixture f;
  Workspace ws;
  std::vector<SetMember> set = f.replace(ws);
  // The held areas stay open on the new content, the new table's area too, indexes open.
  ASSERT_NE(set[2].held, nullptr);
  EXPECT_EQ(set[2].held->alias(), "NV");
  EXPECT_EQ(set[0].held->lastRec(), 40u);
  EXPECT_EQ(set[0].held->getMemo("NOTES"), "");
  set[0].held->setOrder(0);
  set[0].held->goTo(3);
  EXPECT_EQ(set[0].held->getMemo("NOTES"), "memo 3");
  expectIndexMatches(*set[0].held, 1);
  expectIndexMatches(*set[2].held, 1);
  EXPECT_EQ(set[1].held->orderCount(), 0);
  ws.closeAll();
  f.expectNew();
  EXPECT_EQ(leftovers(f.next), std::vector<std::string>{});
}

TEST(SetReplacement, AFailureAtAnyStepPutsEveryTableOfTheSetBack) {
  SetFixture f;
  int failures = 0;
  for (faults::Op op : {faults::Op::Open, faults::Op::Read, faults::Op::Write, faults::Op::Truncate,
                        faults::Op::Sync, faults::Op::Rename, faults::Op::Unlink}) {
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " skip " + std::to_string(skip));
      bool failed = false;
      {
        Workspace ws;
        faults::failOn(op, f.next + "/", EIO, 1, skip);
        try {
          f.replace(ws);
        } catch (const Error&) {
          failed = true;
        }
        faults::clear();
      }
      {
        Workspace check;  // an open settles whatever is left
        ASSERT_NE(check.use(f.next + "/U.DBF", OpenMode::Shared), nullptr);
      }
      EXPECT_EQ(leftovers(f.next), std::vector<std::string>{});
      if (!failed) {
        f.expectNew();
        break;
      }
      ++failures;
      f.expectOld();
    }
    f.putOldBack();
  }
  EXPECT_GT(failures, 20);
}

TEST(SetReplacement, AnOpenSettlesWhatACrashLeftAndWaitsWhileTheSetIsHeld) {
  SetFixture f;
  const std::string t = f.next + "/T.DBF", v = f.next + "/V.DBF";
  const std::string entries = "T T.DBT\nT T.DBF\nN V.DBF\nI T_K.NTX\nI V_K.NTX\n";
  // Cut short before the commit point: T's copy goes back, our V goes, the indexes go.
  auto crashState = [&](const std::string& setFile) {
    test::writeBytes(t + ".bak", f.oldT);
    test::writeBytes(f.next + "/T.DBT.bak", f.oldTm);
    test::writeBytes(t, f.newT);
    test::writeBytes(f.next + "/T.DBT", f.newTm);
    test::writeBytes(v + ".new", f.newV);
    ASSERT_EQ(sys::link(v + ".new", v), 0);
    test::writeBytes(f.next + "/T_K.NTX", "new index");
    test::writeBytes(f.next + "/" + setFile, entries);
  };
  crashState(kSetJournal);
  {
    // While another process holds the journal the set may still be running: busy.
    test::LockHolder running({"byte", f.next + "/" + kSetJournal, std::to_string(lockoffset::kShare)});
    ASSERT_TRUE(running.ready());
    Workspace ws;
    EXPECT_EQ(ws.use(f.next + "/U.DBF", OpenMode::Shared), nullptr);
  }
  {
    // Nor while a table of the set is still open somewhere (a journal lock lost on a share).
    test::LockHolder user({"byte", t, std::to_string(lockoffset::kShare)});
    ASSERT_TRUE(user.ready());
    Workspace ws;
    EXPECT_EQ(ws.use(f.next + "/U.DBF", OpenMode::Shared), nullptr);
    EXPECT_EQ(test::readBytes(t), f.newT);
  }
  {
    Workspace ws;
    ASSERT_NE(ws.use(f.next + "/U.DBF", OpenMode::Shared), nullptr);
  }
  f.expectOld();
  EXPECT_EQ(leftovers(f.next), std::vector<std::string>{});

  // A V that another workstation made under the name is not ours: it stays.
  crashState(kSetJournal);
  ASSERT_EQ(sys::unlink(v), 0);
  test::writeBytes(v, "their table");
  {
    Workspace ws;
    ASSERT_NE(ws.use(t, OpenMode::Shared), nullptr);
  }
  EXPECT_EQ(test::readBytes(v), "their table");
  EXPECT_EQ(test::readBytes(t), f.oldT);
  ASSERT_EQ(sys::unlink(v), 0);

  // After the commit point the new state stands and only the copies go.
  crashState(kSetMarker);
  {
    Workspace ws;
    ASSERT_NE(ws.use(t, OpenMode::Shared), nullptr);
  }
  EXPECT_EQ(test::readBytes(t), f.newT);
  EXPECT_EQ(test::readBytes(f.next + "/T.DBT"), f.newTm);
  EXPECT_EQ(test::readBytes(v), f.newV);
  EXPECT_EQ(test::readBytes(f.next + "/T_K.NTX"), "new index");
  EXPECT_EQ(leftovers(f.next), std::vector<std::string>{});

  // A journal that names anything but a plain file of its folder, or names a table as an
  // index, or a table that is a link to elsewhere, is refused, and nothing is touched.
  ASSERT_EQ(::symlink(f.dir.file("T.DBF").c_str(), (f.next + "/L.DBF").c_str()), 0);
  test::writeBytes(f.next + "/L.DBF.bak", "not a table");
  const std::string outside = test::readBytes(f.dir.file("T.DBF"));
  for (const char* journal : {"I ../T.DBF\n", "I U.DBF\n", "I ..\n", "T ..\n", "N .\n", "T L.DBF\n"}) {
    SCOPED_TRACE(journal);
    test::writeBytes(f.next + "/" + kSetJournal, journal);
    Workspace ws;
    EXPECT_THROW(ws.use(t, OpenMode::Shared), Error);
    EXPECT_EQ(test::readBytes(f.dir.file("T.DBF")), outside);
    EXPECT_EQ(test::readBytes(f.next + "/U.DBF"), f.oldU);
  }
  // An index named to be erased that is a link: the link goes, the file it points to stays.
  const std::string linkedIndex = f.next + "/L_K.NTX";
  ASSERT_EQ(::symlink(f.dir.file("T.DBF").c_str(), linkedIndex.c_str()), 0);
  test::writeBytes(f.next + "/" + kSetJournal, "I L_K.NTX\n");
  {
    Workspace ws;
    ASSERT_NE(ws.use(t, OpenMode::Shared), nullptr);
  }
  EXPECT_FALSE(std::filesystem::is_symlink(linkedIndex));
  EXPECT_EQ(test::readBytes(f.dir.file("T.DBF")), outside);
}

// The journal a set is published under, whatever the moment an open looks: held, and whole.
TEST(SetReplacement, AnOpenNeverFindsAJournalThatIsNotHeldOrNotWhole) {
  SetFixture f;
  const std::string journal = f.next + "/" + kSetJournal;
  int seen = 0;
  faults::probe([&](faults::Op, const std::string&) {
    std::string content;
    if (!sys::readFile(journal, &content)) return;
    ++seen;
    EXPECT_EQ(content, "T T.DBT\nT T.DBF\nI T_K.NTX\nT U.DBF\nN V.DBF\nI V_K.NTX\n");
    const int fd = sys::open(journal, O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_NE(sys::lockRange(fd, F_WRLCK, lockoffset::kShare, 1), 0) << "a journal nobody holds";
    sys::close(fd);
  });
  {
    Workspace ws;
    f.replace(ws);
  }
  faults::clear();
  EXPECT_GT(seen, 10);
  f.expectNew();
  for (const auto& e : std::filesystem::directory_iterator(f.next))
    EXPECT_EQ(e.path().filename().string().find(kSetJournal), std::string::npos) << e.path();
}

// An open that settles a journal another open settled meanwhile, while a new set already runs
// under that name, leaves the new set alone.
TEST(SetReplacement, AnOpenSettlesOnlyTheJournalItHolds) {
  SetFixture f;
  const std::string journal = f.next + "/" + kSetJournal, u = f.next + "/U.DBF";
  test::writeBytes(journal, "I V_K.NTX\n");  // left by a crash
  int running = -1;
  faults::probe([&](faults::Op op, const std::string& path) {
    if (op != faults::Op::Lock || path != journal || running >= 0) return;
    // Between this open's look and its lock: settled elsewhere, and a new set started.
    ASSERT_EQ(sys::unlink(journal), 0);
    test::writeBytes(u + ".bak", "the running set's recovery copy");
    test::writeBytes(journal, "T U.DBF\n");
    running = sys::open(journal, O_RDWR);
    ASSERT_EQ(sys::lockRange(running, F_WRLCK, lockoffset::kShare, 1), 0);
  });
  {
    Workspace ws;
    EXPECT_EQ(ws.use(f.next + "/T.DBF", OpenMode::Shared), nullptr);  // busy: the set runs
  }
  faults::clear();
  ASSERT_GE(running, 0);
  EXPECT_EQ(test::readBytes(u), f.oldU);
  EXPECT_EQ(test::readBytes(u + ".bak"), "the running set's recovery copy");
  sys::close(running);
  ASSERT_EQ(sys::unlink(u + ".bak"), 0);
  ASSERT_EQ(sys::unlink(journal), 0);
}

// A process killed at each file operation of the replacement, one after another: the next
// open finds the set wholly old or wholly new, its index files matching or missing.
TEST(SetReplacement, AKillAtAnyFileOperationLeavesTheSetOldOrNew) {
  SetFixture f;
  int kills = 0;
  for (faults::Op op : {faults::Op::Open, faults::Op::Read, faults::Op::Write, faults::Op::Truncate,
                        faults::Op::Sync, faults::Op::Rename, faults::Op::Unlink, faults::Op::Lock}) {
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " skip " + std::to_string(skip));
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        faults::crashOn(op, f.next + "/", skip);
        try {
          Workspace ws;
          f.replace(ws);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == 0 || code == faults::kCrashStatus) << code;
      {
        Workspace ws;  // the next open settles what the kill left
        ASSERT_NE(ws.use(f.next + "/U.DBF", OpenMode::Shared), nullptr);
      }
      EXPECT_EQ(leftovers(f.next), std::vector<std::string>{});
      const bool isNew = test::readBytes(f.next + "/U.DBF") == f.newU;
      if (isNew) {
        f.expectNew();
        Workspace ws;
        for (const char* name : {"T", "V"}) {
          WorkArea* a = ws.use(f.next + "/" + name + ".DBF", OpenMode::Exclusive);
          ASSERT_NE(a, nullptr);
          if (sys::exists(f.next + "/" + name + "_K.NTX")) {
            ASSERT_TRUE(a->openIndex(std::string(name) + "_K"));
            expectIndexMatches(*a, 1);
          }
        }
        ws.closeAll();
        f.putOldBack();
      } else {
        f.expectOld();
      }
      if (code == 0) {
        EXPECT_TRUE(isNew);
        break;
      }
      ++kills;
    }
  }
  EXPECT_GT(kills, 40);
  // A replacement that runs to its end leaves nothing a kill left behind.
  {
    Workspace ws;
    f.replace(ws);
  }
  for (const auto& e : std::filesystem::directory_iterator(f.next))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace kirav::xbase
