#include "charges/debtor_list.h"

#include "charges/charge_areas.h"
#include "charges/child_codes.h"
#include "charges/list_lines.h"
#include "common/report_offer.h"
#include "common/service_type.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"

namespace kirav::charges {

using xbase::OpenedArea;
using xbase::OpenMode;
using xbase::WorkArea;

namespace {

const QString kRule = dashes(5) + u' ' + dashes(30) + u' ' + dashes(16);

QString totalRow(const DebtorCount& c) {
  return QString::number(c.count).rightJustified(5) + QString(32, u' ') + listAmount(c.total);
}

void closeGroup(common::ReportFile& report, const DebtorCount& c) {
  report.line(kRule);
  report.line(totalRow(c));
  report.line(kRule);
}

// Every child's balance over its rows (ZADUZENJE - UPLATA), by its number in `codes`: one pass
// over FINANS in record order, rows the filter hides left out, FINANS's order set back after.
// A child's rows are summed in record order, the order F_VEZA keeps equal keys in.
struct Balances {
  ChildCodes codes;
  std::vector<Cents> balance;

  explicit Balances(WorkArea& finans)
      // Room for a child per thirteen rows (months 0 to 12); more is made when needed.
      : codes(finans.field(finans.fieldNumber("VEZA")).width, finans.lastRec() / 13 + 1) {
    const int VEZA_ = finans.fieldNumber("VEZA"), ZADUZENJE_ = finans.fieldNumber("ZADUZENJE"),
              UPLATA_ = finans.fieldNumber("UPLATA");
    const int order = finans.order();
    finans.setOrder(0);
    for (finans.goTop(); !finans.eof(); finans.skip()) {
      const uint32_t n = codes.add(finans.textView(VEZA_));
      if (n == balance.size()) balance.push_back(0);
      balance[n] += finans.getNumber(ZADUZENJE_) - finans.getNumber(UPLATA_);
    }
    finans.setOrder(order);
  }
};

}  // namespace

DebtorCount writeDebtorList(WorkArea& karton, WorkArea& finans, common::ReportFile& report,
                            const std::function<void()>& step) {
  DebtorCount all;
  Balances balances(finans);
  // The walk of the cards: the index locks held across it, the fields found once.
  xbase::IndexReadRun run;
  const int VRSTA_ = karton.fieldNumber("VRSTA"), GRUPA_ = karton.fieldNumber("GRUPA"),
            SIFRA_ = karton.fieldNumber("SIFRA");
  karton.goTop();
  while (!karton.eof()) {
    // A group is one type's group: "01" of "J" and "01" of "O" are two.
    const std::string vrsta = karton.getText(VRSTA_), grupa = karton.getText(GRUPA_);
    report.line(QStringLiteral("  "));
    report.line(fromCp1250(vrsta) + QStringLiteral(" - ") + VRSTA(vrsta));
    report.line(QStringLiteral("GRUPA: ") + fromCp1250(grupa));
    report.line(QStringLiteral("Vaspitači: ") + trimmedText(karton, "VASP_1") + QStringLiteral(" - ") +
                trimmedText(karton, "VASP_2"));
    report.line(QStringLiteral("DUGUJU:"));
    DebtorCount group;
    while (!karton.eof() && karton.textView(VRSTA_) == vrsta && karton.textView(GRUPA_) == grupa) {
      // A child without rows owes nothing.
      const uint32_t n = balances.codes.find(karton.textView(SIFRA_));
      const Cents balance = n == ChildCodes::kNone ? 0 : balances.balance[n];
      if (balance > 0) {
        ++group.count;
        ++all.count;
        report.line(kRule);
        report.line(QString::number(group.count).rightJustified(5) + u' ' +
                    fromCp1250(karton.getText("IME")) + u' ' + listAmount(balance) + u' ' +
                    (karton.getDate("DAT_ISPIS").empty() ? QStringLiteral(" ")
                                                         : QStringLiteral("ISPISAN")));
        group.total += balance;
        all.total += balance;
      }
      karton.skip();
      if (step) step();
    }
    closeGroup(report, group);
  }
  report.line(QStringLiteral("UKUPNO ZA USTANOVU:"));
  closeGroup(report, all);
  return all;
}

DebtorIndexes buildDebtorIndexes(xbase::Workspace& ws, const std::string& file) {
  xbase::SelectGuard back(ws);
  const data::IndexDef& F_VEZA = data::storeTable(data::StoreTable::FINANS).indexes.front();
  OpenedArea finans(ws.use("FINANS", OpenMode::Exclusive, "FINANS"), ws);
  if (!finans) return DebtorIndexes::FinansBusy;
  finans->createIndex(F_VEZA.name, F_VEZA.expression);
  finans.close();
  OpenedArea karton(ws.use("KARTON", OpenMode::Exclusive, "KARTON"), ws);
  if (!karton) return DebtorIndexes::KartonBusy;
  karton->createIndex(file, "VRSTA+GRUPA+IME");
  karton.close();
  return DebtorIndexes::Built;
}

bool LISTA_DUZNIKA() {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  TemporaryFile X1(ws, QStringLiteral("1"), ".NTX");
  switch (buildDebtorIndexes(ws, X1.path())) {
    case DebtorIndexes::FinansBusy:
      S_NET(QStringLiteral("POSEBNO INDEKSIRANJE RAČUNA"));
      return false;
    case DebtorIndexes::KartonBusy:
      S_NET(QStringLiteral("POSEBNO INDEKSIRANJE REGISTRA"));
      return false;
    case DebtorIndexes::Built:
      break;
  }
  OpenedArea finans(ws.use("FINANS", OpenMode::Shared, "FINANS"), ws);
  if (!finans || !finans->openIndex("F_VEZA")) {
    S_NET();
    return false;
  }
  OpenedArea karton(ws.use("KARTON", OpenMode::Shared, "KARTON"), ws);
  if (!karton || !karton->openIndex(X1.path())) {
    finans.close();
    S_NET();
    return false;
  }

  const std::string file = CTXT().toStdString();
  common::ReportFile report(file, 8);
  {
    CardProgress progress(karton->lastRec());
    writeDebtorList(*karton, *finans, report, [&] { progress.step(); });
  }
  karton.close();
  finans.close();
  // Gone before the list is offered: the print choice may stay open for long.
  X1.erase();
  if (report.end())
    common::offerReport(file, QStringLiteral("LISTA DUŽNIKA"), common::ReportViewer::no2(73));
  return true;
}

}  // namespace kirav::charges
