// The dialog toolkit's element list without the browse, run through the screen seam and driven
// offscreen by element name: entries write their values and refuse what does not fit, buttons
// act, hidden buttons keep their place, the message line follows the element, hot keys, menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <cmath>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "platform/toolkit/dialog.h"
#include "platform/toolkit/driver.h"
#include "platform/toolkit/theme.h"
#include "platform/xbase/error.h"
#include "support/scripted_screen.h"

namespace kirav::toolkit {
namespace {

using test::ScriptedScreen;

// A small form with every element kind but the browse; the test reads its values after the
// window has closed.
struct Form {
  ElementList GetList;
  QString ime = QString("Marko").leftJustified(10);
  QString email = QString(20, ' ');
  int64_t iznos = 150;  // 1.50
  int64_t procenat = 100;
  Date datum;
  QString vrsta = QString("JASLICE").leftJustified(16);
  bool hidden = true;
  int saved = 0, helped = 0, changed = 0, menuRuns = 0;
  int64_t helpRead = -1;  // the amount the help found
  QString title = "NASLOV";

  Form() {
    WindowTheme theme;
    I2018(theme);
    GetList.label("oNaslov", {-0.6, 2}, "").textFrom([this] { return title; }).font(theme.of2);
    GetList.frame("oOkvir", {1, 1, 60, 8});
    GetList.entry("eIme", {0.5, 1}, bindText(ime, 10)).in("oOkvir").say("Ime").message("Ime deteta");
    GetList.entry("eEmail", {1.7, 1}, bindText(email, 20)).in("oOkvir").picture("@S8");
    GetList.entry("eIznos", {2.9, 1}, bindNumber(iznos, 6, 2)).in("oOkvir");
    GetList.entry("eDatum", {4.1, 1}, bindDate(datum)).in("oOkvir").message("Datum upisa");
    GetList.entry("eProcenat", {5.3, 1}, bindNumber(procenat, 3, 0)).in("oOkvir").picture("999")
        .readOnly();
    GetList.combo("cVrsta", {10, 2, 16, 1}, bindText(vrsta, 16),
                  {"JASLICE", "OBDANIŠTE", "ZABAVIŠTE"})
        .pickOnly()
        .onChange([this] {
          ++changed;
          DC_GETREFRESH(GetList);
        });
    GetList.separator("oLinija", {11.5, 0, 62, 0});
    GetList.messageLine("oPoruka", {12, 1, 60, 1.2}).colors(QColor(100, 30, 50));
    auto& bar = GetList.toolBar("oAlati", {13.5, 1, 60, 3}).font(theme.of3);
    bar.button("bSnimi", 12, "Snimi;podatke", [this] { ++saved; }).message("Snimanje").style(8192);
    bar.button("bSkriven", 12, "Dodaj", [this] { ++saved; }).key(Key::Insert)
        .hideWhen([this] { return hidden; });
    bar.gap("gRazmak", 12);
    bar.button("bHelp", 12, "Help", [this] {
         ++helped;
         helpRead = iznos;
         screen::current().box(screen::BoxKind::Help, "Pomoć za formu", "HELP");
       }).key(Key::F1).message("Help [F1]");
    bar.button("bExit", 12, "Exit", [this] { DC_READGUIEVENT(6, GetList); }).key(Key::Esc);
    GetList.hotKey(Key::F12, [] {});
    auto& menus = GetList.menuBar("oMenuBar");
    auto& m = menus.menu("oMenu_FIRMA", "~Poslovna godina");
    m.separator();
    m.item(" Oznake & firme", [this] { ++menuRuns; }, "iOznake").withMessage("Podaci o firmi");
    m.separator();
    m.item(" ~1. REGISTAR", [this] { menuRuns += 10; }, "iRegistar");
    menus.item("oMenu_KRAJ", "Exit", [this] { DC_READGUIEVENT(6, GetList); });
  }

  int run(ScriptedScreen& s, std::function<void(Driver&)> act) {
    s.drive(std::move(act));
    return DC_READGUI(GetList, DialogOptions{.title = "FORMA", .focus = "eIme"});
  }
};

TEST(ToolkitForm, EntriesWriteWhatFitsAndRefuseTheRest) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [](Driver& d) {
    EXPECT_EQ(d.text("eIme"), "Marko");
    EXPECT_EQ(d.fill("eIme", "Đorđe Šćekić"), "Đorđe Šćek");  // the field holds 10
    EXPECT_EQ(d.fill("eEmail", "neko@negde.rs"), "neko@negde.rs");
    EXPECT_EQ(d.fill("eIznos", "12.5"), "12.50");
    EXPECT_EQ(d.fill("eDatum", "15.09.2026"), "15.09.2026");
    // A Cyrillic letter from the keyboard layout is refused as it is typed, with the reason.
    d.focus("eIme");
    EXPECT_EQ(d.fill("eIme", "AЖB"), "AB");
    EXPECT_NE(d.message().indexOf("Ж"), -1);
    // A number the field cannot hold and a day that does not exist are refused on leaving.
    EXPECT_EQ(d.fill("eIznos", "1234.5"), "1234.5");
    d.press("bSnimi");  // refused entry: the action does not run
    d.fill("eIznos", "7");
    d.fill("eDatum", "31.02.2026");
    d.key(Key::Esc);
    d.fill("eDatum", "01.03.2026");
    d.key(Key::Esc);
  });
  EXPECT_EQ(f.ime, "AB        ");
  EXPECT_EQ(f.email, QString("neko@negde.rs").leftJustified(20));
  EXPECT_EQ(f.iznos, 700);
  EXPECT_EQ(f.datum, *Date::fromYmd(2026, 3, 1));
  EXPECT_EQ(f.saved, 0);
  // Each refusal on leaving (Enter, then the button or Esc that tried to act) is an error
  // box; the refused keystroke was not.
  QStringList errors;
  for (const auto& c : screen.callsOf("error")) errors << c.text;
  ASSERT_EQ(errors.size(), 4);
  EXPECT_EQ(errors[0], errors[1]);
  EXPECT_NE(errors[0].indexOf("999.99"), -1);
  EXPECT_EQ(errors[2], errors[3]);
  EXPECT_NE(errors[2].indexOf("31.02.2026"), -1);
}

TEST(ToolkitForm, ReadOnlyEntryTakesNoFocusAndEnterMovesOn) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [](Driver& d) {
    EXPECT_EQ(d.text("eProcenat"), "100");
    EXPECT_EQ(d.widget("eProcenat")->focusPolicy(), Qt::NoFocus);
    d.focus("eIznos");
    d.key(Key::Enter);
    QWidget* window = d.widget("eDatum")->window();
    EXPECT_EQ(window->focusWidget(), d.widget("eDatum"));
    d.key(Key::Enter);  // past the read-only entry to the combo
    EXPECT_EQ(window->focusWidget(), d.widget("cVrsta"));
    d.key(Key::Enter);  // the last element that takes the focus: it stays, nothing closes
    EXPECT_EQ(window->focusWidget(), d.widget("cVrsta"));
    EXPECT_TRUE(d.isOpen());
    d.press("bExit");
  });
}

// However a refused entry is left, there is one box, and then the focus and the caret are back
// in it with the typed text, so the user corrects it at once; an action clicked meanwhile does
// not run. The boxes take the focus, as the desktop's do.
TEST(ToolkitForm, ARefusedEntryHasTheFocusBackAfterOneBox) {
  const struct {
    const char* how;
    std::function<void(Driver&)> leave;
  } ways[] = {
      {"Enter", [](Driver& d) { d.key(Key::Enter); }},
      {"Tab", [](Driver& d) { d.key(Key::Tab); }},
      {"a click on another entry", [](Driver& d) { d.click("eIme"); }},
      {"a click on a button", [](Driver& d) { d.click("bSnimi"); }},
      {"Exit", [](Driver& d) { d.click("bExit"); }},
      {"the close box", [](Driver& d) { d.closeWindow(); }},
  };
  const struct {
    const char* entry;
    const char* typed;
    const char* corrected;
  } entries[] = {{"eIznos", "1234.5", "12.50"}, {"eDatum", "31.02.2026", "28.02.2026"}};
  for (const auto& way : ways) {
    for (const auto& e : entries) {
      SCOPED_TRACE(std::string(way.how) + " from " + e.entry);
      test::FocusTakingScreen screen;
      Form f;
      f.run(screen, [&](Driver& d) {
        auto& dlg = *static_cast<QDialog*>(d.widget(e.entry)->window());
        dlg.activateWindow();
        QCoreApplication::processEvents();  // as on a desktop: focus changes tell both sides
        ASSERT_EQ(QApplication::activeWindow(), &dlg);
        auto* edit = qobject_cast<QLineEdit*>(d.widget(e.entry));
        d.focus(e.entry);
        edit->selectAll();
        edit->del();
        d.type(e.typed);
        way.leave(d);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), e.typed);
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        EXPECT_EQ(screen.callsOf("error").size(), 1u);
        EXPECT_EQ(d.fill(e.entry, e.corrected), e.corrected);
        d.click("bExit");
      });
      EXPECT_EQ(screen.callsOf("error").size(), 1u);
      EXPECT_EQ(f.saved, 0);
      if (QString(e.entry) == "eIznos") EXPECT_EQ(f.iznos, 1250);
      else EXPECT_EQ(f.datum, *Date::fromYmd(2026, 2, 28));
    }
  }
}

// A box (F1's help), a menu or another window taking the focus in the middle of typing leaves
// the entry as the user had it: typing goes on at the caret, and what is written when the entry
// is left is what it then shows. The help reads what was typed so far.
TEST(ToolkitForm, TypingGoesOnWhereItStoppedAfterABoxAMenuOrAnotherWindow) {
  const struct {
    const char* how;
    std::function<void(Driver&, QWidget*)> interrupt;
  } ways[] = {
      {"F1's help", [](Driver& d, QWidget*) { d.key(Key::F1); }},
      {"a popup menu", [](Driver&, QWidget* window) { test::popupMenuAndBack(window); }},
      {"another window", [](Driver&, QWidget* window) { test::toAnotherWindowAndBack(window); }},
  };
  enum class Caret { All, Home, End };
  const struct {
    const char* entry;
    const char* start;  // filled in first, or none
    Caret caret;
    const char *before, *after, *shown;
  } entries[] = {
      {"eIznos", nullptr, Caret::All, "1", "50", "150.00"},
      {"eDatum", "12.05.2019", Caret::Home, "15", "06", "15.06.2019"},
      {"eIme", nullptr, Caret::End, "X", "Y", "MarkoXY"},
  };
  for (const auto& way : ways) {
    for (const auto& e : entries) {
      SCOPED_TRACE(std::string(way.how) + " in " + e.entry);
      test::FocusTakingScreen screen;
      Form f;
      f.run(screen, [&](Driver& d) {
        auto* edit = qobject_cast<QLineEdit*>(d.widget(e.entry));
        QWidget* window = edit->window();
        window->activateWindow();
        QCoreApplication::processEvents();
        if (e.start) d.fill(e.entry, e.start);
        d.focus(e.entry);
        if (e.caret == Caret::All) {
          edit->selectAll();
          edit->del();
        } else {
          edit->setCursorPosition(e.caret == Caret::Home ? 0 : int(edit->text().size()));
        }
        d.type(e.before);
        const QString text = edit->text();
        const int caret = edit->cursorPosition();
        way.interrupt(d, window);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), text);
        EXPECT_EQ(edit->cursorPosition(), caret);
        d.type(e.after);
        d.key(Key::Enter);
        EXPECT_EQ(edit->text(), e.shown);
        d.click("bExit");
      });
      EXPECT_TRUE(screen.callsOf("error").empty());
      const QString entry = e.entry;
      if (entry == "eIznos") {
        EXPECT_EQ(f.iznos, 15000);
        // The help was given what was typed before it.
        if (f.helped) {
          EXPECT_EQ(f.helpRead, 100);
        }
      } else if (entry == "eDatum") {
        EXPECT_EQ(f.datum, *Date::fromYmd(2019, 6, 15));
      } else {
        EXPECT_EQ(f.ime, QString("MarkoXY").leftJustified(10));
      }
    }
  }
}

// The wheel over a combo that does not have the focus changes nothing and takes no focus from
// the entry being typed in; on the combo that has the focus it turns it.
TEST(ToolkitForm, TheWheelTurnsOnlyTheComboThatHasTheFocus) {
  test::FocusTakingScreen screen;
  Form f;
  f.run(screen, [&](Driver& d) {
    auto* edit = qobject_cast<QLineEdit*>(d.widget("eDatum"));
    edit->window()->activateWindow();
    QCoreApplication::processEvents();
    d.focus("eDatum");
    d.type("31022026");  // a day that does not exist: refused when the entry is left
    QWidget* combo = d.widget("cVrsta");
    test::wheelOver(combo, -1);
    EXPECT_EQ(d.text("cVrsta"), "JASLICE");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text(), "31.02.2026");
    EXPECT_TRUE(screen.callsOf("error").empty());
    d.fill("eDatum", "01.03.2026");
    d.click("cVrsta");
    test::wheelOver(combo, -1);
    EXPECT_EQ(d.text("cVrsta"), "OBDANIŠTE");
    d.click("bExit");
  });
  EXPECT_EQ(f.vrsta.trimmed(), "OBDANIŠTE");
  EXPECT_EQ(f.changed, 1);
  EXPECT_EQ(f.datum, *Date::fromYmd(2026, 3, 1));
}

TEST(ToolkitForm, ButtonsHotKeysAndHiddenButtonsKeepTheirPlace) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [&f](Driver& d) {
    EXPECT_EQ(d.text("bSnimi"), "Snimi\npodatke");
    d.press("bSnimi");
    EXPECT_EQ(f.saved, 1);
    // The hidden button is not shown, yet its place stays empty and its key still acts.
    EXPECT_FALSE(d.shown("bSkriven"));
    EXPECT_EQ(d.widget("bHelp")->x(), 3 * 12 * kColumnPx);
    d.focus("eIme");
    d.key(Key::Insert);  // an entry keeps its editing keys
    EXPECT_EQ(f.saved, 1);
    d.focus("bSnimi");
    d.key(Key::Insert);
    EXPECT_EQ(f.saved, 2);
    f.hidden = false;
    DC_GETREFRESH(f.GetList);
    EXPECT_TRUE(d.shown("bSkriven"));
    EXPECT_EQ(d.widget("bHelp")->x(), 3 * 12 * kColumnPx);
    d.key(Key::F1);
    EXPECT_EQ(f.helped, 1);
    d.key(Key::F12);  // bound to nothing
    EXPECT_TRUE(d.isOpen());
    d.key(Key::Esc);
    EXPECT_FALSE(d.isOpen());
  });
  EXPECT_EQ(f.helped, 1);
}

TEST(ToolkitForm, MessageLineFollowsTheElementPointedAtOrFocused) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [](Driver& d) {
    d.hover("bSnimi");
    EXPECT_EQ(d.message(), "Snimanje");
    d.focus("eDatum");
    EXPECT_EQ(d.message(), "Datum upisa");
    d.hover("eIme_say");  // the caption carries its entry's message
    EXPECT_EQ(d.message(), "Ime deteta");
    emit d.action("iOznake")->hovered();
    EXPECT_EQ(d.message(), "Podaci o firmi");
    d.press("bExit");
  });
}

// A refusal is a two-line text (a box shows it so); the one-row message line shows both lines
// on one, never the ";" between them.
TEST(ToolkitForm, MessageLineShowsATwoLineRefusalOnOneLine) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [](Driver& d) {
    d.fill("eIme", "AЖB");  // refused as it is typed
    EXPECT_EQ(d.message(), "Znak \"Ж\" nije dozvoljen - Upišite tekst latinicom");
    EXPECT_EQ(d.widget("eIme")->toolTip(), "Znak \"Ж\" nije dozvoljen\nUpišite tekst latinicom");
    d.fill("eDatum", "31.02.2026");  // refused on leaving
    EXPECT_EQ(d.message(), "Neispravan datum: 31.02.2026 - Upišite dd.mm.gggg");
    d.fill("eDatum", "01.03.2026");
    d.press("bExit");
  });
  EXPECT_EQ(screen.callsOf("error").size(), 1u);
}

TEST(ToolkitForm, LabelsAndCombosRedisplayFromTheirData) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [&f](Driver& d) {
    EXPECT_EQ(d.text("oNaslov"), "NASLOV");
    EXPECT_GE(d.widget("oNaslov")->y(), 0);  // a row above 0 still stands inside the window
    f.GetList.get<Label>("oNaslov")->setText("DRUGI");  // set now...
    EXPECT_EQ(d.text("oNaslov"), "DRUGI");
    f.title = "TREĆI";
    f.ime = QString("Ana").leftJustified(10);
    EXPECT_EQ(d.text("cVrsta"), "JASLICE");
    d.pickLine("cVrsta", 1);  // ...and worked out again at the redisplay the choice makes
    EXPECT_EQ(f.changed, 1);
    EXPECT_EQ(d.text("oNaslov"), "TREĆI");
    EXPECT_EQ(d.text("eIme"), "Ana");
    d.press("bExit");
  });
  EXPECT_EQ(f.vrsta, QString("OBDANIŠTE").leftJustified(16));
}

TEST(ToolkitForm, MenusWithMnemonicsSeparatorsAndDirectEntries) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [&f](Driver& d) {
    auto* bar = qobject_cast<QMenuBar*>(d.widget("oMenuBar"));
    ASSERT_NE(bar, nullptr);
    const auto entries = bar->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "&Poslovna godina");
    EXPECT_EQ(entries[1]->text(), "Exit");
    auto* menu = qobject_cast<QMenu*>(d.widget("oMenu_FIRMA"));
    QStringList shown;
    for (QAction* a : menu->actions()) shown << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(shown, (QStringList{"-", " Oznake && firme", "-", " &1. REGISTAR"}));
    d.choose("iRegistar");
    d.choose("iOznake");
    EXPECT_EQ(f.menuRuns, 11);
    d.choose("oMenu_KRAJ");
    EXPECT_FALSE(d.isOpen());
  });
}

TEST(ToolkitForm, AnEntryLeftAsItWasWritesNothing) {
  ScriptedScreen screen;
  Form f;
  int puts = 0;
  Date empty;
  f.GetList.entry("ePrazan", {20, 1}, bindFunctions({FieldKind::Date, 8, 0},
                                                    [&] { return Value(empty); },
                                                    [&](const Value&) { ++puts; }));
  f.run(screen, [](Driver& d) {
    d.focus("ePrazan");
    d.key(Key::Enter);
    d.press("bSnimi");
    d.press("bExit");
  });
  EXPECT_EQ(puts, 0);
}

TEST(ToolkitForm, EntriesAreWrittenWhenTheWindowClosesAnyWay) {
  ScriptedScreen screen;
  Form f;
  QString shown;
  f.run(screen, [&shown](Driver& d) {
    d.focus("eIme");
    d.type("X");  // no Enter: the window's close box still stores it
    shown = d.text("eIme");
    d.closeWindow();
  });
  EXPECT_TRUE(shown.contains('X'));
  EXPECT_EQ(f.ime.trimmed(), shown);
}

TEST(ToolkitForm, ErrorsInActionsAreShownAndTheWindowGoesOn) {
  ScriptedScreen screen;
  ElementList GetList;
  auto& bar = GetList.toolBar("oAlati", {0, 0, 24, 3});
  bar.button("bKvar", 12, "Kvar", [] { throw Error("/data/KARTON.DBF", "read", 5, "I/O"); });
  bar.button("bExit", 12, "Exit", [&] { DC_READGUIEVENT(6, GetList); }).key(Key::Esc);
  screen.drive([](Driver& d) {
    d.press("bKvar");
    EXPECT_TRUE(d.isOpen());
    d.key(Key::Esc);
  });
  DC_READGUI(GetList, {.title = "KVAR"});
  const auto errors = screen.callsOf("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.indexOf("KARTON.DBF"), -1);
}

TEST(ToolkitForm, KeysWaitingWhenAChildWindowClosesAreDropped) {
  ScriptedScreen screen;
  Form f;
  f.run(screen, [&f](Driver& d) {
    QWidget* target = d.widget("bSnimi");
    d.focus("bSnimi");
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    dropPendingKeys();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.helped, 0);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.helped, 1);
    d.press("bExit");
  });
}

TEST(ToolkitForm, KeysOfAWindowOpenedFromAnotherActThereOnly) {
  ScriptedScreen screen;
  Form f;
  ElementList child;
  int childHelp = 0;
  child.hotKey(Key::F1, [&] { ++childHelp; });
  child.hotKey(Key::Esc, [&] { DC_READGUIEVENT(6, child); });
  child.label("oTekst", {0, 0}, "DETE");
  f.GetList.hotKey(Key::Tab, [&] {
    screen.drive([](Driver& d) {
      d.key(Key::F1);
      d.key(Key::Esc);
    });
    DC_READGUI(child, {.title = "DETE"});
  });
  f.run(screen, [&f](Driver& d) {
    d.key(Key::Tab);
    EXPECT_TRUE(d.isOpen());  // the child's Esc closed the child only
    EXPECT_EQ(f.helped, 0);   // and its F1 was its own
    d.key(Key::Esc);
  });
  EXPECT_EQ(childHelp, 1);
  EXPECT_EQ(screen.kinds(), "window:dialog window:dialog");
}

TEST(ToolkitForm, AWindowHigherThanTheScreenScrollsToEveryElement) {
  ScriptedScreen screen;
  ElementList list;
  std::vector<QString> values(40, QString(10, ' '));
  for (int i = 0; i < 40; ++i)
    list.entry(QString("e%1").arg(i), {1.2 * i, 2}, bindText(values[size_t(i)], 10));
  bool saved = false;
  auto& bar = list.toolBar("oAlati", {50, 0, 40, 3});
  bar.button("bOK", 20, "OK", [&] {
    saved = true;
    DC_READGUIEVENT(6, list);
  });
  screen.drive([](QDialog& dlg) {
    const QRect room = dlg.screen()->availableGeometry();
    EXPECT_LE(dlg.sizeHint().height(), room.height());
    Driver d(&dlg);
    // The last entry, far below the screen's height, is brought into view when focused.
    d.focus("e39");
    QWidget* last = d.widget("e39");
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    EXPECT_EQ(d.fill("e39", "Kraj"), "Kraj");
    d.press("bOK");
  });
  DC_READGUI(list, {.title = "DUGACKA"});
  EXPECT_TRUE(saved);
  EXPECT_EQ(values[39], QString("Kraj").leftJustified(10));
}

// The window starts at its topmost element, with no empty rows above it; a window with rows of
// its own height places them so, and a one-line element is never lower than its font needs.
TEST(ToolkitForm, RowsStartAtTheTopElementAndKeepTheirFontsLine) {
  const QFont big = fontFromDescription("14.Consolas Bold");
  const struct {
    double rowPx;
    int rowStepPx;  // from one entry row (1.2 rows apart) to the next
  } cases[] = {{0, qRound(1.2 * kRowPx)}, {15, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowPx);
    ScriptedScreen screen;
    ElementList list;
    QString a(10, ' '), b(10, ' ');
    list.label("oNaslov", {2, 2}, "NASLOV");
    list.label("oCap", {3.2, 2, 30, 0}, "1  Ime").font(big);
    list.entry("eA", {3.2, 33}, bindText(a, 10)).font(big);
    list.entry("eB", {4.4, 33}, bindText(b, 10)).font(big);
    screen.drive([&](QDialog& dlg) {
      Driver d(&dlg);
      const int top = d.widget("oNaslov")->y();
      EXPECT_EQ(top, 8);  // the window's margin only
      EXPECT_EQ(d.widget("eA")->y() - top, qRound(1.2 * (c.rowPx ? c.rowPx : kRowPx)));
      EXPECT_EQ(d.widget("eB")->y() - d.widget("eA")->y(), c.rowStepPx);
      for (const char* name : {"oCap", "eA"})
        EXPECT_GE(d.widget(name)->height(), lineHeight(big)) << name;
      dlg.reject();
    });
    DC_READGUI(list, {.title = "RED", .rowPx = c.rowPx});
  }
}

TEST(ToolkitForm, PaletteColoursReadableInThePairsTheFormsUse) {
  // Relative luminance and contrast ratio as the accessibility guidelines define them.
  const auto luminance = [](const QColor& c) {
    const auto lin = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const auto contrast = [&](const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  const QColor dialogFace = QApplication::palette().color(QPalette::Window);
  const QColor accent(100, 30, 50);
  const struct {
    QColor text, back;
    const char* where;
  } pairs[] = {
      {paletteColor(1), paletteColor(0), "form captions (1 on 0)"},
      {paletteColor(0), paletteColor(12), "OK button (0 on 12)"},
      {paletteColor(0), accent, "Help and Exit buttons (0 on the accent)"},
      {paletteColor(12), dialogFace, "form heading (12)"},
      {paletteColor(10), dialogFace, "service-type combo, account labels (10)"},
      {paletteColor(8), dialogFace, "account window educators line (8)"},
  };
  for (const auto& p : pairs) EXPECT_GE(contrast(p.text, p.back), 3.0) << p.where;
}

TEST(ToolkitForm, WindowPlacedAtTheTopRightOfItsReference) {
  EXPECT_EQ(GOREDESNOPOS({345, 354}, {1000, 600}, {100, 50}), QPoint(755, 50));
}

}  // namespace
}  // namespace kirav::toolkit
