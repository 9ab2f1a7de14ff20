// The operator password check against a real passwords file in a temporary data root.
#include <gtest/gtest.h>

#include "platform/files/location.h"
#include "platform/files/passwords.h"
#include "platform/maker/password.h"
#include "platform/xbase/sysio.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

using test::readBytes;
using test::ScriptedScreen;
using test::writeBytes;

// Tests C__SIFRA, the operator password check, against a real KIRAV.PWD in a temporary folder that
// SetUp makes the data location. On first use a level asks twice for the same password and stores
// a "level=$argon2id$" hash, and later checks compare against that hash. Level 3 asks for level 1
// first until it has its own hash. A file that cannot be read or parsed refuses with an error box
// naming it and is never rewritten as if no password were set. TearDown clears injected faults and
// the location so that neither reaches the next test. The last test checks storePasswordHash
// directly, which keeps a hash another workstation wrote first.
class Passwords : public ::testing::Test {
 protected:
  void SetUp() override {
    files::setDataLocation({QString::fromStdString(root.path()), {}});
  }
  void TearDown() override {
    // Faults injected with failOn stay in force until cleared here.
    faults::clear();
    files::setDataLocation({});
  }
  std::string file() const { return root.file("KIRAV.PWD"); }
  // Sets a level's password through the check, as the first operator does.
  void set(int level, const QString& pw) {
    // Both answers are the same, so the level's first-use path stores it.
    ScriptedScreen s;
    s.password(pw).password(pw);
    // ASSERT in this void helper returns only from the helper, and the test goes on.
    ASSERT_TRUE(C__SIFRA(level));
  }
  test::TempDir root;
};

TEST_F(Passwords, FirstUseSetsTheLevelThenOnlyItsPasswordAllows) {
  {
    ScriptedScreen s;
    s.password(QStringLiteral("Tajna-1")).password(QStringLiteral("Tajna-1"));
    EXPECT_TRUE(C__SIFRA(1));
    // First use: two prompts, then a confirmation, and no recorded text ever shows the typed
    // password.
    EXPECT_EQ(s.kinds(), "password password information");
    EXPECT_EQ(s.calls()[2].text, QStringLiteral("Šifra za nivo 1 je postavljena."));
    for (const auto& c : s.calls()) EXPECT_FALSE(c.text.contains(QStringLiteral("Tajna")));
  }
  const std::string stored = readBytes(file());
  EXPECT_EQ(stored.find("Tajna"), std::string::npos);
  EXPECT_NE(stored.find("1=$argon2id$"), std::string::npos);

  ScriptedScreen s;
  // Right, wrong by letter case, then cancel: one answer per check, so case matters.
  s.password(QStringLiteral("Tajna-1")).password(QStringLiteral("tajna-1")).cancel();
  EXPECT_TRUE(C__SIFRA(1));
  EXPECT_FALSE(C__SIFRA(1));  // wrong: refused and said
  EXPECT_FALSE(C__SIFRA(1));  // cancelled: refused without a message
  EXPECT_EQ(s.kinds(), "password password error password");
  EXPECT_EQ(s.calls()[2].text, QStringLiteral("Pogrešna lozinka."));
  EXPECT_EQ(s.calls()[2].title, QStringLiteral("ŠIFRA"));
  // Neither the refusal nor the cancel rewrites the file.
  EXPECT_EQ(readBytes(file()), stored);
}

TEST_F(Passwords, SettingNeedsTheSameNonEmptyPasswordTwice) {
  ScriptedScreen s;
  // Mismatched "a" and "b" give an error, an empty password gives an error, and "a" followed by
  // cancel gives no error; in no case is a level 1 entry written.
  s.password(QStringLiteral("a")).password(QStringLiteral("b"))
      .password(QString())
      .password(QStringLiteral("a")).cancel();
  EXPECT_FALSE(C__SIFRA(1));
  EXPECT_FALSE(C__SIFRA(1));
  EXPECT_FALSE(C__SIFRA(1));
  EXPECT_EQ(s.kinds(), "password password error password error password password");
  EXPECT_FALSE(sys::exists(file()) && readBytes(file()).find("1=") != std::string::npos);
}

TEST_F(Passwords, LevelsAreIndependentAndLevelThreeFirstAsksForLevelOne) {
  set(1, QStringLiteral("jedan"));
  {
    ScriptedScreen s;
    s.password(QStringLiteral("pogresno"));
    // While level 3 is unset, the level 1 password is asked first, and a wrong one ends with an
    // error before level 3 is asked.
    EXPECT_FALSE(C__SIFRA(3));
    EXPECT_EQ(s.calls()[0].text, QStringLiteral("Šifra za nivo 1:"));
    EXPECT_EQ(s.kinds(), "password error");
  }
  {
    ScriptedScreen s;
    s.password(QStringLiteral("jedan")).password(QStringLiteral("tri")).password(QStringLiteral("tri"));
    EXPECT_TRUE(C__SIFRA(3));
    EXPECT_EQ(s.kinds(), "password password password information");
  }
  ScriptedScreen s;
  // Once level 3 has its own hash it asks only for that, so "tri" passes level 3 but fails level
  // 1, and "jedan" then passes level 1.
  s.password(QStringLiteral("tri")).password(QStringLiteral("tri")).password(QStringLiteral("jedan"));
  EXPECT_TRUE(C__SIFRA(3));
  EXPECT_FALSE(C__SIFRA(1));
  EXPECT_TRUE(C__SIFRA(1));
}

TEST_F(Passwords, AFileThatCannotBeReadOrParsedRefusesWithItsBox) {
  set(1, QStringLiteral("jedan"));
  const std::string good = readBytes(file());
  // The cases are a forced read failure, a value that is no hash, the same level twice, and a line
  // without "="; each must refuse both levels and leave the bytes unchanged.
  const struct {
    std::string content;
    bool failRead;
  } cases[] = {
      {good, true},
      {"1=plain-text-password\n", false},
      {good + good, false},  // a level twice
      {"x\n", false},
  };
  for (const auto& c : cases) {
    writeBytes(file(), c.content);
    // Reads of KIRAV.PWD fail until faults::clear below.
    if (c.failRead) faults::failOn(faults::Op::Read, "KIRAV.PWD");
    ScriptedScreen s;
    EXPECT_FALSE(C__SIFRA(1));
    EXPECT_FALSE(C__SIFRA(3));  // never taken for "not set"
    EXPECT_EQ(s.kinds(), "error error");
    EXPECT_TRUE(s.calls()[0].text.contains(QString::fromStdString(file()))) << s.calls()[0].text.toStdString();
    faults::clear();
    EXPECT_EQ(readBytes(file()), c.content);
  }
}

TEST_F(Passwords, NoDataFolderRefuses) {
  files::setDataLocation({});
  ScriptedScreen s;
  EXPECT_FALSE(C__SIFRA(1));
  EXPECT_EQ(s.kinds(), "error");
}

TEST_F(Passwords, AHashStoredMeanwhileByAnotherWorkstationIsKept) {
  // storePasswordHash returns the hash stored for the level afterwards: level 1 already holds
  // theirs, which is kept and returned, while level 2 had none and takes mine. The level 3 entry
  // survives, so there are three entries.
  const std::string theirs = files::hashPassword(QStringLiteral("njihova"));
  writeBytes(file(), files::formatPasswords({{3, "$argon2id$x"}, {1, theirs}}));
  const std::string mine = files::hashPassword(QStringLiteral("moja"));
  EXPECT_EQ(files::storePasswordHash(file(), 1, mine), theirs);
  EXPECT_EQ(files::storePasswordHash(file(), 2, mine), mine);
  const auto hashes = files::readPasswords(file());
  EXPECT_EQ(hashes.size(), 3u);
  EXPECT_EQ(hashes.at(1), theirs);
  EXPECT_TRUE(files::verifyPassword(hashes.at(2), QStringLiteral("moja")));
  // A password typed in decomposed form is the same password.
  const std::string accented = files::hashPassword(QStringLiteral("Čika"));
  EXPECT_TRUE(files::verifyPassword(accented, QStringLiteral("C\u030Cika")));
}

}  // namespace
}  // namespace kirav
