/*
 * Totals FINANS charges and payments by month in one record-order pass under an exclusive open,
 * then writes a table of months, each with its difference, and a grand total to a report file and
 * offers it. The totals are gathered and FINANS closed before the report file is opened.
 */
#include "charges/month_summary.h"

#include "charges/list_lines.h"
#include "common/report_offer.h"
#include "platform/maker/names.h"

namespace kirav::charges {

namespace {

const QString kRule = dashes(61);

QString amounts(const MonthSums& s) {
  return listAmount(s.ZADUZENJE) + QStringLiteral("   ") + listAmount(s.UPLATA) +
         QStringLiteral("   ") + listAmount(s.ZADUZENJE - s.UPLATA);
}

}  // namespace

MonthTotals totalByMonth(xbase::WorkArea& finans) {
  MonthTotals months;
  const int mesec = finans.fieldIndex("MESEC"), zaduzenje = finans.fieldIndex("ZADUZENJE"),
            uplata = finans.fieldIndex("UPLATA");
  // Order 0 walks the file in record order, not through an index.
  finans.setOrder(0);
  for (finans.goTop(); !finans.eof(); finans.skip()) {
    // operator[] creates a month's zeroed sums the first time its MESEC is met, so only months
    // present get a line.
    MonthSums& m = months[finans.getNumber(mesec)];
    m.ZADUZENJE += finans.getNumber(zaduzenje);
    m.UPLATA += finans.getNumber(uplata);
  }
  return months;
}

void writeMonthSummary(const MonthTotals& months, common::ReportFile& report) {
  report.line(QStringLiteral("*"));
  report.line(QStringLiteral("IZVEŠTAJ O ZADUŽENJU I UPLATAMA PO MESECIMA"));
  report.line(QStringLiteral(" "));
  report.line(kRule);
  report.line(QStringLiteral("MESEC         ZADUŽENJE             UPLATA             STANJE"));
  report.line(kRule);
  MonthSums all;
  // The map iterates MESEC ascending; month 3, for example, prints as "03....." followed by the
  // three amounts.
  for (const auto& [mesec, sums] : months) {
    report.line(QStringLiteral("%1").arg(mesec, 2, 10, QChar(u'0')) + QStringLiteral(".....") +
                amounts(sums));
    all.ZADUZENJE += sums.ZADUZENJE;
    all.UPLATA += sums.UPLATA;
  }
  report.line(kRule);
  report.line(QStringLiteral("  .....") + amounts(all));
  report.line(kRule);
  report.line(QStringLiteral(" "));
}

void LISTA_ZADUZENJE_UPLATA_PO_MESECIMA() {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  MonthTotals months;
  {
    xbase::OpenedArea finans(ws.use("FINANS", xbase::OpenMode::Exclusive, "FINANS"), ws);
    // When the exclusive open fails, the busy notice is shown and no file is written.
    if (!finans) {
      S_NET();
      return;
    }
    BusyIndicator busy;
    months = totalByMonth(*finans);
    finans.close();
  }
  const std::string file = CTXT().toStdString();
  common::ReportFile report(file, 8);
  writeMonthSummary(months, report);
  if (report.end()) common::offerReport(file, QStringLiteral("LISTA"), common::ReportViewer::no2(73));
}

}  // namespace kirav::charges
