// The archiving operation: the three files checked in order, then the archiver started with
// no arguments and waited for; only a start that fails is reported.
#include "admin/archiving.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::admin {
namespace {

using test::ScriptedScreen;

TEST(Archiving, ChecksTheThreeFilesInOrderThenRunsTheArchiver) {
  test::TempDir home;
  qputenv("KIRAV_HOME", QByteArray::fromStdString(home.path()));
  const QString folder = QString::fromStdString(home.path());
  // The files appear one by one: with all three missing only the program is named, with only
  // the library missing the library. The stand-in archiver records how many arguments it got,
  // after a pause: the operation must have waited for it.
  struct Step {
    const char* add;      // made before this run
    const char* missing;  // named by the box ("" when all three are there)
  } steps[] = {{"", "Q_ZIP.EXE"}, {"Q_ZIP.EXE", "Q_ZIP.INI"}, {"Q_ZIP.INI", "XbZlib.DLL"},
               {"XbZlib.DLL", ""}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.add);
    const std::string add = s.add;
    if (add == "Q_ZIP.EXE") {
      test::writeBytes(home.file(add), "#!/bin/sh\nsleep 0.3\necho \"$#\" > \"$(dirname \"$0\")/ran\"\n");
      ::chmod(home.file(add).c_str(), 0755);
    } else if (!add.empty()) {
      test::writeBytes(home.file(add), "");
    }
    ScriptedScreen screen;
    ARHIVIRANJE_DATABASE();
    if (*s.missing) {
      EXPECT_EQ(screen.kinds(), "error");
      EXPECT_EQ(screen.calls()[0].text, "NEMA PROGRAMA " + folder + "/" + s.missing);
      EXPECT_EQ(screen.calls()[0].title, "STOP");
      EXPECT_EQ(test::readBytes(home.file("ran")), "");
    } else {
      EXPECT_EQ(screen.kinds(), "");
      EXPECT_EQ(test::readBytes(home.file("ran")), "0\n");
    }
  }
}

// An archiver that cannot be started (copied without its execute bit) is reported with the
// start error; one that runs and fails is its own business.
TEST(Archiving, OnlyAnArchiverThatCannotStartIsReported) {
  test::TempDir home;
  qputenv("KIRAV_HOME", QByteArray::fromStdString(home.path()));
  const std::string program = home.file("Q_ZIP.EXE");
  test::writeBytes(home.file("Q_ZIP.INI"), "");
  test::writeBytes(home.file("XbZlib.DLL"), "");
  const struct {
    const char* script;
    mode_t mode;
    bool reported;
  } cases[] = {{"#!/bin/sh\nexit 0\n", 0644, true},
               {"#!/bin/sh\nexit 3\n", 0755, false},
               {"#!/bin/sh\nkill -9 $$\n", 0755, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    test::writeBytes(program, c.script);
    ::chmod(program.c_str(), c.mode);
    ScriptedScreen screen;
    ARHIVIRANJE_DATABASE();
    if (c.reported) {
      ASSERT_EQ(screen.kinds(), "error");
      EXPECT_TRUE(screen.calls()[0].text.startsWith(
          QStringLiteral("Program se ne može pokrenuti: ") + QString::fromStdString(program)))
          << screen.calls()[0].text.toStdString();
      EXPECT_EQ(screen.calls()[0].title, "STOP");
    } else {
      EXPECT_EQ(screen.kinds(), "");
    }
  }
}

}  // namespace
}  // namespace kirav::admin
