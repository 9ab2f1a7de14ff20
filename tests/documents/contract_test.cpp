// The enrolment contract end to end: the settings file, the document read back paragraph by
// paragraph, the word processor's start, and every way it can fail.
#include "documents/contract.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "common/program_values.h"
#include "contract_store.h"
#include "documents/cover_page.h"
#include "platform/rtf/cyrillic.h"
#include "platform/xbase/sysio.h"
#include "support/scripted_screen.h"

namespace kirav::documents {
namespace {

using rtf::LATIN1250_TO_CYRILIC1251;
using test::ContractStore;
using test::readBytes;
using test::readDocument;
using test::RtfDocument;
using test::ScriptedScreen;
using test::writeBytes;

// One card fills every field the contract shows. Dates use the dd.mm.yyyy form that addCard
// parses; PROCENAT and UGOVOR are numbers given as digits.
const test::CardValues kCard = {
    {"IME", "Petrović Ana"},     {"RODJENJE", "12.03.2020"}, {"DAT_UPIS", "01.09.2024"},
    {"IME_O", "Marko Petrović"}, {"ZAN_O", "inženjer"},      {"RO_O", "Elektro"},
    {"TEL_PO", "011/111"},       {"IME_M", "Jelena"},        {"ZAN_M", "lekar"},
    {"RO_M", "Dom zdravlja"},    {"TEL_PM", "011/222"},      {"PORODICA", "4"},
    {"ADRESA", "Dudova 7"},      {"MESTO", "Tavrin"},        {"TEL", "011/333"},
    {"PROCENAT", "80"},          {"UGOVOR", "12"},
};

// This is the child block of the contract as kCard fills it, in Latin. Each value follows its
// label, and two pairs on one line are joined by " , ". Tests pass it through cyrillic() when the
// setting is on.
const QString kChildBlock =
    "Za Dete  Petrović Ana rodjeno 12.03.2020\n"
    "Datum upisa 01.09.2024\n"
    "\n"
    "Otac Marko Petrović , zanimanje inženjer\n"
    "firma Elektro , telefon 011/111\n"
    "Majka Jelena , zanimanje lekar\n"
    "firma Dom zdravlja , telefon 011/222\n"
    "Ukupan broj članova porodice 4\n"
    "Adresa Dudova 7 , Mesto Tavrin\n"
    "Telefon 011/333 , Plaća naknadu 80 %\n";

// Expected texts are written in Latin and converted with the same table the document uses.
QString cyrillic(const QString& latin) { return LATIN1250_TO_CYRILIC1251(latin); }

// Line breaks as the reader gives them back.
QString asRead(QString text) { return text.replace("\r\n", "\n"); }

// Records, at each box, whether the word processor had already been started.
class WatchingScreen : public ScriptedScreen {
 public:
  explicit WatchingScreen(const ContractStore& store) : store_(store) {}
  // Querying launched() at each box shows whether the word processor had run before the user saw
  // the box.
  void box(screen::BoxKind kind, const QString& text, const QString& title) override {
    launchedBeforeBox.push_back(store_.launched().has_value());
    ScriptedScreen::box(kind, text, title);
  }
  std::vector<bool> launchedBeforeBox;

 private:
  const ContractStore& store_;
};

// Settings writes fail from here on (reads still work).
void settingsReadOnly() { faults::failOn(faults::Op::Rename, "RTF.INI"); }

// With no RTF.INI, the run writes UGOVOR.RTF in the program folder and creates the settings with
// WRITE.EXE and Cyrillic on. It shows one information box, then starts the word processor with the
// document's path.
TEST(Contract, WithoutSettingsFileWritesTheCyrillicContractAndOpensIt) {
  ContractStore store;
  // A first card makes the contract's card record 2, so a run that left the area on the wrong
  // record would be caught.
  store.addCard({{"IME", "Drugi"}});
  const uint32_t recno = store.addCard(kCard);
  xbase::WorkArea& k = store.karton();
  // A non-default order is set and the current area noted, so the run must restore both.
  k.setOrder("K_UPIS");
  xbase::WorkArea* current = xbase::workspace().current();
  WatchingScreen screen(store);
  RTF___START();

  const std::string path = store.file("UGOVOR.RTF");
  ASSERT_EQ(screen.kinds(), "information");
  EXPECT_EQ(screen.calls()[0].text, QString::fromStdString(path));
  EXPECT_EQ(screen.calls()[0].title, "Formiran RTF dokument");
  EXPECT_EQ(screen.launchedBeforeBox, std::vector<bool>{false});
  EXPECT_EQ(store.launched(), std::vector<std::string>{path});
  const std::string ini = store.settings();
  EXPECT_NE(ini.find("[WORDPROCESOR]\r\nWORDPROCESOR=WRITE.EXE"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[SERBIAN]\r\nCYRILIC=YES"), std::string::npos) << ini;
  EXPECT_EQ(programValues().SERBIANCYRILIC, "YES");
  // The register's area as it was.
  EXPECT_EQ(xbase::workspace().current(), current);
  EXPECT_EQ(k.recNo(), recno);
  EXPECT_EQ(k.orderName(k.order()), "K_UPIS");
  // Only KARTON remains open; SISTEM, opened for the institution's data, has been closed again.
  EXPECT_EQ(xbase::workspace().areas().size(), 1u);

  const RtfDocument doc = readDocument(path);
  ASSERT_EQ(doc.paragraphs.size(), 14u);
  EXPECT_EQ(doc.fonts,
            (QStringList{"Verdana", "Arial", "Consolas", "Archivo Narrow", "Courier New"}));
  struct Format {
    int font, halfPoints;
    bool bold, centred;
  };
  // The font is an index into doc.fonts and the size is in half points, so 24 is 12 pt. Empty
  // paragraphs use Verdana at 12 pt, neither bold nor centred.
  const Format empty{0, 24, false, false};
  // The twelfth paragraph holds the articles in Consolas at 10 pt. The thirteenth is the
  // withdrawal line, bold and centred, and empty here because kCard has no DAT_ISPIS.
  const Format formats[14] = {empty,          {0, 20, true, true}, {0, 20, true, true}, empty,
                              {0, 24, true, true}, empty,          {0, 16, true, true}, empty,
                              {0, 16, true, false}, empty,         empty,
                              {2, 20, false, false}, {0, 20, true, true}, empty};
  const QString texts[14] = {
      "",
      cyrillic("      PU Radost Tavrin"),
      cyrillic("      Cara Dušana 5\n\n"),
      "",
      cyrillic("UGOVOR O KORIŠĆENJU USLUGA\nBr.12/01.09.2024"),
      "",
      cyrillic("Zaključen između Ustanove:\nPU Radost Tavrin\n"
               "koju zastupa direktor: Milena Ilić, s jedne strane\n"
               "i roditelja deteta s druge strane:"),
      "",
      cyrillic(kChildBlock),
      "",
      "",
      cyrillic(asRead(contractArticles())),
      "",
      ""};
  for (size_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(i + 1);
    const test::RtfParagraph& p = doc.paragraphs[i];
    EXPECT_EQ(p.text, texts[i]);
    EXPECT_EQ(p.font, formats[i].font);
    EXPECT_EQ(p.halfPoints, formats[i].halfPoints);
    EXPECT_EQ(p.bold, formats[i].bold);
    EXPECT_EQ(p.centred, formats[i].centred);
  }
  // These spot checks confirm that real Cyrillic was written, including "rodjeno" becoming
  // "рођено".
  EXPECT_TRUE(doc.paragraphs[1].text.startsWith("      ПУ"));
  EXPECT_TRUE(doc.paragraphs[8].text.contains("рођено 12.03.2020"));
}

TEST(Contract, ArticlesKeepTheirLayout) {
  // The text ends with "\r\n", so splitting gives 70 pieces, the last one empty.
  const QStringList lines = contractArticles().split("\r\n");
  ASSERT_EQ(lines.size(), 70);
  EXPECT_EQ(lines.last(), "");
  // Each article from its heading to the next: 9, 14, 7, 9, 7, 12 and 7 lines, then the
  // signature block of four.
  std::vector<qsizetype> headings;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].startsWith("\t\t\t\tČlan ")) {
      EXPECT_EQ(lines[i], "\t\t\t\tČlan " + QString::number(headings.size() + 1) + ".");
      headings.push_back(i);
    }
  }
  headings.push_back(65);
  ASSERT_EQ(headings.size(), 8u);
  const std::vector<qsizetype> sizes = {9, 14, 7, 9, 7, 12, 7};
  for (size_t a = 0; a < 7; ++a) {
    SCOPED_TRACE(a + 1);
    EXPECT_EQ(headings[a + 1] - headings[a], sizes[a]);
    EXPECT_EQ(lines[headings[a + 1] - (a == 2 || a == 6 ? 2 : 1)], " ");
    for (qsizetype i = headings[a] + 1; i < headings[a + 1]; ++i) {
      const QString& l = lines[i];
      // A sentence opens with a tab, an item with "- "; continuation lines are indented by
      // two blanks in articles 1 and 2 only.
      EXPECT_TRUE(l == " " || l.isEmpty() || l.startsWith("\t") || l.startsWith(" \t") ||
                  l.startsWith("- ") || (a < 2) == l.startsWith("  "))
          << l.toStdString();
    }
  }
  EXPECT_EQ(lines[1], " ");
  EXPECT_TRUE(lines[2].startsWith(" \t"));
  EXPECT_EQ(lines[29], "");
  EXPECT_EQ(lines[64], " ");
  EXPECT_EQ(lines.mid(65, 4),
            (QStringList{"    RODITELJ-STARATELJ\t\t\t          DIREKTOR VRTIĆA", " ",
                         QString(27, '_') + "\t\t\t" + QString(29, '_'), " "}));
  const QString all = lines.join("\n");
  EXPECT_TRUE(all.contains("5,30-15,30"));
  EXPECT_TRUE(all.contains("_______%"));
  EXPECT_TRUE(lines.contains("u TAVRINU."));
}

// CYRILIC=NO is read from the file and cannot be rewritten, so the contract stays Latin. Every
// empty field becomes underscores: 30 for names, firms, places and phones, 25 for occupations, 12
// for dates and 3 for counts.
TEST(Contract, EmptyCardGivesUnderscoreFillsInLatinWhenTheSettingsAreReadOnly) {
  ContractStore store;
  writeBytes(store.file("RTF.INI"),
             "[WORDPROCESOR]\r\nWORDPROCESOR=WRITE.EXE\r\n[SERBIAN]\r\nCYRILIC=NO\r\n");
  settingsReadOnly();
  // A PROCENAT of 0 prints as underscores, the same as an empty field.
  store.addCard({{"PROCENAT", "0"}});
  ScriptedScreen screen;
  RTF___START();
  EXPECT_EQ(screen.kinds(), "information");
  EXPECT_EQ(programValues().SERBIANCYRILIC, "NO");
  const RtfDocument doc = readDocument(store.file("UGOVOR.RTF"));
  ASSERT_EQ(doc.paragraphs.size(), 14u);
  const QString u30(30, '_'), u25(25, '_'), u12(12, '_'), u3(3, '_');
  // An empty contract number and date leave "Br./" followed by the blank date pattern "  .  .
  // ".
  EXPECT_EQ(doc.paragraphs[4].text, "UGOVOR O KORIŠĆENJU USLUGA\nBr./  .  .    ");
  EXPECT_EQ(doc.paragraphs[8].text,
            "Za Dete  " + u30 + " rodjeno " + u12 + "\nDatum upisa " + u12 + "\n\nOtac " + u30 +
                " , zanimanje " + u25 + "\nfirma " + u30 + " , telefon " + u30 + "\nMajka " +
                u30 + " , zanimanje " + u25 + "\nfirma " + u30 + " , telefon " + u30 +
                "\nUkupan broj članova porodice " + u3 + "\nAdresa " + u30 + " , Mesto " + u30 +
                "\nTelefon " + u30 + " , Plaća naknadu " + u3 + " %\n");
  EXPECT_EQ(doc.paragraphs[11].text, asRead(contractArticles()));
  // With no withdrawal date, the thirteenth paragraph is empty.
  EXPECT_EQ(doc.paragraphs[12].text, "");
}

TEST(Contract, CardDataShowsAsItselfAndTheWithdrawnLineStaysLatin) {
  ContractStore store;
  // The name contains RTF control characters, a backslash and braces. They must come back as plain
  // text, not as a paragraph break or a bold run.
  const QString name = "Šćepanović A\\par{\\b X} Đurđa";
  test::CardValues card = kCard;
  // The two leading blanks are dropped: the block still reads "Za Dete  " followed by the name.
  card["IME"] = "  " + name;
  card["DAT_ISPIS"] = "15.06.2025";
  store.addCard(card);
  // The settings file cannot be written, so its value stands.
  const struct {
    const char* cyrilic;
    QString child;
  } cases[] = {
      {"yes", cyrillic("Za Dete  " + name + " rodjeno 12.03.2020\n")},  // any letter case
      {"NO", "Za Dete  " + name + " rodjeno 12.03.2020\n"},  // exactly as the card holds it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cyrilic);
    writeBytes(store.file("RTF.INI"), std::string("[SERBIAN]\r\nCYRILIC=") + c.cyrilic +
                                          "\r\n[WORDPROCESOR]\r\nWORDPROCESOR=WRITE.EXE\r\n");
    settingsReadOnly();
    ScriptedScreen screen;
    RTF___START();
    // Faults are cleared after each run, so the next case can write its own RTF.INI.
    faults::clear();
    const RtfDocument doc = readDocument(store.file("UGOVOR.RTF"));
    ASSERT_EQ(doc.paragraphs.size(), 14u);
    EXPECT_TRUE(doc.paragraphs[8].text.startsWith(c.child)) << doc.paragraphs[8].text.toStdString();
    // The withdrawal line is Latin even when the rest of the contract is Cyrillic.
    EXPECT_EQ(doc.paragraphs[12].text, "DETE ISPISANO 15.06.2025");
    EXPECT_TRUE(doc.paragraphs[12].bold && doc.paragraphs[12].centred);
  }
}

// Where an office program is installed, it reads the document back: the card's name with the
// RTF characters in it, and the blanks and tabs of the layout. That reader imports a run of
// blanks with a six-per-em space (U+2006) before each blank; those are dropped before comparing.
TEST(Contract, AnOfficeProgramFindsTheNameInTheDocument) {
  QString office = QStandardPaths::findExecutable("soffice");
  if (office.isEmpty()) office = QStandardPaths::findExecutable("libreoffice");
  if (office.isEmpty()) GTEST_SKIP() << "no office program to read the document with";
  ContractStore store;
  const QString name = "Šćepanović A\\par{\\b X} Đurđa";
  test::CardValues card = kCard;
  card["IME"] = name;
  store.addCard(card);
  ScriptedScreen screen;
  RTF___START();
  const std::string path = store.file("UGOVOR.RTF");
  const std::string out = store.file("txt");
  // A profile inside the temporary folder keeps the conversion away from the user's office
  // settings. The export is UTF-8 text.
  const test::RunResult r =
      test::run({office.toStdString(), "-env:UserInstallation=file://" + store.file("profile"),
                 "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, path});
  ASSERT_EQ(r.status, 0) << r.err;
  const QString text = QString::fromUtf8(readBytes(out + "/UGOVOR.txt")).remove(QChar(0x2006));
  // Each expected line is wrapped in line breaks, so it must appear as a whole line of the export.
  for (const QString& line :
       {cyrillic("\n      PU Radost Tavrin\n"),
        cyrillic("\nZa Dete  " + name + " rodjeno 12.03.2020\n"),
        cyrillic("\n\t\t\t\tČlan 7.\n"),
        cyrillic("\n    RODITELJ-STARATELJ\t\t\t          DIREKTOR VRTIĆA\n"),
        "\n" + QString(27, '_') + "\t\t\t" + QString(29, '_') + "\n"}) {
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\nnot in:\n" << text.toStdString();
  }
}

// A settings file that can be written is kept byte for byte, comment and unrelated section
// included. Only CYRILIC is changed to YES, and the word processor it names is the one started.
TEST(Contract, ExistingSettingsAreKeptAndCyrillicIsForcedOn) {
  ContractStore store;
  store.addCard(kCard);
  writeBytes(store.file("RTF.INI"),
             "; kept\r\n[OTHER]\r\nKEY=value\r\n[WORDPROCESOR]\r\nWORDPROCESOR=mywp\r\n"
             "[SERBIAN]\r\nCYRILIC=NO\r\n");
  ScriptedScreen screen;
  RTF___START();
  EXPECT_EQ(screen.kinds(), "information");
  EXPECT_EQ(store.settings(),
            "; kept\r\n[OTHER]\r\nKEY=value\r\n[WORDPROCESOR]\r\nWORDPROCESOR=mywp\r\n"
            "[SERBIAN]\r\nCYRILIC=YES\r\n");
  EXPECT_EQ(store.launched("mywp"), std::vector<std::string>{store.file("UGOVOR.RTF")});
  EXPECT_FALSE(store.launched("WRITE.EXE"));
  const RtfDocument doc = readDocument(store.file("UGOVOR.RTF"));
  ASSERT_EQ(doc.paragraphs.size(), 14u);
  EXPECT_EQ(doc.paragraphs[8].text, cyrillic(kChildBlock));
}

TEST(Contract, ACallersPathWithBlanksIsTheDocument) {
  ContractStore store;
  store.addCard(kCard);
  sys::mkdir(store.file("moji ugovori"));
  // Blanks in both the folder and the file name must reach the word processor as a single
  // argument.
  const std::string path = store.file("moji ugovori/ugovor br 12.rtf");
  ScriptedScreen screen;
  RTF___START(QString::fromStdString(path));
  ASSERT_EQ(screen.kinds(), "information");
  EXPECT_EQ(screen.calls()[0].text, QString::fromStdString(path));
  EXPECT_EQ(store.launched(), std::vector<std::string>{path});
  // A caller's path replaces the default document, so nothing is written in the program folder.
  EXPECT_FALSE(sys::exists(store.file("UGOVOR.RTF")));
  EXPECT_EQ(readDocument(path).paragraphs.size(), 14u);
  EXPECT_TRUE(sys::exists(store.file("RTF.INI")));  // still the program folder's

  // A relative path reaches the word processor in full.
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(store.folder())));
  // The relative name is resolved against the current folder before the word processor is
  // launched.
  RTF___START("relativni.rtf");
  // The working folder is restored before any check, so later tests run where they started.
  QDir::setCurrent(cwd);
  EXPECT_EQ(store.launched(), std::vector<std::string>{store.file("relativni.rtf")});
}

// A second run for another card overwrites UGOVOR.RTF, and the new contract number, 13, appears in
// the heading.
TEST(Contract, ASecondChildReplacesTheDocument) {
  ContractStore store;
  const uint32_t first = store.addCard(kCard);
  test::CardValues other = kCard;
  other["IME"] = "Zorić Lazar";
  other["UGOVOR"] = "13";
  const uint32_t second = store.addCard(other);
  ScriptedScreen screen;
  store.karton().goTo(first);
  RTF___START();
  store.karton().goTo(second);
  RTF___START();
  EXPECT_EQ(screen.kinds(), "information information");
  const RtfDocument doc = readDocument(store.file("UGOVOR.RTF"));
  ASSERT_EQ(doc.paragraphs.size(), 14u);
  EXPECT_TRUE(doc.paragraphs[8].text.startsWith(cyrillic("Za Dete  Zorić Lazar rodjeno")));
  EXPECT_EQ(doc.paragraphs[4].text, cyrillic("UGOVOR O KORIŠĆENJU USLUGA\nBr.13/01.09.2024"));
}

// What every failure leaves: the boxes, no document of this run and no word processor.
void expectNotWritten(const ScriptedScreen& screen, const std::string& path) {
  // Every failure shows exactly two error boxes: the first names the path, the second prefixes it
  // with "Nema fajla:;".
  ASSERT_EQ(screen.kinds(), "error error");
  EXPECT_EQ(screen.calls()[0].text, QString::fromStdString(path));
  EXPECT_EQ(screen.calls()[0].title, "Nije Formiran RTF dokument");
  EXPECT_EQ(screen.calls()[1].text, "Nema fajla:;" + QString::fromStdString(path));
  EXPECT_EQ(screen.calls()[1].title, "Greška");
}

// Three different failures each stop the run before the word processor starts, whatever state the
// file is left in.
TEST(Contract, NothingIsOpenedUnlessThisRunWroteTheDocument) {
  ContractStore store;
  store.addCard(kCard);
  {
    // A folder that is not there (fails under root too).
    const std::string path = store.file("nema/ugovor.rtf");
    ScriptedScreen screen;
    RTF___START(QString::fromStdString(path));
    expectNotWritten(screen, path);
    EXPECT_FALSE(store.launched());
  }
  const std::string path = store.file("UGOVOR.RTF");
  {
    // A write that fails in mid-document: the partial file is erased.
    faults::failOn(faults::Op::Write, "UGOVOR.RTF", EIO, -1, 4);
    ScriptedScreen screen;
    RTF___START();
    faults::clear();
    expectNotWritten(screen, path);
    EXPECT_FALSE(sys::exists(path));
    EXPECT_FALSE(store.launched());
  }
  {
    // The previous child's document cannot be erased nor replaced: it stays and is not opened.
    writeBytes(path, "{\\rtf1 previous child}");
    faults::failOn(faults::Op::Unlink, "UGOVOR.RTF");
    faults::failOn(faults::Op::Open, "UGOVOR.RTF");
    ScriptedScreen screen;
    RTF___START();
    faults::clear();
    expectNotWritten(screen, path);
    EXPECT_EQ(readBytes(path), "{\\rtf1 previous child}");
    EXPECT_FALSE(store.launched());
  }
}

// With SISTEM held exclusive elsewhere, the run stops with a table-busy box naming SISTEM. It
// touches neither the earlier document nor the set of open areas.
TEST(Contract, BusySistemStopsBeforeAnythingIsErasedOrWritten) {
  ContractStore store;
  store.addCard(kCard);
  writeBytes(store.file("UGOVOR.RTF"), "previous");
  test::LockHolder other({"open", store.file("SISTEM.DBF"), "exclusive"});
  ASSERT_TRUE(other.ready());
  ScriptedScreen screen;
  RTF___START();
  ASSERT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls()[0].text, "SISTEM");
  EXPECT_EQ(readBytes(store.file("UGOVOR.RTF")), "previous");
  EXPECT_FALSE(store.launched());
  EXPECT_EQ(xbase::workspace().areas().size(), 1u);
}

// A program that cannot be started brings an information box first, since the document already
// exists, then an error box. The error names the program, the document and where a word processor
// is set.
TEST(Contract, AWordProcessorThatCannotStartIsReported) {
  ContractStore store;
  store.addCard(kCard);
  writeBytes(store.file("RTF.INI"), "[WORDPROCESOR]\r\nWORDPROCESOR=/nema/wp\r\n");
  ScriptedScreen screen;
  RTF___START();
  ASSERT_EQ(screen.kinds(), "information error");
  // The box also says that the document stands and where a word processor is named.
  const QString rest = ";RTF dokument je formiran:;" + QString::fromStdString(store.file("UGOVOR.RTF")) +
                       ";Program za otvaranje dokumenta navedite u fajlu:;" +
                       QString::fromStdString(store.file("RTF.INI")) + ";[WORDPROCESOR];WORDPROCESOR=";
  EXPECT_EQ(screen.calls()[1].text, "Nije moguće pokrenuti program:;/nema/wp" + rest);
  EXPECT_EQ(screen.calls()[1].title, "Greška");
  EXPECT_TRUE(sys::exists(store.file("UGOVOR.RTF")));

  // A settings file that cannot be read at all: the contract is still written, in Latin
  // letters, and the missing word processor is reported.
  faults::failOn(faults::Op::Open, "RTF.INI");
  ScriptedScreen unreadable;
  RTF___START();
  faults::clear();
  ASSERT_EQ(unreadable.kinds(), "information error");
  EXPECT_EQ(unreadable.calls()[1].text, "Nije moguće pokrenuti program:;" + rest);
  EXPECT_EQ(programValues().SERBIANCYRILIC, "");
  const RtfDocument doc = readDocument(store.file("UGOVOR.RTF"));
  ASSERT_EQ(doc.paragraphs.size(), 14u);
  EXPECT_EQ(doc.paragraphs[8].text, kChildBlock);
}

}  // namespace
}  // namespace kirav::documents
