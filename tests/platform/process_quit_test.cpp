// External programs with argument lists, and the end of the program with its exit hooks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "platform/files/process.h"
#include "platform/maker/quit.h"
#include "platform/xbase/sysio.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(ExternalProgram, ArgumentsArePassedAsTheyAreNeverThroughAShell) {
  TempDir dir;
  writeBytes(dir.file("a.txt"), "x");
  // A name a shell would split, expand and run.
  const std::string hostile = dir.file("b; touch pwned $(id) *.txt");
  // The arguments are the program, its argument list and whether to wait; when waiting, the result
  // holds the exit code once the program has ended.
  const auto run = files::startProgram(QStringLiteral("cp"),
                                       {QString::fromStdString(dir.file("a.txt")),
                                        QString::fromStdString(hostile)},
                                       true);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0);
  // cp wrote to the literal name containing ';', '$(...)' and '*', so that name reached cp as one
  // argument.
  EXPECT_EQ(readBytes(hostile), "x");
  // Neither the temporary folder nor the current working folder gained the file that the embedded
  // touch would have made.
  EXPECT_FALSE(sys::exists(dir.file("pwned")));
  EXPECT_FALSE(sys::exists("pwned"));

  // The program's own exit code is passed through: false exits with 1 and still counts as started.
  EXPECT_EQ(files::startProgram(QStringLiteral("false"), {}, true).exitCode, 1);
  // The fourth argument is the working folder, so the relative names a.txt and c.txt resolve
  // inside dir.
  const auto relative = files::startProgram(QStringLiteral("cp"), {QStringLiteral("a.txt"), QStringLiteral("c.txt")},
                                            true, QString::fromStdString(dir.path()));
  EXPECT_EQ(relative.exitCode, 0);
  EXPECT_TRUE(sys::exists(dir.file("c.txt")));
}

// A program that cannot be found is reported as not started in both the waiting and the detached
// forms, and the error names it either way.
TEST(ExternalProgram, AMissingProgramDoesNotStartWithOrWithoutWaiting) {
  for (bool wait : {true, false}) {
    const auto run = files::startProgram(QStringLiteral("/nonexistent/WRITE.EXE"), {}, wait);
    EXPECT_FALSE(run.started);
    EXPECT_TRUE(run.error.contains(QStringLiteral("WRITE.EXE"))) << run.error.toStdString();
    // The system's cause, where there is one, in Serbian.
    if (wait) {
      // The full message is checked only for the waiting form: a fixed Serbian prefix, the program
      // path, and the ENOENT cause in parentheses.
      EXPECT_EQ(run.error.toStdString(),
                "Program se ne može pokrenuti: /nonexistent/WRITE.EXE (nema takvog fajla ili foldera)");
    }
  }
}

// Qt's reason ends with the system's words; the box says the cause in Serbian, and a fork
// refused for want of room for another process is no file in use.
TEST(ExternalProgram, TheReasonAProgramDidNotStartIsSaidInSerbian) {
  // Builds a message shaped like Qt's: a Qt prefix followed by the C library's text for the errno,
  // decoded from the local encoding, which is what startFailureReason has to recognise.
  const auto qt = [](const char* prefix, int err) {
    return QString::fromLatin1(prefix) + QString::fromLocal8Bit(std::strerror(err));
  };
  // The causes map to Serbian wording. An errno without its own wording gives "sistemska greška"
  // and the number, and a message that carries no system cause gives an empty reason.
  const struct {
    QString why;
    std::string reason;
  } cases[] = {
      {qt("Resource error (fork failure): ", EAGAIN), "previše pokrenutih procesa"},
      {qt("Resource error (fork failure): ", ENOMEM), "nema dovoljno memorije"},
      {qt("execve: ", ENOENT), "nema takvog fajla ili foldera"},
      {qt("execve: ", EACCES), "pristup nije dozvoljen"},
      {qt("execve: ", ETXTBSY), "fajl je u upotrebi"},
      {qt("execve: ", ENOEXEC), "fajl nije program za ovaj sistem"},
      {qt("chdir: ", EPROTO), "sistemska greška " + std::to_string(EPROTO)},
      {QStringLiteral("Process failed to start"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why.toStdString());
    EXPECT_EQ(files::startFailureReason(c.why).toStdString(), c.reason);
  }
}

// The fallback is taken only for names that look like Windows programs or Windows paths, and only
// when a bare name is not installed as given.
TEST(ExternalProgram, WindowsNamesFallBackToAnInstalledOfficeProgram) {
  using files::Missing;
  TempDir dir;
  const std::string bin = dir.file("bin");
  ASSERT_EQ(sys::mkdir(bin), 0);
  const QString doc = QStringLiteral("/tmp/ugovor 1.rtf");
  const auto program = [&](const char* name) { return QString::fromStdString(bin + "/" + name); };
  // The cases expect bare names such as mywp to be found as files in bin while this object lives.
  test::ScopedPath path(bin);
  struct Case {
    std::vector<const char*> installed;
    const char* name;
    Missing missing;
    QString program;  // "" = nothing found
    QStringList args;
  } cases[] = {
      {{"mywp"}, "mywp", Missing::DocumentOpener, program("mywp"), {doc}},
      {{"WRITE.EXE", "soffice"}, "WRITE.EXE", Missing::DocumentOpener, program("WRITE.EXE"), {doc}},
      {{}, "/opt/none/WRITE.EXE", Missing::DocumentOpener, "/opt/none/WRITE.EXE", {doc}},
      {{"libreoffice", "soffice", "xdg-open"}, "WRITE.EXE", Missing::DocumentOpener,
       program("libreoffice"), {"--writer", doc}},
      {{"soffice", "xdg-open"}, "write.exe", Missing::DocumentOpener, program("soffice"),
       {"--writer", doc}},
      {{"xdg-open"}, "C:\\Programi\\wp", Missing::DocumentOpener, program("xdg-open"), {doc}},
      {{"xdg-open"}, "WRITE.EXE", Missing::Fail, "", {doc}},
      {{"xdg-open"}, "mywp", Missing::DocumentOpener, "", {doc}},
      {{"xdg-open"}, "", Missing::DocumentOpener, "", {doc}},
      {{}, "WRITE.EXE", Missing::DocumentOpener, "", {doc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes every program any case installs, so each case sees only its own installed list.
    for (const char* other : {"mywp", "WRITE.EXE", "libreoffice", "soffice", "xdg-open"})
      sys::unlink(bin + "/" + other);
    for (const char* p : c.installed) test::writeRecordingProgram(bin, p);
    const files::ResolvedProgram r = files::resolveProgram(QString::fromUtf8(c.name), {doc}, c.missing);
    EXPECT_EQ(r.program, c.program);
    // Arguments are compared only when a program was found.
    if (!c.program.isEmpty()) {
      EXPECT_EQ(r.args, c.args);
    }
  }

  // Started through the fallback, the opener gets the document as its last argument.
  test::writeRecordingProgram(bin, "xdg-open");
  // The fifth argument allows the fallback, so with only xdg-open installed it is started with the
  // document as its single argument.
  const auto run = files::startProgram(QStringLiteral("WRITE.EXE"), {doc}, true, {},
                                       Missing::DocumentOpener);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(test::recordedArguments(bin, "xdg-open"), std::vector<std::string>{doc.toStdString()});
  // Without that argument the fallback is not used and WRITE.EXE stays missing, so the default
  // does not allow it.
  const auto missing = files::startProgram(QStringLiteral("WRITE.EXE"), {doc}, true);
  EXPECT_FALSE(missing.started);
  EXPECT_TRUE(missing.error.contains(QStringLiteral("WRITE.EXE")));
}

TEST(ExternalProgram, WithoutWaitingItReturnsAndTheProgramRunsOn) {
  TempDir dir;
  writeBytes(dir.file("a.txt"), "x");
  const auto run = files::startProgram(
      QStringLiteral("cp"), {QString::fromStdString(dir.file("a.txt")), QString::fromStdString(dir.file("d.txt"))},
      false);
  EXPECT_TRUE(run.started);
  // The detached copy ends on its own; give it a moment.
  for (int i = 0; i < 200 && readBytes(dir.file("d.txt")) != "x"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readBytes(dir.file("d.txt")), "x");
}

// The hooks write a line each into a file, so the parent sees what the ended child did.
void addHooksWriting(const std::string& path) {
  // Registered in this order: first, a hook that throws, then second, so a newest-first run hits
  // the throwing hook between the two writing ones.
  addExitHook([path] { writeBytes(path, readBytes(path) + "first\n"); });
  addExitHook([] { throw std::runtime_error("close failed"); });
  addExitHook([path] { writeBytes(path, readBytes(path) + "second\n"); });
}

TEST(ProgramEnd, QuitQuitRunsTheHooksNewestFirstAndEnds) {
  TempDir dir;
  const std::string log = dir.file("end.log");
  // EXPECT_EXIT runs the block in a child process, which must exit with code 0 and print "close
  // failed" to stderr, so the throw is reported rather than ending the run of hooks.
  EXPECT_EXIT(
      {
        addHooksWriting(log);
        QUIT_QUIT();
      },
      testing::ExitedWithCode(0), "close failed");
  // Read in the parent after the child ended: second before first shows newest-first order, and
  // first still ran after the hook that threw.
  EXPECT_EQ(readBytes(log), "second\nfirst\n");
}

TEST(ProgramEnd, ExitAndTerminationSignalsRunTheHooksOnce) {
  TempDir dir;
  const std::string exitLog = dir.file("exit.log"), signalLog = dir.file("signal.log");
  // The exit code 3 given to exit is kept, and each hook's line appears once in the log.
  EXPECT_EXIT(
      {
        addHooksWriting(exitLog);
        runExitHooks();  // already run: exit() finds nothing left to run
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(readBytes(exitLog), "second\nfirst\n");
  // The loop never ends by itself, so the exit with code 0 can only come from the handling of
  // SIGTERM, which must also run every hook once.
  EXPECT_EXIT(
      {
        addHooksWriting(signalLog);
        installEndSignals();
        std::raise(SIGTERM);
        for (;;) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(readBytes(signalLog), "second\nfirst\n");
}

}  // namespace
}  // namespace kirav
