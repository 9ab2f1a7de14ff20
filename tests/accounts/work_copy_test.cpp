// The account work copy: copy-out and write-back through the real engine, the locks of
// another workstation (the lock holder), the account claim, and failing files.
#include <gtest/gtest.h>

#include "account_store.h"
#include "accounts/account_session.h"
#include "accounts/work_copy.h"
#include "data/store_tables.h"
#include "platform/xbase/sysio.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"

namespace kirav::accounts {
namespace {

using test::AccountStore;
using test::LockHolder;
using test::ScriptedScreen;
using xbase::WorkArea;
using xbase::workspace;

const char* kClaimArg(uint32_t cardRecno) {
  static std::string s;
  s = std::to_string(3000000000LL + cardRecno);
  return s.c_str();
}

WorkArea& racun() {
  WorkArea* a = workspace().area("RACUN");
  if (!a) throw std::runtime_error("RACUN is not open");
  return *a;
}

// The raw bytes of every FINANS record, for "nothing else changed".
std::string finansBytes(AccountStore& s) {
  return test::readBytes(s.file("FINANS.DBF"));
}

struct TwoChildren {
  AccountStore store;
  std::string a, b;
  uint32_t late = 0;  // a row of child a appended after child b's rows
  TwoChildren() {
    a = store.addChild({"ANA"});
    b = store.addChild({"BOJAN"});
    test::Row r;
    r.mesec = 7;
    r.zaduzenje = 12345;
    late = store.addRow(a, r);
    store.openRegister(a);
  }
};

TEST(WorkCopy, RoundTripCarriesRecAndLeavesOthersAlone) {
  TwoChildren f;
  ScriptedScreen screen;
  // A deletion-marked row of the child stays marked through the round trip.
  {
    WorkArea* fin = workspace().area("FINANS");
    fin->goTo(4);
    ASSERT_TRUE(fin->lockRecord());
    fin->deleteRecord();
    fin->unlockAll();
    workspace().select("KARTON");
  }
  const std::string before = finansBytes(f.store);

  AccountSession session;
  ASSERT_TRUE(session.open(f.a));
  ASSERT_TRUE(sys::exists(session.DBradna()));
  WorkArea& w = racun();
  EXPECT_EQ(workspace().current(), &w);
  EXPECT_EQ(w.recNo(), 1u);
  ASSERT_EQ(w.lastRec(), 14u);
  std::vector<int64_t> months, recs;
  for (w.goTop(); !w.eof(); w.skip()) {
    months.push_back(w.getNumber("MESEC"));
    recs.push_back(w.getNumber("REC"));
    EXPECT_EQ(w.getText("VEZA"), f.a);
  }
  EXPECT_EQ(months, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 7}));
  EXPECT_EQ(recs, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                        static_cast<int64_t>(f.late)}));

  // An edit of the 4th month; the last row's charge too.
  w.goTo(5);
  w.putNumber("UPLATA", 69000);
  w.goTo(14);
  w.putNumber("ZADUZENJE", 1);
  w.goTo(2);
  const std::string work = session.DBradna();
  ASSERT_TRUE(session.close());
  EXPECT_EQ(workspace().area("RACUN"), nullptr);
  EXPECT_FALSE(sys::exists(work));
  EXPECT_EQ(screen.kinds(), QString());

  EXPECT_EQ(f.store.finansNumber(5, "UPLATA"), 69000);
  EXPECT_EQ(f.store.finansNumber(f.late, "ZADUZENJE"), 1);
  for (uint32_t r = 1; r <= 13; ++r) EXPECT_EQ(f.store.finansNumber(r, "REC"), r);
  EXPECT_EQ(f.store.finansNumber(f.late, "REC"), f.late);
  const std::string after = finansBytes(f.store);
  // Child b's records (14..26) are byte for byte as they were.
  const size_t header = 386, len = 110;
  EXPECT_EQ(after.substr(header + 13 * len, 13 * len), before.substr(header + 13 * len, 13 * len));
  EXPECT_EQ(after[header + 3 * len], '*');
}

TEST(WorkCopy, CodeComparedOverItsFullWidth) {
  AccountStore store;
  const std::string a = store.addChild({"ANA"});
  store.openRegister(a);
  ScriptedScreen screen;
  const std::string work = store.file("w.dbf");
  // Found by the seek, but no VEZA equals the trimmed code.
  ASSERT_TRUE(UZMI_RACUN_IZ_ARHIVE(a.substr(0, 30), work));
  EXPECT_EQ(racun().lastRec(), 0u);
  EXPECT_TRUE(VRATI_RACUN_U_ARHIVU());
  ASSERT_TRUE(UZMI_RACUN_IZ_ARHIVE(a, work + "2"));
  EXPECT_EQ(racun().lastRec(), 13u);
  PONISTI_STAVKU();
  EXPECT_TRUE(VRATI_RACUN_U_ARHIVU());
  EXPECT_EQ(store.finansText(1, "VEZA"), std::string("****") + std::string(32, ' '));
  EXPECT_EQ(store.finansNumber(1, "REC"), 1);
}

// Rows that change their code or have no record yet: F_VEZA follows, as the independent
// index reader sees it. A row with REC 0 becomes a new record holding 0 in REC.
TEST(WorkCopy, WriteBackKeepsTheIndex) {
  TwoChildren f;
  test::createStoreTables(f.store.folder(), {data::StoreTable::SISTEM});
  ScriptedScreen screen;
  AccountSession session;
  ASSERT_TRUE(session.open(f.a));
  racun().goTo(3);
  PONISTI_STAVKU();
  racun().goTo(4);
  racun().putNumber("REC", 0);
  racun().goTo(5);
  racun().putText("VEZA", f.b);
  ASSERT_TRUE(session.close());
  EXPECT_EQ(screen.kinds(), QString());
  const uint32_t added = f.late + 1;
  ASSERT_EQ(f.store.finansCount(), added);
  EXPECT_EQ(f.store.finansText(added, "VEZA"), f.a);
  EXPECT_EQ(f.store.finansNumber(added, "MESEC"), 3);
  EXPECT_EQ(f.store.finansNumber(added, "REC"), 0);
  EXPECT_EQ(f.store.finansText(3, "VEZA"), std::string("****") + std::string(32, ' '));
  EXPECT_EQ(f.store.finansText(5, "VEZA"), f.b);
  workspace().closeAll();
  EXPECT_EQ(test::checkStore(f.store.folder()), "");
}

// Every row is locked before any is written: a row held elsewhere leaves FINANS untouched,
// even the rows before it, and the edits stay in the work copy for a later close.
TEST(WorkCopy, HeldRowWritesNothingAndKeepsTheEdits) {
  TwoChildren f;
  const std::string before = finansBytes(f.store);
  AccountSession session;
  {
    ScriptedScreen screen;
    ASSERT_TRUE(session.open(f.a));
  }
  WorkArea& w = racun();
  w.goTo(1);
  w.putNumber("UPLATA", 500);
  w.goTo(9);
  w.putNumber("UPLATA", 900);
  w.goTo(3);

  LockHolder holder({"record", f.store.file("FINANS.DBF"), "6"});
  ASSERT_TRUE(holder.ready());
  {
    ScriptedScreen screen;
    screen.no();
    EXPECT_FALSE(session.close());
    EXPECT_EQ(screen.kinds(), "table-busy table-busy table-busy error question");
    const auto notices = screen.callsOf("table-busy");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(notices[static_cast<size_t>(i)].text,
                QStringLiteral("UPIS RAČUNA U ARHIVU: POKUŠAJ %1").arg(i + 1));
    const auto error = screen.callsOf("error").at(0);
    EXPECT_EQ(error.text, "UPIS RAČUNA U ARHIVU NIJE USPEO;MORA SE PONOVITI OPERACIJA");
    EXPECT_EQ(error.title, "POSLE POKUŠAJA: 3");
  }
  EXPECT_EQ(finansBytes(f.store), before);
  EXPECT_TRUE(sys::exists(session.DBradna()));
  ASSERT_EQ(workspace().current(), &racun());
  EXPECT_EQ(racun().recNo(), 3u);
  racun().goTo(9);
  EXPECT_EQ(racun().getNumber("UPLATA"), 900);
  // No lock of ours is left behind: another workstation can take the first row.
  {
    LockHolder other({"record", f.store.file("FINANS.DBF"), "1"});
    EXPECT_TRUE(other.ready());
  }

  holder.release();
  const std::string work = session.DBradna();
  {
    ScriptedScreen screen;
    EXPECT_TRUE(session.close());
    EXPECT_EQ(screen.kinds(), QString());
  }
  EXPECT_EQ(f.store.finansNumber(1, "UPLATA"), 500);
  EXPECT_EQ(f.store.finansNumber(9, "UPLATA"), 900);
  EXPECT_FALSE(sys::exists(work));
}

// The other workstation lets go while the first notice is up: the next attempt takes the row.
TEST(WorkCopy, RowReleasedAtTheFirstNotice) {
  struct ReleaseAtNotice : ScriptedScreen {
    LockHolder* holder = nullptr;
    void box(screen::BoxKind kind, const QString& text, const QString& title) override {
      ScriptedScreen::box(kind, text, title);
      if (holder) holder->release();
    }
  };
  TwoChildren f;
  AccountSession session;
  ReleaseAtNotice screen;
  ASSERT_TRUE(session.open(f.a));
  racun().goTo(13);
  racun().putNumber("UPLATA", 1300);
  LockHolder holder({"record", f.store.file("FINANS.DBF"), "6"});
  ASSERT_TRUE(holder.ready());
  screen.holder = &holder;
  EXPECT_TRUE(session.close());
  EXPECT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls().at(0).text, "UPIS RAČUNA U ARHIVU: POKUŠAJ 1");
  EXPECT_EQ(f.store.finansNumber(13, "UPLATA"), 1300);
}

TEST(WorkCopy, LeavingWithoutWritingDropsTheEditsOnPurpose) {
  TwoChildren f;
  const std::string before = finansBytes(f.store);
  AccountSession session;
  ScriptedScreen screen;
  ASSERT_TRUE(session.open(f.a));
  racun().goTo(2);
  racun().putNumber("UPLATA", 777);
  const std::string work = session.DBradna();
  LockHolder holder({"record", f.store.file("FINANS.DBF"), "13"});
  ASSERT_TRUE(holder.ready());
  screen.yes();
  EXPECT_TRUE(session.close());
  EXPECT_EQ(screen.kinds(), "table-busy table-busy table-busy error question");
  holder.release();
  EXPECT_EQ(finansBytes(f.store), before);
  EXPECT_FALSE(sys::exists(work));
  EXPECT_EQ(workspace().area("RACUN"), nullptr);
}

// One account window per child across workstations; the claim goes with the window or with
// the process that held it.
TEST(WorkCopy, AccountClaim) {
  TwoChildren f;
  const uint32_t cardA = f.store.karton().recNo();
  {
    LockHolder elsewhere({"byte", f.store.file("KARTON.DBF"), kClaimArg(cardA)});
    ASSERT_TRUE(elsewhere.ready());
    ScriptedScreen screen;
    AccountSession session;
    EXPECT_FALSE(session.open(f.a));
    EXPECT_EQ(screen.kinds(), "table-busy");
    EXPECT_EQ(screen.calls().at(0).text, "ARHIVA RAČUNA");
    EXPECT_EQ(workspace().area("RACUN"), nullptr);
    EXPECT_EQ(workspace().area("ARHIVA"), nullptr);

    // Another child's account opens meanwhile.
    f.store.karton().locate([&](const WorkArea& a) { return a.getText("SIFRA") == f.b; });
    AccountSession other;
    ASSERT_TRUE(other.open(f.b));
    EXPECT_TRUE(other.close());
    f.store.karton().goTo(cardA);
  }
  // The holder's process has ended: the claim is free.
  ScriptedScreen screen;
  AccountSession session;
  ASSERT_TRUE(session.open(f.a));
  {
    LockHolder second({"byte", f.store.file("KARTON.DBF"), kClaimArg(cardA)});
    EXPECT_TRUE(second.busy());
  }
  // The correction's lock on the card does not meet the claim.
  ASSERT_TRUE(f.store.karton().lockRecord());
  f.store.karton().unlockAll();
  workspace().select("RACUN");
  EXPECT_TRUE(session.close());
  LockHolder after({"byte", f.store.file("KARTON.DBF"), kClaimArg(cardA)});
  EXPECT_TRUE(after.ready());
}

TEST(WorkCopy, NoChildInViewTakesNoClaim) {
  AccountStore store;
  store.openRegister("none");  // KARTON at its end
  ScriptedScreen screen;
  AccountSession session;
  ASSERT_TRUE(session.open(std::string(36, ' ')));
  EXPECT_EQ(racun().lastRec(), 0u);
  EXPECT_TRUE(session.close());
  EXPECT_EQ(screen.kinds(), QString());
}

TEST(WorkCopy, BusyFinansOpensNothing) {
  TwoChildren f;
  // Only possible while no register window holds FINANS open.
  workspace().close(workspace().area("FINANS"));
  workspace().select("KARTON");
  LockHolder holder({"open", f.store.file("FINANS.DBF"), "exclusive"});
  ScriptedScreen screen;
  AccountSession session;
  EXPECT_FALSE(session.open(f.a));
  EXPECT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls().at(0).text, "ARHIVA RAČUNA");
  EXPECT_EQ(workspace().area("ARHIVA"), nullptr);
  EXPECT_EQ(workspace().area("RACUN"), nullptr);
  // The claim was given back.
  holder.release();
  AccountSession again;
  EXPECT_TRUE(again.open(f.a));
  EXPECT_TRUE(again.close());
}

// A failing file ends the copy-out with an error box and leaves nothing open or behind; a
// failing write-back keeps the work copy.
TEST(WorkCopy, FileFailures) {
  struct Case {
    const char* name;
    faults::Op op;
    int skip;
    const char* operation;  // as the error box names it
  } cases[] = {{"creating the work copy", faults::Op::Open, 0, "pravljenje"},
               {"appending to it", faults::Op::Write, 3, "upis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoChildren f;
    ScriptedScreen screen;
    AccountSession session;
    faults::failOn(c.op, "TMP_X_", ENOSPC, -1, c.skip);
    const bool opened = session.open(f.a);
    faults::clear();
    EXPECT_FALSE(opened);
    EXPECT_EQ(screen.kinds(), "error");
    EXPECT_TRUE(screen.calls().at(0).text.contains(c.operation))
        << screen.calls().at(0).text.toStdString();
    EXPECT_EQ(workspace().area("ARHIVA"), nullptr);
    EXPECT_EQ(workspace().area("RACUN"), nullptr);
    EXPECT_EQ(workspace().current(), workspace().area("KARTON"));
    const std::string listing = test::run({"ls", f.store.folder()}).out;
    EXPECT_EQ(listing.find("TMP_X_"), std::string::npos) << listing;
    workspace().closeAll();
  }

  TwoChildren f;
  ScriptedScreen screen;
  AccountSession session;
  ASSERT_TRUE(session.open(f.a));
  racun().goTo(2);
  racun().putNumber("UPLATA", 4200);
  faults::failOn(faults::Op::Write, "FINANS.DBF", EIO);
  screen.no();
  EXPECT_FALSE(session.close());
  faults::clear();
  EXPECT_EQ(screen.kinds(), "error question");
  ASSERT_NE(workspace().area("RACUN"), nullptr);
  EXPECT_TRUE(session.close());
  EXPECT_EQ(f.store.finansNumber(2, "UPLATA"), 4200);
}

}  // namespace
}  // namespace kirav::accounts
