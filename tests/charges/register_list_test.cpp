// The register list: the exact file for the register filtered to one type in group order
// (three lines and a rule per child, the telephone column's marks, the counts, the fixed date),
// the area left on its first record with its order and filter, an empty view, SISTEM busy.
#include "charges/register_list.h"

#include <gtest/gtest.h>

#include "data/store_tables.h"
#include "lists_store.h"
#include "platform/xbase/date.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::ListsStore;
using test::ScriptedScreen;
using xbase::WorkArea;

// Five columns behind a four-blank indent, of widths 5, 30, 12, 30 and 17, with single blanks
// between them.
QString cols(const char* a, const char* b, const char* c, const char* d, const char* e) {
  return QStringLiteral("    ") + QString::fromUtf8(a).leftJustified(5) + u' ' +
         QString::fromUtf8(b).leftJustified(30) + u' ' + QString::fromUtf8(c).leftJustified(12) +
         u' ' + QString::fromUtf8(d).leftJustified(30) + u' ' + QString::fromUtf8(e).leftJustified(17);
}

// The rule uses the same four-blank indent and column widths as `cols`, so it lines up under every
// row.
const QString R = QStringLiteral("    ----- ------------------------------ ------------ "
                                 "------------------------------ -----------------");

// The SISTEM record's three lines padded to 44, the spaced-out title with blank lines around it,
// then the three heading rows between rules.
QStringList heading() {
  return {QStringLiteral("    Predškolska ustanova").leftJustified(44),
          QStringLiteral("    Radost").leftJustified(44),
          QStringLiteral("    Beograd").leftJustified(44),
          "     ",
          "    R E G I S T A R  D E C E",
          "     ",
          "     ",
          R,
          cols("Redni", "Prezime i ime deteta", "Vrsta usluge", " Adresa stanovanja deteta",
               "Telefon u Kući"),
          cols("broj", "Prezime i ime oca deteta", "Grupa deteta", " Mesto stanovanja deteta",
               "Telefon kod oca"),
          cols("", "Prezime i ime majke deteta", "Datum upisa", " Vaspitač", "Telefon kod majke"),
          R};
}

// Each count is padded to 5 characters. The printed date 05.03.2026 comes from the fixed clock,
// not from the records.
QStringList closing(int all, int excluded, int withdrawn) {
  const auto n = [](int v) { return QString::number(v).leftJustified(5); };
  return {"    Ukupno dece : " + n(all) + "  Sva deca na listi, a od toga:",
          "    Isključenih : " + n(excluded) + "  Deca koja Imaju upisan procenat naplate = 0 %",
          "    Ispisanih   : " + n(withdrawn) + "  Deca Imaju upisan datum ispisa iz ustanove",
          "     ", "    Štampano: 05.03.2026", "    "};
}

// The register's KARTON area: shared, its three orders, K_GRUPA controlling, only type "O".
WorkArea& registerArea() {
  // Sets up the register as the list finds it: KARTON shared with all its index orders, K_GRUPA
  // controlling, a filter on type "O", and the area parked on the last record. Parking it there
  // lets the test check that the list leaves the area on the first record in view.
  WorkArea* k = data::openStoreTable(data::StoreTable::KARTON, xbase::OpenMode::Shared, "KARTON");
  EXPECT_TRUE(data::openStoreIndexes(data::StoreTable::KARTON, *k));
  k->setOrder("K_GRUPA");
  k->setFilter([](const WorkArea& a) { return a.getText("VRSTA") == "O"; });
  k->goBottom();
  return *k;
}

class RegisterList : public ::testing::Test {
 protected:
  // Fixes the clock at 09:00:00 on 5 March 2026; only the date appears in the register.
  void SetUp() override { clock::setFixed({*Date::fromYmd(2026, 3, 5), 9, 0, 0}); }
  void TearDown() override { clock::clearFixed(); }
};

TEST_F(RegisterList, ExactFileOfTheChildrenInView) {
  // Only type "O" passes the filter, so BRANA, CVETA (deleted, yet still listed) and ZORAN print,
  // in group order 01 then 02. ANA (J) and DUŠAN (Z) stay out.
  ListsStore store(
      {{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"},
       {.child = 2, .IME = "ZORAN", .VRSTA = "O", .GRUPA = "02", .DAT_UPIS = "20240901",
        .VASP_1 = "Vesna", .IME_O = "Petar", .IME_M = "Jelena", .ADRESA = "Ulica 5",
        .MESTO = "Beograd", .TEL = "011/111", .TEL_PO = "064/1", .TEL_PM = "065/2"},
       {.child = 3, .IME = "BRANA", .VRSTA = "O", .GRUPA = "01", .PROCENAT = 0,
        .DAT_UPIS = "20230101", .DAT_ISPIS = "20250101", .TEL = "011/333"},
       {.child = 4, .IME = "CVETA", .VRSTA = "O", .GRUPA = "01", .PROCENAT = 0, .TEL = "011/444",
        .TEL_PO = "064/4", .TEL_PM = "065/4", .deleted = true},
       {.child = 5, .IME = "DUŠAN", .VRSTA = "Z", .GRUPA = "01"}},
      {});
  WorkArea& k = registerArea();
  ScriptedScreen screen;
  screen.choose(PrintChoice::Close);
  const auto before = test::temporaryFiles();
  LISTA_REGISTAR();
  const std::string bytes = test::newReport(before);

  QStringList want = heading();
  // BRANA has PROCENAT 0 and a withdrawal date. The telephone column shows "> ISPISAN" in place of
  // her 011/333, so a withdrawal date wins over the zero percentage in that column.
  want << cols("1", "BRANA", "OBDANIŠTE", "", "> ISPISAN") << cols("", "", "GRUPA: 01", "", "")
       << cols("", "", "01.01.2023", "", "") << R;
  // CVETA has PROCENAT 0 and no withdrawal date: "> ISKLJUČEN" takes the home telephone's place,
  // while the father's and mother's telephones still show. Her empty enrolment date prints as "  .
  // .    ".
  want << cols("2", "CVETA", "OBDANIŠTE", "", "> ISKLJUČEN") << cols("", "", "GRUPA: 01", "", "064/4")
       << cols("", "", "  .  .    ", "", "065/4") << R;
  // A full card: type "O" prints as OBDANIŠTE, the group as "GRUPA: 02", and the teacher Vesna
  // appears on the third line.
  want << cols("3", "ZORAN", "OBDANIŠTE", "Ulica 5", "011/111")
       << cols("", "Petar", "GRUPA: 02", "Beograd", "064/1")
       << cols("", "Jelena", "01.09.2024", "Vesna", "065/2") << R;
  // 3 children listed, 2 excluded (both with PROCENAT 0, BRANA included although shown as
  // withdrawn), and 1 withdrawn.
  want << closing(3, 2, 1);
  // The margin is 0 because every line already carries its own four-blank indent.
  EXPECT_EQ(bytes, test::reportBytes(want, 0));

  // No busy indicator is shown; the only call is the print choice titled STAMPA.
  EXPECT_EQ(screen.kinds(), "print-choice");
  EXPECT_EQ(screen.calls()[0].title, "STAMPA");
  // The list keeps the caller's area: still current, still the only one, with the same order and
  // filter, and moved to BRANA, record 3.
  EXPECT_EQ(xbase::workspace().current(), &k);
  EXPECT_EQ(xbase::workspace().areas().size(), 1u);
  EXPECT_EQ(k.orderName(k.order()), "K_GRUPA");
  EXPECT_TRUE(k.hasFilter());
  EXPECT_EQ(k.recNo(), 3u);  // BRANA, the first in view
}

// ANA is type J, so nothing passes the filter. The report is the heading and zero counts, and the
// area ends at eof.
TEST_F(RegisterList, EmptyViewAndBusySistem) {
  ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"}}, {});
  WorkArea& k = registerArea();
  {
    ScriptedScreen screen;
    screen.choose(PrintChoice::Close);
    const auto before = test::temporaryFiles();
    LISTA_REGISTAR();
    QStringList want = heading();
    want << closing(0, 0, 0);
    EXPECT_EQ(test::newReport(before), test::reportBytes(want, 0));
    EXPECT_TRUE(k.eof());
  }
  // With SISTEM held exclusively elsewhere, the notice names SISTEM and no file is written. The
  // register's area stays current.
  test::LockHolder other({"open", store.file("SISTEM.DBF"), "exclusive"});
  ASSERT_TRUE(other.ready()) << other.reply();
  ScriptedScreen screen;
  const auto before = test::temporaryFiles();
  LISTA_REGISTAR();
  EXPECT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls()[0].text, "SISTEM");
  EXPECT_EQ(test::temporaryFiles(), before);
  EXPECT_EQ(xbase::workspace().current(), &k);
}

}  // namespace
}  // namespace kirav::charges
