// The list of service types and groups: the exact text from a filtered register, "no" changing
// nothing, "yes" leaving the register unfiltered on its first record and redrawn.
#include "charges/types_groups_list.h"

#include <gtest/gtest.h>

#include "data/store_tables.h"
#include "lists_store.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"

namespace kirav::charges {
namespace {

using test::ListsStore;
using test::ScriptedScreen;
using xbase::WorkArea;

// The register for these tests holds a card with blank type and group, repeated pairs (J/01
// twice), a deleted card (EMA) and a withdrawn card (FILIP).
struct TypesStore {
  ListsStore store{{{.child = 1, .IME = "ZORAN", .VRSTA = "O", .GRUPA = "01"},
                    {.child = 2, .IME = "ANA", .VRSTA = "J", .GRUPA = "03"},
                    {.child = 3, .IME = "NOVI", .VRSTA = "", .GRUPA = ""},
                    {.child = 4, .IME = "BOJAN", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 5, .IME = "CECA", .VRSTA = "Z", .GRUPA = "02"},
                    {.child = 6, .IME = "DRAGAN", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 7, .IME = "EMA", .VRSTA = "O", .GRUPA = "02", .deleted = true},
                    {.child = 8, .IME = "FILIP", .VRSTA = "Z", .GRUPA = "01", .DAT_ISPIS = "20250101"}},
                   {}};
  int redrawn = 0;
  // The first callback counts redraws, so the tests can see whether the list asked for the
  // register to be redrawn.
  common::RegisterView view{[this] { ++redrawn; }, {}, {}, {}};
  WorkArea* k = nullptr;

  // The register's area in name order, filtered to type "O", standing on ZORAN.
  TypesStore() {
    // No order is set after the indexes open. `goTo(1)` puts the area on ZORAN, who passes the
    // type "O" filter.
    k = data::openStoreTable(data::StoreTable::KARTON, xbase::OpenMode::Shared, "KARTON");
    data::openStoreIndexes(data::StoreTable::KARTON, *k);
    k->setFilter([](const WorkArea& a) { return a.getText("VRSTA") == "O"; });
    k->goTo(1);
  }
};

// Answering no leaves everything as it was: one question with this text and title, the filter
// kept, still record 1, no redraw and no file.
TEST(TypesAndGroups, NoKeepsTheFilter) {
  TypesStore s;
  ScriptedScreen screen;
  screen.no();
  const auto before = test::temporaryFiles();
  VRSTE_I_GRUPE(s.view);
  ASSERT_EQ(screen.kinds(), "question");
  EXPECT_EQ(screen.calls()[0].text, "INFORMACIJA:;Lista VRSTA i njihovih GRUPA");
  EXPECT_EQ(screen.calls()[0].title, "VRSTE I GRUPE");
  EXPECT_TRUE(s.k->hasFilter());
  EXPECT_EQ(s.k->recNo(), 1u);
  EXPECT_EQ(s.redrawn, 0);
  EXPECT_EQ(test::temporaryFiles(), before);
}

// Answering yes lists each distinct pair once, sorted by type and then group, with a blank line
// before each new type. The blank pair comes first, and EMA (deleted) and FILIP (withdrawn) still
// give O/02 and Z/01. Type codes are spelled out, and Š is written as CP1250 byte 0x8A.
TEST(TypesAndGroups, YesListsEveryPairAndLeavesTheRegisterUnfiltered) {
  TypesStore s;
  ScriptedScreen screen;
  screen.yes();
  const auto before = test::temporaryFiles();
  VRSTE_I_GRUPE(s.view);
  EXPECT_EQ(screen.kinds(), "question busy-on busy-off window:viewer");
  EXPECT_EQ(test::newReport(before),
            "     \r\n"
            "     \r\n"
            "                  grupa:   \r\n"
            "     \r\n"
            "    JASLICE       grupa: 01\r\n"
            "    JASLICE       grupa: 03\r\n"
            "     \r\n"
            "    OBDANI\x8ATE     grupa: 01\r\n"
            "    OBDANI\x8ATE     grupa: 02\r\n"
            "     \r\n"
            "    ZABAVI\x8ATE     grupa: 01\r\n"
            "    ZABAVI\x8ATE     grupa: 02\r\n");
  // Afterwards the filter is dropped and the area stands on record 2 (ANA). The register was
  // redrawn once, its area is current and the only one, and no temporary table is left in the
  // folder.
  EXPECT_FALSE(s.k->hasFilter());
  EXPECT_EQ(s.k->recNo(), 2u);  // ANA, the first in name order
  EXPECT_EQ(s.redrawn, 1);
  EXPECT_EQ(xbase::workspace().current(), s.k);
  EXPECT_EQ(xbase::workspace().areas().size(), 1u);
  EXPECT_EQ(test::temporaryTablesIn(s.store.folder()), std::vector<std::string>{});
}

// With no cards, only the two leading blank lines are written, and the KARTON area ends at eof.
TEST(TypesAndGroups, EmptyRegister) {
  ListsStore store({}, {});
  WorkArea* k = data::openStoreTable(data::StoreTable::KARTON, xbase::OpenMode::Shared, "KARTON");
  ScriptedScreen screen;
  screen.yes();
  const auto before = test::temporaryFiles();
  VRSTE_I_GRUPE({});
  EXPECT_EQ(test::newReport(before), "     \r\n     \r\n");
  EXPECT_TRUE(k->eof());
}

}  // namespace
}  // namespace kirav::charges
