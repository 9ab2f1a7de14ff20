// Opening the register's tables: shared for the window, exclusive for a deletion, and the title.
#include "register/register_tables.h"

#include <gtest/gtest.h>

#include "common/program_values.h"
#include "register_store.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::Child;
using test::LockHolder;
using test::RegisterStore;
using test::ScriptedScreen;

TEST(RegisterTables, OpenSharedWithOrdersAndTitle) {
  std::vector<Child> kids;
  for (int i = 0; i < 10; ++i)
    kids.push_back({QStringLiteral("DETE %1").arg(9 - i), "O", "01", {}, 13, i < 2});
  RegisterStore store(kids);
  ScriptedScreen screen;
  xbase::Workspace& ws = xbase::workspace();
  ASSERT_TRUE(openRegisterTables());
  EXPECT_EQ(screen.kinds(), "");
  xbase::WorkArea* k = ws.current();
  ASSERT_EQ(k->alias(), "KARTON");
  EXPECT_FALSE(k->exclusive());
  EXPECT_EQ(k->orderCount(), 3);
  EXPECT_EQ(k->orderName(k->order()), "K_IME");
  EXPECT_EQ(test::text(k->getText("IME")), "DETE 0");  // first in name order
  xbase::WorkArea* f = ws.area("FINANS");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->orderName(f->order()), "F_VEZA");
  // Deleted cards count: the title shows the table's record count.
  EXPECT_EQ(programValues().BROJ_KARTONA, 10);
  EXPECT_EQ(NASLOV(), "REGISTAR KARTONA DECE  ( 10 )");
  closeRegisterTables();
  EXPECT_TRUE(ws.areas().empty());
  closeRegisterTables();  // nothing open: nothing to do
  EXPECT_EQ(NASLOV(), "REGISTAR KARTONA DECE  ( 0 )");
}

// A table held exclusively elsewhere: the notice names it and nothing stays open; once it is
// free the register opens.
TEST(RegisterTables, BusyTableAtOpening) {
  RegisterStore store({{"A", "J", "01"}});
  for (const char* table : {"KARTON", "FINANS"}) {
    SCOPED_TRACE(table);
    LockHolder other({"open", store.file(std::string(table) + ".DBF"), "exclusive"});
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    EXPECT_FALSE(openRegisterTables());
    ASSERT_EQ(screen.calls().size(), 1u);
    EXPECT_EQ(screen.calls()[0].kind, "table-busy");
    EXPECT_EQ(screen.calls()[0].text, std::string(table) == "KARTON" ? "KARTON" : "RAČUN");
    EXPECT_TRUE(xbase::workspace().areas().empty());
    other.release();
    EXPECT_TRUE(openRegisterTables());
    closeRegisterTables();
  }
}

TEST(RegisterTables, ExclusiveSetForDeletion) {
  RegisterStore store({{"A", "J", "01"}, {"B", "J", "01"}});
  xbase::Workspace& ws = xbase::workspace();
  {
    ScriptedScreen screen;
    ASSERT_TRUE(DBFEXCLUSIVE());
    EXPECT_EQ(screen.kinds(), "");
    for (const char* alias : {"KARTON", "FINANS", "DOSIJE"})
      EXPECT_TRUE(ws.area(alias)->exclusive()) << alias;
    EXPECT_EQ(ws.current()->alias(), "KARTON");
    EXPECT_EQ(programValues().BROJ_KARTONA, 2);
    ws.closeAll();
  }
  // Each table held by another workstation: its notice, the ones before it stay open.
  const struct {
    const char* file;
    const char* notice;
    std::vector<std::string> open;
  } cases[] = {{"KARTON.DBF", "KARTON", {}},
               {"FINANS.DBF", "RAČUN", {"KARTON"}},
               {"DOSIJE.DBF", "DOSIJE", {"KARTON", "FINANS"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    LockHolder other({"open", store.file(c.file), "shared"});
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    EXPECT_FALSE(DBFEXCLUSIVE());
    EXPECT_EQ(screen.kinds(), "table-busy");
    EXPECT_EQ(screen.calls()[0].text, c.notice);
    std::vector<std::string> open;
    for (xbase::WorkArea* a : ws.areas()) open.push_back(a->alias());
    EXPECT_EQ(open, c.open);
    ws.closeAll();
  }
  // The shared reopen says nothing when it fails.
  LockHolder other({"open", store.file("FINANS.DBF"), "exclusive"});
  ScriptedScreen screen;
  EXPECT_FALSE(DBFSHARE());
  EXPECT_EQ(screen.kinds(), "");
  ASSERT_NE(ws.area("KARTON"), nullptr);
  EXPECT_EQ(ws.area("FINANS"), nullptr);
}

}  // namespace
}  // namespace kirav::registar
