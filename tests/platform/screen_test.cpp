// The screen seam: the scripted screen's script and record, and each Qt box shown offscreen
// through a runner that reads the live dialog and presses its buttons.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QWindow>
#include <functional>
#include <optional>

#include "platform/screen/entry.h"
#include "platform/print/viewer.h"
#include "platform/screen/qt_screen.h"
#include "platform/toolkit/dialog.h"
#include "platform/xbase/number.h"
#include "support/scripted_screen.h"

namespace kirav {
namespace {

using screen::BoxKind;
using screen::Entry;
using screen::EntryField;
using screen::FieldType;
using screen::PrintChoice;
using test::ScriptedScreen;

// A window for run(): a dialog with one button "exit" that rejects and one "take" that accepts.
class TwoButtonWindow : public screen::ModalWindow {
 public:
  // Recorded by the scripted screen as "window:dialog".
  QString kind() const override { return QStringLiteral("dialog"); }
  QString title() const override { return QStringLiteral("PROZOR"); }
  // A new dialog is built on each run and counted, so a test can tell that every run builds its
  // own.
  QDialog* build(QWidget* parent) override {
    auto* d = new QDialog(parent);
    d->setWindowTitle(title());
    auto* take = new QPushButton(QStringLiteral("Uzmi"), d);
    take->setObjectName(QStringLiteral("take"));
    QObject::connect(take, &QPushButton::clicked, d, &QDialog::accept);
    built++;
    return d;
  }
  int built = 0;
};

TEST(ScriptedScreen, AnswersInOrderAndRecordsEveryCall) {
  ScriptedScreen s;
  // Answers are queued in order; each prompting call below takes the next one, and a call of the
  // wrong kind does not take it.
  s.yes().no().enter(QStringLiteral("Petar")).password(QStringLiteral("tajna"))
      .choose(PrintChoice::Print).cancel();
  // Constructing the scripted screen made it the current screen.
  auto& scr = screen::current();
  EXPECT_EQ(&scr, &s);
  scr.box(BoxKind::Information, QStringLiteral("SNIMLJENO"), QStringLiteral("OK"));
  EXPECT_TRUE(scr.question(QStringLiteral("Brisanje;deteta?"), QStringLiteral("PITANJE")));
  EXPECT_FALSE(scr.question(QStringLiteral("Još jednom?"), QStringLiteral("PITANJE")));
  const Entry name{QStringLiteral("UPIS"), QStringLiteral("Ime"), {EntryField{}}};
  EXPECT_EQ(scr.entry(name), QStringList{QStringLiteral("Petar")});
  EXPECT_EQ(scr.password(QStringLiteral("Šifra"), QStringLiteral("NIVO 1")),
            QStringLiteral("tajna"));
  EXPECT_EQ(scr.printChoice(QStringLiteral("IZVEŠTAJ")), PrintChoice::Print);
  // The queued cancel makes this second entry return no values.
  EXPECT_EQ(scr.entry(name), std::nullopt);
  // Calls that prompt for nothing take no queued answer but are still recorded.
  scr.busyOn(QStringLiteral("INDEKSIRANJE"));
  scr.progressOpen(3);
  scr.progressStep(QStringLiteral("3|1"));
  scr.progressClose();
  scr.busyOff(QStringLiteral("GOTOVO"));
  scr.beep(500);
  scr.box(BoxKind::TableBusy, QStringLiteral("KARTON"), {});
  // kinds lists the kind of every recorded call, in order, separated by single blanks.
  EXPECT_EQ(s.kinds(),
            "information question question entry password print-choice entry busy-on "
            "progress-open progress-step progress-close busy-off beep table-busy");
  EXPECT_EQ(s.calls()[1].text, QStringLiteral("Brisanje;deteta?"));
  EXPECT_EQ(s.calls()[4].title, QStringLiteral("NIVO 1"));
  EXPECT_EQ(s.calls()[4].text, QStringLiteral("Šifra"));  // the prompt, never the answer
  // The progress total is recorded as text.
  EXPECT_EQ(s.callsOf(QStringLiteral("progress-open"))[0].text, QStringLiteral("3"));
  // Every queued answer was taken.
  EXPECT_TRUE(s.scriptDone());
}

TEST(ScriptedScreen, EntryRefusesWhatTheFieldCannotHoldAndTakesTheNextAnswer) {
  ScriptedScreen s;
  // A month field with picture 99, and an amount field with grouping and two decimals.
  const Entry e{QStringLiteral("ZADUŽENJE"), QStringLiteral("Mesec;Iznos"),
                {EntryField{FieldType::Number, {}, QStringLiteral("0"), 0, QStringLiteral("99")},
                 EntryField{FieldType::Number, {}, QStringLiteral("0"), 0,
                            QStringLiteral("999,999,999,999.99")}}};
  // The first answer is refused because 123 exceeds 99, the second because 1.234 has three
  // decimals where two are allowed. The third passes after trimming, with its grouping comma
  // dropped: " 5" becomes "5" and "4,500.50 " becomes "4500.50".
  s.enter({QStringLiteral("123"), QStringLiteral("1")})
      .enter({QStringLiteral("5"), QStringLiteral("1.234")})
      .enter({QStringLiteral(" 5"), QStringLiteral("4,500.50 ")});
  EXPECT_EQ(screen::current().entry(e), (QStringList{QStringLiteral("5"), QStringLiteral("4500.50")}));
  // Each refused answer is recorded as a refusal under the entry's title, and the entry keeps
  // taking answers until one passes.
  EXPECT_EQ(s.kinds(), "entry refused refused");
  EXPECT_EQ(s.calls()[1].title, QStringLiteral("ZADUŽENJE"));
}

TEST(ScriptedScreen, WindowsGoToTheDriverOrCloseAsCancelled) {
  ScriptedScreen s;
  TwoButtonWindow w;
  // No driver is queued yet, so the window is closed as cancelled.
  EXPECT_EQ(screen::current().run(w), QDialog::Rejected);
  s.drive([](QDialog& d) {
    EXPECT_TRUE(d.isVisible());
    d.findChild<QPushButton*>(QStringLiteral("take"))->click();
  });
  EXPECT_EQ(screen::current().run(w), QDialog::Accepted);
  // Each run built its own dialog.
  EXPECT_EQ(w.built, 2);
  EXPECT_EQ(s.kinds(), "window:dialog window:dialog");
  EXPECT_EQ(s.calls()[0].title, QStringLiteral("PROZOR"));
}

TEST(ScriptedScreen, UnexpectedCallsFailTheTestAndAnswerNoOrCancel) {
  bool answer = true;
  std::optional<QString> typed = QStringLiteral("x");
  // EXPECT_NONFATAL_FAILURE requires the block to report a nonfatal failure containing the given
  // text. The unexpected question is still answered, with no.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedScreen s;
        answer = screen::current().question(QStringLiteral("Brisanje?"), QStringLiteral("?"));
      },
      "unexpected question");
  EXPECT_FALSE(answer);
  // A password prompt while a yes is queued is unexpected and answers with nothing, leaving the
  // yes queued for the next question.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedScreen s;
        s.yes();
        typed = screen::current().password(QStringLiteral("Šifra"), {});
        EXPECT_TRUE(screen::current().question({}, {}));  // the yes still waits
      },
      "unexpected password prompt");
  EXPECT_EQ(typed, std::nullopt);
  // A scripted screen destroyed with an answer still queued reports it.
  EXPECT_NONFATAL_FAILURE({ ScriptedScreen s; s.no(); }, "left unused");
}

// Scripted screens nest: the inner one is current while it lives, and the outer one is current
// again after.
TEST(ScriptedScreen, InstallsItselfAndPutsThePreviousScreenBack) {
  ScriptedScreen outer;
  {
    ScriptedScreen inner;
    EXPECT_EQ(&screen::current(), &inner);
  }
  EXPECT_EQ(&screen::current(), &outer);
}

TEST(EntryCheck, FieldRules) {
  // A text field of 5 characters, a two-digit number, an amount with two decimals, and a date.
  const EntryField text{FieldType::Text, {}, {}, 5, {}};
  const EntryField month{FieldType::Number, {}, {}, 0, QStringLiteral("99")};
  const EntryField money{FieldType::Number, {}, {}, 0, QStringLiteral("999,999,999,999.99")};
  const EntryField date{FieldType::Date, {}, {}, 0, {}};
  const struct {
    const EntryField* field;
    const char* typed;
    bool ok;
    const char* value;
  } cases[] = {
      {&text, "Đorđe", true, "Đorđe"},
      {&text, "C\xcc\x8c" "ika", true, "Čika"},  // C + combining caron: NFC makes it one letter
      {&text, "Петар", false, ""},                // Cyrillic from the keyboard layout
      {&text, "a\tb", false, ""},
      {&text, "šestoslovno", false, ""},
      {&text, "€‰", true, "€‰"},
      {&month, "12", true, "12"},
      {&month, "100", false, ""},
      {&month, "1.5", false, ""},
      {&month, "x", false, ""},
      {&month, "", true, ""},
      {&money, "999999999999.99", true, "999999999999.99"},
      {&money, "1.10", true, "1.10"},
      {&money, "1.101", false, ""},
      {&money, "9999999999999", false, ""},
      {&date, "29.02.2024", true, "29.02.2024"},
      {&date, "29.02.2023", false, ""},
      {&date, "  .  .    ", true, "  .  .    "},
      {&date, "", true, "  .  .    "},
  };
  for (const auto& c : cases) {
    const auto check = screen::checkEntryField(*c.field, QString::fromUtf8(c.typed));
    EXPECT_EQ(check.ok(), c.ok) << c.typed << ": " << check.error.toStdString();
    if (c.ok) {
      EXPECT_EQ(check.value, QString::fromUtf8(c.value)) << c.typed;
    }
  }
}

// A typed comma is read as the decimal comma or as the grouping the program shows, or refused
// with the entry's message; never silently scaled. A field without decimals takes no comma; in
// a field of three decimals a lone comma before three digits could be either and is refused.
TEST(EntryCheck, CommasAreDecimalsOrGroupingOrRefused) {
  const EntryField money{FieldType::Number, {}, {}, 0, QStringLiteral("999,999,999,999.99")};
  const EntryField litres{FieldType::Number, {}, {}, 0, QStringLiteral("999,999.999")};
  const EntryField month{FieldType::Number, {}, {}, 0, QStringLiteral("99")};
  const EntryField year{FieldType::Number, {}, {}, 0, QStringLiteral("9999")};
  const EntryField percent{FieldType::Number, {}, {}, 0, QStringLiteral("999")};
  // Marks the cases that must be refused.
  constexpr int64_t kRefused = -1;
  const struct {
    const EntryField* field;
    const char* typed;
    int64_t value;  // in units of the field's decimals
  } cases[] = {
      {&money, "500,50", 50050},
      {&money, "500,5", 50050},
      {&money, "1500,00", 150000},
      {&money, " -690,50 ", -69050},
      {&money, "1,500.00", 150000},
      {&money, "1,500", 150000},
      {&money, "1,234,567.5", 123456750},
      {&money, "1.500,50", kRefused},
      {&money, "1,50,0", kRefused},
      {&money, "5,0,0", kRefused},
      {&money, "1,5000", kRefused},
      {&money, ",50", kRefused},
      {&money, "-,50", kRefused},
      {&money, "0,500", kRefused},
      {&money, "1234,567", kRefused},
      {&money, "1,500,", kRefused},
      {&month, "1,2", kRefused},
      {&month, "12,0", kRefused},
      {&year, "2,026", kRefused},
      {&percent, "60,5", kRefused},
      {&money, "1,125", 112500},
      {&litres, "1,125", kRefused},
      {&litres, " 12,125 ", kRefused},
      {&litres, "1,12", 1120},
      {&litres, "1,125.5", 1125500},
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    const auto check = screen::checkEntryField(*c.field, typed);
    const int decimals = screen::pictureDecimals(c.field->picture);
    // A refused entry keeps the trimmed text as its value, and the error names that text after
    // "Neispravan broj: ".
    if (c.value == kRefused) {
      EXPECT_EQ(check.error, QStringLiteral("Neispravan broj: ") + typed.trimmed()) << c.typed;
      EXPECT_EQ(check.value, typed.trimmed()) << c.typed;
    } else {
      ASSERT_TRUE(check.ok()) << c.typed << ": " << check.error.toStdString();
      // parseNumber scales by the picture's decimals, so "1500.00" with two decimals gives 150000.
      EXPECT_EQ(parseNumber(check.value.toStdString(), decimals), c.value) << c.typed;
    }
  }
}

// A number entry starts with a text it takes back as the same value: a field without decimals
// shows no grouping commas, even where its picture has them.
TEST(EntryCheck, ANumberEntryTakesBackWhatItShows) {
  const struct {
    int64_t value;
    const char* picture;
    const char* shown;
  } cases[] = {
      {1500, "999,999,999,999", "1500"},
      {-1234567, "999,999,999,999", "-1234567"},
      {2001, "9999", "2001"},
      {150000, "999,999,999,999.99", "1,500.00"},
      {1125500, "999,999.999", "1,125.500"},
  };
  for (const auto& c : cases) {
    const QString picture = QString::fromUtf8(c.picture);
    // The value is in units of the picture's decimals: 150000 with two decimals is "1,500.00" and
    // 1125500 with three is "1,125.500". Without decimals no grouping is shown, so 1500 gives
    // "1500" even under 999,999,999,999.
    const QString shown = screen::entryNumberText(c.value, picture);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.picture;
    // The shown text, used both as the default and as the typed answer, must check back to the
    // same value.
    const auto check =
        screen::checkEntryField(EntryField{FieldType::Number, {}, shown, 0, picture}, shown);
    ASSERT_TRUE(check.ok()) << c.shown << ": " << check.error.toStdString();
    EXPECT_EQ(parseNumber(check.value.toStdString(), screen::pictureDecimals(picture)), c.value)
        << c.picture;
  }
}

// --- The Qt screen, offscreen ---

// Reads the live dialog the Qt screen runs and presses one of its buttons.
struct Seen {
  QString title;
  QString text;
  QStringList buttons;
};

// Returns a QtScreen runner that shows the dialog, records its title, the text of a QLabel or
// QPlainTextEdit named "text" and the sorted object names of its push buttons, runs before, then
// clicks the named button. A missing button records a failure and rejects the dialog, so the call
// under test still returns.
screen::QtScreen::Runner pressing(const QString& button, Seen* seen,
                                  std::function<void(QDialog&)> before = {}) {
  return [=](QDialog& d) {
    d.show();
    seen->title = d.windowTitle();
    if (auto* l = d.findChild<QLabel*>(QStringLiteral("text"))) seen->text = l->text();
    if (auto* t = d.findChild<QPlainTextEdit*>(QStringLiteral("text")))
      seen->text = t->toPlainText();
    seen->buttons.clear();
    for (auto* b : d.findChildren<QPushButton*>()) seen->buttons << b->objectName();
    // Sorted, so the comparison does not depend on the order the buttons were made in.
    seen->buttons.sort();
    if (before) before(d);
    auto* b = d.findChild<QPushButton*>(button);
    if (!b) {
      ADD_FAILURE() << "no button " << button.toStdString();
      d.reject();
    } else {
      b->click();
    }
    // The result was set by the accept or reject that the click triggered.
    return d.result();
  };
}

TEST(QtScreen, BoxesShowTitleLinesAndButtons) {
  const struct {
    BoxKind kind;
    const char* text;
    const char* shown;
  } cases[] = {
      {BoxKind::Information, "OTVORENI PODACI;O FIRMI", "OTVORENI PODACI\nO FIRMI"},
      {BoxKind::Error, "NIJE SNIMLJENO", "NIJE SNIMLJENO"},
      {BoxKind::Help, "  VASPITAČI;;red\r\ndva", "  VASPITAČI\n\nred\ndva"},
      {BoxKind::Plain, "a;b\rc\r", "a;b\nc\n"},
      {BoxKind::PlainStop, "a;b\rc", "a;b\nc"},
      {BoxKind::TableBusy, "RAČUN",
       "Tabela je zauzeta\nRAČUN\nDrugi korisnik ili prozor radi sa njom.\nPokušajte ponovo kasnije."},
  };
  for (const auto& c : cases) {
    Seen seen;
    screen::QtScreen qt(pressing(QStringLiteral("ok"), &seen));
    qt.box(c.kind, QString::fromUtf8(c.text), QStringLiteral("STOP"));
    EXPECT_EQ(seen.title, QStringLiteral("STOP"));
    EXPECT_EQ(seen.text, QString::fromUtf8(c.shown));
    // Every kind shows the third argument as its title and has only an "ok" button.
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("ok")});
  }
}

// Each kind of box shows its desktop icon, named for screen readers; the help text shows none.
TEST(QtScreen, BoxesShowTheirKindsIcon) {
  const struct {
    std::function<void(screen::QtScreen&)> show;
    const char* what;
    std::optional<QStyle::StandardPixmap> icon;
    const char* name;
  } cases[] = {
      {[](auto& qt) { qt.box(BoxKind::Error, "NIJE SNIMLJENO", "STOP"); }, "error",
       QStyle::SP_MessageBoxCritical, "Greška"},
      {[](auto& qt) { qt.box(BoxKind::PlainStop, "nedostaju fajlovi:", "ADS SERVER"); },
       "start-up stop", QStyle::SP_MessageBoxCritical, "Greška"},
      {[](auto& qt) { qt.box(BoxKind::TableBusy, "KARTON", "ZAUZETO"); }, "table busy",
       QStyle::SP_MessageBoxWarning, "Upozorenje"},
      {[](auto& qt) { qt.box(BoxKind::Information, "SNIMLJENO", "OK"); }, "information",
       QStyle::SP_MessageBoxInformation, "Obaveštenje"},
      {[](auto& qt) { qt.question("Brisanje?", "PITANJE"); }, "question",
       QStyle::SP_MessageBoxQuestion, "Pitanje"},
      {[](auto& qt) { qt.box(BoxKind::Plain, "Naziv fajla mora biti zadat", "EDITOR"); },
       "plain notice", QStyle::SP_MessageBoxInformation, "Obaveštenje"},
      {[](auto& qt) { qt.box(BoxKind::Help, "UPUTSTVO", "POMOĆ"); }, "help", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLabel* icon = nullptr;
    QImage shown, expected;
    // The runner never shows the dialog. It compares the accessible name of the QLabel named
    // "icon", and its pixels, with the style's standard icon at message-box size, then rejects.
    screen::QtScreen qt([&](QDialog& d) {
      icon = d.findChild<QLabel*>(QStringLiteral("icon"));
      if (icon && c.icon) {
        EXPECT_EQ(icon->accessibleName(), QString::fromUtf8(c.name));
        const int size = d.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        shown = icon->pixmap().toImage();
        expected = d.style()->standardIcon(*c.icon).pixmap(size, size).toImage();
      }
      return int(QDialog::Rejected);
    });
    c.show(qt);
    // Only the help box lacks the icon label.
    EXPECT_EQ(icon != nullptr, c.icon.has_value());
    // An expected icon must not be a null image, which would otherwise match a null expected
    // image.
    EXPECT_FALSE(shown.isNull() && c.icon.has_value());
    EXPECT_EQ(shown, expected);
  }
}

// A run over a million rows steps the bar a million times: the steps must not each paint
// (that took about 170 microseconds a step on an X display), yet the last one is shown.
TEST(QtScreen, ProgressPaintsAFewFramesNotEveryStep) {
  screen::QtScreen qt;
  const int total = 1000000;
  qt.progressOpen(total);
  QProgressBar* bar = nullptr;
  // The progress window is found among the top-level widgets by its object name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("progress")) bar = w->findChild<QProgressBar*>(QStringLiteral("bar"));
  ASSERT_NE(bar, nullptr);
  QElapsedTimer t;
  t.start();
  // A million steps, each giving the total 1000000. Five seconds allows about 5 microseconds a
  // step, where painting every step at 170 microseconds would take about 170 seconds.
  for (int i = 1; i <= total; ++i) qt.progressStep(QStringLiteral("1000000|x"));
  EXPECT_LT(t.elapsed(), 5000);
  // The bar still reaches the total, so the last step is applied even if the steps before it are
  // not painted.
  EXPECT_EQ(bar->value(), total);
  qt.progressClose();
}

TEST(QtScreen, QuestionAndPrintChoiceAnswerByButton) {
  Seen seen;
  EXPECT_TRUE(screen::QtScreen(pressing(QStringLiteral("yes"), &seen))
                  .question(QStringLiteral("Exit - Izlaz iz programa;"), QStringLiteral("Exit")));
  // A trailing ';' becomes a trailing line break.
  EXPECT_EQ(seen.text, QStringLiteral("Exit - Izlaz iz programa\n"));
  EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("no"), QStringLiteral("yes")}));
  EXPECT_FALSE(screen::QtScreen(pressing(QStringLiteral("no"), &seen))
                   .question(QStringLiteral("?"), QStringLiteral("Exit")));
  // Each print-choice button maps to its choice; the box always has three buttons and shows the
  // given text as its title.
  for (auto [name, choice] : {std::pair{"view", PrintChoice::View},
                              std::pair{"print", PrintChoice::Print},
                              std::pair{"close", PrintChoice::Close}}) {
    EXPECT_EQ(screen::QtScreen(pressing(QString::fromUtf8(name), &seen))
                  .printChoice(QStringLiteral("LISTA DUŽNIKA")),
              choice);
    EXPECT_EQ(seen.title, QStringLiteral("LISTA DUŽNIKA"));
    EXPECT_EQ(seen.buttons.size(), 3);
  }
}

TEST(QtScreen, EntryKeepsTheBoxOpenUntilEveryFieldIsAccepted) {
  const Entry e{QStringLiteral("OBDANIŠTE"), QStringLiteral("Obriši Zaduženje za mesec:"),
                {EntryField{FieldType::Number, {}, QStringLiteral("0"), 0, QStringLiteral("99")}}};
  int rounds = 0;
  QString refusal;
  // The first ok, with 130 over the picture 99, keeps the dialog visible and puts a refusal in the
  // "message" label; the second, with 7, closes it.
  screen::QtScreen qt([&](QDialog& d) {
    d.show();
    auto* field = d.findChild<QLineEdit*>(QStringLiteral("field0"));
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("ok"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("prompt"))->text(), e.prompt);
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    field->setText(QStringLiteral("130"));
    ok->click();
    rounds++;
    EXPECT_TRUE(d.isVisible());
    refusal = d.findChild<QLabel*>(QStringLiteral("message"))->text();
    field->setText(QStringLiteral("7"));
    ok->click();
    EXPECT_FALSE(d.isVisible());
    return d.result();
  });
  EXPECT_EQ(qt.entry(e), QStringList{QStringLiteral("7")});
  EXPECT_EQ(rounds, 1);
  EXPECT_FALSE(refusal.isEmpty());
  Seen seen;
  // Cancel gives no values.
  EXPECT_EQ(screen::QtScreen(pressing(QStringLiteral("cancel"), &seen)).entry(e), std::nullopt);
}

TEST(QtScreen, PasswordIsMasked) {
  Seen seen;
  screen::QtScreen qt(pressing(QStringLiteral("ok"), &seen, [](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("password"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setText(QStringLiteral("lozinka"));
  }));
  EXPECT_EQ(qt.password(QStringLiteral("Šifra nivoa 1"), QStringLiteral("ŠIFRA")),
            QStringLiteral("lozinka"));
  EXPECT_EQ(seen.title, QStringLiteral("ŠIFRA"));
}

TEST(QtScreen, RunsCustomWindowsAndBusyAndProgressDoNotBlock) {
  TwoButtonWindow w;
  Seen seen;
  EXPECT_EQ(screen::QtScreen(pressing(QStringLiteral("take"), &seen)).run(w), QDialog::Accepted);
  EXPECT_EQ(seen.title, QStringLiteral("PROZOR"));
  screen::QtScreen qt(pressing(QStringLiteral("ok"), &seen));
  // Finds a visible top-level widget by object name; returns nullptr once that widget is hidden or
  // gone.
  const auto topLevel = [](const char* name) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
  };
  qt.busyOn(QStringLiteral("INDEKSIRANJE"));
  ASSERT_NE(topLevel("busy"), nullptr);
  // No window is active: the indicator stands in the middle of the screen, not in a corner.
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  // The indicator's centre must lie within 20 pixels, measured as a Manhattan distance, of the
  // centre of the screen's available area.
  EXPECT_LE((topLevel("busy")->geometry().center() - middle).manhattanLength(), 20);
  EXPECT_EQ(topLevel("busy")->findChild<QLabel*>(QStringLiteral("caption"))->text(),
            QStringLiteral("INDEKSIRANJE"));
  qt.box(BoxKind::Information, QStringLiteral("x"), QStringLiteral("OK"));  // over the indicator
  // The modal box leaves the busy indicator open.
  EXPECT_NE(topLevel("busy"), nullptr);
  qt.progressOpen(2);
  qt.progressStep(QStringLiteral("2|1"));
  qt.progressStep(QStringLiteral("2|2"));
  qt.progressStep(QStringLiteral("2|3"));  // more steps than the total stay at the end
  EXPECT_LE((topLevel("progress")->geometry().center() - middle).manhattanLength(), 20);
  auto* bar = topLevel("progress")->findChild<QProgressBar*>(QStringLiteral("bar"));
  // The bar is capped at its maximum of 2.
  EXPECT_EQ(bar->value(), 2);
  EXPECT_EQ(bar->maximum(), 2);
  qt.progressClose();
  // Closing the progress window hides it.
  EXPECT_EQ(topLevel("progress"), nullptr);
  qt.busyOff(QStringLiteral("GOTOVO"));
  EXPECT_EQ(topLevel("busy"), nullptr);
  qt.busyOff({});  // one off too many changes nothing
  qt.beep(300);
}

// The busy indicator and the progress window are on screen and painted, over the program's
// window, when the call returns: the work that follows keeps the event loop from showing them.
TEST(QtScreen, BusyAndProgressAreShownOverTheProgramWindowBeforeTheWorkStarts) {
  QWidget program;
  program.setGeometry(400, 300, 640, 480);
  program.show();
  // The program's window is made active first; the ASSERT stops the test if the platform did not
  // do so.
  program.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &program);
  screen::QtScreen qt;
  // Each window must already be exposed when its call returns, without the test processing events,
  // and its centre must lie inside the program window's frame.
  const auto check = [&](const char* name) {
    SCOPED_TRACE(name);
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) shown = w;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->windowHandle()->isExposed());
    EXPECT_TRUE(program.frameGeometry().contains(shown->frameGeometry().center()))
        << shown->frameGeometry().center().x() << "," << shown->frameGeometry().center().y();
  };
  qt.busyOn(QStringLiteral("INDEKSIRANJE"));
  check("busy");
  qt.busyOff({});
  // The offscreen platform activates every window it shows: the program's window again.
  program.activateWindow();
  QCoreApplication::processEvents();
  qt.progressOpen(3);
  check("progress");
  qt.progressClose();
}

// A box with a short text is still wide enough to show its whole title.
TEST(QtScreen, ShortBoxesAreWideEnoughForTheirTitle) {
  // A long title over a one-letter text, so the text alone would make a narrow box.
  const QString title = QStringLiteral("ADS SERVER: Nedostaju programi za rad ");
  int width = 0, titleWidth = 0;
  screen::QtScreen qt([&](QDialog& d) {
    // Lays the dialog out at its natural size before the width is read.
    d.adjustSize();
    width = d.width();
    titleWidth = QFontMetrics(d.font()).horizontalAdvance(title);
    return int(QDialog::Accepted);
  });
  for (BoxKind kind : {BoxKind::Plain, BoxKind::Information, BoxKind::Error}) {
    qt.box(kind, QStringLiteral("x"), title);
    // For each of the three kinds, the box is more than 80 pixels wider than the title text.
    EXPECT_GT(width, titleWidth + 80);
  }
}

}  // namespace
}  // namespace kirav

namespace kirav {
namespace {

// A title made from a text with line breaks shows each break as one blank, in every kind of
// window: boxes, element-list windows (also when retitled), viewers.
TEST(WindowTitles, LineBreaksShowAsOneBlank) {
  // CR LF, a lone CR and a lone LF each count as one break and become one blank, so the trailing
  // CR LF CR LF leaves two blanks. The two blanks after the colon are kept.
  const QString text = QStringLiteral("DOSIJE:  ANA\r\nDatum\rUpisa\nkraj\r\n\r\n");
  const QString shown = QStringLiteral("DOSIJE:  ANA Datum Upisa kraj  ");
  EXPECT_EQ(screen::titleLine(text), shown);
  EXPECT_EQ(screen::titleLine(QStringLiteral("RAČUN")), QStringLiteral("RAČUN"));

  Seen seen;
  screen::QtScreen qt(pressing(QStringLiteral("ok"), &seen));
  qt.box(BoxKind::Information, QStringLiteral("x"), text);
  EXPECT_EQ(seen.title, shown);

  ScriptedScreen s;
  // The list is shown by DC_READGUI below, and the first queued driver checks its title. setTitle
  // applies the same rule, so "A\nB" becomes "A B".
  toolkit::ElementList list;
  list.label(QStringLiteral("oNaslov"), {0, 0}, QStringLiteral("N"));
  s.drive([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), shown);
    list.setTitle(QStringLiteral("A\nB"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("A B"));
    d.reject();
  });
  toolkit::DC_READGUI(list, {.title = text});
  // This second driver is taken by the viewer run below, since the list has already used the
  // first.
  s.drive([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), shown);
    d.reject();
  });
  print::TextViewerWindow viewer({QStringLiteral("red")},
                                 {.title = text, .shortTitle = text, .font = QFont()});
  s.run(viewer);
  // Both queued drivers were used.
  EXPECT_TRUE(s.scriptDone());
}

}  // namespace
}  // namespace kirav
