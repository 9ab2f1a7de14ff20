// Deleting a child card: exactly that child's card, rows and notes row go, every table is
// packed, the register's tables come back shared; a busy table or no child in view.
#include "register/card_delete.h"

#include <gtest/gtest.h>

#include "common/program_values.h"
#include "platform/xbase/sysio.h"
#include "register/register_tables.h"
#include "register_store.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::LockHolder;
using test::RegisterStore;
using test::rowsOf;
using test::ScriptedScreen;

using Recorder = test::ViewRecorder;

std::vector<std::string> codesOf(const std::string& folder, const std::string& table,
                                 const std::string& field) {
  return rowsOf(folder, table, {field});
}

// Stands the register's KARTON area on the card with that code.
void standOn(const std::string& code) {
  xbase::WorkArea& k = *xbase::workspace().select("KARTON");
  ASSERT_TRUE(k.locate([&](const xbase::WorkArea& a) { return a.getText("SIFRA") == code; }));
}

TEST(CardDelete, OnlyThatChildGoesAndEveryTableIsPacked) {
  // B has 14 rows and its code differs from C's only in the last digit; D was marked deleted
  // by another operation.
  RegisterStore store({{"ANA", "J", "01"},
                       {"BOJAN", "O", "02", {}, 14},
                       {"CECA", "O", "02", {}, 11},
                       {"DRAGAN", "Z", "03", {}, 13, true}});
  Recorder rec;
  {
    ScriptedScreen quiet;
    ASSERT_TRUE(openRegisterTables());
  }
  standOn(RegisterStore::code(1));
  ScriptedScreen screen;
  screen.yes().password(test::kPassword);
  EXPECT_TRUE(CDEL(rec.view()));
  EXPECT_EQ(screen.kinds(), "question password busy-on busy-off information");
  EXPECT_EQ(screen.calls()[0].text, "BRISANJE KARTONA IZ REGISTRA;BOJAN" + QString(25, ' '));
  EXPECT_EQ(screen.calls()[0].title, "BRISANJE KARTONA");
  EXPECT_EQ(screen.calls()[4].text, "OBRISAN JE KARTON;BOJAN");
  EXPECT_EQ(screen.calls()[4].title, "OK");
  EXPECT_EQ(rec.rows, 1);
  EXPECT_EQ(rec.elements, 1);

  using V = std::vector<std::string>;
  const std::string a = RegisterStore::code(0), c = RegisterStore::code(2);
  EXPECT_EQ(codesOf(store.folder(), "KARTON", "SIFRA"), (V{a, c}));
  V rows(13, a);
  rows.insert(rows.end(), 11, c);
  rows.insert(rows.end(), 13, RegisterStore::code(3));  // rows of the marked card are not marked
  EXPECT_EQ(codesOf(store.folder(), "FINANS", "VEZA"), rows);
  EXPECT_EQ(codesOf(store.folder(), "DOSIJE", "SIFRA"), (V{a, c, RegisterStore::code(3)}));
  EXPECT_EQ(programValues().BROJ_KARTONA, 2);

  // The register is back: shared, K_IME controlling, no filter, first record, and its orders
  // match the packed table.
  xbase::Workspace& ws = xbase::workspace();
  xbase::WorkArea& k = *ws.current();
  EXPECT_EQ(k.alias(), "KARTON");
  EXPECT_FALSE(k.exclusive());
  EXPECT_EQ(k.orderName(k.order()), "K_IME");
  EXPECT_EQ(test::text(k.getText("IME")), "ANA");
  k.setOrder("K_GRUPA");
  ASSERT_TRUE(k.seek("O02"));
  EXPECT_EQ(test::text(k.getText("IME")), "CECA");
  xbase::WorkArea& f = *ws.area("FINANS");
  ASSERT_TRUE(f.seek(c));
  EXPECT_EQ(f.recNo(), 14u);
  EXPECT_FALSE(ws.area("DOSIJE"));
}

TEST(CardDelete, TheOnlyCardLeavesThreeEmptyTables) {
  RegisterStore store({{"ANA", "J", "01"}});
  {
    ScriptedScreen quiet;
    ASSERT_TRUE(openRegisterTables());
  }
  ScriptedScreen screen;
  screen.yes().password(test::kPassword);
  EXPECT_TRUE(CDEL({}));
  EXPECT_TRUE(rowsOf(store.folder(), "KARTON", {"SIFRA"}).empty());
  EXPECT_TRUE(rowsOf(store.folder(), "FINANS", {"VEZA"}).empty());
  EXPECT_TRUE(rowsOf(store.folder(), "DOSIJE", {"SIFRA"}).empty());
  EXPECT_EQ(programValues().BROJ_KARTONA, 0);
  EXPECT_TRUE(xbase::workspace().current()->eof());
}

// With no child in view (empty register, or a filter that hides every card) nothing at all
// happens: no question, no password, no exclusive opens.
TEST(CardDelete, NoChildInViewDoesNothing) {
  RegisterStore store({{"ANA", "J", "01"}});
  ScriptedScreen screen;
  ASSERT_TRUE(openRegisterTables());
  xbase::WorkArea& k = *xbase::workspace().current();
  k.setFilter([](const xbase::WorkArea& a) { return a.getText("VRSTA") == "Z"; });
  k.goTop();
  ASSERT_TRUE(k.eof());
  LockHolder other({"open", store.file("DOSIJE.DBF"), "shared"});  // an exclusive open would fail
  Recorder rec;
  EXPECT_TRUE(CDEL(rec.view()));
  EXPECT_EQ(screen.kinds(), "");
  EXPECT_EQ(rec.rows + rec.elements, 0);
  EXPECT_EQ(xbase::workspace().areas().size(), 2u);
  EXPECT_EQ(rowsOf(store.folder(), "KARTON", {"SIFRA"}).size(), 1u);
}

TEST(CardDelete, DeclinedOrRefusedChangesNothing) {
  RegisterStore store({{"ANA", "J", "01"}, {"BOJAN", "O", "02"}});
  {
    ScriptedScreen quiet;
    ASSERT_TRUE(openRegisterTables());
  }
  for (bool declined : {true, false}) {
    ScriptedScreen screen;
    if (declined)
      screen.no();
    else
      screen.yes().password("kriva");
    EXPECT_TRUE(CDEL({}));
    EXPECT_EQ(screen.kinds(), declined ? "question" : "question password error");
    EXPECT_EQ(xbase::workspace().current()->alias(), "KARTON");
    EXPECT_FALSE(xbase::workspace().current()->exclusive());
  }
  EXPECT_EQ(rowsOf(store.folder(), "FINANS", {"VEZA"}).size(), 26u);
}

// Another workstation has a table open: its notice, nothing deleted, no busy indicator, and
// false so that the register window closes.
TEST(CardDelete, TableOpenElsewhere) {
  RegisterStore store({{"ANA", "J", "01"}, {"BOJAN", "O", "02"}});
  for (const auto& [file, notice] :
       {std::pair{"KARTON.DBF", "KARTON"}, {"FINANS.DBF", "RAČUN"}, {"DOSIJE.DBF", "DOSIJE"}}) {
    SCOPED_TRACE(file);
    {
      ScriptedScreen quiet;
      ASSERT_TRUE(openRegisterTables());
    }
    LockHolder other({"open", store.file(file), "shared"});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    screen.yes().password(test::kPassword);
    EXPECT_FALSE(CDEL({}));
    EXPECT_EQ(screen.kinds(), "question password table-busy");
    EXPECT_EQ(screen.calls()[2].text, notice);
    other.release();
    xbase::workspace().closeAll();
    EXPECT_EQ(rowsOf(store.folder(), "KARTON", {"SIFRA"}).size(), 2u);
    EXPECT_EQ(rowsOf(store.folder(), "FINANS", {"VEZA"}).size(), 26u);
    EXPECT_EQ(rowsOf(store.folder(), "DOSIJE", {"SIFRA"}).size(), 2u);
  }
}

// A disk error in the middle of the deletion: the error box and no success box; nothing stays
// open exclusively (another workstation can open the tables again) and the register's tables
// are open shared once more.
TEST(CardDelete, DiskErrorDuringTheDeletion) {
  RegisterStore store({{"ANA", "J", "01"}, {"BOJAN", "O", "02"}});
  ScriptedScreen screen;
  ASSERT_TRUE(openRegisterTables());
  screen.yes().password(test::kPassword);
  faults::failOn(faults::Op::Write, "DOSIJE.DBF", EIO);
  EXPECT_TRUE(CDEL({}));
  faults::clear();
  EXPECT_EQ(screen.kinds(), "question password busy-on busy-off error");
  xbase::Workspace& ws = xbase::workspace();
  EXPECT_EQ(ws.area("DOSIJE"), nullptr);
  ASSERT_NE(ws.area("KARTON"), nullptr);
  ASSERT_NE(ws.area("FINANS"), nullptr);
  EXPECT_EQ(ws.current(), ws.area("KARTON"));
  for (const char* file : {"KARTON.DBF", "FINANS.DBF", "DOSIJE.DBF"}) {
    LockHolder other({"open", store.file(file), "shared"});
    EXPECT_TRUE(other.ready()) << file;
  }
  ws.closeAll();
}

}  // namespace
}  // namespace kirav::registar
