// The main window's three summary items reach their lists: each list is offered under its own
// title, and the window stays open with no table left open.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "data/store_tables.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/workarea.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::app {
namespace {

TEST(SummaryMenu, ItemsOfferTheirLists) {
  test::TempDir dir;
  test::createStoreTables(dir.path(), data::storeTables());
  const std::string folder = xbase::workspace().folder();
  xbase::workspace().setFolder(dir.path());
  test::ScriptedScreen screen;
  screen.drive([](toolkit::Driver& d) {
    for (const char* item : {"LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA",
                             "LISTA_ZADUZENJE_UPLATA_PO_MESECIMA", "LISTA_DUZNIKA"})
      d.choose(QString::fromLatin1(item));
    EXPECT_TRUE(d.isOpen());
    EXPECT_TRUE(xbase::workspace().areas().empty());
    d.closeWindow();
  });
  screen.choose(screen::PrintChoice::Close)
      .choose(screen::PrintChoice::Close)
      .choose(screen::PrintChoice::Close);
  MAIN_WINDOW_MENU();
  QStringList titles;
  for (const auto& c : screen.callsOf("print-choice")) titles << c.title;
  EXPECT_EQ(titles, (QStringList{"LISTA", "LISTA", "LISTA DUŽNIKA"}));
  xbase::workspace().setFolder(folder);
}

}  // namespace
}  // namespace kirav::app
