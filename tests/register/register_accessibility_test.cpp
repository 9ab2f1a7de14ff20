// The register window and the name pick list driven as a screen reader does, through the
// accessibility interface: the row selected there is the child the buttons act on.
#include <gtest/gtest.h>

#include <QDialog>

#include "platform/toolkit/driver.h"
#include "register/register_window.h"
#include "register_store.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::Child;
using test::RegisterStore;
using test::ScriptedScreen;
using toolkit::Driver;
using toolkit::Key;

const std::vector<Child> kKids = {
    {"ZORAN", "O", "02"}, {"ANA", "J", "01"}, {"MARA", "J", "01"}, {"DAMAR", "O", "03"},
};

TEST(RegisterAccessibility, TheRowSelectedAccessiblyIsTheChildTheButtonsActOn) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  QString cardName, registerName;
  screen.drive([&](Driver& d) {
    // Name order: ANA, DAMAR, MARA, ZORAN.
    d.selectAccessibly("oBrowse", 2);
    EXPECT_EQ(d.currentRow("oBrowse"), 2);
    d.press("bUpis");
    d.selectAccessibly("oBrowse", 0);
    d.press("bTrazi");
    registerName = d.cell("oBrowse", d.currentRow("oBrowse"), 0).trimmed();
    d.key(Key::Esc);
  });
  screen.drive([&](Driver& form) {
    cardName = form.text("IME").trimmed();
    form.press("bExit");
  });
  screen.enter("mar");
  screen.drive([](Driver& list) {
    // Stored order: MARA, DAMAR.
    list.selectAccessibly("oBrowse", 1);
    list.press("bUzmi");
  });
  REGISTAR_BROWSER();
  EXPECT_TRUE(screen.scriptDone());
  EXPECT_EQ(cardName, "MARA");
  EXPECT_EQ(registerName, "DAMAR");
}

}  // namespace
}  // namespace kirav::registar
