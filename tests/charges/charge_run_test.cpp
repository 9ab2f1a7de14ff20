// The monthly charge run: the rows it writes, its report, its questions and refusals, and what
// a refused password, a busy table or a failing write leaves.
#include "charges/charge_run.h"
#include "charges/charge_withdraw.h"

#include <gtest/gtest.h>

#include "charge_store.h"
#include "support/store_builder.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::changed;
using test::ChargeStore;
using test::kChargePassword;
using test::kRowFields;
using test::name30;
using test::ScriptedScreen;

// The fields no charge operation writes.
const std::vector<std::string> kKeptFields = {"VEZA", "MESEC", "UPLATA", "PROCENAT", "STATUS",
                                              "OPIS", "VD", "REC"};

// Answers the month and fee box, then the date box, then says yes to the confirmation question,
// and returns the screen so a test can chain the password and print steps after it.
ScriptedScreen& answers(ScriptedScreen& screen, const QString& month, const QString& fee,
                        const QString& date) {
  return screen.enter({month, fee}).enter(date).yes();
}

// The rows of the family after charging JASLICE 500.00 for month 3 on 15.03.2026.
std::vector<std::string> chargedMonth3(const std::vector<std::string>& before) {
  // Kid indexes follow ChargeStore::code. BOJAN's 50 % gives 500.00 × 50 / 100 = 250.00, and his
  // payment and payment date stay. EMA (type O) and GORAN (no month-3 row) are not listed, so
  // changed() leaves their rows as they were.
  return changed(before, 3,
                 {{0, "500.00|0.00|20260315|"},
                  {1, "250.00|200.00|20260315|20260310"},
                  {2, "0.00|0.00||"},  // excluded, nothing paid: no dates
                  {3, "0.00|300.00||20260310"},
                  {5, "500.00|0.00|20260315|"},  // the first of FILIP's two rows only
                  {7, "0.00|0.00||"}});
}

// One full interactive run over the family fixture, checking the dialog order and texts, the
// written rows, the untouched fields and the report lines.
TEST(ChargeRun, RowsReportAndTexts) {
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  const auto kept = store.finans(kKeptFields);
  const auto reports = test::temporaryFiles();
  ScriptedScreen screen;
  answers(screen, "3", "500.00", "15.03.2026").password(kChargePassword).choose(PrintChoice::Close);
  EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));

  // The two busy-on/busy-off pairs are the indexing step and the charge walk, matching the texts
  // checked at c[4] to c[7].
  EXPECT_EQ(screen.kinds(),
            "entry entry question password busy-on busy-off busy-on busy-off information print-choice");
  const auto& c = screen.calls();
  EXPECT_EQ(c[0].title, "JASLICE");
  EXPECT_EQ(c[0].text, "JASLICE\rMesec Zaduženja i Iznos Zaduženja");
  EXPECT_EQ(c[1].title, "JASLICE");
  EXPECT_EQ(c[1].text, "Datum Zaduženja");
  EXPECT_EQ(c[2].title, "JASLICE");
  EXPECT_EQ(c[2].text, "JASLICE;Auto zaduživanje svih računa;mesečnom naknadom:;za mesec 3;"
                       "za iznos 500.00;na datum 15.03.2026;");
  EXPECT_EQ(c[4].text, "INDEKSIRANJE");
  EXPECT_EQ(c[5].text, "GOTOVO");
  EXPECT_EQ(c[6].text, "OPERACIJA U TOKU");
  // GORAN has no month-3 row: his code followed at once by the month.
  EXPECT_EQ(c[8].title, "STOP");
  // The information box lists each card the walk found without a row for the month.
  EXPECT_EQ(c[8].text, name30("GORAN") + ";" + QString::fromStdString(ChargeStore::code(6)) + "3");
  EXPECT_EQ(c[9].title, "IZVEŠTAJ");

  EXPECT_EQ(store.finans(kRowFields), chargedMonth3(before));
  // A vector comparison, so a row added or dropped by the run also fails here.
  EXPECT_EQ(store.finans(kKeptFields), kept);  // the row count too

  const QStringList lines = test::newReportLines(reports);
  // The first column is a running count of charged children: 1 after ANA, 2 after BOJAN (held
  // through CECA and DEJAN), 3 after FILIP. The total 1250.00 is 500.00 + 250.00 + 500.00. EMA and
  // GORAN get no line.
  const QStringList expected = {
      " ",
      "SPISAK ZADUŽENJA",
      "MESEC:  3",
      "VRSTA:  JASLICE",
      " ",
      "      1 " + name30("ĐURĐEVIĆ ANA") + " Iznos          500.00 100 %",
      "      2 " + name30("BOJAN ŠARIĆ") + " Iznos          250.00  50 %",
      "      2 " + name30("CECA") + " Iznos            0.00   0 %",
      "      2 " + name30("DEJAN") + " Iznos            0.00 ISPISAN",
      "      3 " + name30("FILIP") + " Iznos          500.00 100 %",
      "      3 " + name30("HANA") + " Iznos            0.00 ISPISAN",
      "=================================================",
      "      3 ZADUZENIH..................... Iznos         1250.00 din",
      "      1 NE ZADUZENIH - ISPISANIH - imaju datum ispisa",
      "      2 NE ZADUZENIH - ISKLJUCENIH - procenat 0 %",
      "      4 UKUPAN BROJ",
      " ",
  };
  EXPECT_EQ(lines, expected);
  test::expectLeftClean(store);
}

// Calls chargeRun directly with a file it controls, so it can check the raw bytes: CP1250 letters
// and a CR LF before each line rather than after.
TEST(ChargeRun, ReportIsCp1250WithCrLfBeforeEachLine) {
  ChargeStore store({{.name = QStringLiteral("ŽARKO ČIČA")}});
  test::TempDir dir;
  {
    // The scope closes the report before its bytes are read.
    common::ReportFile report(dir.file("r.txt"), 0);
    // The fee is in cents, 50000 = 500.00. The single card is not of type ZABAVISTE, so only the
    // head and the zero totals are written.
    ASSERT_EQ(chargeRun(xbase::workspace(), {"ZABAVISTE", 1, 50000, *Date::fromYmd(2026, 1, 5)}, report, {}),
              Outcome::Done);  // no card of that type: a report without child lines
    ASSERT_TRUE(report.end());
  }
  // Ž is its single CP1250 byte. The file starts with CR LF and ends with the last " " and no line
  // break.
  EXPECT_EQ(test::readBytes(dir.file("r.txt")),
            "\r\n \r\nSPISAK ZADU\x8E" "ENJA\r\nMESEC:  1\r\nVRSTA:  ZABAVISTE\r\n \r\n"
            "=================================================\r\n"
            "      0 ZADUZENIH..................... Iznos            0.00 din\r\n"
            "      0 NE ZADUZENIH - ISPISANIH - imaju datum ispisa\r\n"
            "      0 NE ZADUZENIH - ISKLJUCENIH - procenat 0 %\r\n"
            "      0 UKUPAN BROJ\r\n ");
  {
    common::ReportFile report(dir.file("j.txt"), 0);
    ASSERT_EQ(chargeRun(xbase::workspace(), {"JASLICE", 1, 50000, *Date::fromYmd(2026, 1, 5)}, report, {}),
              Outcome::Done);
    ASSERT_TRUE(report.end());
  }
  // The 10 letters of the name plus 20 spaces fill the 30-column name field, each letter one byte.
  const std::string line = "\r\n      1 " + std::string("\x8E" "ARKO \xC8I\xC8" "A") + std::string(20, ' ') +
                           " Iznos          500.00 100 %\r\n";
  EXPECT_NE(test::readBytes(dir.file("j.txt")).find(line), std::string::npos);
}

// Fee x PROCENAT / 100, half away from zero on the exact value; the total is the sum written.
TEST(ChargeRun, CentExactCharges) {
  const struct {
    Cents fee;
    int64_t procenat;
    const char* written;
  } cases[] = {
      {12555, 50, "62.78"},  {12550, 50, "62.75"},   {1, 50, "0.01"},
      {3, 33, "0.01"},       {50000, 150, "750.00"}, {9'999'999'999'999, 999, "998999999999.90"},
      {0, 100, "0.00"},
  };
  std::vector<test::Kid> kids;
  for (const auto& c : cases) kids.push_back({.name = QStringLiteral("DETE"), .procenat = c.procenat});
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Each store holds one child, so its rows carry code(0).
    ChargeStore store({kids[i]});
    test::TempDir dir;
    common::ReportFile report(dir.file("r.txt"), 0);
    ChargeRunCounts counts;
    ASSERT_EQ(chargeRun(xbase::workspace(), {"JASLICE", 4, cases[i].fee, *Date::fromYmd(2026, 4, 1)},
                        report, {}, &counts),
              Outcome::Done);
    // The child has a blank account, so FINANS row 4 is its month-4 row.
    EXPECT_EQ(test::rowsOf(store.folder(), "FINANS", {"ZADUZENJE"})[4], cases[i].written);
    EXPECT_EQ(counts.charged, 1);
    // With one child the run's total must equal the single written charge.
    EXPECT_EQ(QString::fromStdString(formatPlain(static_cast<int64_t>(counts.total), 2)), cases[i].written);
  }
}

// Month 0 holds the carried balance, so after the usual confirmation a second question warns
// before it is overwritten.
TEST(ChargeRun, MonthZeroAsksTwice) {
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  {
    ScriptedScreen screen;
    // Declining the second question must end the run with no change.
    answers(screen, "0", "500.00", "01.09.2025").no();
    EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));
    EXPECT_EQ(screen.kinds(), "entry entry question question");
    // calls()[3] is the second question, after the two entries and the first question.
    const auto& q = screen.calls()[3];
    EXPECT_EQ(q.title, "STOP JASLICE");
    EXPECT_EQ(q.text,
              "Mesec 0 čuva podatke o PRENETOM STANJU iz prethodne poslovne godine,;"
              "odnosno početno stanje svakog računa za ovu poslovnu godinu.;"
              "Automatskim upisom zaduženja za mesec 0, ovi podaci početnog stanja;"
              "biće uništeni i zamenjeni zadatim iznosom zaduženja 500.00;"
              "Izvedite zaduženje za mesec 0 sa iznosom zaduženja 0, samo u slučaju;"
              "kada početno stanje postoji a početno stanje vam ne treba.;");
    EXPECT_EQ(store.finans(kRowFields), before);
    test::expectLeftClean(store);
  }
  ScriptedScreen screen;
  answers(screen, "0", "125.55", "01.09.2025").yes().password(kChargePassword).choose(PrintChoice::Close);
  EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));
  // Field 4 of the ';'-separated first question is the amount line.
  EXPECT_EQ(screen.callsOf("question")[0].text.section(';', 4, 4), "za iznos 125.55");
  // The carried-balance rows are charged like any month row.
  EXPECT_EQ(store.finans(kRowFields),
            changed(before, 0,
                    {{0, "125.55|0.00|20250901|"},
                     {1, "62.78|0.00|20250901|"},
                     {2, "0.00|0.00||"},
                     {3, "0.00|0.00||"},
                     {5, "125.55|0.00|20250901|"},
                     {6, "125.55|0.00|20250901|"},
                     {7, "0.00|0.00||"}}));
  test::expectLeftClean(store);
}

// A cancel or a refused password ends the run with nothing opened and nothing changed, the
// index files included.
TEST(ChargeRun, CancelsAndRefusedPassword) {
  const struct {
    std::function<void(ScriptedScreen&)> script;
    const char* kinds;
    bool result;
  } cases[] = {
      {[](ScriptedScreen& s) { s.cancel(); }, "entry", true},
      {[](ScriptedScreen& s) { s.enter({"3", "500.00"}).cancel(); }, "entry entry", true},
      {[](ScriptedScreen& s) { answers(s, "3", "500.00", "15.03.2026").password("kriva"); },
       "entry entry question password error", false},
      {[](ScriptedScreen& s) { s.enter({"3", "500.00"}).enter("15.03.2026").no(); }, "entry entry question",
       true},
  };
  ChargeStore store(test::family());
  // Byte snapshots taken once; every case must leave the table and its index identical.
  const std::string finans = test::readBytes(store.file("FINANS.DBF"));
  const std::string index = test::readBytes(store.file("F_VEZA.NTX"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    ScriptedScreen screen;
    c.script(screen);
    // A cancel or a declined question returns true; only the refused password returns false.
    EXPECT_EQ(ZADUZENJE_UPISI("JASLICE"), c.result);
    EXPECT_EQ(screen.kinds(), c.kinds);
    EXPECT_EQ(test::readBytes(store.file("FINANS.DBF")), finans);
    EXPECT_EQ(test::readBytes(store.file("F_VEZA.NTX")), index);
    test::expectLeftClean(store);
  }
}

// A refused entry: the error box titled "STOP", then the same box again.
TEST(ChargeRun, RefusedEntries) {
  const struct {
    QStringList monthAndFee;
    QString date;  // "" = the date box is not reached
    const char* message;
  } cases[] = {
      {{"13", "500.00"}, "", "Mesec mora biti od 0 do 12"},
      {{"-1", "500.00"}, "", "Mesec mora biti od 0 do 12"},
      {{"3", "-0.01"}, "", "Neispravan iznos zaduženja"},
      {{"3", "100,000,000,000.00"}, "", "Neispravan iznos zaduženja"},
      {{"3", "500.00"}, "  .  .    ", "Datum zaduženja mora biti upisan"},
  };
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedScreen screen;
    screen.enter(c.monthAndFee);
    // The date is entered only for the case whose refusal comes from the date box.
    if (!c.date.isEmpty()) screen.enter(c.date);
    // Cancels the box that reopens after the error, so each case ends there.
    screen.cancel();
    EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));
    EXPECT_EQ(screen.kinds(), c.date.isEmpty() ? "entry error entry" : "entry entry error entry");
    const auto errors = screen.callsOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, c.message);
    EXPECT_EQ(errors[0].title, "STOP");
    const auto entries = screen.callsOf("entry");
    // The reopened box has the same text as the one whose input was refused.
    EXPECT_EQ(entries.back().text, entries[entries.size() - 2].text);  // the same box again
  }
  // The largest fee is taken; more than two decimals never reach the run.
  ScriptedScreen screen;
  // The three-decimal input is refused by the entry itself (kind "refused", not a STOP error box).
  // The two-decimal maximum is accepted, and the following entry is cancelled.
  screen.enter({"3", "99,999,999,999.999"}).enter({"3", "99,999,999,999.99"}).cancel();
  EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));
  EXPECT_EQ(screen.kinds(), "entry refused entry");
  EXPECT_EQ(screen.callsOf("refused")[0].text, "Najviše 2 decimala");
  EXPECT_EQ(store.finans(kRowFields), before);
}

// Deletion marks are never hidden: a marked card is charged, a marked row is found and written
// and keeps its mark. The area that was current is current again.
TEST(ChargeRun, MarkedCardsAndRowsAndTheCurrentArea) {
  // BOJAN's month-3 row (index 3 of his blank account) is marked deleted before the store is
  // built.
  std::vector<test::Kid> kids = {{.name = QStringLiteral("ANA")},
                                 {.name = QStringLiteral("BOJAN"), .procenat = 50, .rows = test::blankAccount()}};
  kids[1].rows[3].deleted = true;
  ChargeStore store(kids);
  {
    xbase::Workspace ws;
    ws.setFolder(store.folder());
    xbase::WorkArea* k = ws.use("KARTON", xbase::OpenMode::Exclusive);
    k->goTo(1);
    ASSERT_TRUE(k->deleteRecord());
    k->commit();
  }
  const auto cards = store.karton({"IME"});
  xbase::Workspace& ws = xbase::workspace();
  // Opens KARTON under the alias LISTA in the global workspace, so the test can check that the run
  // restores it as the current area.
  ASSERT_NE(ws.use("KARTON", xbase::OpenMode::Shared, "LISTA"), nullptr);
  const int lista = ws.currentNumber();
  test::TempDir dir;
  common::ReportFile report(dir.file("r.txt"), 0);
  ChargeRunCounts counts;
  ASSERT_EQ(chargeRun(ws, {"JASLICE", 3, 50000, *Date::fromYmd(2026, 3, 15)}, report, {}, &counts),
            Outcome::Done);
  EXPECT_EQ(ws.currentNumber(), lista);
  EXPECT_EQ(ws.current()->alias(), "LISTA");
  ws.closeAll();
  // Both the marked card and the card with the marked row are charged.
  EXPECT_EQ(counts.charged, 2);
  const auto rows = store.finans({"VEZA", "MESEC", "ZADUZENJE", "DAT_ZADUZE"});
  // FINANS holds ANA's 13 rows first, then BOJAN's, so index 3 is ANA's month 3 and 13 + 3 is
  // BOJAN's. His 50 % gives 250.00.
  EXPECT_EQ(rows[3], ChargeStore::code(0) + "|3|500.00|20260315");
  EXPECT_EQ(rows[13 + 3], "*" + ChargeStore::code(1) + "|3|250.00|20260315");
  EXPECT_EQ(store.karton({"IME"}), cards);  // the card keeps its mark
  // Confirms the card's mark was in place before the run, so the equality above proves it was
  // kept.
  EXPECT_EQ(cards[0], "*ANA");
}

// "Vidi" shows the reports of the run and of the withdrawal 73 characters wide.
TEST(ChargeRun, ReportsOfRunAndWithdrawalAre73Wide) {
  ChargeStore store(test::family());
  // Guards that the two widths differ, so the equality checks below tell 73 from 90.
  ASSERT_NE(test::no2Width(73), test::no2Width(90));
  int run = 0, withdrawal = 0;
  {
    ScriptedScreen screen;
    answers(screen, "3", "500.00", "15.03.2026").password(kChargePassword);
    // View opens the viewer; the driver reads its width and closes it, and Close then ends the
    // print choice.
    screen.choose(PrintChoice::View).drive(test::readViewerWidth(&run)).choose(PrintChoice::Close);
    EXPECT_TRUE(ZADUZENJE_UPISI("OBDANISTE"));
  }
  {
    ScriptedScreen screen;
    // The withdrawal asks for the month, a confirmation and the password.
    screen.enter("3").yes().password(kChargePassword);
    screen.choose(PrintChoice::View).drive(test::readViewerWidth(&withdrawal)).choose(PrintChoice::Close);
    EXPECT_TRUE(ZADUZENJE_BRISI("OBDANISTE"));
  }
  EXPECT_EQ(run, test::no2Width(73));
  // The withdrawal's closing rule of 74 "=" widens its viewer by one column, so no line is cut.
  EXPECT_EQ(withdrawal, test::no2Width(74));
}

// Charging an already charged month rewrites the same values rather than adding to them, and the
// report comes out the same.
TEST(ChargeRun, SameMonthTwiceGivesTheSameRows) {
  ChargeStore store(test::family());
  std::vector<std::string> rows[2];
  QStringList reports[2];
  for (int i = 0; i < 2; ++i) {
    const auto files = test::temporaryFiles();
    ScriptedScreen screen;
    answers(screen, "3", "500.00", "15.03.2026").password(kChargePassword).choose(PrintChoice::Close);
    EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));
    rows[i] = store.finans(kRowFields);
    reports[i] = test::newReportLines(files);
  }
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(reports[0], reports[1]);
  test::expectLeftClean(store);
}

// Another workstation holds a table: the notice "RAČUNI", nothing changed, nothing left behind.
TEST(ChargeRun, BusyTables) {
  const struct {
    const char* file;
    const char* mode;
  } cases[] = {{"FINANS.DBF", "shared"}, {"KARTON.DBF", "exclusive"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ChargeStore store(test::family());
    const auto before = store.finans(kRowFields);
    // Another process opens the table in the given mode and keeps it open until release().
    test::LockHolder other({"open", store.file(c.file), c.mode});
    // On failure, the helper process's reply is shown with the assertion.
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    answers(screen, "3", "500.00", "15.03.2026").password(kChargePassword);
    EXPECT_FALSE(ZADUZENJE_UPISI("JASLICE"));
    // The run stops after the second busy pair with the table-busy notice, without reaching the
    // report.
    EXPECT_EQ(screen.kinds(), "entry entry question password busy-on busy-off busy-on busy-off table-busy");
    EXPECT_EQ(screen.callsOf("table-busy")[0].text, "RAČUNI");
    // Released before the store is read back, so that read is not blocked.
    other.release();
    EXPECT_EQ(store.finans(kRowFields), before);
    test::expectLeftClean(store);  // FINANS closed again
  }
}

// A write that fails in the walk: the error box names the file, the rows written stay, no
// report is offered; the same run afterwards completes the month.
TEST(ChargeRun, FailingWriteThenRunAgain) {
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  {
    // Makes writes to FINANS.DBF fail with EIO. The expected rows below show that only ANA's
    // charge reaches the file before the failure.
    faults::failOn(faults::Op::Write, "FINANS.DBF", EIO, -1, 1);
    ScriptedScreen screen;
    answers(screen, "3", "500.00", "15.03.2026").password(kChargePassword);
    const bool result = ZADUZENJE_UPISI("JASLICE");
    // Cleared before the assertions so the rows can be read back without injected failures.
    faults::clear();
    EXPECT_FALSE(result);
    EXPECT_EQ(screen.kinds(), "entry entry question password busy-on busy-off busy-on busy-off error");
    EXPECT_TRUE(screen.callsOf("error")[0].text.contains("FINANS.DBF"));
    // Only kid 0's month-3 row changed; the walk stopped at the failing write.
    EXPECT_EQ(store.finans(kRowFields), changed(before, 3, {{0, "500.00|0.00|20260315|"}}));
    test::expectLeftClean(store);
  }
  ScriptedScreen screen;
  // A second run over the half-charged month ends with the same rows as one clean run.
  answers(screen, "3", "500.00", "15.03.2026").password(kChargePassword).choose(PrintChoice::Close);
  EXPECT_TRUE(ZADUZENJE_UPISI("JASLICE"));
  EXPECT_EQ(store.finans(kRowFields), chargedMonth3(before));
  test::expectLeftClean(store);
}

}  // namespace
}  // namespace kirav::charges
