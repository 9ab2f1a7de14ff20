// Service-type names: code to name and name back to code on the card.
#include "common/service_type.h"

#include <gtest/gtest.h>

#include "data/store_tables.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

// Only the upper-case codes J, O and Z have names. Blanks, the empty code, lower case, two letters
// and unknown letters all give an empty name, through both the narrow and the QString overload.
TEST(ServiceType, NamesOfCodes) {
  const struct {
    const char* code;
    QString name;
  } cases[] = {{"J", "JASLICE"}, {"O", "OBDANIŠTE"}, {"Z", "ZABAVIŠTE"}, {" ", ""},  {"", ""},
               {"j", ""},        {"o", ""},          {"z", ""},          {"JA", ""}, {"X", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(VRSTA(c.code), c.name) << c.code;
    EXPECT_EQ(VRSTA(QString::fromLatin1(c.code)), c.name) << c.code;
  }
  EXPECT_EQ(VRSTA("O").size(), 9);  // Š is one character
  EXPECT_EQ(VRSTA(std::string_view("\x8a")), QString());
}

// The cases expect leading blanks and trailing padding to be ignored and the first three
// upper-case letters to decide; anything else gives a blank code.
TEST(ServiceType, CodesOfNames) {
  const struct {
    QString name;
    char code;
  } cases[] = {{"JASLICE", 'J'},
               {QStringLiteral("OBDANIŠTE").leftJustified(16), 'O'},
               {"   ZABAVIŠTE", 'Z'},
               {"JASxyz", 'J'},
               {"jaslice", ' '},
               {"JA", ' '},
               {"", ' '},
               {"                ", ' '},
               {" J AS", ' '}};
  for (const auto& c : cases) EXPECT_EQ(serviceCode(c.name), c.code) << c.name.toStdString();
  // Each name maps back to its own code.
  for (const char* code : {"J", "O", "Z"}) EXPECT_EQ(serviceCode(VRSTA(code)), code[0]);
}

// The code goes onto the card being edited (the selected area's locked record), and the form
// is redisplayed after the write.
TEST(ServiceType, CvrstaWritesTheSelectedCard) {
  // Two blank cards are written and committed, then only card 2 is locked and selected. CVRSTA
  // writes the code of the given name into that card's VRSTA field and calls the refresh once,
  // after the write.
  test::TempDir dir;
  xbase::Workspace& ws = xbase::workspace();
  ws.setFolder(dir.path());
  test::createStoreTables(dir.path(), {data::StoreTable::KARTON}, false);
  xbase::WorkArea* k = data::openStoreTable(data::StoreTable::KARTON, xbase::OpenMode::Shared);
  ASSERT_TRUE(k->appendBlank());
  ASSERT_TRUE(k->appendBlank());
  k->commit();
  k->unlockAll();
  k->goTo(2);
  ASSERT_TRUE(k->lockRecord());
  int refreshed = 0;
  std::string seen;
  CVRSTA(QStringLiteral("ZABAVIŠTE       "), [&] {
    ++refreshed;
    seen = k->getText("VRSTA");
  });
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(seen, "Z");
  // An unknown name writes a blank code over the Z, and an empty refresh is accepted.
  CVRSTA("nepoznato", {});
  EXPECT_EQ(k->getText("VRSTA"), " ");
  CVRSTA("OBDANIŠTE", {});
  k->commit();
  k->goTo(1);
  // Card 1 is untouched: the writes went only to the selected card.
  EXPECT_EQ(k->getText("VRSTA"), " ");
  k->goTo(2);
  EXPECT_EQ(k->getText("VRSTA"), "O");
  ws.closeAll();
}

}  // namespace
}  // namespace kirav
