// The help texts of the charge run and its withdrawal: their sections, their layout and the
// box that shows them; the lines that box and the institution form's help box show.
#include "charges/charges_help.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "admin/institution_form.h"
#include "platform/screen/screen.h"
#include "support/scripted_screen.h"

namespace kirav::charges {
namespace {

// Heading (or first line) and number of lines of each section, the heading included.
struct Section {
  QString first;
  int lines;
};

std::vector<Section> sections(const QStringList& lines) {
  EXPECT_EQ(lines.first(), "");
  EXPECT_EQ(lines.last(), "");
  std::vector<Section> out;
  for (int i = 1; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.isEmpty()) {
      EXPECT_FALSE(lines[i - 1].isEmpty()) << "one empty line between sections";
      continue;
    }
    EXPECT_TRUE(l.startsWith("  ")) << l.toStdString();
    if (lines[i - 1].isEmpty())
      out.push_back({l, 1});
    else
      ++out.back().lines;
  }
  return out;
}

TEST(ChargesHelp, SectionsAndBox) {
  const auto run = sections(chargeRunHelpLines());
  ASSERT_EQ(run.size(), 4u);
  const Section runExpected[] = {{"  AUTO ZADUŽENJE SVIH RAČUNA", 4},
                                 {"  MESEČNO ZADUŽENJE I PROCENAT:", 7},
                                 {"  ISPISANA DECA:", 7},
                                 {"  PONAVLJANJE ZADUZENJA:", 5}};
  for (size_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(run[i].first, runExpected[i].first);
    EXPECT_EQ(run[i].lines, runExpected[i].lines) << runExpected[i].first.toStdString();
  }
  const auto withdraw = sections(chargeWithdrawHelpLines());
  ASSERT_EQ(withdraw.size(), 5u);
  EXPECT_EQ(withdraw[0].lines, 1);
  EXPECT_TRUE(withdraw[1].first.startsWith("  BRISANJE ZADUŽENJA ZA MESEC"));
  EXPECT_EQ(withdraw[1].lines, 4);
  EXPECT_EQ(withdraw[2].first, "  BRISANJE ZADUŽENJA I UPLATA");
  EXPECT_EQ(withdraw[2].lines, 4);
  EXPECT_EQ(withdraw[3].first, "  BRISANJE SAMO ZADUŽENJA");
  EXPECT_EQ(withdraw[3].lines, 4);
  EXPECT_EQ(withdraw[4].lines, 6);

  test::ScriptedScreen screen;
  UPUTSTVO1();
  UPUTSTVO2();
  EXPECT_EQ(screen.kinds(), "help help");
  EXPECT_EQ(screen.calls()[0].title, "AUTO ZADUŽENJE SVIH RAČUNA");
  EXPECT_EQ(screen.calls()[0].text, chargeRunHelpLines().join("\r\n"));
  EXPECT_TRUE(screen.calls()[0].text.startsWith("\r\n  AUTO"));
  EXPECT_TRUE(screen.calls()[0].text.endsWith(".\r\n"));
  EXPECT_EQ(screen.calls()[1].title, "BRISANJE AUTO ZADUŽENJA SVIH RAČUNA");
  EXPECT_EQ(screen.calls()[1].text, chargeWithdrawHelpLines().join("\r\n"));
}

// The help boxes of the charges and of the administration show each line of their prose whole:
// a ";" inside a sentence would break it there, leaving a line of a word or two.
TEST(ChargesHelp, BoxesShowWholeLinesOfTheProse) {
  test::ScriptedScreen screen;
  UPUTSTVO1();
  UPUTSTVO2();
  ASSERT_EQ(screen.kinds(), "help help");
  struct Case {
    const char* help;
    QString text;  // as the box gets it
    qsizetype lines;
  };
  const Case cases[] = {
      {"UPUTSTVO1", screen.calls()[0].text, chargeRunHelpLines().size()},
      {"UPUTSTVO2", screen.calls()[1].text, chargeWithdrawHelpLines().size()},
      {"FIRMA", admin::institutionForm().helpText, 7},
  };
  static const QRegularExpression oneLowerCaseWord(QStringLiteral("^\\s*\\p{Ll}+[.,:]?\\s*$"));
  for (const Case& c : cases) {
    const QStringList lines = screen::boxLines(screen::BoxKind::Help, c.text);
    EXPECT_EQ(lines.size(), c.lines) << c.help;
    for (const QString& line : lines)
      EXPECT_FALSE(oneLowerCaseWord.match(line).hasMatch()) << c.help << ": " << line.toStdString();
  }
}

}  // namespace
}  // namespace kirav::charges
