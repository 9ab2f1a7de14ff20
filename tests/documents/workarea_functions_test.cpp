// FNDBSTRUCT, CHECKDBELOADED and DONOTHING, called by name as components call them.
#include <gtest/gtest.h>

#include "app/byname_registry.h"
#include "app/startup.h"
#include "common/program_values.h"
#include "data/store_tables.h"
#include "platform/byname/functions.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::documents {
namespace {

using byname::Value;

// Calls a registered function the way components do, by name with a list of values.
Value callByName(const char* name, std::vector<Value> args = {}) {
  return byname::functions().call(name, args);
}

// Creates the four store tables in a temporary folder and points the workspace there.
class WorkAreaFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerByNameFunctions();
    test::createStoreTables(dir.path(), {data::StoreTable::KARTON, data::StoreTable::FINANS,
                                         data::StoreTable::DOSIJE, data::StoreTable::SISTEM});
    ws.setFolder(dir.path());
  }
  // The workspace is process-wide, so every area is closed after each test to keep it from leaking
  // into the next.
  void TearDown() override { ws.closeAll(); }

  test::TempDir dir;
  xbase::Workspace& ws = xbase::workspace();
};

// FNDBSTRUCT describes the selected area's fields as NAME,TYPE,LENGTH,DECIMALS, each ending in
// ";". The number of semicolons therefore equals the field count.
TEST_F(WorkAreaFunctions, StructureOfTheFourTablesAndOfAnEmptyArea) {
  struct Case {
    const char* table;
    const char* begins;
    const char* holds;
    const char* ends;
    int fields;
  };
  const Case cases[] = {
      {"KARTON", "IME,C,30,0;RODJENJE,D,8,0;", "", "PROCENAT,N,3,0;", 24},
      {"FINANS", "", ",N,", "", 0},
      {"DOSIJE", "", "NOTES,M,10,0;", "", 0},
      {"SISTEM", "", "FIRMA1,C,", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    xbase::WorkArea* area = ws.use(c.table, xbase::OpenMode::Shared);
    ASSERT_NE(area, nullptr);
    const QString text = callByName("FNDBSTRUCT").text();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.begins))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.holds)));
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.ends)));
    EXPECT_TRUE(text.endsWith(u';'));
    EXPECT_FALSE(text.contains(u'\n') || text.contains(u'\r'));
    EXPECT_EQ(text.count(u';'), area->fieldCount());
    if (c.fields) {
      EXPECT_EQ(area->fieldCount(), c.fields);
    }
  }
  ws.select("FINANS");
  // section(';', 2, 2) picks the third field; the semicolon is added back for comparison.
  EXPECT_EQ(callByName("FNDBSTRUCT").text().section(u';', 2, 2) + u';', "ZADUZENJE,N,15,2;");
  ws.select("DOSIJE");
  EXPECT_TRUE(callByName("FNDBSTRUCT").text().contains("FLAG,L,1,0;"));

  // An area number past every open one selects an area with no table, for which FNDBSTRUCT answers
  // empty text.
  ws.select(static_cast<int>(ws.areas().size()) + 5);  // a work area with no table
  EXPECT_EQ(callByName("FNDBSTRUCT"), Value(QString()));
  EXPECT_EQ(callByName("DONOTHING"), Value());
}

// None of the three functions may move the selection, record, order or filter, or open another
// area. Components call them in the middle of their own work.
TEST_F(WorkAreaFunctions, TheAreaKeepsItsRecordOrderAndFilter) {
  xbase::WorkArea* karton = data::openStoreTable(data::StoreTable::KARTON, xbase::OpenMode::Shared);
  ASSERT_NE(karton, nullptr);
  for (int n = 1; n <= 3; ++n)
    test::appendCard(*karton, {test::childCode(n), "DETE " + std::to_string(n)});
  ASSERT_TRUE(data::openStoreIndexes(data::StoreTable::KARTON, *karton));
  karton->setOrder(2);
  karton->setFilter([](const xbase::WorkArea&) { return true; });
  karton->goTo(2);
  // Saved to show that the selected area number is unchanged after the calls.
  const int current = ws.currentNumber();

  callByName("FNDBSTRUCT");
  callByName("CHECKDBELOADED", {"DBFNTX"});
  callByName("DONOTHING");

  EXPECT_EQ(ws.currentNumber(), current);
  EXPECT_EQ(karton->recNo(), 2u);
  EXPECT_EQ(karton->order(), 2);
  EXPECT_TRUE(karton->hasFilter());
  EXPECT_EQ(ws.areas().size(), 1u);
}

// CHECKDBELOADED compares the name exactly, without case folding or trimming, against the engines
// that DBESYS loaded for the LOC application. Engines are reset before and after, so that no other
// test sees them loaded.
TEST(CheckDbeLoaded, ComparesExactlyOverEveryLoadedEngine) {
  app::registerByNameFunctions();
  xbase::engines::reset();
  programValues().APLIKACIJA = "LOC";
  ASSERT_TRUE(app::DBESYS());
  const std::pair<const char*, bool> cases[] = {
      {"DBFNTX", true},   {"DBFDBE", true},  {"FOXCDX", true}, {"NTXDBE", true},
      {"dbfntx", false},  {"DBFNT", false},  {"DBF", false},   {"DBFNTX ", false},
      {" DBFNTX", false}, {"ADSDBE", false}, {"", false},
  };
  for (const auto& [name, loaded] : cases)
    EXPECT_EQ(callByName("CHECKDBELOADED", {name}), Value(loaded)) << name;
  // A call with no argument throws Error rather than answering .F.
  EXPECT_THROW(callByName("CHECKDBELOADED"), Error);  // the name is required
  xbase::engines::reset();
}

}  // namespace
}  // namespace kirav::documents
