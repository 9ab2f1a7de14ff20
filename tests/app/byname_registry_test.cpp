/*
 * Checks the by-name layer that registerByNameFunctions sets up. The function table must find each
 * published operation in upper or lower case and must hide the listed helper names. The RICHTEXT
 * object made by SETUP_RTF, driven through get, set and send, must write byte for byte the file
 * that the C++ documents::SETUP_RTF writer writes. Wrong uses must throw Error, and a browse
 * object must forward refreshAll to its RegisterView. Each test registers first and makes its
 * calls through the call helper.
 */
#include <gtest/gtest.h>

#include "app/byname_registry.h"
#include "documents/contract.h"
#include "platform/byname/functions.h"
#include "platform/xbase/error.h"
#include "support/tempdir.h"

namespace kirav::app {
namespace {

// Every operation the program publishes for calls by name, found whatever the case.
TEST(ByNameRegistry, HoldsEveryPublishedOperation) {
  // Each test calls this before its first lookup, so the tests do not depend on the order they run
  // in.
  registerByNameFunctions();
  const char* names[] = {
      "UPUTSTVO1", "UPUTSTVO2", "ZADUZENJE_UPISI", "ZADUZENJE_BRISI",
      "STANJE_ZADUZENJA_PO_VRSTA_MESEC", "LISTA_DUZNIKA", "LISTA_ZADUZENJE_UPLATA_PO_MESECIMA",
      "LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA", "LISTA_REGISTAR", "VRSTE_I_GRUPE", "FIRMA", "KONTROLA",
      "BRISANJE_REGISTRA", "PRENOS_STANJA", "PRENOS_STANJA_OBRISI", "SPISAK_ISPISANIH",
      "ARHIVIRANJE_DATABASE", "CUUID_MAKE", "RTF___START", "MAKE_RTF", "SETUP_RTF", "TEKST1",
      "frReportManager", "frEngineOptions", "frPrintOptions", "frPreviewOptions",
      "frReportOptions", "FNDBSTRUCT", "CHECKDBELOADED", "DONOTHING", "APPSYS", "DBESYS",
      "GLAVNI_MENI", "SISTEM_CR", "KARTON_CR", "DOSIJE_CR", "FINANS_CR", "INDEKSI",
      "INDEKSIRANJE", "KRAJ", "VRSTA", "CVRSTA", "CDEL", "SELEKCIJA_SPISAK", "MEMOCARD",
      "EDITOR1", "UZMI_RACUN_IZ_ARHIVE", "VRATI_RACUN_U_ARHIVU", "PROCITAJ_IZ_ARHIVE",
      "ZAPISI_U_RACUN", "PROCITAJ_IZ_RACUNA", "ZAPISI_U_ARHIVU", "PONISTI_STAVKU", "XXSAL",
      "RACUN_STAMPA"};
  for (const char* name : names) {
    // The name is looked up as listed and again in lower case, which checks the table's
    // case-insensitive lookup; streaming the name labels any failing entry.
    EXPECT_NE(byname::functions().find(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(byname::functions().find(QString::fromLatin1(name).toLower()), nullptr) << name;
  }
  // The helpers that write into a running list or document are not published.
  for (const char* name : {"ZAD_NASLOV", "STAMP_DETE", "COVER_PAGE", "MAIN", "MAIN_WINDOW_MENU"})
    EXPECT_EQ(byname::functions().find(QString::fromLatin1(name)), nullptr) << name;
}

using byname::Value;

// Builds byname::Args from the list's begin pointer and size, so the Args is used only while args
// is alive, inside this return statement.
Value call(const char* name, std::initializer_list<Value> args) {
  return byname::functions().call(QString::fromLatin1(name),
                                  byname::Args(args.begin(), args.size()));
}

// A paragraph with the positions the writer's C++ form takes; the rest are passed by name as
// the contract passes them.
struct Para {
  QString text;
  // Zero means not given: byNameArgs then passes an empty Value in that position, while the C++
  // call gets 0 for the option.
  int font = 0, points = 0;
  // Empty means not given, like the zero numbers above.
  QString appearance = {};
  // When false, the by-name path passes an empty Value but the C++ path passes Alignment::Left, so
  // the byte comparison relies on an absent alignment writing the same as Left.
  bool centred = false;
};

// Builds the 21 positional arguments of the by-name Paragraph call: five from the paragraph, then
// five empty Values, then eleven fixed values. Of the eleven, only the ninth depends on the
// paragraph: it is true when the text is not empty. For {"posle centriranog", 1, 8} the list
// starts text, 1, 8, none, none.
std::vector<Value> byNameArgs(const Para& p) {
  // A default Value stands for an argument not given.
  const Value none;
  std::vector<Value> a{p.text,
                       p.font ? Value(p.font) : none,
                       p.points ? Value(p.points) : none,
                       p.appearance.isEmpty() ? none : Value(p.appearance),
                       p.centred ? Value("CENTER") : none};
  a.insert(a.end(), 5, none);
  for (Value v : {Value(false), none, none, Value(false), Value(false), Value(false), none,
                  Value(false), Value(!p.text.isEmpty()), Value(false), none})
    a.push_back(v);
  return a;
}

// The writer made by name and driven by name writes the very file the C++ calls write.
TEST(ByNameRichText, WritesTheFileTheWriterWrites) {
  registerByNameFunctions();
  test::TempDir dir;
  // The four paragraphs cover an empty text; a text with CR LF, a tab, non-ASCII letters, braces
  // and a backslash, with every option and centring; a left one with leading spaces while
  // lTrimSpaces is on; and a paragraph that follows a centred one.
  const std::vector<Para> paras = {
      {QString()},
      {QStringLiteral("Ugovor br. 12\r\n\tčćž {x}\\"), 1, 12, QStringLiteral("\\b"), true},
      {QStringLiteral("  levo"), 3, 10, QStringLiteral("\\b0")},
      {QStringLiteral("posle centriranog"), 1, 8}};

  const std::string byNamePath = dir.file("by_name.rtf");
  // The lower-case name also exercises case-insensitive lookup; the result must be a RICHTEXT
  // object with a non-negative hFile.
  const Value obj = call("setup_rtf", {QString::fromStdString(byNamePath)});
  ASSERT_TRUE(obj.isObject());
  byname::Object& w = *obj.object();
  EXPECT_EQ(w.classDef().name, QStringLiteral("RICHTEXT"));
  ASSERT_GE(w.get(QStringLiteral("HFILE")).number(), 0);
  // hasVariable is asked with a different spelling from the one get used, so member names match
  // whatever the case.
  EXPECT_TRUE(w.hasVariable(QStringLiteral("hfile")));
  // Reads and writes reach the writer itself (its setup turns the option on).
  EXPECT_EQ(w.get(QStringLiteral("lTrimSpaces")), Value(true));
  // A by-name set in either spelling must reach the native rtf::RICHTEXT field; it is set back to
  // true so both writers run with trimming on.
  w.set(QStringLiteral("ltrimspaces"), false);
  EXPECT_FALSE(w.native<rtf::RICHTEXT>()->lTrimSpaces);
  w.set(QStringLiteral("lTrimSpaces"), true);
  EXPECT_TRUE(w.native<rtf::RICHTEXT>()->lTrimSpaces);
  // As the contract passes it, then with every measure given and apart.
  w.send(QStringLiteral("PageSetup"),
         {1.75, 1.75, 1, 1, Value(), Value(), 0.5, false, false, "CENTER", Value(), false});
  // The first PageSetup passes twelve arguments with empty Values for the paper size, as the
  // contract does; this one passes seven plain numbers. The two C++ PageSetup calls below mirror
  // them field by field.
  w.send(QStringLiteral("pagesetup"), {1.5, 1.25, 0.75, 0.5, 8.5, 11, 0.25});
  for (const Para& p : paras) {
    const std::vector<Value> a = byNameArgs(p);
    // 21 = 5 paragraph positions + 5 empty + 11 fixed; a change to byNameArgs that alters the
    // count stops here, before anything is sent.
    ASSERT_EQ(a.size(), 21u);
    w.send(QStringLiteral("Paragraph"), byname::Args(a));
  }
  EXPECT_EQ(w.send(QStringLiteral("xEnd")), Value(true));
  // After xEnd the handle reads negative, and the file is compared only after that.
  EXPECT_LT(w.get(QStringLiteral("hFile")).number(), 0);

  const std::string cppPath = dir.file("cpp.rtf");
  {
    // The C++ writer lives in its own block, so it is destroyed before either file is read.
    auto writer = documents::SETUP_RTF(QString::fromStdString(cppPath));
    writer->lTrimSpaces = true;
    writer->PageSetup({.marginLeft = 1.75, .marginRight = 1.75, .marginTop = 1,
                       .marginBottom = 1, .defaultTab = 0.5});
    writer->PageSetup({.marginLeft = 1.5, .marginRight = 1.25, .marginTop = 0.75,
                       .marginBottom = 0.5, .paperWidth = 8.5, .paperHeight = 11,
                       .defaultTab = 0.25});
    for (const Para& p : paras)
      writer->Paragraph(p.text, {.font = p.font, .points = p.points, .appearance = p.appearance,
                                 .alignment = p.centred ? rtf::Alignment::Center
                                                        : rtf::Alignment::Left});
    ASSERT_TRUE(writer->xEnd());
  }
  const std::string bytes = test::readBytes(byNamePath);
  EXPECT_TRUE(bytes.starts_with("{\\rtf1")) << bytes;
  // Besides equality, the by-name output must start as an RTF document and contain \qc; two
  // writers that both produced an empty or broken file would therefore not pass.
  EXPECT_NE(bytes.find("\\qc"), std::string::npos) << bytes;
  EXPECT_EQ(bytes, test::readBytes(cppPath));
}

TEST(ByNameRichText, UncreatableFileGivesNegativeHandle) {
  registerByNameFunctions();
  test::TempDir dir;
  // A file under folders that do not exist: the object is still made, but its handle is negative,
  // xEnd returns false and nothing is written.
  const std::string path = dir.file("no/such/folder/a.rtf");
  const Value obj = call("SETUP_RTF", {QString::fromStdString(path)});
  EXPECT_LT(obj.object()->get(QStringLiteral("hFile")).number(), 0);
  EXPECT_EQ(obj.object()->send(QStringLiteral("xEnd")), Value(false));
  EXPECT_EQ(test::readBytes(path), "");
}

// Wrong uses are run-time errors, never a silent default.
TEST(ByNameRichText, WrongUseIsARunTimeError) {
  registerByNameFunctions();
  test::TempDir dir;
  const Value obj = call("SETUP_RTF", {QString::fromStdString(dir.file("a.rtf"))});
  byname::Object& w = *obj.object();
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"hFile is read only", [&] { w.set(QStringLiteral("hFile"), 3); }},
      {"lTrimSpaces takes a logical", [&] { w.set(QStringLiteral("lTrimSpaces"), 1); }},
      {"a margin is a number", [&] { w.send(QStringLiteral("PageSetup"), {"1"}); }},
      {"a paragraph has a text", [&] { w.send(QStringLiteral("Paragraph"), {Value(), 1}); }},
      {"an alignment the writer lacks",
       [&] { w.send(QStringLiteral("Paragraph"), {"x", 1, 10, "\\b", "JUSTIFY"}); }},
      {"an unknown method", [&] { w.send(QStringLiteral("Print")); }},
  };
  // Each of the six wrong uses must throw Error; the label streamed after the check names the case
  // that did not.
  for (const auto& [what, run] : cases) EXPECT_THROW(run(), Error) << what;
  // After all six failures the option still reads true and xEnd still succeeds, so a thrown error
  // leaves the writer's state and its file usable.
  EXPECT_EQ(w.get(QStringLiteral("lTrimSpaces")), Value(true));
  EXPECT_TRUE(w.send(QStringLiteral("xEnd")).logical());
}

// The register's browse by name: refreshall re-walks it, and operations taking the register's
// view find it in the object.
TEST(ByNameBrowse, RefreshAllRedrawsTheRows) {
  auto view = std::make_shared<common::RegisterView>();
  int redrawn = 0;
  view->refreshRows = [&] { ++redrawn; };
  const byname::ObjectRef browse = browseObject(view);
  // refreshAll is sent in two spellings and must reach refreshRows twice.
  browse->send(QStringLiteral("refreshAll"));
  browse->send(QStringLiteral("REFRESHALL"));
  EXPECT_EQ(redrawn, 2);
  // Param<RegisterView>::from takes the browse wrapped in a Value, an operation name and an
  // argument position. It must return the very RegisterView the browse was built on.
  EXPECT_EQ(&byname::detail::Param<common::RegisterView>::from(Value(browse), "VRSTE_I_GRUPE", 0),
            view.get());
}

}  // namespace
}  // namespace kirav::app
