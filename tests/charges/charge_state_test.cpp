// The charge-state report: its lines for a blank type and the three types, the rows it sums,
// the boxes for missing rows, K_GRUPA rebuilt, and nothing else changed.
#include "charges/charge_state.h"

#include <gtest/gtest.h>

#include "charge_store.h"
#include "data/store_tables.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/number.h"
#include "platform/xbase/workarea.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::AccountRow;
using test::ChargeStore;
using test::ScriptedScreen;

QString sum(const char* amount) { return QString::fromLatin1(amount).rightJustified(18); }

// Stored out of K_GRUPA order:
//   IVA   Z 01  month 1 charged 300.00; no month-7 row
//   BOJAN J 02  month 1 charged and paid 1,234.56
//   EMA   O 01  month 1 charged 200.00, paid -10.00
//   JOVAN   01  a card without a service type
//   ANA   J 01  month 1 charged 100.00, paid 50.00, marked deleted; a second month-1 row of
//               999.99 after all her rows
std::vector<test::Kid> register5() {
  auto month1 = [](kirav::Cents z, kirav::Cents u, bool deleted = false) {
    std::vector<AccountRow> rows = test::blankAccount();
    rows[1] = {.mesec = 1, .zaduzenje = z, .uplata = u, .deleted = deleted};
    return rows;
  };
  std::vector<AccountRow> iva = month1(30000, 0);
  iva.erase(iva.begin() + 7);
  std::vector<AccountRow> ana = month1(10000, 5000, true);
  ana.push_back({.mesec = 1, .zaduzenje = 99999});
  return {{.name = QStringLiteral("IVA"), .vrsta = "Z", .rows = iva},
          {.name = QStringLiteral("BOJAN"), .grupa = "02", .rows = month1(123456, 123456)},
          {.name = QStringLiteral("EMA"), .vrsta = "O", .rows = month1(20000, -1000)},
          {.name = QStringLiteral("JOVAN"), .vrsta = " "},
          {.name = QStringLiteral("ANA"), .rows = ana}};
}

// The key expression of K_GRUPA.NTX as the file stores it.
std::string kGrupaKey(const ChargeStore& store) {
  xbase::Workspace ws;
  ws.setFolder(store.folder());
  xbase::WorkArea* k = ws.use("KARTON", xbase::OpenMode::Shared);
  EXPECT_TRUE(k->openIndex("K_GRUPA"));
  return k->orderKey(1).expression();
}

// Puts a K_GRUPA.NTX on another key in place.
void spoilKGrupa(const ChargeStore& store) {
  xbase::Workspace ws;
  ws.setFolder(store.folder());
  ws.use("KARTON", xbase::OpenMode::Exclusive)->createIndex("K_GRUPA", "IME");
}

TEST(ChargeState, LinesSumsAndBoxes) {
  ChargeStore store(register5());
  spoilKGrupa(store);
  const std::string finans = test::readBytes(store.file("FINANS.DBF"));
  const std::string karton = test::readBytes(store.file("KARTON.DBF"));
  const auto reports = test::temporaryFiles();
  ScriptedScreen screen;
  screen.choose(PrintChoice::Close);
  EXPECT_TRUE(STANJE_ZADUZENJA_PO_VRSTA_MESEC());

  // IVA's missing month-7 row: one box, during month 07 only.
  EXPECT_EQ(screen.kinds(), "busy-on error busy-off print-choice");
  EXPECT_EQ(screen.calls()[0].text, "Izveštaj");
  EXPECT_EQ(screen.calls()[1].text, "šifra " + test::name30("IVA") + " nije nađena");
  EXPECT_EQ(screen.calls()[1].title, "STOP");
  EXPECT_EQ(screen.calls()[3].title, "IZVEŠTAJ");

  const QStringList lines = test::newReportLines(reports);
  ASSERT_EQ(lines.size(), 4 + 13 * 33 + 6);
  EXPECT_EQ(lines.mid(0, 4), (QStringList{" ", "SPISAK ZADUŽENJA I UPLATA", "PO VRSTAMA - GRUPAMA I MESECIMA", " "}));
  const auto month = [&](const char* mm, const QStringList& counts, const QList<QStringList>& amounts) {
    QStringList out = {"  ========", QStringLiteral("  MESEC ") + mm, "  ========"};
    const QString state = QStringLiteral("  STANJE ZA MESEC: ") + mm;
    const QStringList heads = {"    ", "  JASLICE  ", "  OBDANIŠTE  ", "  ZABAVIŠTE  ",
                               "  JASLICE-OBDANIŠTE-ZABAVIŠTE "};
    for (int b = 0; b < 5; ++b)
      out << " " << heads[b] + counts[b] << state << "  ZADUŽENJE      : " + amounts[b][0]
          << "  UPLATA         : " + amounts[b][1] << " ";
    return out;
  };
  const QStringList zero = {sum("0.00"), sum("0.00")};
  // The marked row is summed, ANA's second month-1 row is not; the negative payment keeps its sign.
  EXPECT_EQ(lines.mid(4 + 33, 33),
            month("01", {"1", "2", "1", "1", "5"},
                  {zero, {sum("1,334.56"), sum("1,284.56")}, {sum("200.00"), sum("-10.00")},
                   {sum("300.00"), sum("0.00")}, {sum("1,834.56"), sum("1,274.56")}}));
  EXPECT_EQ(lines.mid(4 + 7 * 33, 33), month("07", {"1", "2", "1", "0", "4"}, {zero, zero, zero, zero, zero}));
  EXPECT_EQ(lines.mid(4 + 12 * 33, 33), month("12", {"1", "2", "1", "1", "5"}, {zero, zero, zero, zero, zero}));
  EXPECT_EQ(lines.mid(4 + 13 * 33),
            (QStringList{QString(66, '=') + " ", "  JASLICE-OBDANIŠTE-ZABAVIŠTE 64", "  STANJE ZA SVE MESECE: ",
                         "  ZADUŽENJE      : " + sum("1,834.56"), "  UPLATA         : " + sum("1,274.56"), " "}));

  EXPECT_EQ(test::readBytes(store.file("FINANS.DBF")), finans);
  EXPECT_EQ(test::readBytes(store.file("KARTON.DBF")), karton);
  EXPECT_EQ(kGrupaKey(store), "VRSTA+GRUPA");
  test::expectLeftClean(store);
}

TEST(ChargeState, EmptyRegister) {
  ChargeStore store({});
  test::TempDir dir;
  common::ReportFile report(dir.file("r.txt"), 0);
  ChargeStateCounts counts;
  ASSERT_EQ(chargeState(xbase::workspace(), report, {}, &counts), Outcome::Done);
  ASSERT_TRUE(report.end());
  EXPECT_EQ(counts.rows, 0);
  const std::string bytes = test::readBytes(dir.file("r.txt"));
  // Head, then per month its three head lines and the month lines only.
  EXPECT_EQ(bytes.rfind("\r\n \r\nSPISAK ZADU\x8E" "ENJA I UPLATA\r\nPO VRSTAMA - GRUPAMA I MESECIMA\r\n \r\n"
                        "  ========\r\n  MESEC 00\r\n  ========\r\n \r\n  JASLICE-",
                        0),
            0u);
  EXPECT_NE(bytes.find("\r\n  MESEC 12\r\n  ========\r\n \r\n  JASLICE-OBDANI\x8A" "TE-ZABAVI\x8A" "TE 0\r\n"),
            std::string::npos);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4 + 13 * 9 + 6);
  test::expectLeftClean(store);
}

// A block is a run of cards with one VRSTA: a card whose VRSTA is "*" (it sorts before the
// letters) heads its own block with an empty name in every month, never with the name of the
// month before's last block.
TEST(ChargeState, StarTypeHeadsItsOwnBlock) {
  ChargeStore store({{.name = QStringLiteral("ANA"), .vrsta = "*"}, {.name = QStringLiteral("BOJAN")}});
  test::TempDir dir;
  common::ReportFile report(dir.file("r.txt"), 0);
  ASSERT_EQ(chargeState(xbase::workspace(), report, {}), Outcome::Done);
  ASSERT_TRUE(report.end());
  QStringList lines = fromCp1250(test::readBytes(dir.file("r.txt"))).split(QStringLiteral("\r\n"));
  lines.removeFirst();
  ASSERT_EQ(lines.size(), 4 + 13 * 21 + 6);
  for (int m = 0; m <= 12; ++m) {
    SCOPED_TRACE(m);
    const int block = 4 + m * 21 + 3;
    EXPECT_EQ(lines[block + 1], "    1");
    EXPECT_EQ(lines[block + 7], "  JASLICE  1");
  }
}

// A card's row is the first of its code and month wherever the code is: two cards with one
// code both have that code's rows, a blank code finds rows with a blank VEZA, a card whose code
// no row has misses every month, and rows of no card's code or of a month past 12 count nowhere.
TEST(ChargeState, CodesSharedBlankOrWithoutRows) {
  std::vector<AccountRow> ana = test::blankAccount(), dejan = test::blankAccount(), bojan = test::blankAccount();
  ana[1].zaduzenje = 10000;
  ana.push_back({.mesec = 13, .zaduzenje = 5000});
  dejan[1].zaduzenje = 300;
  bojan[1].zaduzenje = 700;
  ChargeStore store({{.name = QStringLiteral("ANA"), .rows = ana},
                     {.name = QStringLiteral("BOJAN"), .vrsta = "O", .rows = bojan},
                     {.name = QStringLiteral("CECA"), .grupa = "02"},
                     {.name = QStringLiteral("DEJAN"), .grupa = "03", .rows = dejan}});
  const std::string blank(36, ' ');
  test::replaceStored(store.folder(), "KARTON", "SIFRA", ChargeStore::code(1), ChargeStore::code(0));  // BOJAN: ANA's
  test::replaceStored(store.folder(), "KARTON", "SIFRA", ChargeStore::code(2), blank);  // CECA's code blank
  test::replaceStored(store.folder(), "FINANS", "VEZA", ChargeStore::code(3), blank);   // DEJAN's rows to it
  test::TempDir dir;
  common::ReportFile report(dir.file("r.txt"), 0);
  std::vector<std::pair<std::string, int>> missing;
  ChargeStateCounts counts;
  ASSERT_EQ(chargeState(xbase::workspace(), report, [&](const std::string& ime, int m) { missing.push_back({ime, m}); },
                        &counts),
            Outcome::Done);
  ASSERT_TRUE(report.end());

  std::vector<std::pair<std::string, int>> dejanMissing;
  for (int m = 0; m <= 12; ++m) dejanMissing.push_back({"DEJAN" + std::string(25, ' '), m});
  EXPECT_EQ(missing, dejanMissing);
  EXPECT_EQ(counts.rows, 13 * 3);
  EXPECT_EQ(counts.charge, 20300);
  EXPECT_EQ(counts.payment, 0);
  QStringList lines = fromCp1250(test::readBytes(dir.file("r.txt"))).split(QStringLiteral("\r\n"));
  lines.removeFirst();
  ASSERT_EQ(lines.size(), 4 + 13 * 21 + 6);
  const QString state = QStringLiteral("  STANJE ZA MESEC: 01");
  const QStringList month1 = {"  ========", "  MESEC 01", "  ========",
                              " ", "  JASLICE  2", state, "  ZADUŽENJE      : " + sum("103.00"),
                              "  UPLATA         : " + sum("0.00"), " ",
                              " ", "  OBDANIŠTE  1", state, "  ZADUŽENJE      : " + sum("100.00"),
                              "  UPLATA         : " + sum("0.00"), " ",
                              " ", "  JASLICE-OBDANIŠTE-ZABAVIŠTE 3", state,
                              "  ZADUŽENJE      : " + sum("203.00"), "  UPLATA         : " + sum("0.00"), " "};
  EXPECT_EQ(lines.mid(4 + 21, 21), month1);
  EXPECT_EQ(lines.mid(4 + 13 * 21, 2), (QStringList{QString(66, '=') + " ", "  JASLICE-OBDANIŠTE-ZABAVIŠTE 39"}));
  test::expectLeftClean(store);
}

// "Vidi" shows the report 90 characters wide.
TEST(ChargeState, ReportIs90Wide) {
  ChargeStore store(register5());
  ASSERT_NE(test::no2Width(90), test::no2Width(73));
  int width = 0;
  ScriptedScreen screen;
  screen.choose(PrintChoice::View).drive(test::readViewerWidth(&width)).choose(PrintChoice::Close);
  EXPECT_TRUE(STANJE_ZADUZENJA_PO_VRSTA_MESEC());
  EXPECT_EQ(width, test::no2Width(90));
}

// KARTON busy: nothing changed. FINANS busy: K_GRUPA rebuilt, nothing else.
TEST(ChargeState, BusyTables) {
  for (const char* file : {"KARTON.DBF", "FINANS.DBF"}) {
    SCOPED_TRACE(file);
    ChargeStore store(register5());
    spoilKGrupa(store);
    test::LockHolder other({"open", store.file(file), "shared"});
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    EXPECT_FALSE(STANJE_ZADUZENJA_PO_VRSTA_MESEC());
    EXPECT_EQ(screen.kinds(), "busy-on busy-off table-busy");
    EXPECT_EQ(screen.callsOf("table-busy")[0].text, "");
    other.release();
    EXPECT_EQ(kGrupaKey(store), std::string(file) == "KARTON.DBF" ? "IME" : "VRSTA+GRUPA");
    test::expectLeftClean(store);
  }
}

}  // namespace
}  // namespace kirav::charges
