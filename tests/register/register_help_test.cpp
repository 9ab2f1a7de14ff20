// The register's help text: its lines, its bytes, and the viewer it opens.
#include "register/register_help.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>

#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

// Walks every line once. Each line must be at most 84 characters, have no tab, and be either empty
// or indented by two blanks. The headings are gathered in order and compared with the eighteen
// expected ones.
TEST(RegisterHelp, LinesAndLayout) {
  const QStringList& lines = registerHelpLines();
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "  R E G I S T A R  D E C E");
  EXPECT_EQ(lines[2], "  (REGISTAR KARTONA DECE)");
  EXPECT_EQ(lines[4], "  Komandna dugmad i operacije koje se njima obavljaju:");
  // The text ends with exactly two empty lines: the last two are empty, the third from the end is
  // not.
  EXPECT_EQ(lines.last(), "");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_NE(lines[lines.size() - 3], "");
  const QStringList headings = {
      "[Novi karton]",        "[Briši karton]",       "[Upis u karton]",    "[Beleške o detetu]",
      "[Izmena vaspitača]",   "[Traži po imenu]",     "[Lista za Jaslice]", "[Lista za Obdanište]",
      "[Lista za Zabavište]", "[Lista za sve vrste]", "[index po imenu]",   "[index po grupi]",
      "[Index po datumu]",    "[Štampaj REGISTAR]",   "[Štampaj UGOVOR]",   "[RAČUN]",
      "[Štampaj RAČUN]",      "[Uredi podatke]"};
  QStringList found;
  int rules = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    EXPECT_LE(l.size(), 84) << l.toStdString();
    EXPECT_FALSE(l.contains('\t'));
    EXPECT_TRUE(l.isEmpty() || l.startsWith("  ")) << l.toStdString();
    // A heading is any line starting with two blanks and "[". Its text without the indent is
    // recorded, and the line after it must be empty.
    if (l.startsWith("  [")) {
      found << l.mid(2);
      EXPECT_EQ(lines[i + 1], "") << l.toStdString();  // heading, empty line, body
      // One empty line before a section, two before these five.
      const bool two = QStringList{"[Beleške o detetu]", "[Izmena vaspitača]", "[Traži po imenu]",
                                   "[RAČUN]", "[Štampaj RAČUN]"}
                           .contains(l.mid(2));
      // The first heading has nothing above it to check, and "[Uredi podatke]" is checked below
      // after the second rule. For "[RAČUN]" two is true, so lines i-1 and i-2 are empty and i-3
      // is not. For "[Briši karton]" only line i-1 is empty.
      if (found.size() > 1 && l.mid(2) != "[Uredi podatke]") {
        EXPECT_EQ(lines[i - 1], "");
        EXPECT_EQ(lines[i - 2] == "", two) << l.toStdString();
        if (two) {
          EXPECT_NE(lines[i - 3], "");
        }
      }
    }
    // A rule is two blanks and 78 dashes, 80 characters in all, with an empty line on each side.
    // Exactly two of them appear.
    if (l == "  " + QString(78, '-')) {
      ++rules;
      EXPECT_EQ(lines[i - 1], "");
      EXPECT_EQ(lines[i + 1], "");
    }
  }
  EXPECT_EQ(found, headings);
  EXPECT_EQ(rules, 2);
  // The notice block "Važno:" between the rules; three empty lines after the second rule.
  const int important = lines.indexOf("   Važno:");
  ASSERT_GT(important, 0);
  EXPECT_EQ(lines[important - 2], "  " + QString(78, '-'));
  EXPECT_EQ(lines[important + 1], "");
  // lastIndexOf finds the second rule. Three empty lines and then the last heading must follow it.
  const int second = lines.lastIndexOf("  " + QString(78, '-'));
  EXPECT_EQ(lines.mid(second + 1, 4), (QStringList{"", "", "", "  [Uredi podatke]"}));
  // Fixed passages.
  const QString all = lines.join('\n');
  for (const char* passage :
       {"sa stavkom za preneto stanje", "i sa 12 stavki za 12 meseci tekuće poslovne godine.",
        "Trajno iz registra kartona briše (uklanja) KARTON i njegovu BELEŽNICU i RAČUN.",
        "JASLICE, OBDANIŠTE ili ZABAVIŠTE", "od 01 do 99",
        "bilo koju reč koja se sadrži u prezimenu i imenu", "po abecednom redu imena",
        "spiskom dece iz JASLICA", "spiskom dece iz OBDANIŠTA", "spiskom dece iz ZABAVIŠTA",
        "sortiranim po GRUPI", "sortiranim po DATUMU UPISA", "USTANOVA-DETE-RODITELJ",
        "račun sa fiksnih 13 stavki:", "Lista dužnika",
        "Ova operacija vrši ponovno uređenje podataka REGISTRA, BELEŽNICE i RAČUNA.",
        "ZADNJE ARHIVE PODATAKA", "       Documents\n", "      File not found\n"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(passage))) << passage;
  // The search example: seven words indented by eight blanks.
  const int example = lines.indexOf("  na primer: za ime JOVANOVIĆ MILICA može se zadati reč:");
  ASSERT_GT(example, 0);
  for (int i = 1; i <= 7; ++i) EXPECT_TRUE(lines[example + i].startsWith("        - ")) << i;
}

TEST(RegisterHelp, FileBytes) {
  const std::string bytes = registerHelpBytes();
  // The first line is empty, so the bytes start with CRLF. The end is the last text line's period
  // followed by three CRLFs: one ends that line and two are the trailing empty lines.
  EXPECT_EQ(bytes.substr(0, 2), "\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 7), ".\r\n\r\n\r\n");
  // Serbian letters as single CP1250 bytes.
  EXPECT_NE(bytes.find("  [Bri\x9ai karton]\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("BELE\x8eNICU i RA\xc8UN."), std::string::npos);
  EXPECT_NE(bytes.find("\xe6irilicom"), std::string::npos);
  // Counting CRLF pairs must give the number of lines, so every line, the trailing empty ones
  // included, ends with CRLF. The first LF at index 1 belongs to the opening CRLF.
  size_t lines = 0, pos = 0;
  while ((pos = bytes.find("\r\n", pos)) != std::string::npos) ++lines, pos += 2;
  EXPECT_EQ(lines, static_cast<size_t>(registerHelpLines().size()));
  EXPECT_EQ(bytes.find('\n', 0), 1u);
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);  // no bare LF
}

// The viewer shows the text in its titled window; the register itself is left alone.
TEST(RegisterHelp, ShownInTheViewer) {
  test::ScriptedScreen screen;
  QString shown;
  // The scripted dialog reads the viewer's text widget named "text" and then rejects the dialog.
  // Exactly one viewer window may be opened.
  screen.drive([&](QDialog& d) {
    shown = d.findChild<QPlainTextEdit*>("text")->toPlainText();
    d.reject();
  });
  HELP_PROGRAMA1();
  ASSERT_EQ(screen.kinds(), "window:viewer");
  EXPECT_EQ(screen.calls()[0].title, "REGISTAR KARTONA DECE");
  EXPECT_TRUE(shown.contains("[Štampaj RAČUN]"));
  EXPECT_TRUE(shown.contains("  R E G I S T A R  D E C E"));
}

}  // namespace
}  // namespace kirav::registar
