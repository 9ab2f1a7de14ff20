// The account window and its row form, driven offscreen by element name.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "account_store.h"
#include "accounts/account_window.h"
#include "accounts/statement.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/text.h"
#include "register/register_window.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::accounts {
namespace {

using test::AccountStore;
using test::ScriptedScreen;
using toolkit::Driver;
using toolkit::Key;
using xbase::WorkArea;
using xbase::workspace;

QString amount(int64_t cents) { return QString::fromStdString(formatAmount(cents)); }

struct Window {
  AccountStore store;
  std::string sifra;
  toolkit::WindowTheme theme;
  explicit Window(const test::Child& child = test::Child("ANA")) {
    toolkit::I2018(theme);
    sifra = store.addChild(child);
    store.addChild({"BOJAN"});
    store.openRegister(sifra);
  }
  void open() {
    RACUN_BROWSER(sifra, QStringLiteral("ignored"), theme);
    EXPECT_EQ(workspace().current(), &store.karton());
    EXPECT_EQ(workspace().area("RACUN"), nullptr);
  }
};

// Footer texts as the browse shows them: the two lines joined by a line break.
QString footer(const QString& a, const QString& b) { return a + u'\n' + b; }

TEST(AccountWindow, HeadingsRowsFootersAndEdits) {
  test::Child child("ANA");
  child.vrsta = "O";
  child.grupa = "02";
  Window w(child);
  {
    WorkArea& k = w.store.karton();
    k.lockRecord();
    k.putText("IME_M", "Jelena");
    k.putText("VASP_2", "Vesna");
    k.unlockAll();
  }
  ScriptedScreen screen;
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    EXPECT_EQ(dlg.windowTitle(), "RAČUN");
    EXPECT_EQ(d.text("naslov"), "RAČUN :: ANA  ( Jelena )");
    EXPECT_EQ(d.text("vrsta"), "OBDANIŠTE grupa 02");
    EXPECT_EQ(d.text("vaspitaci"), "Vaspitači:  Vesna");
    ASSERT_EQ(d.rows("oBrowse"), 13);
    for (int r = 0; r < 13; ++r)
      EXPECT_EQ(d.cell("oBrowse", r, 0), QString::number(r).rightJustified(2, u'0'));
    EXPECT_EQ(d.heading("oBrowse", 2), "ZADUŽENJE\nza mesec");
    EXPECT_EQ(d.cell("oBrowse", 1, 9).trimmed(), "2");
    EXPECT_EQ(d.footer("oBrowse", 0), "ZBIR");
    EXPECT_EQ(d.footer("oBrowse", 1), footer("KUPAC     ", "DUGUJE    "));
    EXPECT_EQ(d.footer("oBrowse", 2), footer(amount(828000), amount(828000)));
    EXPECT_EQ(d.footer("oBrowse", 3), footer(amount(0), " "));

    // A payment entered in its cell changes the totals and the verdict at once.
    d.editCell("oBrowse", 1, 3, "8280");
    EXPECT_EQ(d.footer("oBrowse", 1), footer("KUPAC     ", "ZATVOREN  "));
    EXPECT_EQ(d.footer("oBrowse", 2), footer(amount(828000), " "));
    EXPECT_EQ(d.footer("oBrowse", 3), footer(amount(828000), amount(0)));
    d.editCell("oBrowse", 2, 3, "1000");
    EXPECT_EQ(d.footer("oBrowse", 1), footer("KUPAC     ", "PRETPLATA "));
    EXPECT_EQ(d.footer("oBrowse", 3), footer(amount(928000), amount(-100000)));

    // An amount N 15.2 cannot hold is refused and nothing changes.
    EXPECT_EQ(d.editCell("oBrowse", 1, 2, "9999999999999").trimmed(), "690.00");
    // The percentage cell takes a whole number 0 to 999 only.
    d.editCell("oBrowse", 3, 5, "150");
    d.editCell("oBrowse", 4, 5, "-5");
    d.editCell("oBrowse", 5, 5, "6.5");
    // Month and record number never open for entry.
    d.editCell("oBrowse", 3, 0, "07");
    d.editCell("oBrowse", 3, 9, "99");

    // Only Izmeni, Help and Exit show; Insert and Delete are refused and change nothing.
    EXPECT_TRUE(d.shown("izmeni"));
    EXPECT_FALSE(d.shown("dodaj"));
    EXPECT_FALSE(d.shown("brisi"));
    EXPECT_FALSE(d.shown("prazni"));
    EXPECT_TRUE(d.shown("help"));
    EXPECT_TRUE(d.shown("exit"));
    d.pick("oBrowse", 6);
    d.key(Key::Insert);
    d.key(Key::Delete);
    EXPECT_EQ(d.rows("oBrowse"), 13);
    EXPECT_EQ(d.currentRow("oBrowse"), 6);
    d.key(Key::Esc);
  });
  w.open();
  EXPECT_TRUE(screen.scriptDone());
  const auto errors = screen.callsOf("error");
  // The amount, -5 and 6.5 once each (a cell left holding a refused text gives the edit up),
  // Insert, Delete.
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_NE(errors[0].text.indexOf("prevelik"), -1) << errors[0].text.toStdString();
  EXPECT_EQ(errors[3].text, "Operacija nije dozvoljena");
  EXPECT_EQ(errors[3].title, "STOP");
  EXPECT_EQ(errors[4].text, "Operacija nije dozvoljena");
  EXPECT_EQ(screen.callsOf("beep").size(), 6u);  // the cells that opened

  // Everything went back into FINANS; the month and REC stayed.
  EXPECT_EQ(w.store.finansNumber(2, "UPLATA"), 828000);
  EXPECT_EQ(w.store.finansNumber(3, "UPLATA"), 100000);
  EXPECT_EQ(w.store.finansNumber(4, "PROCENAT"), 150);
  EXPECT_EQ(w.store.finansNumber(5, "PROCENAT"), 100);
  EXPECT_EQ(w.store.finansNumber(6, "PROCENAT"), 100);
  EXPECT_EQ(w.store.finansNumber(4, "MESEC"), 3);
  EXPECT_EQ(w.store.finansNumber(4, "REC"), 4);
}

TEST(AccountWindow, RowFormWithBothCorrections) {
  clock::setFixed({*Date::fromYmd(2024, 3, 15), 9, 0, 0});
  Window w;
  const QFont before = w.theme.of3;
  ScriptedScreen screen;
  screen.drive([&](Driver& d) {
    d.pick("oBrowse", 2);
    d.key(Key::Tab);  // the row form on the row under the cursor
    EXPECT_EQ(d.footer("oBrowse", 2), footer(amount(819000), amount(819000)));
    d.key(Key::Esc);
  });
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    EXPECT_EQ(dlg.windowTitle(), "STAVKA NA RAČUNU");
    EXPECT_EQ(d.text("ime").trimmed(), "ANA");
    EXPECT_EQ(d.text("vrsta").trimmed(), "O");
    EXPECT_EQ(d.text("procenat").trimmed(), "100");
    EXPECT_EQ(d.text("mesec").trimmed(), "2");
    EXPECT_FALSE(d.widget("ime")->focusPolicy() & Qt::TabFocus);
    d.fill("zaduzenje", "1000");
    d.press("korekcija_procenta");  // 100 -> 60
    EXPECT_EQ(d.text("procenat").trimmed(), "60");
    d.press("korekcija_zaduzenja");  // 1000.00 -> 600.00
    EXPECT_EQ(d.text("zaduzenje").trimmed(), "600.00");
    d.key(Key::F1);
    d.key(Key::Esc);
  });
  screen.yes().enter("60").yes();
  w.open();
  EXPECT_TRUE(screen.scriptDone());
  EXPECT_EQ(screen.callsOf("information").size(), 2u);
  EXPECT_EQ(screen.callsOf("help").at(0).title, "UPIS STAVKE U RAČUN");
  EXPECT_NE(w.theme.of3, before);
  EXPECT_EQ(w.theme.of3.pointSize(), 11);

  EXPECT_EQ(w.store.finansNumber(3, "ZADUZENJE"), 60000);
  EXPECT_EQ(w.store.finansNumber(3, "PROCENAT"), 60);
  EXPECT_EQ(w.store.karton().getNumber("PROCENAT"), 60);
  EXPECT_EQ(w.store.notes(w.sifra), "\r\n15.03.2024 Promena procenta sa 100 na 60");
  clock::clearFixed();
}

// The row form starts in its first editable entry, the charge date. An amount its field cannot
// hold is refused as soon as the entry is left, the typed text kept for correction.
TEST(AccountWindow, RowFormRefusesAnAmountWhenItsEntryIsLeft) {
  Window w;
  ScriptedScreen screen;
  screen.drive([&](Driver& d) {
    d.pick("oBrowse", 2);
    d.key(Key::Tab);
    d.key(Key::Esc);
  });
  const struct {
    const char* entry;
    const char* typed;
    bool refused;
  } cases[] = {
      {"zaduzenje", "1,50,0", true},
      {"uplata", "12,5,00", true},
      {"uplata", "1,500", false},
  };
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    EXPECT_EQ(dlg.focusWidget(), d.widget("dat_zaduze"));
    for (const auto& c : cases) {
      const size_t before = screen.callsOf("error").size();
      d.focus(c.entry);
      qobject_cast<QLineEdit*>(d.widget(c.entry))->clear();
      d.type(c.typed);
      d.focus("opis");  // a click on another entry
      const auto errors = screen.callsOf("error");
      ASSERT_EQ(errors.size(), before + (c.refused ? 1 : 0)) << c.typed;
      if (c.refused) {
        EXPECT_EQ(d.text(c.entry), c.typed);
        EXPECT_EQ(errors.back().text, QStringLiteral("Neispravan broj: ") + c.typed);
        EXPECT_EQ(dlg.focusWidget(), d.widget(c.entry));  // back for the correction
        d.fill(c.entry, "0");
      } else {
        EXPECT_EQ(d.text(c.entry).trimmed(), "1500.00");
      }
    }
    d.fill("zaduzenje", "15");
    d.key(Key::Esc);
  });
  w.open();
  EXPECT_TRUE(screen.scriptDone());
  EXPECT_EQ(w.store.finansNumber(3, "ZADUZENJE"), 1500);
  EXPECT_EQ(w.store.finansNumber(3, "UPLATA"), 150000);
}

// A write-back that fails and is not given up shows the window again with the edits.
TEST(AccountWindow, FailedWriteBackKeepsTheWindow) {
  Window w;
  auto holder = std::make_unique<test::LockHolder>(
      std::vector<std::string>{"record", w.store.file("FINANS.DBF"), "5"});
  ASSERT_TRUE(holder->ready());
  ScriptedScreen screen;
  screen.drive([&](Driver& d) {
    d.editCell("oBrowse", 1, 3, "123");
    d.press("exit");
  });
  screen.no();
  screen.drive([&](Driver& d) {
    EXPECT_EQ(d.cell("oBrowse", 1, 3).trimmed(), "123.00");
    holder.reset();
    d.closeWindow();
  });
  w.open();
  EXPECT_TRUE(screen.scriptDone());
  EXPECT_EQ(screen.callsOf("table-busy").size(), 3u);
  EXPECT_EQ(w.store.finansNumber(2, "UPLATA"), 12300);
}

TEST(AccountWindow, HelpAndBusyFinans) {
  Window w;
  ScriptedScreen screen;
  QString help;
  screen.drive([&](Driver& d) {
    d.key(Key::F1);
    d.press("exit");
  });
  screen.drive([&](QDialog& viewer) {
    auto* text = viewer.findChild<QPlainTextEdit*>("text");
    if (text) help = text->toPlainText();
    viewer.reject();
  });
  w.open();
  const QStringList lines = help.split(u'\n');
  EXPECT_GE(lines.size(), 85);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "  R A Č U N  D E T E T A");
  EXPECT_TRUE(help.contains("  - preračunati iznos zaduženja = (690:100) x 160 = 6,9 x 160 = 1.104,00"));
  ASSERT_EQ(screen.callsOf("window:viewer").size(), 1u);
  EXPECT_EQ(screen.callsOf("window:viewer")[0].title, "RAČUN ZA ZADUŽENJA I UPLATE NAKNADE");

  workspace().close(workspace().area("FINANS"));
  workspace().select("KARTON");
  test::LockHolder holder({"open", w.store.file("FINANS.DBF"), "exclusive"});
  ScriptedScreen busy;
  w.open();
  EXPECT_EQ(busy.kinds(), "table-busy");
  EXPECT_EQ(busy.calls()[0].text, "ARHIVA RAČUNA");
}

}  // namespace
}  // namespace kirav::accounts

namespace kirav::accounts {
namespace {

// The road of one request: the register, a child, its account, an edit, the close that writes
// every row back, then the statement of the same rows.
TEST(AccountWindow, FromTheRegisterToTheStatement) {
  AccountStore store;
  setenv("KIRAV_HOME", store.folder().c_str(), 1);
  store.addChild({"ANA"});
  const std::string bojan = store.addChild({"BOJAN"});
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.pick("oBrowse", 1);
    d.press("bRacun");
    d.press("bStampajRacun");
    d.key(Key::Esc);
  });
  screen.drive([](Driver& d) {
    EXPECT_EQ(d.text("naslov"), "RAČUN :: BOJAN  (  )");
    d.editCell("oBrowse", 12, 3, "8280");
    d.press("exit");
  });
  screen.choose(screen::PrintChoice::Close);
  registar::REGISTAR_BROWSER();
  EXPECT_TRUE(screen.scriptDone());
  EXPECT_EQ(store.finansNumber(26, "UPLATA"), 828000);
  const std::string file = statementFile(bojan, text::padRight("BOJAN", 30));
  const QString statement = fromCp1250(test::readBytes(file));
  EXPECT_TRUE(statement.contains("Obveznik je Dete   : BOJAN  (OBDANIŠTE 02)"));
  EXPECT_TRUE(statement.contains("\r\n  " + QStringLiteral("13/13").leftJustified(22) + amount(828000) +
                                 " " + amount(828000) + "\r\n"));
  EXPECT_TRUE(statement.contains("(RAČUN ZATVOREN)...              0.00"));
}

}  // namespace
}  // namespace kirav::accounts
