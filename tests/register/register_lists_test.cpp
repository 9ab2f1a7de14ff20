// The register's list: the three orders, the service-type filter with its count, and the
// index repair that reopens the tables.
#include "register/register_lists.h"

#include <gtest/gtest.h>

#include "platform/text/cp1250.h"
#include "register/card_add.h"
#include "register/register_tables.h"
#include "register_store.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::Child;
using test::LockHolder;
using test::RegisterStore;
using test::ScriptedScreen;

using Recorder = test::ViewRecorder;

// The names in view, in the area's order and under its filter; the area stays where it was.
QStringList inView() {
  xbase::WorkArea& k = *xbase::workspace().area("KARTON");
  const uint32_t at = k.recNo();
  QStringList out;
  for (k.goTop(); !k.eof(); k.skip()) out << test::text(k.getText("IME"));
  k.goTo(at);
  return out;
}

QString current() { return test::text(xbase::workspace().area("KARTON")->getText("IME")); }

// Twelve children, five of them in kindergarten; blank names, Serbian letters and empty dates.
const std::vector<Child> kKids = {
    {"ZORAN", "O", "02", "20240901"},
    {"ANA", "J", "01", "20230115"},
    {"ĆIRA", "O", "01", ""},
    {"ŠANA", "Z", "03", "20220301"},
    {"", "Z", "01", "20250101"},
    {"ŽARKO", "O", "01", "20240101"},
    {"BOJAN", "J", "02", ""},
    {"ČEDA", "O", "03", "20210601"},
    {"ĐORĐE", "Z", "02", "20240901"},
    {"MARA", "J", "01", "20200101"},
    {"NIKOLA", "O", "01", "20230901", 13, true},
    {"VERA", " ", "  ", ""},
};

class RegisterLists : public ::testing::Test {
 protected:
  RegisterLists() : store(kKids) {
    ScriptedScreen quiet;
    EXPECT_TRUE(openRegisterTables());
  }
  RegisterStore store;
  Recorder rec;
};

TEST_F(RegisterLists, OrdersAsTheEngineSortsThem) {
  // Byte order of code page 1250: blanks first, Š Ž Ć Č Đ after Z; empty dates first.
  EXPECT_EQ(inView(), (QStringList{"", "ANA", "BOJAN", "MARA", "NIKOLA", "VERA", "ZORAN", "ŠANA",
                                   "ŽARKO", "ĆIRA", "ČEDA", "ĐORĐE"}));
  const struct {
    void (*order)(const RegisterView&);
    QStringList names;
  } cases[] = {
      {INDEX_GRUPA,
       {"VERA", "ANA", "MARA", "BOJAN", "ĆIRA", "ŽARKO", "NIKOLA", "ZORAN", "ČEDA", "", "ĐORĐE",
        "ŠANA"}},
      {INDEX_DATUM,
       {"ĆIRA", "BOJAN", "VERA", "MARA", "ČEDA", "ŠANA", "ANA", "NIKOLA", "ŽARKO", "ZORAN", "ĐORĐE",
        ""}},
      {INDEX_IME,
       {"", "ANA", "BOJAN", "MARA", "NIKOLA", "VERA", "ZORAN", "ŠANA", "ŽARKO", "ĆIRA", "ČEDA",
        "ĐORĐE"}},
  };
  for (const auto& c : cases) {
    xbase::workspace().area("KARTON")->goBottom();
    c.order(rec.view());
    EXPECT_EQ(inView(), c.names);
    EXPECT_EQ(current(), c.names[0]);  // the cursor on the first child
  }
  EXPECT_EQ(rec.rows, 3);
  EXPECT_TRUE(rec.titles.isEmpty());  // orders leave the titles alone
}

TEST_F(RegisterLists, ServiceTypeFilterWithItsCount) {
  const struct {
    const char* code;
    QStringList names;
    long count;
  } cases[] = {
      {"O",
       {"NIKOLA", "ZORAN", "ŽARKO", "ĆIRA", "ČEDA"},
       5},  // the marked card is listed and counted
      {"O", {"NIKOLA", "ZORAN", "ŽARKO", "ĆIRA", "ČEDA"}, 5},  // twice: the same
      {"J", {"ANA", "BOJAN", "MARA"}, 3},
      {"Z", {"", "ŠANA", "ĐORĐE"}, 3},
      {"X",
       {"", "ANA", "BOJAN", "MARA", "NIKOLA", "VERA", "ZORAN", "ŠANA", "ŽARKO", "ĆIRA", "ČEDA",
        "ĐORĐE"},
       12},
      {"o",
       {"", "ANA", "BOJAN", "MARA", "NIKOLA", "VERA", "ZORAN", "ŠANA", "ŽARKO", "ĆIRA", "ČEDA",
        "ĐORĐE"},
       12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    rec = {};
    xbase::workspace().area("KARTON")->goBottom();
    NAPRAVI_FILTER(c.code, rec.view());
    EXPECT_EQ(inView(), c.names);
    EXPECT_EQ(current(), c.names[0]);
    EXPECT_EQ(rec.titles, QStringList{filteredTitle(c.count)});
    EXPECT_EQ(rec.elements, 1);
    EXPECT_GE(rec.rows, 1);
  }
  EXPECT_EQ(filteredTitle(5), "REGISTAR KARTONA DECE [ 5 ] ");

  // An order change keeps the filter: the children in view re-sorted, the first current.
  NAPRAVI_FILTER("O", rec.view());
  INDEX_DATUM(rec.view());
  EXPECT_EQ(inView(), (QStringList{"ĆIRA", "ČEDA", "NIKOLA", "ŽARKO", "ZORAN"}));
  EXPECT_EQ(current(), "ĆIRA");
}

// A type with no child: an empty list at the end position and the count 0.
TEST(RegisterListsEmpty, TypeWithoutChildren) {
  RegisterStore store({{"ANA", "J", "01"}});
  ScriptedScreen screen;
  ASSERT_TRUE(openRegisterTables());
  Recorder rec;
  NAPRAVI_FILTER("Z", rec.view());
  EXPECT_TRUE(inView().isEmpty());
  EXPECT_FALSE(childInView());
  EXPECT_EQ(rec.titles, QStringList{"REGISTAR KARTONA DECE [ 0 ] "});
  NAPRAVI_FILTER("J", rec.view());
  EXPECT_TRUE(childInView());
}

// After "Index;po grupi" a new card and a changed name take their places in every order.
TEST_F(RegisterLists, EveryOrderStaysCurrent) {
  INDEX_GRUPA(rec.view());
  {
    ScriptedScreen screen;
    screen.yes().password(test::kPassword);
    CINS(rec.view());
  }
  xbase::WorkArea& k = *xbase::workspace().area("KARTON");
  ASSERT_TRUE(
      k.locate([](const xbase::WorkArea& a) { return test::text(a.getText("IME")) == "ZORAN"; }));
  ASSERT_TRUE(k.lockRecord());
  k.putText("IME", toCp1250("ALEKSA"));
  k.commit();
  k.unlockAll();
  INDEX_IME(rec.view());
  EXPECT_EQ(inView().mid(0, 4), (QStringList{"", "=== NOVI KARTON ===", "ALEKSA", "ANA"}));
  EXPECT_FALSE(inView().contains("ZORAN"));
  INDEX_DATUM(rec.view());
  // An empty date sorts first; among equal keys the new record comes last.
  EXPECT_EQ(inView().mid(0, 4), (QStringList{"ĆIRA", "BOJAN", "VERA", "=== NOVI KARTON ==="}));
}

// The index repair reopens the tables whatever the rebuild did: no filter, name order, first
// record.
TEST_F(RegisterLists, IndexRepairReopensTheTables) {
  NAPRAVI_FILTER("J", rec.view());
  INDEX_GRUPA(rec.view());
  {
    ScriptedScreen screen;
    screen.no();  // the rebuild's question declined
    EXPECT_TRUE(INDEKSIRAJ_BROWSER(rec.view()));
    EXPECT_EQ(screen.kinds(), "question");
  }
  xbase::WorkArea& k = *xbase::workspace().current();
  EXPECT_EQ(k.alias(), "KARTON");
  EXPECT_FALSE(k.hasFilter());
  EXPECT_EQ(k.orderName(k.order()), "K_IME");
  EXPECT_EQ(inView().size(), 12);
  EXPECT_EQ(current(), "");
  EXPECT_TRUE(xbase::workspace().area("FINANS"));
  {
    ScriptedScreen screen;
    screen.yes();
    EXPECT_TRUE(INDEKSIRAJ_BROWSER(rec.view()));
    EXPECT_EQ(screen.kinds(), "question busy-on busy-off information");
  }
  {
    // Another workstation has the register open: the rebuild reports its failure, the
    // register goes on.
    LockHolder other({"open", store.file("KARTON.DBF"), "shared"});
    ScriptedScreen screen;
    screen.yes();
    EXPECT_TRUE(INDEKSIRAJ_BROWSER(rec.view()));
    EXPECT_EQ(screen.kinds(), "question busy-on busy-off error");
  }
  EXPECT_TRUE(rec.titles.size() == 1);  // the repair leaves the titles alone
}

}  // namespace
}  // namespace kirav::registar
