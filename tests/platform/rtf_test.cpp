// The RTF writer read back by the tests' own reader, its failures, and the Latin-to-Cyrillic
// conversion.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/rtf/cyrillic.h"
#include "platform/rtf/rich_text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "support/rtf_reader.h"
#include "support/tempdir.h"

namespace kirav::rtf {
namespace {

using test::readBytes;
using test::readRtf;
using test::TempDir;

// Five font names that the header's font table must list in this order. ParagraphFormat fonts
// count from 1 while RTF's \f counts from 0, so font 1 is \f0 and font 3 is \f2.
const QStringList kFonts = {"Verdana", "Arial", "Consolas", "Archivo Narrow", "Courier New"};

std::unique_ptr<RICHTEXT> newDocument(const std::string& path) {
  // A 12-point default size, written as \fs24 in half points, and 1440 writer units per page-setup
  // unit: margins of 1.75 become 2520, 1 becomes 1440 and a tab of 0.5 becomes 720.
  auto w = std::make_unique<RICHTEXT>(path, kFonts, 12, 1440);
  // Paper width and height are left unset; the header check below expects \paperw11906\paperh16838
  // in that case.
  w->PageSetup({.marginLeft = 1.75,
                .marginRight = 1.75,
                .marginTop = 1,
                .marginBottom = 1,
                .paperWidth = {},
                .paperHeight = {},
                .defaultTab = 0.5});
  return w;
}

TEST(RichText, HeaderFontsAndPage) {
  TempDir dir;
  const std::string path = dir.file("a.rtf");
  auto w = newDocument(path);
  // hFile is non-negative while the file is open. xEnd closes it and returns true on success,
  // after which hFile is negative.
  ASSERT_GE(w->hFile(), 0);
  w->Paragraph("Š");
  ASSERT_TRUE(w->xEnd());
  EXPECT_LT(w->hFile(), 0);
  const std::string bytes = readBytes(path);
  // rfind at position 0 checks a prefix: the header must start the file.
  EXPECT_EQ(bytes.rfind("{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1", 0), 0u);
  EXPECT_NE(bytes.find("\\paperw11906\\paperh16838\\margl2520\\margr2520\\margt1440\\margb1440"
                       "\\deftab720"),
            std::string::npos);
  // Every byte is below 128, so letters such as Š are written as escapes, never as raw code-page
  // bytes.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 128; }));
  const test::RtfDocument doc = readRtf(bytes);
  EXPECT_TRUE(doc.complete) << doc.error;
  EXPECT_EQ(doc.fonts, kFonts);
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.paragraphs[0].text, "Š");

  // A given paper size is in the writer's unit.
  RICHTEXT letter(dir.file("b.rtf"), kFonts, 12, 1440);
  // Fields not named keep their defaults. Letter paper converts as 8.5 × 1440 = 12240 and 11 ×
  // 1440 = 15840.
  letter.PageSetup({.paperWidth = 8.5, .paperHeight = 11});
  ASSERT_TRUE(letter.xEnd());
  EXPECT_NE(readBytes(dir.file("b.rtf")).find("\\paperw12240\\paperh15840"), std::string::npos);
}

TEST(RichText, ParagraphFormatsNeverCarryOver) {
  TempDir dir;
  const std::string path = dir.file("a.rtf");
  auto w = newDocument(path);
  struct Case {
    ParagraphFormat format;
    int font, halfPoints;
    bool bold, centred;
  } cases[] = {
      {{.font = 1, .points = 10, .appearance = "\\b", .alignment = Alignment::Center}, 0, 20,
       true, true},
      {{}, 0, 24, false, false},  // unset: font 1, default size, left
      {{.font = 3, .points = 10, .appearance = "\\b0"}, 2, 20, false, false},
      {{.font = 1, .points = 8, .appearance = "\\b", .alignment = Alignment::Center}, 0, 16, true,
       true},
      {{.font = 5, .points = 12}, 4, 24, false, false},
  };
  // All five paragraphs go into one document, so any format carried from one to the next would
  // show in the following paragraph.
  for (const Case& c : cases) w->Paragraph("x", c.format);
  ASSERT_TRUE(w->xEnd());
  const std::string bytes = readBytes(path);
  // Each paragraph starts from nothing.
  EXPECT_NE(bytes.find("\\pard\\plain\\qc\\f0\\fs20\\b x\\par"), std::string::npos);
  EXPECT_NE(bytes.find("\\pard\\plain\\f0\\fs24 x\\par"), std::string::npos);
  const test::RtfDocument doc = readRtf(bytes);
  ASSERT_TRUE(doc.complete) << doc.error;
  ASSERT_EQ(doc.paragraphs.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(doc.paragraphs[i].font, cases[i].font);
    EXPECT_EQ(doc.paragraphs[i].halfPoints, cases[i].halfPoints);
    EXPECT_EQ(doc.paragraphs[i].bold, cases[i].bold);
    EXPECT_EQ(doc.paragraphs[i].centred, cases[i].centred);
  }
}

TEST(RichText, TextReadsBackAsItWasGiven) {
  struct Case {
    QString in, out;
  } cases[] = {
      {"      leading blanks and  runs  ", "      leading blanks and  runs  "},
      {"A\\par{\\b X}", "A\\par{\\b X}"},
      {"  Šćepanović Đurđa žŽ čČ", "  Šćepanović Đurđa žŽ čČ"},
      {"Љиљана Ђорђевић", "Љиљана Ђорђевић"},
      {"a\r\nb\rc\nd", "a\nb\nc\nd"},
      {"\ta\t\t b", "\ta\t\t b"},
      {"\r\n  x", "\n  x"},  // a blank after \line is text
      {QString("a") + QChar(1) + QChar(0x1B) + QChar(0x7F) + "b", "ab"},
      {QString(QChar(0xFB00)) + "1", QString(QChar(0xFB00)) + "1"},  // \u-1280?
      {"9 \\u1?", "9 \\u1?"},
  };
  TempDir dir;
  const std::string path = dir.file("a.rtf");
  auto w = newDocument(path);
  w->lTrimSpaces = true;  // trims nothing
  // Every paragraph is written in font 1 at 10 points.
  for (const Case& c : cases) w->Paragraph(c.in, {.font = 1, .points = 10});
  ASSERT_TRUE(w->xEnd());
  const test::RtfDocument doc = readRtf(readBytes(path));
  ASSERT_TRUE(doc.complete) << doc.error;
  ASSERT_EQ(doc.paragraphs.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(doc.paragraphs[i].text, cases[i].out) << i;
  }
  EXPECT_EQ(rtfText("Š"), "\\u352?");
  EXPECT_EQ(rtfText(QString(QChar(0xFB00))), "\\u-1280?");
  // A tab becomes \tab followed by a blank that ends the control word.
  EXPECT_EQ(rtfText("\t1"), "\\tab 1");
}

TEST(RichText, AppearanceIsControlWordsOnly) {
  TempDir dir;
  auto w = newDocument(dir.file("a.rtf"));
  // A closing brace, text after a control word, a group, or a word without its backslash each make
  // Paragraph throw Error.
  for (const char* bad : {"}\\b", "\\b x", "{\\b}", "b"}) {
    EXPECT_THROW(w->Paragraph("x", {.appearance = bad}), Error) << bad;
  }
  // Several control words in a row, one with a numeric parameter, are accepted.
  w->Paragraph("x", {.appearance = "\\b\\i\\ul0"});
  EXPECT_TRUE(w->xEnd());
}

TEST(RichText, FailuresAreReportedAtTheEnd) {
  TempDir dir;
  // The folder "none" does not exist, so the file is never opened. Paragraph does not throw on it,
  // and xEnd reports the failure.
  RICHTEXT missing(dir.file("none/a.rtf"), kFonts, 12, 1440);
  EXPECT_LT(missing.hFile(), 0);
  missing.Paragraph("x");
  EXPECT_FALSE(missing.xEnd());

  // A write that fails in mid-document: the later ones are skipped, the end says so.
  const std::string path = dir.file("b.rtf");
  faults::failOn(faults::Op::Write, "b.rtf", EIO, 1, 3);
  auto w = newDocument(path);
  for (int i = 0; i < 5; ++i) w->Paragraph("x");
  EXPECT_FALSE(w->xEnd());
  // Faults are cleared before the read-back, so only the writer's writes were affected.
  faults::clear();
  // Only the first paragraph reached the file, and the reader still finds it in the cut-off
  // document.
  EXPECT_EQ(readRtf(readBytes(path)).paragraphs.size(), 1u);
}

TEST(Cyrillic, SerbianLatinBecomesCyrillic) {
  struct Case {
    const char* latin;
    // LJ, NJ, DŽ and DJ become single letters in any mix of case, DJ also inside a word. Q, W, X,
    // Y, letters outside Serbian, digits, punctuation, tabs and CR LF are kept. A lone l at the
    // end is л, not half of LJ.
    const char* cyrillic;
  } cases[] = {
      {"LJUBAV Ljubav ljubav lJ", "ЉУБАВ Љубав љубав љ"},
      {"NJIVA Njiva njiva", "ЊИВА Њива њива"},
      {"DŽEP Džep džep", "ЏЕП Џеп џеп"},
      {"DJAK Djak djak rodjeno", "ЂАК Ђак ђак рођено"},
      {"ĐAK Đak đak ĆĆ ćć", "ЂАК Ђак ђак ЋЋ ћћ"},
      {"abvgdežzijklmnoprstufhcčš", "абвгдежзијклмнопрстуфхцчш"},
      {"ABVGDEŽZIJKLMNOPRSTUFHCČŠ", "АБВГДЕЖЗИЈКЛМНОПРСТУФХЦЧШ"},
      {"Q W X Y qwxy", "Q W X Y qwxy"},
      {"Br.12/01.09.2024 5,30-15,30 _______% (a); b: \"c\" - d!?",
       "Бр.12/01.09.2024 5,30-15,30 _______% (а); б: \"ц\" - д!?"},
      {"\t\tČlan 1.\r\n x\n", "\t\tЧлан 1.\r\n x\n"},
      {"", ""},
      {"l", "л"},
      {"Ä ß é", "Ä ß é"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LATIN1250_TO_CYRILIC1251(QString::fromUtf8(c.latin)), QString::fromUtf8(c.cyrillic))
        << c.latin;
  }
}

}  // namespace
}  // namespace kirav::rtf
