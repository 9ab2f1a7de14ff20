// The register window driven offscreen: what it shows, its buttons and keys, the filter and
// order buttons, adding, deleting and searching through it, and how it closes.
#include "register/register_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>

#include "data/store_tables.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/sysio.h"
#include "register/name_search.h"
#include "register_store.h"
#include "support/process.h"
#include "support/rtf_reader.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"

namespace kirav::registar {
namespace {

using test::Child;
using test::LockHolder;
using test::RegisterStore;
using test::ScriptedScreen;
using toolkit::Driver;
using toolkit::Key;

const std::vector<Child> kKids = {
    {"ZORAN", "O", "02", "20240901"},
    {"ANA", "J", "01", "20230115"},
    {"ĆIRA", "O", "01"},
    {"ŠANA", "Z", "03", "20220301"},
    {"MARKO", "X", "01", "20250101", 13, true},
    {"MARA", "J", "01", "20200101"},
    {"DAMAR", "O", "03", "20210601", 13, true},
};

QStringList column(Driver& d, int col = 0) {
  QStringList out;
  for (int r = 0; r < d.rows("oBrowse"); ++r) out << d.cell("oBrowse", r, col).trimmed();
  return out;
}

// Runs the register window; `act` drives it and may leave it open (Esc closes it then).
// `answers` queues the answers to what the window asks while it is driven.
void runRegister(ScriptedScreen& screen, std::function<void(Driver&)> act,
                 const std::function<void(ScriptedScreen&)>& answers = {}) {
  screen.drive([act](Driver& d) {
    act(d);
    if (d.isOpen()) d.key(Key::Esc);
  });
  if (answers) answers(screen);
  REGISTAR_BROWSER();
}

TEST(RegisterWindow, WhatItShowsAndHowItCloses) {
  RegisterStore store(kKids);
  xbase::Workspace& ws = xbase::workspace();
  ScriptedScreen screen;
  runRegister(screen, [&](Driver& d) {
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE  ( 7 )");  // deleted cards count
    EXPECT_EQ(column(d), (QStringList{"ANA", "DAMAR", "MARA", "MARKO", "ZORAN", "ŠANA", "ĆIRA"}));
    EXPECT_EQ(column(d, 2), (QStringList{"JASLICE", "OBDANIŠTE", "JASLICE", "", "OBDANIŠTE",
                                         "ZABAVIŠTE", "OBDANIŠTE"}));
    EXPECT_EQ(d.cell("oBrowse", 0, 1), "15.01.2023");
    EXPECT_EQ(d.cell("oBrowse", 6, 1).trimmed(), ".  .");  // an empty date
    EXPECT_EQ(d.cell("oBrowse", 0, 10).trimmed(), "ANA");
    EXPECT_EQ(d.heading("oBrowse", 1), "DATUM      \nUPISA");
    EXPECT_EQ(d.heading("oBrowse", 4), "PROC\n (%) ");
    EXPECT_EQ(d.currentRow("oBrowse"), 0);
    const struct {
      const char* name;
      const char* caption;
      const char* message;
    } buttons[] = {
        {"bNovi", "Novi\nkarton", "Dodavanje novog karton u Registar kartona"},
        {"bBrisi", "Briši\nkarton", "Brisanje izabranog kartona iz Registra kartona"},
        {"bUpis", "Upis\nu karton", "Upis podataka u izabrani karton"},
        {"bBeleske", "Beleške\no detetu", "Tekstualne beleške o detetu - Dosije deteta"},
        {"bVaspitac", "Izmena\nvaspitača",
         "Upis imena vaspitača uz vrstu usluge i grupu dece, u karton svakog deteta"},
        {"bTrazi", "Traži\npo imenu",
         "Nađi prezime i ime po zadatoj reči koja se sadrži i prezimenu i imenu"},
        {"bJaslice", "Lista za\nJaslice", "Formiraj listu dece za JASLICE"},
        {"bObdaniste", "Lista za\nObdanište", "Formiraj listu dece za OBDANIŠTE"},
        {"bZabaviste", "Lista za\nZabavište", "Formiraj listu dece za ZABAVIŠTE"},
        {"bSve", "Sve\nVrste", "Formiraj listu za svu decu, za: JASLICE, OBDANIŠTE, ZABAVIŠTE"},
        {"bIndexIme", "Index\npo imenu",
         "Formiraj listu indeksiranu (sortiranu) po prezimenu i imenu"},
        {"bIndexGrupa", "Index\npo grupi", "Formiraj listu indeksiranu (sortiranu) po grupi"},
        {"bIndexDatum", "Index\npo datumu",
         "Formiraj listu indeksiranu (sortiranu) po datumu upisa"},
        {"bStampaj", "Štampaj\nREGISTAR",
         "Štampaj REGISTAR: Štampaj trenutnu listu na koju je podešen Registar kartona dece"},
        {"bUgovor", "Štampaj\nUGOVOR",
         "Štampaj UGOVOR: Štampanje ugovora za izabrano dete na osnovu podataka iz kartona deteta"},
        {"bRacun", "RAČUN",
         "RAČUN: Evidencija zaduženja i uplata za mesece od 0 do 12 za izabrano dete"},
        {"bStampajRacun", "Štampaj\nRAČUN",
         "Štampaj RAČUN: Štampa se Evidencija zaduženja i uplata za mesece od 0 do 12 za izabrano "
         "dete"},
        {"bUredi", "Uredi\npodatke",
         "Uredi podatke: rekonstrukcija Baze podataka REGISTRA kartona i RAČUNA"},
        {"bHelp", "Help", "Help [F1]"},
        {"bExit", "Exit", "Izlaz [Esc]"},
    };
    for (const auto& b : buttons) {
      EXPECT_EQ(d.text(b.name), QString::fromUtf8(b.caption));
      d.hover(b.name);
      EXPECT_EQ(d.message(), QString::fromUtf8(b.message));
    }
    // Ten buttons in each bar, in this order.
    QStringList bar1, bar2;
    for (QObject* o : d.widget("oBar1")->children()) bar1 << o->objectName();
    for (QObject* o : d.widget("oBar2")->children()) bar2 << o->objectName();
    EXPECT_EQ(bar1.size(), 10);
    EXPECT_EQ(bar2.size(), 10);
    EXPECT_EQ(bar1.first(), "bNovi");
    EXPECT_EQ(bar2.last(), "bExit");
    d.choose("mGrupe");  // its question answered "no"
    EXPECT_EQ(d.message(), "Info Lista sa Vrstama usluga i sa pripadajućim Grupama za svaku vrstu");
    // F12 and the help menu's manual entry do nothing.
    d.key(Key::F12);
    d.choose("mUputstvo");
    EXPECT_TRUE(d.isOpen());
    EXPECT_EQ(d.rows("oBrowse"), 7);
    d.press("bExit");
    EXPECT_FALSE(d.isOpen());
  }, [](ScriptedScreen& s) { s.no(); });
  ASSERT_EQ(screen.kinds(), "window:dialog question");
  EXPECT_EQ(screen.calls()[0].title, "REGISTAR KARTONA DECE  ( 7 )");
  EXPECT_TRUE(ws.areas().empty());
}

TEST(RegisterWindow, FiltersOrdersAndTitles) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  runRegister(screen, [&](Driver& d) {
    d.press("bObdaniste");
    EXPECT_EQ(column(d), (QStringList{"DAMAR", "ZORAN", "ĆIRA"}));
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE [ 3 ] ");
    EXPECT_EQ(d.currentRow("oBrowse"), 0);
    d.press("bIndexDatum");
    EXPECT_EQ(column(d), (QStringList{"ĆIRA", "DAMAR", "ZORAN"}));
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE [ 3 ] ");
    d.press("bZabaviste");
    EXPECT_EQ(column(d), (QStringList{"ŠANA"}));
    d.press("bIndexGrupa");
    d.press("bSve");
    EXPECT_EQ(column(d), (QStringList{"ANA", "MARA", "ĆIRA", "ZORAN", "DAMAR", "MARKO", "ŠANA"}));
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE [ 7 ] ");
    EXPECT_EQ(d.widget("oBrowse")->window()->windowTitle(), "REGISTAR KARTONA DECE [ 7 ] ");
    d.press("bIndexIme");
    EXPECT_EQ(column(d)[0], "ANA");
  });
}

// "Štampaj;REGISTAR" lists the children in view, in the register's order and under its filter,
// then the browse is redrawn from its first record.
TEST(RegisterWindow, RegisterListOfTheChildrenInView) {
  RegisterStore store(kKids);
  test::createStoreTables(store.folder(), {data::StoreTable::SISTEM});
  ScriptedScreen screen;
  runRegister(
      screen,
      [&](Driver& d) {
        d.press("bObdaniste");
        d.press("bIndexGrupa");
        d.pick("oBrowse", 2);
        d.press("bStampaj");
        EXPECT_EQ(d.currentRow("oBrowse"), 0);
        EXPECT_EQ(column(d), (QStringList{"ĆIRA", "ZORAN", "DAMAR"}));
        EXPECT_EQ(xbase::workspace().current(), xbase::workspace().area("KARTON"));
      },
      [](ScriptedScreen& s) {
        s.choose(screen::PrintChoice::View).choose(screen::PrintChoice::Close);
      });
  ASSERT_EQ(screen.kinds(), "window:dialog print-choice window:viewer print-choice");
  EXPECT_EQ(screen.callsOf("print-choice")[0].title, "STAMPA");
}

// " Grupe po vrsti usluge " answered "yes" leaves the register showing every child, under
// the filtered title.
TEST(RegisterWindow, TypesAndGroupsRemoveTheFilter) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  runRegister(
      screen,
      [&](Driver& d) {
        d.press("bZabaviste");
        EXPECT_EQ(d.rows("oBrowse"), 1);
        d.choose("mGrupe");
        EXPECT_EQ(d.rows("oBrowse"), 7);
        EXPECT_EQ(d.currentRow("oBrowse"), 0);
        EXPECT_FALSE(xbase::workspace().area("KARTON")->hasFilter());
        // The title line keeps the filtered text, as the register's own quirks do.
        EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE [ 1 ] ");
      },
      [](ScriptedScreen& s) { s.yes(); });
  EXPECT_EQ(screen.kinds(), "window:dialog question busy-on busy-off window:viewer");
}

// "Uredi;podatke" declined still reopens the tables: no filter, name order, the filtered titles
// kept.
TEST(RegisterWindow, IndexRepairKeepsTheFilteredTitle) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([](QDialog& dlg) {
    Driver d(&dlg);
    d.press("bJaslice");
    d.press("bIndexDatum");
    d.press("bUredi");
    EXPECT_EQ(column(d), (QStringList{"ANA", "DAMAR", "MARA", "MARKO", "ZORAN", "ŠANA", "ĆIRA"}));
    EXPECT_EQ(d.currentRow("oBrowse"), 0);
    EXPECT_EQ(dlg.windowTitle(), "REGISTAR KARTONA DECE [ 2 ] ");
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE [ 2 ] ");
    d.key(Key::Esc);
  });
  screen.no();
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog question");
}

// An error (not a busy table) while "Uredi;podatke" opens the tables again counts as a failed
// reopen: the error box, then the window closes with nothing left open.
TEST(RegisterWindow, ReopenErrorClosesTheWindow) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    faults::failOn(faults::Op::Open, "K_GRUPA", EIO);
    d.press("bUredi");
    faults::clear();
    EXPECT_FALSE(d.isOpen());
    if (d.isOpen()) d.key(Key::Esc);
  });
  screen.no();
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog question error");
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

TEST(RegisterWindow, TablesHeldElsewhere) {
  RegisterStore store(kKids);
  for (const auto& [file, notice] : {std::pair{"KARTON.DBF", "KARTON"}, {"FINANS.DBF", "RAČUN"}}) {
    LockHolder other({"open", store.file(file), "exclusive"});
    ScriptedScreen screen;
    REGISTAR_BROWSER();
    ASSERT_EQ(screen.kinds(), "table-busy");
    EXPECT_EQ(screen.calls()[0].text, notice);
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
}

// Adding through the window: the new card is current and shown, the title line counts it.
TEST(RegisterWindow, NewCard) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.press("bNovi");
    EXPECT_EQ(d.rows("oBrowse"), 8);
    EXPECT_EQ(d.cell("oBrowse", d.currentRow("oBrowse"), 0).trimmed(), "=== NOVI KARTON ===");
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE  ( 8 )");
    d.key(Key::Esc);
  });
  screen.yes().password(test::kPassword);
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog question password information");
}

// A deletion that cannot open the tables exclusively closes the window; nothing stays open.
TEST(RegisterWindow, DeletionRefusedClosesTheWindow) {
  RegisterStore store(kKids);
  xbase::Workspace& ws = xbase::workspace();
  ws.select(5);  // the caller's area
  LockHolder other({"open", store.file("DOSIJE.DBF"), "shared"});
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.press("bBrisi");
    EXPECT_FALSE(d.isOpen());
  });
  screen.yes().password(test::kPassword);
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog question password table-busy");
  EXPECT_TRUE(ws.areas().empty());
  EXPECT_EQ(ws.currentNumber(), 5);
}

TEST(RegisterWindow, DeletionThroughTheWindow) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.press("bObdaniste");
    d.pick("oBrowse", 1);
    d.press("bBrisi");
    EXPECT_TRUE(d.isOpen());
    // Every table is packed: the cards marked deleted before are gone too.
    EXPECT_EQ(column(d), (QStringList{"ANA", "MARA", "ŠANA", "ĆIRA"}));
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE  ( 4 )");
    d.key(Key::Esc);
  });
  screen.yes().password(test::kPassword);
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog question password busy-on busy-off information");
  EXPECT_EQ(screen.calls()[5].text, "OBRISAN JE KARTON;ZORAN");
}

// The buttons that need a child, pressed with none in view: each only says so in the message
// line.
void pressWithNoChild(Driver& d) {
  for (const char* name : {"bBrisi", "bUpis", "bBeleske", "bVaspitac"}) {
    d.hover("bNovi");
    d.press(name);
    EXPECT_EQ(d.message(), "Nije izabrano dete") << name;
  }
  EXPECT_TRUE(d.isOpen());
}

// An empty register: deleting, the card form, the notes card and the educators do nothing.
TEST(RegisterWindow, EmptyRegister) {
  RegisterStore store;
  ScriptedScreen screen;
  runRegister(screen, [](Driver& d) {
    EXPECT_EQ(d.text("oNaslov"), "REGISTAR KARTONA DECE  ( 0 )");
    EXPECT_EQ(d.rows("oBrowse"), 0);
    pressWithNoChild(d);
  });
  EXPECT_EQ(screen.kinds(), "window:dialog");
  EXPECT_EQ(test::rowsOf(store.folder(), "DOSIJE", {"SIFRA"}).size(), 0u);
}

// A card added while the filter hides every child is not in view either (its service type is
// blank): the list stays empty and deleting, the card form, the notes card and the educators do
// nothing.
TEST(RegisterWindow, NewCardHiddenByTheFilter) {
  RegisterStore store({{"ANA", "J", "01"}});
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.press("bObdaniste");
    d.press("bNovi");
    EXPECT_EQ(d.rows("oBrowse"), 0);
    EXPECT_TRUE(xbase::workspace().area("KARTON")->eof());
    pressWithNoChild(d);
    d.key(Key::Esc);
  });
  screen.yes().password(test::kPassword);
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog question password information");
  EXPECT_EQ(test::rowsOf(store.folder(), "KARTON", {"SIFRA"}).size(), 2u);
}

// The per-child buttons hand the current child to the card form and the account window; the
// register stands on the same child afterwards.
TEST(RegisterWindow, CardFormAndAccountOfTheCurrentChild) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.pick("oBrowse", 4);
    d.press("bUpis");
    d.press("bRacun");
    EXPECT_EQ(d.currentRow("oBrowse"), 4);
    d.key(Key::Esc);
  });
  QString cardTitle, accountHeading;
  screen.drive([&](QDialog& form) {
    cardTitle = form.windowTitle();
    form.reject();
  });
  screen.drive([&](QDialog& account) {
    accountHeading = account.windowTitle();
    account.reject();
  });
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog window:dialog window:dialog");
  EXPECT_EQ(screen.calls()[1].title, cardTitle);
  EXPECT_FALSE(cardTitle.isEmpty());
  EXPECT_FALSE(accountHeading.isEmpty());
}

// The register's theme is shared, not copied: once the row form has replaced of3, an account
// window opened again from the same register gets the replacement; a new register starts over.
TEST(RegisterWindow, ThemeSharedWithTheAccountWindow) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  std::vector<int> sizes;
  const auto account = [&](bool rowForm) {
    screen.drive([&, rowForm](Driver& d) {
      sizes.push_back(d.widget("poruka")->font().pointSize());
      if (rowForm) d.key(Key::Tab);
      d.key(Key::Esc);
    });
    if (rowForm) screen.drive([](QDialog& form) { Driver(&form).key(Key::Esc); });
  };
  for (int run = 0; run < 2; ++run) {
    screen.drive([](Driver& d) {
      d.press("bRacun");
      d.press("bRacun");
      d.key(Key::Esc);
    });
    account(true);
    account(false);
    REGISTAR_BROWSER();
  }
  EXPECT_TRUE(screen.scriptDone());
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[1], 11);
  EXPECT_NE(sizes[0], 11);
  EXPECT_EQ(sizes[2], sizes[0]);
  EXPECT_EQ(sizes[3], 11);
}

TEST(RegisterWindow, HelpOnF1) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([](QDialog& dlg) {
    Driver d(&dlg);
    d.pick("oBrowse", 3);
    d.key(Key::F1);
    EXPECT_EQ(d.currentRow("oBrowse"), 3);
    // The focus is back on the browse.
    ASSERT_TRUE(dlg.focusWidget());
    EXPECT_TRUE(d.widget("oBrowse")->isAncestorOf(dlg.focusWidget()));
    d.key(Key::Esc);
  });
  screen.drive([](QDialog& viewer) {
    EXPECT_TRUE(viewer.findChild<QPlainTextEdit*>("text")->toPlainText().contains("[Novi karton]"));
    viewer.reject();
  });
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog window:viewer");
  EXPECT_EQ(screen.calls()[1].title, "REGISTAR KARTONA DECE");
}

// The name search: the pick list lists the matches in stored order; the child taken there
// becomes current; Exit leaves the register where it was; a child hidden by the filter is
// "Greška u podacima".
TEST(RegisterWindow, ContractOfTheChildInViewThenTheBrowse) {
  RegisterStore store(kKids);
  test::createStoreTables(store.folder(), {data::StoreTable::SISTEM});
  {
    xbase::Workspace ws;
    ws.setFolder(store.folder());
    ws.use("SISTEM", xbase::OpenMode::Exclusive)->appendBlank();
    ws.closeAll();
  }
  const std::string bin = store.file("bin");
  sys::mkdir(bin);
  test::writeRecordingProgram(bin, "WRITE.EXE");
  test::ScopedPath path(bin + ":" + qgetenv("PATH").toStdString());
  ScriptedScreen screen;
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    d.pick("oBrowse", 5);  // ŠANA
    d.press("bUgovor");
    EXPECT_EQ(d.currentRow("oBrowse"), 5);
    ASSERT_TRUE(dlg.focusWidget());
    EXPECT_TRUE(d.widget("oBrowse")->isAncestorOf(dlg.focusWidget()));
    d.key(Key::Esc);
  });
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(), "window:dialog information");
  EXPECT_EQ(test::recordedArguments(bin, "WRITE.EXE"),
            std::vector<std::string>{store.file("UGOVOR.RTF")});
  const test::RtfDocument doc = test::readRtf(test::readBytes(store.file("UGOVOR.RTF")));
  ASSERT_EQ(doc.paragraphs.size(), 14u);
  EXPECT_TRUE(doc.paragraphs[8].text.startsWith("За Дете  ШАНА рођено"))
      << doc.paragraphs[8].text.toStdString();
}

TEST(RegisterWindow, NameSearch) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  screen.drive([&](Driver& d) {
    d.press("bIndexGrupa");
    d.press("bTrazi");
    EXPECT_EQ(column(d)[d.currentRow("oBrowse")], "MARKO");
    d.pick("oBrowse", 2);
    d.press("bTrazi");  // Exit in the pick list
    EXPECT_EQ(d.currentRow("oBrowse"), 2);
    d.press("bJaslice");
    d.press("bTrazi");  // ZORAN is not in view
    EXPECT_EQ(d.currentRow("oBrowse"), 0);
    d.key(Key::Esc);
  });
  screen.enter("  mar  ");
  screen.drive([](Driver& d) {
    EXPECT_EQ(d.text("oOpis"), "Deca čije ime sadrži reč = \"mar\"");
    EXPECT_EQ(d.text("oNaslov"), "POSEBNA SELEKCIJA ");
    EXPECT_EQ(column(d), (QStringList{"MARKO", "MARA", "DAMAR"}));  // stored order
    d.key(Key::F1);
    d.pick("oBrowse", 0);
    EXPECT_EQ(d.text("bUzmi"), "Uzmi\nEnter");
    d.press("bUzmi");
  });
  screen.enter("z");
  screen.drive([](Driver& d) {
    EXPECT_EQ(column(d), (QStringList{"ZORAN"}));
    d.press("bExit");
  });
  screen.enter("Z");
  screen.drive([](Driver& d) {
    d.key(Key::Enter);
  });
  REGISTAR_BROWSER();
  EXPECT_EQ(screen.kinds(),
            "window:dialog entry busy-on busy-off window:dialog help entry busy-on busy-off "
            "window:dialog "
            "entry busy-on busy-off window:dialog error");
  EXPECT_EQ(screen.calls()[4].title, "LISTA IMENA");
  EXPECT_EQ(screen.calls().back().text, "Greška u podacima");
}

// The pick list cannot open the card table: its notice, no window, the register stays.
TEST(RegisterWindow, PickListTableHeldElsewhere) {
  RegisterStore store(kKids);
  LockHolder other({"open", store.file("KARTON.DBF"), "exclusive"});
  ASSERT_TRUE(other.ready());
  ScriptedScreen screen;
  xbase::workspace().select(3);
  SELEKCIJA_SPISAK("mar", "DEONAZIVA", "KARTON.DBF");
  ASSERT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls()[0].text, "Filter Spiska artikala");
  EXPECT_EQ(xbase::workspace().currentNumber(), 3);
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

}  // namespace
}  // namespace kirav::registar
