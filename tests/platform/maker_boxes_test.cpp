// The maker's boxes by name through the scripted screen, and the error guard.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPushButton>
#include <functional>

#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/maker/version.h"
#include "platform/xbase/number.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "support/scripted_screen.h"

namespace kirav {
namespace {

using test::ScriptedScreen;

// Checks that each named message, question, progress and beep call of the maker leaves exactly one
// record on a ScriptedScreen made on the stack, with the expected kind, text and title, and that
// questions take their queued yes or no answers in order. It also checks that guarded code and
// guard-wrapped Qt slots turn any thrown value into one error box, or into a line on standard
// error when no screen is installed. The second group checks the face substitutions of
// FONT_CODEPAGE, the money picture, the version and user name, and the about boxes.
TEST(MakerBoxes, EachBoxShowsItsKindTextAndTitle) {
  // Each case pairs a call with the one record it must leave; the one-argument forms take "OK" as
  // the title for messages and "STOP" for errors, STOP joins its list with ";" into "DETE;abc5",
  // and S_NET with no table name leaves the text empty.
  const struct {
    std::function<void()> call;
    const char* kind;
    const char* text;
    const char* title;
  } cases[] = {
      {[] { C__PORUKA("OTVOREN REGISTAR DECE", "OK"); }, "information", "OTVOREN REGISTAR DECE", "OK"},
      {[] { C__PORUKA("SNIMLJENO"); }, "information", "SNIMLJENO", "OK"},
      {[] { C_PORUKA("Rekonstruisano | Indeksirano"); }, "information",
       "Rekonstruisano | Indeksirano", "OK"},
      {[] { C__GRESKA("NIJE SNIMLJENO"); }, "error", "NIJE SNIMLJENO", "STOP"},
      {[] { C__GRESKA("INDEKSIRANJE NIJE USPELO PONOVITE GA", "STOP"); }, "error",
       "INDEKSIRANJE NIJE USPELO PONOVITE GA", "STOP"},
      {[] { C__PROCITAJ("VASPITAČI; ;kraj", "Dodela vaspitača vrsti usluge i grupi dece"); },
       "help", "VASPITAČI; ;kraj", "Dodela vaspitača vrsti usluge i grupi dece"},
      {[] { STOP({"DETE", "abc5"}); }, "information", "DETE;abc5", "STOP"},
      {[] { S_NET("RAČUN"); }, "table-busy", "RAČUN", "ZAUZETO"},
      {[] { S_NET(); }, "table-busy", "", "ZAUZETO"},
      {[] { plainBox("Naziv fajla mora biti zadat", "EDITOR"); }, "plain",
       "Naziv fajla mora biti zadat", "EDITOR"},
      {[] { stopBox("Database Engine NTXDBE not loaded", "STOP"); }, "plain-stop",
       "Database Engine NTXDBE not loaded", "STOP"},
      {[] { EC_P("INDEKSIRANJE"); }, "busy-on", "INDEKSIRANJE", ""},
      {[] { EC_K("GOTOVO"); }, "busy-off", "GOTOVO", ""},
      {[] { PROGRES1(12); }, "progress-open", "12", ""},
      {[] { PROGRES2("12|3"); }, "progress-step", "12|3", ""},
      {[] { PROGRES3(); }, "progress-close", "", ""},
      {[] { tone(300); }, "beep", "300", ""},
  };
  for (const auto& c : cases) {
    // A fresh screen for each case, so that each call's records are counted alone.
    ScriptedScreen s;
    c.call();
    // ASSERT stops this case before calls()[0] is read if the call left no record or more than
    // one, and the streamed kind names the failing case.
    ASSERT_EQ(s.calls().size(), 1u) << c.kind;
    EXPECT_EQ(s.calls()[0].kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(s.calls()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(s.calls()[0].title, QString::fromUtf8(c.title));
  }
}

TEST(MakerBoxes, QuestionsAnswerYesOrNo) {
  ScriptedScreen s;
  // The queued answers are used one per question, in order: the first question gets yes, the
  // second no, the third yes.
  s.yes().no().yes();
  EXPECT_TRUE(C__NEDA(QStringLiteral("INFORMACIJA:;Lista VRSTA i njihovih GRUPA"),
                      QStringLiteral("VRSTE I GRUPE")));
  // F_ND joins its first two arguments with ";" even when the second is empty, so the record for
  // this call ends in a bare ";".
  EXPECT_FALSE(F_ND(QStringLiteral("Exit - Izlaz iz programa"), {}, QStringLiteral("Exit")));
  EXPECT_TRUE(F_ND(QStringLiteral("Rekonstrukcija | Indeksiranje"),
                   QStringLiteral("baze podataka programa"), QStringLiteral("Rekonstrukcija podataka")));
  // calls()[0] is the C__NEDA question, so the two F_ND questions are at indexes 1 and 2.
  EXPECT_EQ(s.calls()[1].text, QStringLiteral("Exit - Izlaz iz programa;"));
  EXPECT_EQ(s.calls()[2].text,
            QStringLiteral("Rekonstrukcija | Indeksiranje;baze podataka programa"));
  EXPECT_EQ(s.calls()[2].title, QStringLiteral("Rekonstrukcija podataka"));
}

TEST(ErrorGuard, AnUnexpectedErrorBecomesAnErrorBoxNamingTheFile) {
  ScriptedScreen s;
  // guarded returns true when the callable returns and false when it throws an Error, a standard
  // exception or a plain int; the call that returns leaves no box, which is why exactly three
  // error kinds follow.
  EXPECT_TRUE(guarded([] {}));
  EXPECT_FALSE(guarded([] { throw Error("/data/2026/FINANS.DBF", "write", EIO, "short write"); }));
  EXPECT_FALSE(guarded([] { throw std::bad_alloc(); }));
  EXPECT_FALSE(guarded([] { throw 42; }));
  ASSERT_EQ(s.kinds(), "error error error");
  const QString first = s.calls()[0].text;
  // An Error's box starts with a fixed heading, then the file path, each followed by ";".
  EXPECT_TRUE(first.startsWith(QStringLiteral("GREŠKA U RADU SA FAJLOM;/data/2026/FINANS.DBF;")))
      << first.toStdString();
  // The operation passed as "write" shows in the text as "upis".
  EXPECT_TRUE(first.contains(QStringLiteral("upis"))) << first.toStdString();
  EXPECT_EQ(s.calls()[0].title, QStringLiteral("STOP"));
  // A thrown value that is not an Error gets a different heading from a file error.
  EXPECT_TRUE(s.calls()[1].text.startsWith(QStringLiteral("GREŠKA U RADU PROGRAMA;")));
}

TEST(ErrorGuard, GuardsAQtConnectionAndTheWindowGoesOn) {
  ScriptedScreen s;
  QPushButton button;
  int clicks = 0;
  // guard wraps the lambda into a slot; the first click throws, yet the second click still runs
  // the lambda, so clicks reaches 2 and there is exactly one error box.
  QObject::connect(&button, &QPushButton::clicked, guard([&] {
                     if (++clicks == 1) throw Error("KARTON.DBF", "lock", 0, "lock table failed");
                   }));
  button.click();
  button.click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(s.kinds(), "error");
}

TEST(ErrorGuard, WithoutAScreenTheErrorGoesToStandardError) {
  // With the screen installed as null, guarded still returns false and writes the message, file
  // name included, to standard error.
  screen::install(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(guarded([] { throw Error("X.DBF", "open", ENOENT, "open"); }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("X.DBF"), std::string::npos);
}

}  // namespace
}  // namespace kirav

namespace kirav {
namespace {

TEST(MakerValues, FontsAreTheLiberationFacesForTheNamedOnes) {
  const struct {
    int points;
    const char* face;
    bool bold;
    const char* family;
  } cases[] = {
      {10, "Consolas", false, "Liberation Mono"},
      {14, "Archivo Narrow", true, "Liberation Sans Narrow"},
      {11, "Archivo Narrow", false, "Liberation Sans Narrow"},
  };
  for (const auto& c : cases) {
    // The named faces come back as the Liberation families that QFontInfo reports, while point
    // size and boldness stay as asked.
    const QFont font = FONT_CODEPAGE(c.points, QString::fromUtf8(c.face), c.bold);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QString::fromUtf8(c.family)) << c.face;
    EXPECT_EQ(font.pointSize(), c.points);
    EXPECT_EQ(font.bold(), c.bold);
  }
  EXPECT_TRUE(QFontInfo(FONT_CODEPAGE(10, QStringLiteral("Consolas"), false)).fixedPitch());
}

TEST(MakerValues, TheFourthPictureShowsEveryAmountOfAnN15Field) {
  // The fourth picture of PICTURE__DECIMALI: 99999999999999 at 2 decimals prints as
  // "999,999,999,999.99", and the 13-digit negative keeps its minus sign ahead of the grouping.
  const QString money = PICTURE__DECIMALI()[3];
  EXPECT_EQ(formatPicture(99999999999999, 2, money.toStdString()), "999,999,999,999.99");
  EXPECT_EQ(formatPicture(-9999999999999, 2, money.toStdString()), "-99,999,999,999.99");
  EXPECT_FALSE(GDE_VER().isEmpty());
  EXPECT_FALSE(USER_NAME().isEmpty());
}

TEST(MakerValues, AboutBoxesShowTheVersion) {
  ScriptedScreen s;
  XN_PROGRAM1();
  XN_AUTOR1();
  // Three calls but only two records: XRUN_STOP leaves nothing on the screen.
  XRUN_STOP();
  EXPECT_EQ(s.kinds(), "information information");
  EXPECT_TRUE(s.calls()[0].text.contains(GDE_VER()));
}

}  // namespace
}  // namespace kirav
