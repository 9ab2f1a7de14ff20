// The archiver's library on a data root of two business years: what goes into the zip (and
// what is left out, links named), byte for byte; a table held by another workstation; a run
// that stops or fails leaves nothing under the archive's name.
#include "archiver/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <set>

#include "platform/xbase/date.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::archiver {
namespace {

using Set = std::set<std::string>;

class Recorder : public ArchiveHooks {
 public:
  void begin(long long files) override { total = files; }
  void step(const QString& entry) override { steps.push_back(entry.toStdString()); }
  bool retry(const QString& path) override {
    asked.push_back(path.toStdString());
    return onRetry ? onRetry() : false;
  }
  long long total = -1;
  std::vector<std::string> steps, asked;
  std::function<bool()> onRetry;
};

// Two year folders with the store's tables (a child and its notes in 2026), the settings file
// of each year, and files that are never archived.
class DataRoot : public ::testing::Test {
 protected:
  DataRoot() {
    clock::setFixed({*Date::fromYmd(2026, 12, 14), 10, 0, 0});  // the archive's name holds the day
    for (const char* year : {"2025", "2026"}) {
      const std::string folder = root.path() + "/FIRME/FIRMA-01/" + year;
      QDir().mkpath(QString::fromStdString(folder));
      test::createStoreTables(folder, data::storeTables());
      test::writeBytes(folder + "/KELVANOR.INI", "[KELVANOR]\r\nGODINA=" + std::string(year) + "\r\n");
    }
    xbase::Workspace ws;
    ws.setFolder(year2026());
    test::appendCard(*ws.use("KARTON", xbase::OpenMode::Exclusive), {.code = test::childCode(1), .name = "ANA"});
    test::appendNotesRow(*ws.use("DOSIJE", xbase::OpenMode::Exclusive), test::childCode(1), "beleška");
    ws.closeAll();
    for (const char* name : {"TMP_T_host_1_1.DBF", "STARO.bak", "KARTON.DBF.bak.tmp", "F_VEZA.NTX.42.tmp",
                             "X.tmp", "KELVANOR.INI.tmp77"})
      test::writeBytes(year2026() + "/" + name, "ostaje van arhive");
    QDir().mkpath(QString::fromStdString(out()));
  }
  ~DataRoot() override { clock::clearFixed(); }
  std::string year2026() const { return root.path() + "/FIRME/FIRMA-01/2026"; }
  // The entries of every file of both years that goes into the archive.
  static Set everyYearFile() {
    Set files;
    for (const char* year : {"2025", "2026"})
      for (const char* f : {"KARTON.DBF", "FINANS.DBF", "DOSIJE.DBF", "DOSIJE.DBT", "SISTEM.DBF",
                            "K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX", "F_VEZA.NTX", "KELVANOR.INI"})
        files.insert(std::string("FIRME/FIRMA-01/") + year + "/" + f);
    return files;
  }
  // A link named path to a new folder or file (content given) outside FIRME.
  void link(const std::string& path, const std::string& target, const char* content = nullptr) {
    const std::string to = root.path() + "/ELSEWHERE/" + target;
    QDir().mkpath(QString::fromStdString(content ? root.path() + "/ELSEWHERE" : to));
    if (content) test::writeBytes(to, content);
    ASSERT_EQ(::symlink(to.c_str(), path.c_str()), 0) << path;
  }
  std::string out() const { return root.path() + "/ARHIVA"; }
  QString zip() const { return QString::fromStdString(out() + "/KIRAV-2026-12-14.zip"); }
  // What the archive's folder holds besides the archive (an unfinished archive would show).
  Set outFiles() const {
    Set s;
    for (const QString& f : QDir(QString::fromStdString(out())).entryList(QDir::Files | QDir::Hidden))
      s.insert(f.toStdString());
    return s;
  }

  test::TempDir root;
};

TEST(ArchiveNames, LeftOutFilesAndTheName) {
  for (const char* name : {"TMP_X_h_1_2.NTX", "tmp_x.dbf", "KARTON.DBF.bak", "FINANS.DBF.bak.tmp",
                           "F_VEZA.NTX.123.tmp", "A.tmp", "KIRAV.INI.tmp123", xbase::kSetMarker,
                           xbase::kSetJournal, "KARTON.DBF.new"})
    EXPECT_TRUE(leftOut(name)) << name;
  for (const char* name : {"KARTON.DBF", "DOSIJE.DBT", "F_VEZA.NTX", "KELVANOR.INI", "TMPX.DBF"})
    EXPECT_FALSE(leftOut(name)) << name;
  EXPECT_EQ(archiveName(*Date::fromYmd(2026, 3, 7)), "KIRAV-2026-03-07.zip");
}

TEST_F(DataRoot, EveryYearFileGoesInByteForByte) {
  Recorder hooks;
  const Outcome outcome = writeArchive(QString::fromStdString(root.path()), zip(), hooks);
  ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
  EXPECT_EQ(outcome.archive, zip());
  EXPECT_EQ(outFiles(), Set{"KIRAV-2026-12-14.zip"});
  const test::RunResult check = test::run({"unzip", "-t", zip().toStdString()});
  EXPECT_EQ(check.status, 0) << check.out;

  const Set expected = everyYearFile();
  EXPECT_EQ(Set(hooks.steps.begin(), hooks.steps.end()), expected);
  EXPECT_EQ(hooks.total, static_cast<long long>(expected.size()));
  const test::RunResult list = test::run({"unzip", "-Z1", zip().toStdString()});
  Set entries;
  for (size_t at = 0, nl; (nl = list.out.find('\n', at)) != std::string::npos; at = nl + 1)
    entries.insert(list.out.substr(at, nl - at));
  EXPECT_EQ(entries, expected);
  for (const std::string& e : expected) {
    const test::RunResult content = test::run({"unzip", "-p", zip().toStdString(), e});
    EXPECT_EQ(content.out, test::readBytes(root.path() + "/" + e)) << e;
  }
  EXPECT_TRUE(hooks.asked.empty());
}

// A firm folder, a year folder or a year's file that is a link is not followed, and named; a
// link that would be left out anyway (by its name) is not.
TEST_F(DataRoot, LinksAreLeftOutAndNamed) {
  const std::string firm = root.path() + "/FIRME/FIRMA-01";
  link(root.path() + "/FIRME/FIRMA-02", "FIRMA-02/2026");
  link(firm + "/2027", "2027");
  link(year2026() + "/EXTRA.DBF", "EXTRA.DBF", "tabela");
  link(year2026() + "/EXTRA.DBF.bak", "EXTRA.DBF.bak", "kopija");
  link(firm + "/STARO", "STARO");
  Recorder hooks;
  const Outcome outcome = writeArchive(QString::fromStdString(root.path()), zip(), hooks);
  ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
  EXPECT_EQ(Set(hooks.steps.begin(), hooks.steps.end()), everyYearFile());
  const QStringList links = {QString::fromStdString(year2026() + "/EXTRA.DBF"),
                             QString::fromStdString(firm + "/2027"),
                             QString::fromStdString(root.path() + "/FIRME/FIRMA-02")};
  EXPECT_EQ(outcome.links, links);
}

// With every year folder a link there is nothing to archive: the reason names the links.
TEST(ArchiveLinks, NothingButLinksIsNamedInTheReason) {
  test::TempDir root;
  const std::string elsewhere = root.path() + "/ELSEWHERE/2026";
  const std::string year = root.path() + "/FIRME/FIRMA-01/2026";
  QDir().mkpath(QString::fromStdString(elsewhere));
  QDir().mkpath(QString::fromStdString(root.path() + "/FIRME/FIRMA-01"));
  test::writeBytes(elsewhere + "/KARTON.DBF", "tabela");
  ASSERT_EQ(::symlink(elsewhere.c_str(), year.c_str()), 0);
  Recorder hooks;
  const Outcome outcome = writeArchive(QString::fromStdString(root.path()),
                                       QString::fromStdString(root.path() + "/A.zip"), hooks);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.reason.toStdString(), "Nema podataka za arhiviranje u " + root.path() +
                                              "/FIRME;Linkovi nisu arhivirani:;" + year);
  EXPECT_FALSE(sys::exists(root.path() + "/A.zip"));
}

TEST_F(DataRoot, AHeldTableIsNamedAndStoppingLeavesNothing) {
  test::LockHolder other({"record", year2026() + "/KARTON.DBF", "1"});
  ASSERT_TRUE(other.ready());
  Recorder hooks;
  const Outcome outcome = writeArchive(QString::fromStdString(root.path()), zip(), hooks);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(hooks.asked, std::vector<std::string>{year2026() + "/KARTON.DBF"});
  EXPECT_FALSE(outcome.reason.isEmpty());
  EXPECT_EQ(outFiles(), Set{});

  other.release();
  // "Try again" once the other workstation has let go.
  Recorder again;
  test::LockHolder holder({"record", year2026() + "/KARTON.DBF", "1"});
  ASSERT_TRUE(holder.ready());
  again.onRetry = [&] {
    holder.release();
    return true;
  };
  EXPECT_TRUE(writeArchive(QString::fromStdString(root.path()), zip(), again).ok);
  EXPECT_EQ(again.asked.size(), 1u);
}

TEST_F(DataRoot, AFailedRunLeavesNothingUnderTheName) {
  faults::failOn(faults::Op::Rename, "KIRAV-2026-12-14.zip");
  Recorder hooks;
  const Outcome outcome = writeArchive(QString::fromStdString(root.path()), zip(), hooks);
  faults::clear();
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("KIRAV-2026-12-14.zip"));
  EXPECT_EQ(outFiles(), Set{});
}

// libzip's failure carries the system's cause: it is said in Serbian, the archive's file named.
TEST_F(DataRoot, AnArchiveThatCannotBeMadeSaysTheSystemCauseInSerbian) {
  const std::string notAFolder = root.path() + "/NIJE-FOLDER";
  test::writeBytes(notAFolder, "fajl");
  Recorder hooks;
  const Outcome outcome =
      writeArchive(QString::fromStdString(root.path()), QString::fromStdString(notAFolder + "/A.zip"), hooks);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.startsWith(QString::fromStdString("Arhiva se ne može ")))
      << outcome.reason.toStdString();
  EXPECT_TRUE(outcome.reason.contains(QString::fromStdString(notAFolder + "/.A.zip.")))
      << outcome.reason.toStdString();
  EXPECT_TRUE(outcome.reason.endsWith(QStringLiteral(": nije folder"))) << outcome.reason.toStdString();
}

// Acts on the save dialog once it is shown.
void answerSaveDialog(std::function<void(QFileDialog&)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start(10);
}

// The whole run ends with its own box and status, also when the choice of the name is
// cancelled; a made archive's folder is preselected next time.
TEST_F(DataRoot, TheRunEndsWithItsBoxAndItsStatus) {
  qputenv("KIRAV_HOME", QByteArray::fromStdString(root.path()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root.path() + "/config"));  // the dialog's
  {
    test::ScriptedScreen screen;
    answerSaveDialog([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(archiveAndReport(), 1);
    EXPECT_EQ(screen.kinds(), "error");
    EXPECT_EQ(screen.calls()[0].text, "ARHIVIRANJE NIJE USPELO;Arhiviranje je prekinuto");
  }
  const auto saveAsZip = [&](QFileDialog& d) {
    // Typed into the name field: selectFile() leaves a focused field alone, and the dialog
    // offers today's name.
    auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(zip());
    static_cast<QDialog&>(d).accept();  // public in QDialog
  };
  {
    // "Ne" at a table held elsewhere stops the run.
    test::LockHolder other({"record", year2026() + "/KARTON.DBF", "1"});
    ASSERT_TRUE(other.ready());
    test::ScriptedScreen screen;
    screen.no();
    answerSaveDialog(saveAsZip);
    EXPECT_EQ(archiveAndReport(), 1);
    const auto question = screen.callsOf("question");
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].text, QString::fromStdString("Tabela se koristi na drugoj radnoj stanici:;" +
                                                       year2026() + "/KARTON.DBF;Pokušati ponovo?"));
    EXPECT_EQ(screen.callsOf("error")[0].text, "ARHIVIRANJE NIJE USPELO;Arhiviranje je prekinuto");
  }
  EXPECT_EQ(outFiles(), Set{});
  test::ScriptedScreen screen;
  answerSaveDialog(saveAsZip);
  EXPECT_EQ(archiveAndReport(), 0);
  EXPECT_EQ(screen.callsOf("information").size(), 1u);
  EXPECT_EQ(screen.callsOf("information")[0].text, "ARHIVA JE NAPRAVLJENA;" + zip());
  EXPECT_EQ(outFiles(), Set{"KIRAV-2026-12-14.zip"});
  EXPECT_NE(test::readBytes(root.path() + "/Q_ZIP.INI").find(out()), std::string::npos);
  {
    // The links left out are named in the box, one a line.
    ASSERT_EQ(sys::unlink(zip().toStdString()), 0);
    link(year2026() + "/EXTRA.DBF", "EXTRA.DBF", "tabela");
    link(root.path() + "/FIRME/FIRMA-01/2027", "2027");
    test::ScriptedScreen again;
    answerSaveDialog(saveAsZip);
    EXPECT_EQ(archiveAndReport(), 0);
    ASSERT_EQ(again.callsOf("information").size(), 1u);
    const std::string links = year2026() + "/EXTRA.DBF;" + root.path() + "/FIRME/FIRMA-01/2027";
    EXPECT_EQ(again.callsOf("information")[0].text, "ARHIVA JE NAPRAVLJENA;" + zip() +
                                                        ";Linkovi nisu arhivirani:;" +
                                                        QString::fromStdString(links));
  }
  qunsetenv("KIRAV_HOME");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace kirav::archiver
