// Business-year folders: the year as typed, the folder built from the number, the year kept
// for the user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"
#include "support/qt_print.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::years {
namespace {

// Only four ASCII digits, trimmed of spaces, give a year; anything else, including a leading zero
// ("0999"), fullwidth digits or an empty string, gives 0.
TEST(Years, OnlyFourDigitsMakeAYear) {
  struct Case {
    const char* typed;
    int year;
  } cases[] = {{"2024", 2024}, {" 2001 ", 2001}, {"24", 0},    {"02024", 0},  {"20a4", 0},
               {"0999", 0},    {"-202", 0},      {"2024/..", 0}, {"２０２４", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(parseYear(QString::fromUtf8(c.typed)), c.year) << c.typed;
}

class YearFolders : public ::testing::Test {
 protected:
  // The program folder and the user's config folder both point into temporary folders, so the year
  // kept for the user lands there; reset() runs on both ends so each test begins as a fresh start.
  void SetUp() override {
    qputenv("KIRAV_HOME", QByteArray::fromStdString(program.path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path() + "/cfg"));
    reset();
  }
  void TearDown() override {
    reset();
    xbase::workspace().setFolder({});
    qunsetenv("KIRAV_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  test::TempDir program, config;
};

TEST_F(YearFolders, FirstSelectionOpens2001AndAChosenYearIsKeptForTheUser) {
  // With nothing chosen yet, the first selection makes FIRME/FIRMA-01/2001 under the program
  // folder and records 2001 in that folder's KELVANOR.INI.
  ASSERT_TRUE(__DB_PUT());
  const QString y2001 = QString::fromStdString(program.path()) + "/FIRME/FIRMA-01/2001";
  EXPECT_EQ(GODINA_RADA(), 2001);
  EXPECT_EQ(DB_adresa(), y2001);
  EXPECT_EQ(QString::fromStdString(xbase::workspace().folder()), y2001);
  EXPECT_EQ(files::dataLocation().yearFolder, y2001);
  EXPECT_EQ(files::iniRead((y2001 + "/KELVANOR.INI").toStdString(), "KELVANOR", "GODINA"), "2001");

  test::ScriptedScreen screen;
  // "../1" is not four digits, so it is refused with an error box and asked again; 2030 is then
  // taken.
  screen.enter(QStringLiteral("../1")).enter(QStringLiteral("2030"));
  PROMENI_GODINU();
  EXPECT_EQ(screen.kinds(), "entry error entry");
  EXPECT_EQ(GODINA_RADA(), 2001);  // until the next pair
  // The chosen year takes effect only when the databases are opened again.
  ASSERT_TRUE(__BAZA());
  EXPECT_EQ(GODINA_RADA(), 2030);
  EXPECT_TRUE(DB_adresa().endsWith(QStringLiteral("/FIRME/FIRMA-01/2030")));
  EXPECT_TRUE(sys::exists(DB_adresa().toStdString() + "/KELVANOR.INI"));

  // A fresh start reads the year kept in the user's config folder, not the 2001 default.
  reset();  // the user's next start
  ASSERT_TRUE(__DB_PUT());
  EXPECT_EQ(GODINA_RADA(), 2030);

  // A cancel changes nothing.
  screen.cancel();
  PROMENI_GODINU();
  ASSERT_TRUE(__BAZA());
  EXPECT_EQ(GODINA_RADA(), 2030);
}

TEST_F(YearFolders, NewFoldersOfASetgidDataFolderStaySetgid) {
  // 02775 sets the setgid bit, and each folder made beneath must carry the same mode.
  ASSERT_EQ(::chmod(program.path().c_str(), 02775), 0);
  ASSERT_TRUE(__DB_PUT());
  struct stat st {};
  ASSERT_EQ(::stat(DB_adresa().toStdString().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02775u);
}

TEST_F(YearFolders, AFolderThatCannotBeMadeIsAnErrorBoxNamingIt) {
  faults::failOn(faults::Op::Mkdir, "FIRMA-01", EIO);
  test::ScriptedScreen screen;
  EXPECT_FALSE(__DB_PUT());
  // The fault is cleared before the asserts, so a failing assert cannot leave mkdir failing for
  // later tests.
  faults::clear();
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains(QStringLiteral("FIRMA-01")));
}

}  // namespace
}  // namespace kirav::years
