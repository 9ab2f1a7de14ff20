// The main window's menu "~Zaduženje Mesečnom naknadom": each of its nine items reaches its
// operation, the charge items with their service-type word.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "platform/toolkit/elements.h"
#include "platform/xbase/workarea.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::app {
namespace {

using test::ScriptedScreen;

// Linear search by item name; nullptr when the menu has no such item.
const toolkit::MenuItem* item(const toolkit::Menu& menu, const QString& name) {
  for (const toolkit::MenuItem& i : menu.items)
    if (i.name == name) return &i;
  return nullptr;
}

TEST(ChargesMenu, EveryItemReachesItsOperation) {
  toolkit::ElementList list;
  buildMainMenu(list);
  const auto* bar = list.get<toolkit::MenuBar>(QStringLiteral("oMenuBar"));
  ASSERT_NE(bar, nullptr);
  const toolkit::Menu* menu = nullptr;
  // The drop-down whose object name is oMenu_1 is the one checked; the ASSERT below stops when
  // buildMainMenu gave none.
  for (const auto& e : bar->entries)
    if (e.menu && e.menu->name == "oMenu_1") menu = e.menu.get();
  ASSERT_NE(menu, nullptr);

  // The run and the withdrawal: their first box, titled with the word, cancelled.
  const struct {
    const char* name;
    const char* prompt;
    const char* word;
  } entries[] = {
      {"ZADUZENJE_UPISI_JASLICE", "JASLICE\rMesec Zaduženja i Iznos Zaduženja", "JASLICE"},
      {"ZADUZENJE_UPISI_OBDANISTE", "OBDANISTE\rMesec Zaduženja i Iznos Zaduženja", "OBDANISTE"},
      {"ZADUZENJE_UPISI_ZABAVISTE", "ZABAVISTE\rMesec Zaduženja i Iznos Zaduženja", "ZABAVISTE"},
      {"ZADUZENJE_BRISI_JASLICE", "Obriši Zaduženje za mesec:", "JASLICE"},
      {"ZADUZENJE_BRISI_OBDANISTE", "Obriši Zaduženje za mesec:", "OBDANISTE"},
      {"ZADUZENJE_BRISI_ZABAVISTE", "Obriši Zaduženje za mesec:", "ZABAVISTE"},
  };
  // Cancelling the first entry box ends each operation after that one box. The prompt carries the
  // word for the three runs and is the same for all three withdrawals, while the title is always
  // the word.
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    const toolkit::MenuItem* i = item(*menu, e.name);
    ASSERT_NE(i, nullptr);
    ScriptedScreen screen;
    screen.cancel();
    i->action();
    EXPECT_EQ(screen.kinds(), "entry");
    EXPECT_EQ(screen.calls()[0].text, e.prompt);
    EXPECT_EQ(screen.calls()[0].title, e.word);
  }
  for (const char* help : {"UPUTSTVO1", "UPUTSTVO2"}) {
    ScriptedScreen screen;
    item(*menu, help)->action();
    EXPECT_EQ(screen.kinds(), "help") << help;
  }

  test::TempDir dir;
  // The status list needs KARTON and FINANS in the workspace folder; with empty tables it shows
  // the busy indicator, then the print choice, which is closed.
  test::createStoreTables(dir.path(), {data::StoreTable::KARTON, data::StoreTable::FINANS});
  xbase::workspace().setFolder(dir.path());
  ScriptedScreen screen;
  screen.choose(screen::PrintChoice::Close);
  item(*menu, "STANJE_ZADUZENJA_PO_VRSTA_MESEC")->action();
  EXPECT_EQ(screen.kinds(), "busy-on busy-off print-choice");
}

}  // namespace
}  // namespace kirav::app
