#include "charges/debtor_list.h"

#include "charges/charge_areas.h"
#include "charges/list_lines.h"
#include "common/code_table.h"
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
  common::CodeTable codes;
  std::vector<Cents> balance;

  explicit Balances(WorkArea& finans)
      // Room for a child per thirteen rows (months 0 to 12); more is made when needed.
      : codes(finans.lastRec() / 13 + 1) {
    const int VEZA_ = finans.fieldNumber("VEZA"), ZADUZENJE_ = finans.fieldNumber("ZADUZENJE"),
              UPLATA_ = finans.fieldNumber("UPLATA");
    const int order = finans.order();
    finans.setOrder(0);
    std::string veza;  // the code as read, NUL bytes as blanks
    uint32_t near = common::CodeTable::kNone;
    for (finans.goTop(); !finans.eof(); finans.skip()) {
      common::fieldText(finans, VEZA_, veza);
      const uint32_t n = codes.insertNear(veza, near).number;
      if (n == balance.size()) balance.push_back(0);
      balance[n] += finans.getNumber(ZADUZENJE_) - finans.getNumber(UPLATA_);
    }
    finans.setOrder(order);
  }
};

// The cards as the list takes them: what it needs of each read in one pass over KARTON in record
// order (the cards its filter shows), the order then taken from the controlling index, so that a
// long register costs no read of a card out of place.
struct Cards {
  struct Card {
    uint32_t recno;
    bool ispis;  // DAT_ISPIS not empty
    Cents balance;
  };
  std::vector<Card> cards;
  std::string groups;  // per card: VRSTA then GRUPA as stored, groupWidth bytes
  std::string names;   // per card: IME as stored, nameWidth bytes
  size_t groupWidth, nameWidth;
  std::vector<uint32_t> order;  // the cards in the area's controlling order

  std::string_view group(uint32_t card) const {
    return std::string_view(groups).substr(card * groupWidth, groupWidth);
  }
  std::string_view name(uint32_t card) const {
    return std::string_view(names).substr(card * nameWidth, nameWidth);
  }

  Cards(WorkArea& karton, Balances& balances) {
    const int VRSTA_ = karton.fieldNumber("VRSTA"), GRUPA_ = karton.fieldNumber("GRUPA"),
              SIFRA_ = karton.fieldNumber("SIFRA"), IME_ = karton.fieldNumber("IME"),
              DAT_ISPIS_ = karton.fieldNumber("DAT_ISPIS");
    groupWidth = karton.field(VRSTA_).width + karton.field(GRUPA_).width;
    nameWidth = karton.field(IME_).width;
    std::string sifra;
    uint32_t near = common::CodeTable::kNone;
    order = common::readInRecordOrder(karton, [&](uint32_t) {
      // A child without rows owes nothing.
      common::fieldText(karton, SIFRA_, sifra);
      const uint32_t n = balances.codes.findNear(sifra, near);
      cards.push_back({karton.recNo(), !karton.getDate(DAT_ISPIS_).empty(),
                       n == common::CodeTable::kNone ? 0 : balances.balance[n]});
      common::appendFieldText(karton, VRSTA_, groups);
      common::appendFieldText(karton, GRUPA_, groups);
      common::appendFieldText(karton, IME_, names);
    });
  }
};

}  // namespace

DebtorCount writeDebtorList(WorkArea& karton, WorkArea& finans, common::ReportFile& report,
                            const std::function<void()>& step) {
  DebtorCount all;
  Balances balances(finans);
  const Cards cards(karton, balances);
  const int VRSTA_ = karton.fieldNumber("VRSTA"), GRUPA_ = karton.fieldNumber("GRUPA");
  for (size_t i = 0; i < cards.order.size();) {
    // A group is one type's group: "01" of "J" and "01" of "O" are two. Its heading is read
    // from its first card.
    const std::string_view key = cards.group(cards.order[i]);
    karton.goTo(cards.cards[cards.order[i]].recno);
    const std::string vrsta = karton.getText(VRSTA_), grupa = karton.getText(GRUPA_);
    report.line(QStringLiteral("  "));
    report.line(fromCp1250(vrsta) + QStringLiteral(" - ") + VRSTA(vrsta));
    report.line(QStringLiteral("GRUPA: ") + fromCp1250(grupa));
    report.line(QStringLiteral("Vaspitači: ") + trimmedText(karton, "VASP_1") + QStringLiteral(" - ") +
                trimmedText(karton, "VASP_2"));
    report.line(QStringLiteral("DUGUJU:"));
    DebtorCount group;
    for (; i < cards.order.size() && cards.group(cards.order[i]) == key; ++i) {
      const auto& card = cards.cards[cards.order[i]];
      if (card.balance > 0) {
        ++group.count;
        ++all.count;
        report.line(kRule);
        report.line(QString::number(group.count).rightJustified(5) + u' ' +
                    fromCp1250(std::string(cards.name(cards.order[i]))) + u' ' + listAmount(card.balance) +
                    u' ' + (card.ispis ? QStringLiteral("ISPISAN") : QStringLiteral(" ")));
        group.total += card.balance;
        all.total += card.balance;
      }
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
