// The debtor list: the exact file for a small store (groups by type and group, a blank type,
// debtors only, the withdrawn mark, totals), the empty register, busy tables, and that no
// temporary index is left on any path.
#include "charges/debtor_list.h"

#include <gtest/gtest.h>

#include "lists_store.h"
#include "platform/xbase/sysio.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::ListsStore;
using test::ScriptedScreen;

const QString R = QStringLiteral("----- ------------------------------ ----------------");

QString debtor(int n, const char* name, const char* amount, const char* mark) {
  return QString::number(n).rightJustified(5) + u' ' + QString::fromUtf8(name).leftJustified(30) +
         u' ' + QString::fromUtf8(amount).rightJustified(16) + u' ' + QString::fromUtf8(mark);
}
QString total(int n, const char* amount) {
  return QString::number(n).rightJustified(5) + QString(32, u' ') +
         QString::fromUtf8(amount).rightJustified(16);
}
QStringList heading(const char* type, const char* group, const char* educators) {
  return {"  ", QString::fromUtf8(type), QStringLiteral("GRUPA: ") + QString::fromUtf8(group),
          QStringLiteral("Vaspitači: ") + QString::fromUtf8(educators), "DUGUJU:"};
}

// No file of the run's temporary index is left in the store's folder.
// The print choice notes the store's files: the temporary index is gone before the list is
// offered.
class FilesAtPrintChoice : public ScriptedScreen {
 public:
  explicit FilesAtPrintChoice(const ListsStore& store) : store_(store) {}
  screen::PrintChoice printChoice(const QString& title) override {
    files = store_.files();
    return ScriptedScreen::printChoice(title);
  }
  std::set<std::string> files;

 private:
  const ListsStore& store_;
};

TEST(DebtorList, ExactFile) {
  // Cards and rows marked deleted count (GORAN's card, CECA's row); child 99 has no card.
  ListsStore store(
      {{.child = 2, .IME = "ANA", .VRSTA = "J", .GRUPA = "01", .VASP_1 = "  Vesna", .VASP_2 = "Mira "},
       {.child = 7, .IME = "FILIP", .VRSTA = "O", .GRUPA = "01", .PROCENAT = 0},
       {.child = 3, .IME = "BOJAN", .VRSTA = "J", .GRUPA = "01"},
       {.child = 1, .IME = "NOVI", .VRSTA = "", .GRUPA = ""},
       {.child = 4, .IME = "CECA", .VRSTA = "J", .GRUPA = "01", .DAT_ISPIS = "20250115"},
       {.child = 5, .IME = "DRAGAN", .VRSTA = "J", .GRUPA = "02"},
       {.child = 6, .IME = "EMA", .VRSTA = "O", .GRUPA = "01"},
       {.child = 8, .IME = "GORAN", .VRSTA = "O", .GRUPA = "01", .deleted = true}},
      {{2, 0, 100000, 0}, {1, 1, 10000, 0}, {3, 1, 69000, 69000}, {2, 1, 69000, 69000},
       {4, 1, 50050, 0, true}, {5, 1, 10000, 20000}, {7, 1, 123456789, 0}, {8, 1, 100, 0},
       {99, 1, 99999, 0}});
  FilesAtPrintChoice screen(store);
  screen.choose(PrintChoice::Close);
  const auto before = test::temporaryFiles();
  EXPECT_TRUE(LISTA_DUZNIKA());
  const std::string bytes = test::newReport(before);

  QStringList want;
  want << heading("  - ", "  ", " - ") << R << debtor(1, "NOVI", "100.00", " ") << R
       << total(1, "100.00") << R;
  want << heading("J - JASLICE", "01", "Vesna - Mira") << R << debtor(1, "ANA", "1,000.00", " ") << R
       << debtor(2, "CECA", "500.50", "ISPISAN") << R << total(2, "1,500.50") << R;
  want << heading("J - JASLICE", "02", " - ") << R << total(0, "0.00") << R;
  want << heading("O - OBDANIŠTE", "01", " - ") << R << debtor(1, "FILIP", "1,234,567.89", " ")
       << R << debtor(2, "GORAN", "1.00", " ") << R << total(2, "1,234,568.89") << R;
  want << "UKUPNO ZA USTANOVU:" << R << total(5, "1,236,169.39") << R;
  EXPECT_EQ(bytes, test::reportBytes(want, 8));

  ASSERT_EQ(screen.callsOf("print-choice").size(), 1u);
  EXPECT_EQ(screen.callsOf("print-choice")[0].title, "LISTA DUŽNIKA");
  EXPECT_EQ(screen.callsOf("progress-open").at(0).text, "8");
  EXPECT_EQ(screen.callsOf("progress-step").back().text, "8|8");
  EXPECT_EQ(screen.callsOf("progress-close").size(), 1u);
  EXPECT_TRUE(xbase::workspace().areas().empty());
  EXPECT_EQ(test::temporaryTablesIn(store.folder()), std::vector<std::string>{});
  EXPECT_TRUE(sys::exists(store.file("F_VEZA.NTX")));
  EXPECT_TRUE(screen.files.count("F_VEZA.NTX"));
  for (const std::string& f : screen.files) EXPECT_NE(f.rfind("TMP_", 0), 0u) << f;
}

// The debtor list as LISTA_DUZNIKA writes it, closed at the print choice.
std::string listed() {
  ScriptedScreen screen;
  screen.choose(PrintChoice::Close);
  const auto before = test::temporaryFiles();
  EXPECT_TRUE(LISTA_DUZNIKA());
  return test::newReport(before);
}

// A child's balance sums every row of its code wherever the rows lie: two cards with one code
// both owe it, a blank code owes what the rows with a blank VEZA hold, a card whose code no row
// has owes nothing, and rows of no card's code count nowhere.
TEST(DebtorList, CodesSharedBlankOrWithoutRows) {
  ListsStore store({{.child = 1, .IME = "BOJAN", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 2, .IME = "CECA", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 3, .IME = "DEJAN", .VRSTA = "J", .GRUPA = "01"}},
                   {{1, 1, 10000, 0}, {2, 1, 500, 0}, {9, 1, 300, 0}, {1, 2, 0, 2500}, {3, 1, 100, 0},
                    {2, 2, 200, 0}});
  const std::string blank(36, ' ');
  test::replaceStored(store.folder(), "KARTON", "SIFRA", test::childCode(2), blank);
  test::replaceStored(store.folder(), "FINANS", "VEZA", test::childCode(2), blank);
  test::replaceStored(store.folder(), "FINANS", "VEZA", test::childCode(3), test::childCode(4));
  const std::string got = listed();
  QStringList want;
  want << heading("J - JASLICE", "01", " - ") << R << debtor(1, "ANA", "75.00", " ") << R
       << debtor(2, "BOJAN", "75.00", " ") << R << debtor(3, "CECA", "7.00", " ") << R
       << total(3, "157.00") << R;
  want << "UKUPNO ZA USTANOVU:" << R << total(3, "157.00") << R;
  EXPECT_EQ(got, test::reportBytes(want, 8));
}

// A NUL byte in a code or a name reads as a blank, as the seeks and getText compared and
// showed them.
TEST(DebtorList, NulBytesReadAsBlanks) {
  ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"}}, {{1, 1, 10000, 0}});
  const std::string code = test::childCode(1).substr(0, 35);
  test::replaceStored(store.folder(), "KARTON", "SIFRA", test::childCode(1), code + std::string(1, '\0'));
  test::replaceStored(store.folder(), "FINANS", "VEZA", test::childCode(1), code + " ");
  std::string name = "ANA";
  name.resize(30, ' ');
  test::replaceStored(store.folder(), "KARTON", "IME", name, std::string("AN\0A", 4));
  const std::string got = listed();
  QStringList want;
  want << heading("J - JASLICE", "01", " - ") << R << debtor(1, "AN A", "100.00", " ") << R
       << total(1, "100.00") << R;
  want << "UKUPNO ZA USTANOVU:" << R << total(1, "100.00") << R;
  EXPECT_EQ(got, test::reportBytes(want, 8));
}

// The areas' filters hold: a card they hide is not listed (nor stepped over), a row they hide
// is not summed.
TEST(DebtorList, FiltersHideCardsAndRows) {
  ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 2, .IME = "BOJAN", .VRSTA = "J", .GRUPA = "01"},
                    {.child = 3, .IME = "CECA", .VRSTA = "O", .GRUPA = "01"}},
                   {{1, 1, 1000, 0}, {1, 2, 500, 0}, {2, 1, 700, 0}, {3, 1, 900, 0}});
  xbase::Workspace& ws = xbase::workspace();
  xbase::OpenedArea f(ws.use("FINANS", xbase::OpenMode::Shared), ws);
  xbase::OpenedArea k(ws.use("KARTON", xbase::OpenMode::Shared), ws);
  ASSERT_TRUE(f->openIndex("F_VEZA") && k->openIndex("K_GRUPA"));
  f->setFilter([](const xbase::WorkArea& a) { return a.getNumber("MESEC") != 2; });
  k->setFilter([](const xbase::WorkArea& a) { return a.getText("IME").rfind("BOJAN", 0) != 0; });
  test::TempDir dir;
  int steps = 0;
  {
    common::ReportFile report(dir.file("r.txt"), 8);
    const DebtorCount all = writeDebtorList(*k, *f, report, [&] { ++steps; });
    EXPECT_EQ(all.count, 2);
    EXPECT_EQ(all.total, 1900);
    ASSERT_TRUE(report.end());
  }
  EXPECT_EQ(steps, 2);
  QStringList want;
  want << heading("J - JASLICE", "01", " - ") << R << debtor(1, "ANA", "10.00", " ") << R << total(1, "10.00") << R;
  want << heading("O - OBDANIŠTE", "01", " - ") << R << debtor(1, "CECA", "9.00", " ") << R << total(1, "9.00") << R;
  want << "UKUPNO ZA USTANOVU:" << R << total(2, "19.00") << R;
  EXPECT_EQ(test::readBytes(dir.file("r.txt")), test::reportBytes(want, 8));
}

TEST(DebtorList, EmptyRegisterGivesTheInstitutionBlockOnly) {
  ListsStore store({}, {{1, 1, 100, 0}});
  ScriptedScreen screen;
  screen.choose(PrintChoice::Close);
  const auto before = test::temporaryFiles();
  EXPECT_TRUE(LISTA_DUZNIKA());
  EXPECT_EQ(test::newReport(before),
            test::reportBytes({"UKUPNO ZA USTANOVU:", R, total(0, "0.00"), R}, 8));
}

TEST(DebtorList, BusyTablesStopWithTheirNoticeAndLeaveNoFile) {
  const struct {
    const char* table;
    const char* notice;
  } cases[] = {{"FINANS.DBF", "POSEBNO INDEKSIRANJE RAČUNA"},
               {"KARTON.DBF", "POSEBNO INDEKSIRANJE REGISTRA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"}}, {{1, 1, 100, 0}});
    test::LockHolder other({"open", store.file(c.table), "shared"});
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    const auto before = test::temporaryFiles();
    EXPECT_FALSE(LISTA_DUZNIKA());
    EXPECT_EQ(screen.kinds(), "table-busy");
    EXPECT_EQ(screen.calls().at(0).text, QString::fromUtf8(c.notice));
    EXPECT_EQ(test::temporaryFiles(), before);
    EXPECT_TRUE(xbase::workspace().areas().empty());
    EXPECT_EQ(test::temporaryTablesIn(store.folder()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kirav::charges
