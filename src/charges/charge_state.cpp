#include "charges/charge_state.h"

#include <optional>
#include <vector>

#include "common/report_offer.h"
#include "common/service_type.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"

namespace kirav::charges {

using xbase::OpenedArea;
using xbase::OpenMode;
using xbase::WorkArea;

namespace {

struct Card {
  std::string vrsta, sifra, ime;
};

struct Sums {
  int64_t rows = 0;
  CentTotal charge = 0, payment = 0;
  void add(const WorkArea& row) {
    ++rows;
    charge += row.getNumber("ZADUZENJE");
    payment += row.getNumber("UPLATA");
  }
};

// The four lines every block, month and closing total shares after its heading line.
void sumLines(common::ReportFile& report, const QString& heading, const QString& state, const Sums& s) {
  report.line(heading);
  report.line(state);
  report.line(QStringLiteral("  ZADUŽENJE      : ") + amount18(s.charge));
  report.line(QStringLiteral("  UPLATA         : ") + amount18(s.payment));
  report.line(QStringLiteral(" "));
}

const data::IndexDef& kGrupa() {
  for (const data::IndexDef& idx : data::storeTable(data::StoreTable::KARTON).indexes)
    if (idx.name == "K_GRUPA") return idx;
  throw Error("K_GRUPA.NTX", "index", 0, "K_GRUPA is not an index of KARTON");
}

}  // namespace

Outcome chargeState(xbase::Workspace& ws, common::ReportFile& report, const MissingMonth& missing,
                    ChargeStateCounts* counts) {
  xbase::SelectGuard keep(ws);
  TemporaryFile index(ws, QStringLiteral("V"), ".NTX");  // erased after the areas have closed
  OpenedArea karton(data::openStoreTable(data::StoreTable::KARTON, OpenMode::Exclusive, "KARTON", ws), ws);
  if (!karton) return Outcome::KartonBusy;
  karton->createIndex(kGrupa().name, kGrupa().expression);
  OpenedArea finans(openFinansByChildMonth(ws, index.path()), ws);
  if (!finans) return Outcome::FinansBusy;

  // Both tables are held alone: the cards read once serve all thirteen passes.
  std::vector<Card> cards;
  cards.reserve(karton->lastRec());
  for (karton->goTop(); !karton->eof(); karton->skip())
    cards.push_back({karton->getText("VRSTA"), karton->getText("SIFRA"), karton->getText("IME")});

  report.line(QStringLiteral(" "));
  report.line(QStringLiteral("SPISAK ZADUŽENJA I UPLATA"));
  report.line(QStringLiteral("PO VRSTAMA - GRUPAMA I MESECIMA"));
  report.line(QStringLiteral(" "));
  const QString all = QStringLiteral("  JASLICE-OBDANIŠTE-ZABAVIŠTE ");
  Sums total;
  for (int month = 0; month <= 12; ++month) {
    const QString mm = QString::fromStdString(xbase::ntxkey::strZero(month, 2));
    const QString state = QStringLiteral("  STANJE ZA MESEC: ") + mm;
    report.line(QStringLiteral("  ========"));
    report.line(QStringLiteral("  MESEC ") + mm);
    report.line(QStringLiteral("  ========"));
    Sums monthSums;
    for (size_t i = 0; i < cards.size();) {
      // A block: the run of cards with one VRSTA, a blank one included.
      const std::string& vrsta = cards[i].vrsta;
      Sums block;
      for (; i < cards.size() && cards[i].vrsta == vrsta; ++i) {
        if (seekChildMonth(*finans, cards[i].sifra, month)) {
          block.add(*finans);
          monthSums.add(*finans);
          total.add(*finans);
        } else if (missing) {
          missing(cards[i].ime, month);
        }
      }
      report.line(QStringLiteral(" "));
      sumLines(report, QStringLiteral("  ") + VRSTA(vrsta) + QStringLiteral("  ") + QString::number(block.rows),
               state, block);
    }
    report.line(QStringLiteral(" "));
    sumLines(report, all + QString::number(monthSums.rows), state, monthSums);
  }
  report.line(QString(66, u'=') + u' ');
  sumLines(report, all + QString::number(total.rows), QStringLiteral("  STANJE ZA SVE MESECE: "), total);
  karton.close();
  finans.close();
  if (counts) *counts = {total.rows, total.charge, total.payment};
  return Outcome::Done;
}

bool STANJE_ZADUZENJA_PO_VRSTA_MESEC() {
  std::optional<BusyIndicator> busy(std::in_place, QStringLiteral("Izveštaj"));
  common::ReportFile report(CTXT().toStdString(), 0);
  const Outcome outcome = chargeState(xbase::workspace(), report, [](const std::string& ime, int) {
    C__GRESKA(QStringLiteral("šifra ") + fromCp1250(ime) + QStringLiteral(" nije nađena"));
  });
  busy.reset();
  if (outcome != Outcome::Done) {
    S_NET();
    return false;
  }
  if (report.end())
    common::offerReport(report.path(), QStringLiteral("IZVEŠTAJ"), common::ReportViewer::no2(90));
  return true;
}

}  // namespace kirav::charges
