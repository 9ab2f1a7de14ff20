// The help texts of the charge run and its withdrawal: their sections, their layout and the
// box that shows them.
#include "charges/charges_help.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kirav::charges
