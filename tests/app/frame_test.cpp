// The frame end to end: start-up in both modes, the program run, the main window and its
// menu, the change of business year and the ways out, on real folders with the scripted
// screen (the process end is replaced by a call that runs the exit hooks and returns).
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "app/main_window.h"
#include "app/program_run.h"
#include "app/startup.h"
#include "common/program_values.h"
#include "data/store_check.h"
#include "platform/files/ini.h"
#include "platform/files/tempfolder.h"
#include "platform/maker/quit.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"
#include "support/process.h"
#include "support/qt_print.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::app {
namespace {

using test::ScriptedScreen;
using toolkit::Driver;

// The loaded engines in load order: (h) hidden, (c) compound.
std::string loadedEngines() {
  std::string out;
  for (const auto& e : xbase::engines::loaded())
    out += (out.empty() ? "" : " ") + e.name + (e.hidden ? "(h)" : "") + (e.compound ? "(c)" : "");
  return out;
}

// Descriptors of this process open on the path.
int openDescriptorsOf(const std::string& path) {
  int n = 0;
  // Reads /proc/self/fd, so this works on Linux only. It counts link targets equal to path
  // exactly, so descriptors on files inside the folder are not counted.
  for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System))
    if (QFileInfo(QStringLiteral("/proc/self/fd/") + fd).symLinkTarget() == QString::fromStdString(path)) ++n;
  return n;
}

// Runs the whole program against a temporary program folder named by KIRAV_HOME and a temporary
// configuration folder.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The INI has CR LF line ends. ADSNO makes start-up work locally;
    // ClientFileCheckAndEngineLoads removes it to reach the client-file check.
    test::writeBytes(program.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=0\r\n");
    test::writeBytes(program.file("ADSNO"), "");
    qputenv("KIRAV_HOME", QByteArray::fromStdString(program.path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    restart();
    setProgramEnd([this](int code) {
      ends.push_back(code);
      runExitHooks();
    });
  }
  void TearDown() override {
    setProgramEnd({});
    runExitHooks();
    // Cleared here too, so a failure injected in a test that stopped early does not leak into
    // later tests.
    faults::clear();
    qunsetenv("KIRAV_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  // A new process as far as the frame's state goes.
  void restart() {
    programValues() = ProgramValues{};
    years::reset();
    xbase::engines::reset();
    xbase::workspace().closeAll();
    // ends is cleared as well, so each run's exit codes are checked on their own.
    ends.clear();
  }
  std::string yearFile(int year, const std::string& name) const {
    // The first firm's year folder under the program folder: 2001 and KARTON.DBF give
    // <program>/FIRME/FIRMA-01/2001/KARTON.DBF. In server mode the tables sit under the server
    // location instead.
    return program.path() + "/FIRME/FIRMA-01/" + std::to_string(year) + "/" + name;
  }
  // The caption of every menu-bar entry and item, "-" for a separator, in order.
  static QStringList menuCaptions(QDialog& d) {
    QStringList out;
    auto* bar = d.findChild<QMenuBar*>(QStringLiteral("oMenuBar"));
    // Without an oMenuBar the list is empty, so the caption comparison fails instead of crashing.
    if (!bar) return out;
    for (QAction* entry : bar->actions()) {
      // Brackets mark menu-bar entries apart from items; an entry without a drop-down, such as
      // [Exit], adds only its own line.
      out << QStringLiteral("[") + entry->text() + QStringLiteral("]");
      if (QMenu* m = entry->menu())
        for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
  }

  test::TempDir program;
  test::TempDir config;
  std::vector<int> ends;
};

TEST_F(Frame, FirstStartMakesYear2001AndShowsTheMainWindowWithItsFullMenu) {
  ScriptedScreen screen;
  QString title;
  QStringList captions;
  QSize background;
  bool icon = false;
  std::map<QString, std::vector<int>> separatorHeights;
  // Everything is read inside the callback while the main window shows, and choosing oMenu_KRAJ
  // then ends the run.
  screen.drive([&](QDialog& d) {
    title = d.windowTitle();
    captions = menuCaptions(d);
    for (QMenu* m : d.findChildren<QMenu*>())
      for (QAction* a : m->actions())
        if (a->isSeparator()) separatorHeights[m->objectName()].push_back(m->actionGeometry(a).height());
    background = toolkit::pictureResource(1000).size();
    icon = !d.windowIcon().isNull();
    Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
  });
  // The argument after the program name is passed but ignored; the normal end returns 0.
  EXPECT_EQ(runProcess({QStringLiteral("kirav"), QStringLiteral("ignored")}), 0);
  // The program run ends the program (here the replaced end returns, and start-up's own exit
  // steps follow).
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.front(), 0);
  // Application, version, two institution lines that are empty because SISTEM has no data yet, and
  // the year.
  EXPECT_EQ(title, QStringLiteral("LOC | ver.1.00 |  |  | 2001"));
  EXPECT_EQ(background, QSize(640, 480));
  EXPECT_TRUE(icon);
  const QStringList want = {
      "[&Poslovna godina]", "-", " Oznake firme klijenta programa",
      " Lokacija Baze podataka programa", "-", " Poslovna godina ", " Promena poslovne godine ",
      "-", " Exit ",
      "[&REGISTAR DECE]", "-", " &1. REGISTAR KARTONA DECE", "-",
      " &2. Zaduženja i Uplate po vrstama i grupama", " &3. Zaduženja i Uplate po mesecima",
      " &4. Lista dužnika ", "-",
      "[&Zaduženje Mesečnom naknadom]", "-", " Kontrola stanja zaduženja", "-",
      " * Formiranje mesečnog zaduženja", "      Jaslice", "      Obdanište", "      Zabavište", "-",
      " * Brisanje mesečnog zaduženja", "      Jaslice", "      Obdanište", "      Zabavište", "-",
      "[&Održavanje podataka]", "-", "Rekonstrukcija i indeksiranje podataka",
      "Kontrola ispravnosti i ispravka podataka", "-", "Brisanje Registra dece", "-",
      "Prenos u sledeću godinu", "Brisanje prenetog stanja", "-", "Brisanje ispisanih iz registra",
      "-", "Arhiviranje baze podataka programa", "-",
      "[Help]", " Knjiga programa", "-", " O programu", " Podaci o autoru",
      "[Exit]"};
  EXPECT_EQ(captions, want);
  // Every separator of the definition is drawn, the first and last of a drop-down included.
  for (const auto& [menu, lines] : separatorHeights) {
    SCOPED_TRACE(menu.toStdString());
    for (int h : lines) EXPECT_GT(h, 0);
  }

  QStringList texts;
  for (const auto& c : screen.calls()) texts << c.kind + ":" + c.text;
  // Start-up's notices in order: the data check, one per opened table group, then the main window.
  EXPECT_EQ(texts, QStringList({"information:DATABASE CONTROL", "information:OTVORENI PODACI O FIRMI",
                                "information:OTVOREN REGISTAR DECE",
                                "information:OTVORENE BELEŠKE O DECI",
                                "information:OTVORENI RAČUNI DECE", "window:dialog:"}));
  for (const char* f : {"KELVANOR.INI", "SISTEM.DBF", "KARTON.DBF", "DOSIJE.DBF", "DOSIJE.DBT",
                        "FINANS.DBF", "K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX", "F_VEZA.NTX"})
    EXPECT_TRUE(sys::exists(yearFile(2001, f))) << f;
  const ProgramValues& v = programValues();
  EXPECT_EQ(v.APLIKACIJA, QStringLiteral("LOC"));
  EXPECT_EQ(v.GODINA_RADA, 2001);
  // In local mode the data lives under the program folder, in FIRME/FIRMA-01/<year>.
  EXPECT_EQ(v.DB_adresa, QString::fromStdString(program.path()) + "/FIRME/FIRMA-01/2001");
  EXPECT_TRUE(v.DB_adresa.endsWith(QStringLiteral("2001")));
  EXPECT_EQ(v.oSession, nullptr);
  EXPECT_EQ(xbase::engines::defaultEngine(), "DBFNTX");
  // Local mode loads six engines, the four plain ones hidden and the two compound ones visible,
  // with DBFNTX as the default. Compare the server-mode list, where DBFDBE and NTXDBE are not
  // hidden and ADSDBE follows.
  EXPECT_EQ(loadedEngines(), "FOXDBE(h) CDXDBE(h) FOXCDX(c) DBFDBE(h) NTXDBE(h) DBFNTX(c)");
  EXPECT_TRUE(xbase::workspace().areas().empty());

  // A second start finds everything: only the check's notice and the window.
  restart();
  ScriptedScreen again;
  again.drive([](QDialog& d) { Driver(&d).choose(QStringLiteral("oMenu_KRAJ")); });
  runProcess({});
  // The second start finds every file, so only the check's notice precedes the window.
  EXPECT_EQ(again.kinds(), "information window:dialog");
}

TEST_F(Frame, ClientFileCheckAndEngineLoads) {
  const QString dir = QString::fromStdString(program.path());
  ::unlink(program.file("ADSNO").c_str());
  for (const char* f : {"adslocal.cfg", "axcws32.dll", "ansi.chr", "extend.chr"})
    test::writeBytes(program.file(f), "");
  {
    ScriptedScreen screen;
    EXPECT_EQ(runProcess({}), 1);
    ASSERT_EQ(screen.calls().size(), 1u);
    EXPECT_EQ(screen.calls()[0].kind, "plain-stop");
    EXPECT_EQ(screen.calls()[0].title, "ADS SERVER: Nedostaju programi za rad ");
    EXPECT_EQ(screen.calls()[0].text,
              "* Error:                 \rDatabase Engine ADSDBE not loaded!\r"
              "Nepotpun Client Engine i ALS Engine\rnedostaju fajlovi:\r \r" +
                  dir + "/adsloc32.dll\r" + dir + "/ace32.dll\r" + dir + "/ads.ini\r\r ");
    EXPECT_EQ(ends, std::vector<int>{1});
    EXPECT_TRUE(xbase::engines::loaded().empty());
    EXPECT_FALSE(sys::exists(program.file("FIRME")));
  }
  // All seven present: no box, start-up goes on (here up to a failing engine load).
  for (const char* f : {"adsloc32.dll", "ace32.dll", "ads.ini"}) test::writeBytes(program.file(f), "");
  struct Case {
    bool server;
    const char* failing;
  } cases[] = {{false, "FOXDBE"}, {false, "NTXDBE"}, {true, "ADSDBE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    restart();
    if (c.server) test::writeBytes(program.file("ADS"), "");
    xbase::engines::failLoad(c.failing);
    ScriptedScreen screen;
    EXPECT_EQ(runProcess({}), 1);
    ASSERT_EQ(screen.calls().size(), 1u);
    EXPECT_EQ(screen.calls()[0].kind, "plain-stop");
    EXPECT_EQ(screen.calls()[0].text, QStringLiteral("Database Engine %1 not loaded").arg(c.failing));
    EXPECT_EQ(screen.calls()[0].title, "STOP");
    EXPECT_EQ(ends, std::vector<int>{1});
    ::unlink(program.file("ADS").c_str());
  }
}

TEST_F(Frame, ServerModeWorksUnderTheServerLocationAndClosesTheConnection) {
  test::TempDir server;
  test::writeBytes(program.file("ADS"), "");
  // The location is written with a trailing slash; Server_DRIVE is expected without it.
  files::iniWrite(program.file("KIRAV.INI"), "KIRAV", "SERVER", server.path() + "/");
  ScriptedScreen screen;
  bool connectedWhileRunning = false;
  int held = 0;
  QString title;
  screen.drive([&](QDialog& d) {
    connectedWhileRunning = programValues().oSession != nullptr;
    // Read while the main window shows: a session exists, and the process holds exactly one
    // descriptor on the server folder itself.
    held = openDescriptorsOf(server.path());
    title = d.windowTitle();
    // Shows the location notice, checked below as the last information box.
    Driver(&d).choose(QStringLiteral("LOKACIJA_PROGRAMA_DATABASE"));
    Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
  });
  EXPECT_EQ(runProcess({}), 0);
  EXPECT_TRUE(connectedWhileRunning);
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(title.startsWith(QStringLiteral("LOC | ver.")));
  EXPECT_EQ(programValues().APLIKACIJA, QStringLiteral("ADS"));
  EXPECT_EQ(programValues().Server_DRIVE, QString::fromStdString(server.path()));
  EXPECT_EQ(xbase::engines::defaultEngine(), "ADSDBE");
  EXPECT_EQ(loadedEngines(), "FOXDBE(h) CDXDBE(h) FOXCDX(c) DBFDBE NTXDBE DBFNTX(c) ADSDBE");
  EXPECT_TRUE(sys::exists(server.path() + "/FIRME/FIRMA-01/2001/KARTON.DBF"));
  // The tables go under the server location, and nothing is made under the program folder.
  EXPECT_FALSE(sys::exists(program.file("FIRME")));
  auto where = screen.callsOf("information").back();
  EXPECT_EQ(where.text, "Program: " + QString::fromStdString(program.path()) + ";Podaci: " +
                            QString::fromStdString(server.path()) + "/FIRME/FIRMA-01/2001;Server: " +
                            QString::fromStdString(server.path()));
  // No descriptor on the server folder remains after the end, so the connection is closed on the
  // way out.
  EXPECT_EQ(openDescriptorsOf(server.path()), 0) << "the connection stays open after the end";

  // An unreachable location: one error box naming it, and the end.
  struct Case {
    std::string location;
    bool writeFails;
  } cases[] = {{server.path() + "/none", false}, {server.path(), true}, {"", false}};
  // Three ways the location fails: a folder that does not exist, an existing one where opening a
  // .kirav- file fails with EROFS, and an empty setting. Each gives one error box and end code 1;
  // the box names the location, or the INI file when the setting is empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    restart();
    files::iniWrite(program.file("KIRAV.INI"), "KIRAV", "SERVER", c.location);
    if (c.writeFails) faults::failOn(faults::Op::Open, server.path() + "/.kirav-", EROFS);
    ScriptedScreen failing;
    EXPECT_EQ(runProcess({}), 1);
    // Cleared right after the run, so the following checks and cases are not affected.
    faults::clear();
    ASSERT_EQ(failing.calls().size(), 1u);
    EXPECT_EQ(failing.calls()[0].kind, "error");
    const std::string named = c.location.empty() ? program.file("KIRAV.INI") : c.location;
    EXPECT_TRUE(failing.calls()[0].text.contains(QString::fromStdString(named)))
        << failing.calls()[0].text.toStdString();
    EXPECT_EQ(ends, std::vector<int>{1});
  }
}

TEST_F(Frame, InstitutionLinesAreTrimmedIntoTheTitleAndEmptyWhenSistemIsHeld) {
  years::__DB_PUT();
  {
    // The scripted screen here only absorbs the boxes SISTEM shows, so they are not counted in the
    // runs below.
    ScriptedScreen quiet;
    data::SISTEM();
  }
  xbase::WorkArea* s = xbase::workspace().use("SISTEM", xbase::OpenMode::Exclusive);
  s->goTop();
  // The values have spaces at either end and non-ASCII letters stored as CP1250; they must come
  // back trimmed in the title and in P_MESTO.
  s->putText("FIRMA1", toCp1250(QStringLiteral("  PU Čačak  ")));
  s->putText("FIRMA2", toCp1250(QStringLiteral(" Vrtić Šumica")));
  s->putText("MESTO", toCp1250(QStringLiteral("Čačak   ")));
  xbase::workspace().closeAll();
  restart();

  QString title;
  auto drive = [&](QDialog& d) {
    title = d.windowTitle();
    Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
  };
  {
    ScriptedScreen screen;
    screen.drive(drive);
    runProcess({});
    EXPECT_EQ(title, QStringLiteral("LOC | ver.1.00 | PU Čačak | Vrtić Šumica | 2001"));
    EXPECT_EQ(programValues().P_MESTO, QStringLiteral("Čačak"));
  }
  restart();
  // While another process holds SISTEM.DBF exclusively, the run still shows the main window, with
  // empty institution lines and no box beyond the check's notice.
  test::LockHolder other({"open", yearFile(2001, "SISTEM.DBF"), "exclusive"});
  ASSERT_TRUE(other.ready());
  ScriptedScreen screen;
  screen.drive(drive);
  runProcess({});
  EXPECT_EQ(title, QStringLiteral("LOC | ver.1.00 |  |  | 2001"));
  EXPECT_EQ(screen.kinds(), "information window:dialog");
}

// A SISTEM the program cannot read is reported once, by the data check; the institution
// lines are then empty without a further message.
TEST_F(Frame, UnreadableSistemIsReportedOnceAndGivesEmptyLines) {
  years::__DB_PUT();
  // A SISTEM.DBF with a single 10-character FIRMA1 field is made in the 2001 folder before the
  // run.
  ASSERT_EQ(xbase::Table::create(yearFile(2001, "SISTEM.DBF"), {{"FIRMA1", 'C', 10, 0, 0}}),
            xbase::LockResult::Ok);
  restart();
  ScriptedScreen screen;
  QString title;
  screen.drive([&](QDialog& d) {
    title = d.windowTitle();
    Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
  });
  runProcess({});
  // Exactly one error box names the file, and the title's lines are empty with no second box.
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains(QString::fromStdString(yearFile(2001, "SISTEM.DBF"))));
  EXPECT_EQ(title, QStringLiteral("LOC | ver.1.00 |  |  | 2001"));
}

// Without a business-year folder there is nowhere to work: one error box names the folder and
// the program ends; no table is made in the working folder instead.
TEST_F(Frame, BusinessYearFolderThatCannotBeMadeEndsTheProgram) {
  test::TempDir cwd;
  const QString before = QDir::currentPath();
  // The working folder is an empty one, so a table made there instead of in a year folder shows up
  // in the check at the end.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(cwd.path())));
  // Making <program>/FIRME fails with EACCES, so no year folder can be made.
  faults::failOn(faults::Op::Mkdir, program.path() + "/FIRME", EACCES);
  ScriptedScreen screen;
  EXPECT_EQ(runProcess({}), 1);
  faults::clear();
  QDir::setCurrent(before);
  EXPECT_EQ(screen.kinds(), "error");
  EXPECT_TRUE(screen.calls()[0].text.contains(QString::fromStdString(program.path() + "/FIRME")))
      << screen.calls()[0].text.toStdString();
  EXPECT_EQ(ends, std::vector<int>{1});
  EXPECT_TRUE(QDir(QString::fromStdString(cwd.path())).entryList(QDir::Files).isEmpty());

  // A year chosen later whose folder cannot be made: one box, and the run goes on in the year
  // it had.
  restart();
  // Only the 2030 folder fails now: the run starts in 2001, the change to 2030 gives one error
  // box, and the window that follows still shows 2001.
  faults::failOn(faults::Op::Mkdir, "/FIRMA-01/2030", EACCES);
  ScriptedScreen change;
  QString title;
  change.drive([](QDialog& d) { Driver(&d).choose(QStringLiteral("PROMENI_GODINU")); })
      .enter(QStringLiteral("2030"))
      .drive([&](QDialog& d) {
        title = d.windowTitle();
        Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
      });
  runProcess({});
  faults::clear();
  EXPECT_EQ(change.callsOf("error").size(), 1u);
  EXPECT_EQ(title, QStringLiteral("LOC | ver.1.00 |  |  | 2001"));
  EXPECT_EQ(programValues().DB_adresa.right(4), QStringLiteral("2001"));
}

TEST_F(Frame, YearChangeRestartsTheRunInTheNewYearAndIsKeptForTheUser) {
  ScriptedScreen screen;
  QString secondTitle;
  // The first answer, 24, is refused because it does not have four digits, and the year is asked
  // again; 2024 is accepted, and the run restarts in that year.
  screen.drive([](QDialog& d) { Driver(&d).choose(QStringLiteral("PROMENI_GODINU")); })
      .enter(QStringLiteral("24"))
      .enter(QStringLiteral("2024"))
      .drive([&](QDialog& d) {
        secondTitle = d.windowTitle();
        // Shows the year in an information box, the last entry of the list below.
        Driver(&d).choose(QStringLiteral("GODINA_RADA"));
        Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
      });
  runProcess({});
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.front(), 0);
  EXPECT_EQ(secondTitle, QStringLiteral("LOC | ver.1.00 |  |  | 2024"));
  QStringList seen;
  // Every DATABASE CONTROL notice is dropped, and mid(4) skips the first start's four table
  // notices, so the list begins at the first main window.
  for (const auto& c : screen.calls())
    if (c.kind != "information" || c.text != "DATABASE CONTROL") seen << c.kind + ":" + c.text + ":" + c.title;
  EXPECT_EQ(seen.mid(4), QStringList({"window:dialog::LOC | ver.1.00 |  |  | 2001",
                                      "entry:Poslovna godina (četiri cifre)::Promena poslovne godine",
                                      "error:Godina mora imati tačno četiri cifre:STOP",
                                      "entry:Poslovna godina (četiri cifre)::Promena poslovne godine",
                                      "information:RESTART PROGRAMA:RESTART",
                                      "information:OTVORENI PODACI O FIRMI:OK",
                                      "information:OTVOREN REGISTAR DECE:OK",
                                      "information:OTVORENE BELEŠKE O DECI:OK",
                                      "information:OTVORENI RAČUNI DECE:OK",
                                      "window:dialog::LOC | ver.1.00 |  |  | 2024",
                                      "information:Godina rada: 2024:Poslovna godina"}));
  // The new year's folder gets its own tables and indexes.
  for (const char* f : {"KELVANOR.INI", "SISTEM.DBF", "KARTON.DBF", "K_IME.NTX", "F_VEZA.NTX"})
    EXPECT_TRUE(sys::exists(yearFile(2024, f))) << f;
  EXPECT_EQ(programValues().DB_adresa.right(4), QStringLiteral("2024"));

  // The next start opens the year the user chose; the year change without a change restarts too.
  restart();
  ScriptedScreen next;
  QString title;
  // The next start opens 2024, the year kept for the user; cancelling the year question still
  // restarts, so two main windows are shown.
  next.drive([](QDialog& d) { Driver(&d).choose(QStringLiteral("PROMENI_GODINU")); })
      .cancel()
      .drive([&](QDialog& d) {
        title = d.windowTitle();
        Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
      });
  runProcess({});
  EXPECT_EQ(title, QStringLiteral("LOC | ver.1.00 |  |  | 2024"));
  EXPECT_EQ(next.callsOf("window:dialog").size(), 2u);
}

TEST_F(Frame, ExitAsksAndEndsAtOnceWhileTheMenuBarExitEmptiesTheTemporaryFolder) {
  ScriptedScreen screen;
  QString tempFile;
  bool keptAfterKraj = false, openAfterNo = false;
  std::vector<int> endsAfterNo, endsAfterYes;
  screen.drive([&](QDialog& d) {
    // A file in the program's temporary folder, used to see when that folder is emptied.
    tempFile = files::newTempFile(QStringLiteral(".txt"));
    // The script answers this first question no, and the window stays open; the second KRAJ is
    // answered yes, records 0 at once and leaves the file in place.
    Driver(&d).choose(QStringLiteral("KRAJ"));  // no
    openAfterNo = d.isVisible();
    endsAfterNo = ends;
    Driver(&d).choose(QStringLiteral("KRAJ"));  // yes
    endsAfterYes = ends;
    keptAfterKraj = sys::exists(tempFile.toStdString());
    // Rejecting the dialog stands for closing the window, after which the temporary file is
    // expected gone.
    d.reject();
  });
  // The answers are used in order by the two KRAJ questions.
  screen.no().yes();
  runProcess({});
  EXPECT_TRUE(openAfterNo);
  EXPECT_TRUE(endsAfterNo.empty());
  EXPECT_EQ(endsAfterYes, std::vector<int>{0});
  EXPECT_TRUE(keptAfterKraj);
  auto questions = screen.callsOf("question");
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].text, "Exit - Izlaz iz programa;");
  EXPECT_EQ(questions[0].title, "Exit");
  // Closing the window (as "Exit" on the menu bar does) ends the run with the folder emptied.
  EXPECT_FALSE(sys::exists(tempFile.toStdString()));
}

TEST_F(Frame, IndexRebuildFromTheMenuWithAndWithoutAHeldTable) {
  years::__DB_PUT();
  {
    ScriptedScreen quiet;
    data::SISTEM();
  }
  restart();
  auto rebuild = [](QDialog& d) {
    Driver(&d).choose(QStringLiteral("INDEKSIRANJE"));
    Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
  };
  {
    ScriptedScreen screen;
    screen.drive(rebuild).yes();
    runProcess({});
    EXPECT_EQ(screen.calls().back().text, "Rekonstruisano | Indeksirano");
  }
  restart();
  // Another process holds KARTON.DBF open shared, so the rebuild ends with an error box as the
  // last call.
  test::LockHolder other({"open", yearFile(2001, "KARTON.DBF"), "shared"});
  ASSERT_TRUE(other.ready());
  ScriptedScreen screen;
  screen.drive(rebuild).yes();
  runProcess({});
  EXPECT_EQ(screen.calls().back().kind, "error");
  EXPECT_EQ(screen.calls().back().text, "INDEKSIRANJE NIJE USPELO PONOVITE GA");
}

TEST_F(Frame, TheHelpMenuShowsTheManual) {
  ScriptedScreen screen;
  screen.drive([](QDialog& d) {
    Driver(&d).choose(QStringLiteral("TEKST1"));
    Driver(&d).choose(QStringLiteral("oMenu_KRAJ"));
  });
  // The second drive closes the manual's viewer; exactly one viewer is shown, with the title
  // checked below.
  screen.drive([](QDialog& viewer) { viewer.reject(); });
  runProcess({});
  const auto viewers = screen.callsOf("window:viewer");
  ASSERT_EQ(viewers.size(), 1u);
  EXPECT_EQ(viewers[0].title, "KIRAV (EVIDENCIJE)");
}

}  // namespace
}  // namespace kirav::app
