// Locks between workstations (the lock holder is another process) and between two work areas
// of one process: share modes, record and table locks, appends, and failures that are not
// conflicts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <thread>

#include "../support/process.h"
#include "../support/tempdir.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"

namespace kirav::xbase {
namespace {

using test::LockHolder;
using test::TempDir;

std::string makeTable(const TempDir& dir, int records, bool memo = false) {
  std::string path = dir.file("T.DBF");
  std::vector<FieldDef> fields = {{"T", 'C', 10}, {"N", 'N', 5}};
  if (memo) fields.push_back({"NOTES", 'M', 10});
  EXPECT_EQ(Table::create(path, fields), LockResult::Ok);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  for (int i = 0; i < records; ++i) a->appendBlank();
  return path;
}

TEST(Locks, FilesAreCreatedForTheGroup) {
  TempDir dir;
  mode_t old = umask(077);
  std::string path = makeTable(dir, 0, true);
  umask(old);
  for (const std::string& f : {path, dir.file("T.DBT")}) {
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u) << f;
  }
}

TEST(Locks, ShareModesAgainstAnotherProcessAndAnotherArea) {
  TempDir dir;
  std::string path = makeTable(dir, 3, true);
  struct Case {
    const char* held;
    OpenMode ours;
    bool busy;
  } cases[] = {
      {"shared", OpenMode::Shared, false},
      {"shared", OpenMode::Exclusive, true},
      {"exclusive", OpenMode::Shared, true},
      {"exclusive", OpenMode::Exclusive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + (c.ours == OpenMode::Shared ? " / shared" : " / exclusive"));
    Workspace ws;
    {
      LockHolder other({"open", path, c.held});
      ASSERT_TRUE(other.ready()) << other.reply();
      WorkArea* a = ws.use(path, c.ours);
      EXPECT_EQ(a == nullptr, c.busy);
      if (a) ws.close(a);
    }
    // The same between two areas of this process.
    WorkArea* first = ws.use(path, c.held[0] == 's' ? OpenMode::Shared : OpenMode::Exclusive, "A");
    ASSERT_NE(first, nullptr);
    WorkArea* second = ws.use(path, c.ours, "B");
    EXPECT_EQ(second == nullptr, c.busy);
    ws.closeAll();
    // Nothing stays held after close.
    EXPECT_NE(ws.use(path, OpenMode::Exclusive), nullptr);
  }
  // An exclusive open holds the memo file too.
  Workspace ws;
  ASSERT_NE(ws.use(path, OpenMode::Exclusive), nullptr);
  LockHolder memo({"byte", dir.file("T.DBT"), "2147483647"});
  EXPECT_TRUE(memo.busy());
}

TEST(Locks, RecordAndTableLocks) {
  TempDir dir;
  std::string path = makeTable(dir, 5);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared, "A");
  WorkArea* b = ws.use(path, OpenMode::Shared, "B");
  {
    LockHolder other({"record", path, "2"});
    ASSERT_TRUE(other.ready()) << other.reply();
    EXPECT_FALSE(a->lockRecord(2));
    EXPECT_TRUE(a->lockRecord(3));
    EXPECT_FALSE(a->lockTable());
    a->goTo(2);
    EXPECT_THROW(a->putText("T", "x"), Error);  // refused without the lock
  }
  // Locks add up within an area and conflict between areas.
  EXPECT_TRUE(a->lockRecord(2));
  EXPECT_TRUE(a->isLocked(3));
  EXPECT_FALSE(b->lockRecord(2));
  EXPECT_FALSE(b->lockRecord(3));
  a->unlockRecord(2);
  EXPECT_TRUE(b->lockRecord(2));
  EXPECT_FALSE(b->lockRecord(3));
  EXPECT_FALSE(b->lockTable());
  a->unlockAll();
  EXPECT_TRUE(b->lockRecord(3));
  EXPECT_TRUE(b->lockTable());
  EXPECT_FALSE(a->lockRecord(5));
  {
    LockHolder other({"record", path, "4"});
    EXPECT_TRUE(other.busy());
  }
  b->unlockAll();
  LockHolder other({"flock", path});
  ASSERT_TRUE(other.ready()) << other.reply();
  EXPECT_FALSE(a->lockRecord(1));
  // An append needs the new record's lock, which the table lock covers: nothing is written.
  std::string before = test::readBytes(path);
  EXPECT_FALSE(a->appendBlank());
  EXPECT_EQ(test::readBytes(path), before);
  EXPECT_EQ(a->lastRec(), 5u);
}

TEST(Locks, NoLockIsInheritedByAStartedProgram) {
  TempDir dir;
  std::string path = makeTable(dir, 2);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  ASSERT_TRUE(a->lockRecord(1));
  // A program started while the table is held, still running after we let go.
  LockHolder child({"byte", dir.file("other"), "1"});
  ws.closeAll();
  LockHolder other({"open", path, "exclusive"});
  EXPECT_TRUE(other.ready()) << other.reply();
}

TEST(Locks, TwoAppendersAtOnce) {
  TempDir dir;
  std::string path = makeTable(dir, 0);
  auto appender = [&](test::RunResult* r) {
    std::string bin = std::string(KIRAV_BIN_DIR) + "/kirav_lockholder";
    *r = test::run({bin, "append", path, "300"});
  };
  test::RunResult r1, r2;
  std::thread t1(appender, &r1), t2(appender, &r2);
  // This process appends at the same time, from a third description.
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  for (int i = 0; i < 300; ++i) {
    a->unlockAll();
    if (a->appendBlank()) a->putText("T", std::to_string(a->recNo()));
  }
  a->unlockAll();
  t1.join();
  t2.join();
  EXPECT_EQ(r1.out.rfind("ready", 0), 0u) << r1.out;
  EXPECT_EQ(r2.out.rfind("ready", 0), 0u) << r2.out;
  // Every record holds its own number: no appender wrote into another's record.
  ASSERT_EQ(a->lastRec(), 900u);
  a->setFilter(nullptr);
  uint32_t n = 0;
  for (a->goTop(); !a->eof(); a->skip()) {
    ++n;
    EXPECT_EQ(a->getText("T"), text::padRight(std::to_string(a->recNo()), 10));
  }
  EXPECT_EQ(n, 900u);
  EXPECT_EQ(test::readBytes(path).size(), static_cast<size_t>(a->table().headerLength()) + 900 * 16 + 1);
}

TEST(Locks, APermissionFailureIsAnErrorNamingTheFileNotBusy) {
  TempDir dir;
  std::string path = makeTable(dir, 1);
  Workspace ws;
  faults::failOn(faults::Op::Open, "T.DBF", EACCES, 1);
  try {
    ws.use(path, OpenMode::Shared);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), path);
    EXPECT_EQ(e.sysError(), EACCES);
  }
  faults::failOn(faults::Op::Lock, "T.DBF", ENOLCK, 1);
  EXPECT_THROW(ws.use(path, OpenMode::Shared), Error);
  faults::clear();
  WorkArea* a = ws.use(path, OpenMode::Shared);
  ASSERT_NE(a, nullptr);
  // A failed append write leaves no record behind.
  std::string before = test::readBytes(path);
  faults::failOn(faults::Op::Write, "T.DBF", EIO, 1);
  EXPECT_THROW(a->appendBlank(), Error);
  faults::clear();
  EXPECT_EQ(test::readBytes(path), before);
  EXPECT_EQ(a->lastRec(), 1u);
  LockHolder other({"append", path});
  EXPECT_EQ(other.reply(), "ready 2");
}

// A Windows program's deny mode on a share refuses our open() with EBUSY: that is busy, like a
// held lock, for the table, its memo file and its index alike.
TEST(Locks, ASharingViolationIsBusy) {
  TempDir dir;
  const std::string path = dir.file("S.DBF");
  ASSERT_EQ(Table::create(path, {{"K", 'C', 4}, {"NOTES", 'M', 10}}), LockResult::Ok);
  {
    Workspace ws;
    ws.use(path, OpenMode::Exclusive)->createIndex("S_K", "K");
  }
  for (const char* file : {"S.DBF", "S.DBT", "S_K.NTX"}) {
    SCOPED_TRACE(file);
    Workspace ws;
    faults::failOn(faults::Op::Open, file, EBUSY, 1);
    WorkArea* a = ws.use(path, OpenMode::Shared);
    const bool busy = !a || !a->openIndex("S_K");
    faults::clear();
    EXPECT_TRUE(busy);
  }
}

TEST(Locks, AFailedAppendWritesNothingAnywhere) {
  TempDir dir;
  std::string path = makeTable(dir, 1);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  ASSERT_TRUE(a->lockRecord());  // record 1, locked and current
  // Another workstation holds the byte of the record an append would make.
  LockHolder other({"byte", path, std::to_string(lockoffset::kRecordBase + 2)});
  ASSERT_TRUE(other.ready());
  std::string before = test::readBytes(path);
  EXPECT_FALSE(a->appendBlank());
  EXPECT_TRUE(a->eof());
  EXPECT_FALSE(a->putText("T", "written?"));
  a->commit();
  EXPECT_EQ(test::readBytes(path), before);
}

TEST(Locks, AByteHeldThroughItsOwnDescriptor) {
  TempDir dir;
  std::string path = makeTable(dir, 3);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  ASSERT_TRUE(a->lockRecord(3));
  ByteHold claim;
  // Its own description: no conflict with the area's locks, nor with the share byte.
  ASSERT_EQ(claim.hold(path, lockoffset::kClaimBase + 3), LockResult::Ok);
  ByteHold second;
  EXPECT_EQ(second.hold(path, lockoffset::kClaimBase + 3), LockResult::Busy);
  {
    LockHolder other({"byte", path, std::to_string(lockoffset::kClaimBase + 3)});
    EXPECT_TRUE(other.busy());
  }
  claim.release();
  LockHolder other({"byte", path, std::to_string(lockoffset::kClaimBase + 3)});
  EXPECT_TRUE(other.ready());
  EXPECT_EQ(second.hold(path, lockoffset::kClaimBase + 3), LockResult::Busy);
  EXPECT_THROW(second.hold(dir.file("missing"), 1), Error);
}

}  // namespace
}  // namespace kirav::xbase
