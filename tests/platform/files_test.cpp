// Files and folders: INI files byte for byte, temporary folders and names, names from user data.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <filesystem>

#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/files/names.h"
#include "platform/files/tempfolder.h"
#include "platform/maker/names.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A settings file as another tool left it: CR LF, comments, odd case, backslashes, CP1250
// bytes (0x9A is š, 0xE8 is č), a quoted value, blanks around '=' and no line end at the end.
const std::string kForeign =
    "; podesavanja\r\n"
    "[WordProcesor]\r\n"
    "Program = C:\\Program Files\\Write\\WRITE.EXE\r\n"
    "# komentar \x9a\xe8\r\n"
    "\r\n"
    "[serbian]\r\n"
    "Cyrilic=\"1\"\r\n"
    "Naziv=Vrti\xe6 \x8aKOLICA\r\n"
    "\r\n"
    "[Ostalo]\r\n"
    "x=y";

// Section and key match without regard to case; quotes and blanks around '=' are dropped, and a
// missing key or section reads empty.
TEST(Ini, ReadsKeysWithoutRegardToCase) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"WORDPROCESOR", "program", "C:\\Program Files\\Write\\WRITE.EXE"},
      {"SERBIAN", "CYRILIC", "1"},
      {"serbian", "naziv", "Vrti\xe6 \x8aKOLICA"},
      {"ostalo", "X", "y"},
      {"SERBIAN", "missing", ""},
      {"MISSING", "Program", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(files::iniValue(kForeign, c.section, c.key), c.value) << c.section << "/" << c.key;
}

// The expected bytes show the rules: the value loses its quotes, the space before '=' stays, a new
// key goes after the section's last line before the blank, and text ending without a line end gets
// CR LF added first.
TEST(Ini, AWriteChangesOnlyItsKeyAndKeepsEveryOtherByte) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  } cases[] = {
      {"SERBIAN", "CYRILIC", "0",
       "; podesavanja\r\n[WordProcesor]\r\nProgram = C:\\Program Files\\Write\\WRITE.EXE\r\n"
       "# komentar \x9a\xe8\r\n\r\n[serbian]\r\nCyrilic=0\r\nNaziv=Vrti\xe6 \x8aKOLICA\r\n\r\n"
       "[Ostalo]\r\nx=y"},
      {"wordprocesor", "PROGRAM", "D:\\\xe8\\W.EXE",
       "; podesavanja\r\n[WordProcesor]\r\nProgram =D:\\\xe8\\W.EXE\r\n"
       "# komentar \x9a\xe8\r\n\r\n[serbian]\r\nCyrilic=\"1\"\r\nNaziv=Vrti\xe6 \x8aKOLICA\r\n\r\n"
       "[Ostalo]\r\nx=y"},
      {"WORDPROCESOR", "Novi", "1",
       "; podesavanja\r\n[WordProcesor]\r\nProgram = C:\\Program Files\\Write\\WRITE.EXE\r\n"
       "# komentar \x9a\xe8\r\nNovi=1\r\n\r\n[serbian]\r\nCyrilic=\"1\"\r\nNaziv=Vrti\xe6 \x8aKOLICA\r\n\r\n"
       "[Ostalo]\r\nx=y"},
      {"OSTALO", "z", "2",
       "; podesavanja\r\n[WordProcesor]\r\nProgram = C:\\Program Files\\Write\\WRITE.EXE\r\n"
       "# komentar \x9a\xe8\r\n\r\n[serbian]\r\nCyrilic=\"1\"\r\nNaziv=Vrti\xe6 \x8aKOLICA\r\n\r\n"
       "[Ostalo]\r\nx=y\r\nz=2\r\n"},
      {"NOVA", "k", "v",
       kForeign + "\r\n\r\n[NOVA]\r\nk=v\r\n"},
  };
  // Each case starts again from kForeign in a fresh folder.
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.file("RTF.INI");
    writeBytes(path, kForeign);
    files::iniWrite(path, c.section, c.key, c.value);
    EXPECT_EQ(readBytes(path), c.expected) << c.section << "/" << c.key;
    // The written value reads back exactly.
    EXPECT_EQ(files::iniRead(path, c.section, c.key), c.value);
  }
}

// A missing file reads empty; the first write makes it with CR LF, and the second key joins the
// same section.
TEST(Ini, MissingFileReadsEmptyAndIsMadeByAWrite) {
  TempDir dir;
  const std::string path = dir.file("KIRAV.INI");
  EXPECT_EQ(files::iniRead(path, "SERVER", "PUT"), "");
  files::iniWrite(path, "SERVER", "PUT", "/srv/kirav");
  files::iniWrite(path, "SERVER", "PAUZA", "0");
  EXPECT_EQ(readBytes(path), "[SERVER]\r\nPUT=/srv/kirav\r\nPAUZA=0\r\n");
  // LF files stay LF.
  writeBytes(path, "[a]\nb=1\n");
  // Section a matches A, and the new key follows the file's LF line ends.
  files::iniWrite(path, "A", "c", "2");
  EXPECT_EQ(readBytes(path), "[a]\nb=1\nc=2\n");
}

TEST(Ini, RefusesWhatWouldMakeOtherLinesAndReportsUnreadableFiles) {
  TempDir dir;
  const std::string path = dir.file("RTF.INI");
  writeBytes(path, kForeign);
  // A value holding line breaks, a key holding '=' and a section holding ']' are refused before
  // the file is touched.
  EXPECT_THROW(files::iniWrite(path, "SERBIAN", "CYRILIC", "1\r\n[X]\r\ny=2"), Error);
  EXPECT_THROW(files::iniWrite(path, "SERBIAN", "A=B", "1"), Error);
  EXPECT_THROW(files::iniWrite(path, "A]B", "k", "1"), Error);
  EXPECT_EQ(readBytes(path), kForeign);
  // With reads of RTF.INI made to fail, both reading and writing throw and the file stays
  // unchanged.
  faults::failOn(faults::Op::Read, "RTF.INI");
  EXPECT_THROW(files::iniRead(path, "SERBIAN", "CYRILIC"), Error);
  EXPECT_THROW(files::iniWrite(path, "SERBIAN", "CYRILIC", "0"), Error);
  faults::clear();
  EXPECT_EQ(readBytes(path), kForeign);
}

TEST(Ini, MakerNamesDecodeAndEncodeCodePage1250) {
  TempDir dir;
  const QString path = QString::fromStdString(dir.file("RTF.INI"));
  writeBytes(path.toStdString(), kForeign);
  EXPECT_EQ(INI_READ(QStringLiteral("serbian"), QStringLiteral("naziv"), path),
            QStringLiteral("Vrtić ŠKOLICA"));
  // INI_WRITE encodes to CP1250; Ж has no CP1250 byte, so writing it throws.
  INI_WRITE(QStringLiteral("SERBIAN"), QStringLiteral("Naziv"), QStringLiteral("Đačić"), path);
  EXPECT_NE(readBytes(path.toStdString()).find("Naziv=\xd0" "a\xe8i\xe6\r\n"), std::string::npos);
  EXPECT_THROW(INI_WRITE(QStringLiteral("SERBIAN"), QStringLiteral("Naziv"), QStringLiteral("Ж"), path),
               Error);
}

// The process folder and its base are mode 0700, the folder's .lock is held, and each CTXT call
// makes a new empty .txt with a base name of 16 or more characters.
TEST(TempFolder, PrivateLockedFolderWithExclusiveUnpredictableNames) {
  const QString folder = files::processTempFolder();
  struct stat st;
  ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(files::userTempBase().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Our lock is held: another open of the lock file cannot take it.
  const int fd = sys::open((folder + QStringLiteral("/.lock")).toStdString(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_NE(sys::lockRange(fd, F_WRLCK, 0, 0), 0);
  sys::close(fd);

  const QString a = CTXT(), b = CTXT();
  EXPECT_NE(a, b);
  EXPECT_EQ(QFileInfo(a).path(), folder);
  EXPECT_TRUE(a.endsWith(QStringLiteral(".txt")));
  EXPECT_GE(QFileInfo(a).baseName().size(), 16);
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_EQ(QFileInfo(a).size(), 0);
}

TEST(TempFolder, EmptyingKeepsRunningProcessesFoldersAndRemovesEndedOnes) {
  const QString mine = files::processTempFolder();
  const std::string base = files::userTempBase().toStdString();
  const std::string file = CTXT().toStdString();
  // A folder of an ended process (its lock file is not held) and one of a running process (a
  // lock held through another open file description, as another process would hold it).
  const std::string ended = base + "/p1-ended", running = base + "/p2-running", staged = base + "/new-3-x";
  // Each folder gets a .lock and a file, so only the lock's state and the name tell them apart.
  for (const auto& f : {ended, running, staged}) {
    ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
    writeBytes(f + "/.lock", "");
    writeBytes(f + "/report.txt", "x");
  }
  const int holder = sys::open(running + "/.lock", O_RDWR);
  ASSERT_EQ(sys::lockRange(holder, F_WRLCK, 0, 0), 0);

  // Removes folders whose lock nobody holds, keeps running and new- folders, and empties its own
  // folder while keeping it and its lock.
  TMP_ISPRAZNI();
  EXPECT_FALSE(sys::exists(ended));
  EXPECT_TRUE(sys::exists(running + "/report.txt"));
  EXPECT_TRUE(sys::exists(staged));  // a folder still being made is never touched
  EXPECT_FALSE(sys::exists(file));
  EXPECT_TRUE(sys::exists(mine.toStdString() + "/.lock"));
  EXPECT_FALSE(CTXT().isEmpty());  // still usable

  // With the holder closed the lock is free, so the next emptying removes that folder.
  sys::close(holder);
  TMP_ISPRAZNI();
  EXPECT_FALSE(sys::exists(running));
  // TMP_ISPRAZNI never touches the staged folder, so the test removes it.
  std::filesystem::remove_all(staged);
}

TEST(TemporaryTables, NamesAreUniqueAcrossProcessesAndStaleOnesAreErased) {
  const QString host = files::hostTag();
  for (QChar c : host) EXPECT_TRUE(c.isLetterOrNumber() || c == u'-') << host.toStdString();
  const QString first = GDE_TMP(QStringLiteral("X"), QStringLiteral(".DBF"));
  const QString second = GDE_TMP(QStringLiteral("X"), QStringLiteral(".DBF"));
  EXPECT_NE(first, second);
  EXPECT_FALSE(first.contains(u'/'));
  // The name is bare, with host tag and process id after the prefix.
  EXPECT_TRUE(first.startsWith(QStringLiteral("TMP_X_") + host + u'_' + QString::number(getpid())));

  // A child process's names differ from ours; once it has ended they count as stale.
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  // The child makes a name, sends it through the pipe and exits; waitpid ensures its process id
  // has ended before the sweep.
  const pid_t child = fork();
  if (child == 0) {
    const QByteArray name = GDE_TMP(QStringLiteral("X"), QStringLiteral(".DBF")).toLatin1();
    (void)!write(pipeFd[1], name.constData(), size_t(name.size()));
    _exit(0);
  }
  close(pipeFd[1]);
  // The zeroed buffer and a read of at most 255 bytes leave the name NUL-terminated.
  char buf[256] = {};
  ASSERT_GT(read(pipeFd[0], buf, sizeof buf - 1), 0);
  close(pipeFd[0]);
  waitpid(child, nullptr, 0);
  const QString childName = QString::fromLatin1(buf);
  EXPECT_NE(childName, first);
  EXPECT_NE(childName, second);

  TempDir year;
  const QString folder = QString::fromStdString(year.path());
  for (const QString& n : {first, childName, QStringLiteral("TMP_X_otherhost_1_1.DBF"),
                           QStringLiteral("KARTON.DBF")})
    writeBytes(year.file(n.toStdString()), "");
  // Only the ended child's table goes: ours has a live pid, the other host's cannot be checked
  // here, and KARTON.DBF lacks the prefix.
  EXPECT_EQ(files::removeStaleTemporaryTables(folder), 1);
  EXPECT_TRUE(sys::exists(year.file(first.toStdString())));
  EXPECT_FALSE(sys::exists(year.file(childName.toStdString())));
  EXPECT_TRUE(sys::exists(year.file("TMP_X_otherhost_1_1.DBF")));
  EXPECT_TRUE(sys::exists(year.file("KARTON.DBF")));
}

TEST(Names, FileNamesFromUserDataStayInTheirFolder) {
  const struct {
    const char* name;
    const char* code;
    const char* expected;
  } cases[] = {
      {"PETROVIĆ MARKO", "1b4e28ba-2fa1-11d2-883f-0016d3cca427",
       "PETROVIC_MARKO_1b4e28ba-2fa1-11d2-883f-0016d3cca427"},
      {"ĐURĐEVIĆ ŽAKLINA Šćepanović Đorđe", "0001", "DJURDJEVIC_ZAKLINA_Scepanovic_Djordje_0001"},
      {"../../etc/passwd", "", "etc_passwd"},
      {"-rf --help", "x", "_-rf_--help_x"},
      {"a/b\\c:d*e?f\"g<h>i|j", "", "a_b_c_d_e_f_g_h_i_j"},
      {"Иван", "", "_"},
      {"  .  ", "", "_"},
      {"Zoé", "\n\t", "Zoe"},
  };
  // The name and code are joined with '_', letters become ASCII, separators and path pieces become
  // '_', a leading '-' gets '_' before it, and a name with nothing left becomes "_".
  for (const auto& c : cases)
    EXPECT_EQ(CPRINTER_FILENAME(QString::fromUtf8(c.code), QString::fromUtf8(c.name)),
              QString::fromUtf8(c.expected))
        << c.name;
  // Long names are cut to at most 100 characters.
  EXPECT_LE(files::safeFileName(QString(500, u'A')).size(), 100);
}

TEST(Names, ProgramFolderAndTmp1) {
  TempDir home;
  // The trailing slash is dropped; GDE_EXE_TMP1 makes TMP1 and keeps only the last name part, and
  // ".." throws.
  qputenv("KIRAV_HOME", QByteArray::fromStdString(home.path() + "/"));
  EXPECT_EQ(GDE_EXE(), QString::fromStdString(home.path()));
  EXPECT_EQ(GDE_EXE_TMP1(QStringLiteral("PETROVIC_0001.txt")),
            QString::fromStdString(home.file("TMP1/PETROVIC_0001.txt")));
  EXPECT_TRUE(sys::exists(home.file("TMP1")));
  EXPECT_EQ(GDE_EXE_TMP1(QStringLiteral("../../x.txt")), QString::fromStdString(home.file("TMP1/x.txt")));
  EXPECT_THROW(GDE_EXE_TMP1(QStringLiteral("..")), Error);
  qunsetenv("KIRAV_HOME");
  // Without KIRAV_HOME the program folder is the application's own folder.
  EXPECT_EQ(GDE_EXE(), QCoreApplication::applicationDirPath());
}

}  // namespace
}  // namespace kirav
