// Every window of the program on a 1366x768 screen, the most common laptop screen (this test
// executable runs on an offscreen screen of that size): each opens within the room that the
// desktop's panels and the window's title bar leave, and no element-list window needs its
// scroll bar. A new window is one more row of a table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "accounts/account_window.h"
#include "accounts/row_form.h"
#include "admin/carried_removal.h"
#include "admin/institution_form.h"
#include "admin/purge_withdrawn.h"
#include "admin/register_wipe.h"
#include "admin/year_transfer.h"
#include "archiver/archive.h"
#include "app/main_window.h"
#include "charges/charges_help.h"
#include "charges/debtor_list.h"
#include "charges/types_groups_list.h"
#include "data/store_tables.h"
#include "documents/manual.h"
#include "platform/files/location.h"
#include "platform/maker/boxes.h"
#include "platform/maker/entries.h"
#include "platform/print/print_choice.h"
#include "platform/print/viewer.h"
#include "platform/screen/qt_screen.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/date.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"
#include "records/editor_window.h"
#include "register/name_search.h"
#include "register/register_window.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

using test::ScriptedScreen;
using toolkit::Driver;
using toolkit::Key;

// What a 1366x768 desktop leaves a window: its panels take about 68 pixels of the height, and
// the window's own title bar and frame about 30 more.
constexpr int kUsableWidth = 1366;
constexpr int kUsableHeight = 700;
constexpr int kTitleBarPx = 30;

// A business-year folder with two children (cards, account rows, notes rows), the program
// folder on it.
class Store {
 public:
  Store() {
    test::createStoreTables(dir_.path(), data::storeTables(), false);
    xbase::Workspace ws;
    ws.setFolder(dir_.path());
    xbase::WorkArea* k = ws.use("KARTON", xbase::OpenMode::Exclusive);
    xbase::WorkArea* f = ws.use("FINANS", xbase::OpenMode::Exclusive);
    xbase::WorkArea* d = ws.use("DOSIJE", xbase::OpenMode::Exclusive);
    const char* const names[] = {"PETROVIĆ ANA", "JOVANOVIĆ MARKO"};
    for (int i = 0; i < 2; ++i) {
      const std::string code = test::childCode(i + 1);
      test::appendCard(*k, {.code = code, .name = toCp1250(names[i]), .vrsta = "O", .grupa = "02"});
      test::appendAccountRows(*f, code);
      test::appendNotesRow(*d, code);
    }
    ws.closeAll();
    test::indexStoreTables(dir_.path(), data::storeTables());
    qputenv("KIRAV_HOME", QByteArray::fromStdString(dir_.path()));
    xbase::workspace().setFolder(dir_.path());
    files::setDataLocation(
        {QString::fromStdString(dir_.path()), QString::fromStdString(dir_.path())});
  }
  ~Store() { xbase::workspace().closeAll(); }

 private:
  test::TempDir dir_;
};

// Checks each window shown against the room; counts them.
struct Room {
  int windows = 0;

  void check(QDialog& dlg) {
    ++windows;
    SCOPED_TRACE(dlg.windowTitle().toStdString());
    dlg.show();
    const QSize least = dlg.minimumSizeHint().expandedTo(dlg.minimumSize());
    EXPECT_LE(least.width(), kUsableWidth);
    EXPECT_LE(least.height() + kTitleBarPx, kUsableHeight);
    // A maximised window is sized by the desktop; any other opens at its own size.
    if (!(dlg.windowState() & Qt::WindowMaximized)) {
      EXPECT_LE(dlg.width(), kUsableWidth);
      EXPECT_LE(dlg.height() + kTitleBarPx, kUsableHeight);
    }
    EXPECT_EQ(dlg.findChild<QScrollArea*>(QStringLiteral("canvas_scroll")), nullptr)
        << "needs its scroll bar";
  }
  // A driver that checks the window, runs `act` (which may open others) and closes the window
  // when it is still open.
  ScriptedScreen::Driver then(std::function<void(Driver&)> act = {}) {
    return [this, act](QDialog& dlg) {
      check(dlg);
      Driver d(&dlg);
      if (act) act(d);
      if (dlg.isVisible()) dlg.reject();
    };
  }
  // Through the register window: `button` opens the window of the row.
  void throughRegister(ScriptedScreen& s, const char* button) {
    s.drive(then([button](Driver& d) {
      d.press(QString::fromLatin1(button));
      d.key(Key::Esc);
    }));
  }
};

struct WindowCase {
  const char* name;
  int windows;  // checked on the way, the row's own included
  // Scripts the screen: the windows on the way, each checked.
  std::function<void(ScriptedScreen&, Room&)> script;
  // Opens the first window of the way.
  std::function<void()> open = registar::REGISTAR_BROWSER;
};

TEST(WindowSizes, EveryWindowFitsA1366x768Screen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768))
      << "runs under ctest, on the offscreen screen of screen-1366x768.json";
  const WindowCase cases[] = {
      {"main window", 1, [](ScriptedScreen& s, Room& room) { s.drive(room.then()); },
       app::MAIN_WINDOW_MENU},
      {"register window", 1, [](ScriptedScreen& s, Room& room) { s.drive(room.then()); }},
      {"register help", 2,
       [](ScriptedScreen& s, Room& room) {
         s.drive(room.then([](Driver& d) { d.key(Key::F1); }));
         s.drive(room.then());
       }},
      {"name pick list", 2,
       [](ScriptedScreen& s, Room& room) {
         room.throughRegister(s, "bTrazi");
         s.enter(QStringLiteral("A"));
         s.drive(room.then());
       }},
      {"child card form", 2,
       [](ScriptedScreen& s, Room& room) {
         room.throughRegister(s, "bUpis");
         s.drive(room.then());
       }},
      {"educator assignment", 2,
       [](ScriptedScreen& s, Room& room) {
         room.throughRegister(s, "bVaspitac");
         s.drive(room.then());
       }},
      {"notes editor", 2,
       [](ScriptedScreen& s, Room& room) {
         room.throughRegister(s, "bBeleske");
         s.drive(room.then());
       }},
      {"account window and row form", 3,
       [](ScriptedScreen& s, Room& room) {
         room.throughRegister(s, "bRacun");
         s.drive(room.then([](Driver& d) { d.key(Key::Tab); }));
         s.drive(room.then());
       }},
      {"account help", 1, [](ScriptedScreen& s, Room& room) { s.drive(room.then()); },
       accounts::HELP_ZA_UPIS_U_RACUN},
      {"statement viewer, print preview, printer and PDF dialogs", 5,
       [](ScriptedScreen& s, Room& room) {
         room.throughRegister(s, "bStampajRacun");
         s.choose(screen::PrintChoice::View);
         s.drive(room.then());
         s.choose(screen::PrintChoice::Print);
         s.drive(room.then([](Driver& d) {
           d.press("stampaj");
           d.press("pdf");
         }));
         s.drive(room.then());
         s.drive(room.then());
         s.cancel();
       }},
      {"manual", 1, [](ScriptedScreen& s, Room& room) { s.drive(room.then()); },
       documents::TEKST1},
      {"debtor list viewer", 1,
       [](ScriptedScreen& s, Room& room) {
         s.choose(screen::PrintChoice::View);
         s.drive(room.then());
         s.cancel();
       },
       [] { charges::LISTA_DUZNIKA(); }},
      {"institution data form", 1, [](ScriptedScreen& s, Room& room) { s.drive(room.then()); },
       [] {
         {
           xbase::Workspace ws;
           ws.setFolder(xbase::workspace().folder());
           ws.use("SISTEM", xbase::OpenMode::Exclusive)->appendBlank();
         }
         admin::FIRMA();
       }},
      {"types and groups viewer", 1, [](ScriptedScreen& s, Room& room) { s.drive(room.then()); },
       [] {
         xbase::Workspace ws;
         ws.setFolder(xbase::workspace().folder());
         xbase::WorkArea* karton = ws.use("KARTON", xbase::OpenMode::Shared);
         const QString text = charges::typesAndGroups(*karton);
         ws.closeAll();
         const std::string file = xbase::workspace().folder() + "/GRUPE.TXT";
         test::writeBytes(file, toCp1250(text));
         print::NO2(file, 32, 26);
       }},
      // A report line far wider than the screen: the viewer stays within it and scrolls.
      {"report of a 300-column line", 2,
       [](ScriptedScreen& s, Room& room) {
         for (int viewer = 0; viewer < 2; ++viewer)
           s.drive(room.then([](Driver& d) {
             auto* text = static_cast<QPlainTextEdit*>(d.widget(QStringLiteral("text")));
             EXPECT_GT(text->horizontalScrollBar()->maximum(), 0);
           }));
       },
       [] {
         const std::string file = xbase::workspace().folder() + "/SIROKO.TXT";
         test::writeBytes(file, "\r\n" + std::string(300, '=') + "\r\nkraj");
         print::NO2(file, 90);
         print::LISTAJ(file);
       }},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Store store;
    Room room;
    {
      ScriptedScreen s;
      c.script(s, room);
      c.open();
    }
    EXPECT_EQ(room.windows, c.windows);
  }
}

// The boxes of the Qt screen, the longest help texts among them.
TEST(WindowSizes, EveryBoxFitsA1366x768Screen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
  const struct {
    const char* name;
    std::function<void()> show;
  } cases[] = {
      {"name search help", registar::SELEKCIJA_UPUTSTVO},
      {"editor help", records::EDITOR1_HELP},
      {"row form help", accounts::HELP_ZA_UPIS_U_STAVKU},
      {"charge run help", charges::UPUTSTVO1},
      {"charge withdrawal help", charges::UPUTSTVO2},
      {"error", [] { C__GRESKA(QStringLiteral("NIJE SNIMLJENO;Tekst nije upisan u fajl")); }},
      {"question", [] { C__NEDA(QStringLiteral("Brisanje kartona;deteta?")); }},
      {"table busy", [] { S_NET(QStringLiteral("KARTON")); }},
      {"print choice", [] {
         QString mode;
         print::STAMPA_1(QStringLiteral("RACUN"), mode);
       }},
      {"business year entry", years::PROMENI_GODINU},
      {"withdrawn list question", [] { admin::SPISAK_ISPISANIH(); }},
      {"year transfer question", [] { admin::PRENOS_STANJA(); }},
      {"carried balances removal question", [] { admin::PRENOS_STANJA_OBRISI(); }},
      {"register wipe question", [] { admin::BRISANJE_REGISTRA(); }},
      {"year entry", [] { NUPIS0(2001, "9999", "PRENOS STANJA", "Prenos u godinu:"); }},
      {"month and fee entry",
       [] {
         EUPIS2(0, 0, QStringLiteral("ZADUŽENJE"),
                QStringLiteral("ZADUŽENJE\rMesec Zaduženja i Iznos Zaduženja"));
       }},
      {"date entry", [] { EC_UPIS_DATUMA1(Date(), "ZADUŽENJE", "Datum Zaduženja"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Room room;
    screen::QtScreen qt([&room](QDialog& dlg) {
      room.check(dlg);
      return int(QDialog::Rejected);
    });
    screen::install(&qt);
    c.show();
    screen::install(nullptr);
    EXPECT_EQ(room.windows, 1);
  }
}

// The tallest question of the year-end work: the purge of the withdrawn, asked after their list.
TEST(WindowSizes, ThePurgeQuestionFitsA1366x768Screen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
  Store store;
  {
    xbase::Workspace ws;
    ws.setFolder(xbase::workspace().folder());
    xbase::WorkArea* k = ws.use("KARTON", xbase::OpenMode::Exclusive);
    k->goTo(1);
    k->putDate("DAT_ISPIS", *Date::fromYmd(2026, 6, 30));
  }
  Room room;
  screen::QtScreen qt([&room](QDialog& dlg) {
    room.check(dlg);
    // Yes to the list, no printing of it, no to the purge.
    return int(room.windows == 1 ? QDialog::Accepted : QDialog::Rejected);
  });
  screen::install(&qt);
  admin::SPISAK_ISPISANIH();
  screen::install(nullptr);
  EXPECT_EQ(room.windows, 3);
}

// The archiver program's own window: the choice of the archive's name.
TEST(WindowSizes, TheArchiversWindowFitsA1366x768Screen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
  Store store;
  Room room;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &room] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    room.check(*dialog);
    dialog->reject();
  });
  timer->start(10);
  ScriptedScreen s;  // takes the closing box
  EXPECT_EQ(archiver::archiveAndReport(), 1);
  EXPECT_EQ(room.windows, 1);
}

}  // namespace
}  // namespace kirav
