#include "charges/charge_state.h"

#include <optional>
#include <vector>

#include "common/code_table.h"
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

struct Sums {
  int64_t rows = 0;
  CentTotal charge = 0, payment = 0;
  void add(int64_t zaduzenje, int64_t uplata) {
    ++rows;
    charge += zaduzenje;
    payment += uplata;
  }
  void add(const Sums& s) {
    rows += s.rows;
    charge += s.charge;
    payment += s.payment;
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
  throw Error("K_GRUPA.NTX", "index", 0, "K_GRUPA nije indeks tabele KARTON");
}

constexpr int kMonths = 13;  // 0 (the carried balance) to 12

// The cards in K_GRUPA order and what the report needs of each; a block is a run of cards with
// one VRSTA, a blank one included.
struct Cards {
  struct Block {
    std::string vrsta;
    size_t end;  // one past its last card
  };
  std::vector<Block> blocks;
  std::vector<uint32_t> code;  // per card: its number in `codes`
  std::string names;           // per card: IME as stored, nameWidth bytes
  size_t nameWidth = 0;
  common::CodeTable codes;

  std::string_view name(size_t card) const {
    return std::string_view(names).substr(card * nameWidth, nameWidth);
  }

  // KARTON held alone with K_GRUPA controlling: the order is taken from the index, the cards
  // read in record order.
  explicit Cards(WorkArea& karton)
      : codes(karton.lastRec()) {
    std::vector<uint32_t> position(size_t{karton.lastRec()} + 1, UINT32_MAX);
    uint32_t count = 0;
    karton.index(karton.order()).walk({}, [&](std::string_view, uint32_t recno) {
      if (recno < position.size()) position[recno] = count++;
      return true;
    });
    const int VRSTA_ = karton.fieldNumber("VRSTA"), SIFRA_ = karton.fieldNumber("SIFRA"),
              IME_ = karton.fieldNumber("IME");
    nameWidth = karton.field(IME_).width;
    std::vector<char> vrsta(count);
    code.resize(count);
    names.resize(count * nameWidth);
    const int order = karton.order();
    karton.setOrder(0);
    std::string sifra, text;  // fields as getText reads them (a NUL byte as a blank)
    uint32_t near = common::CodeTable::kNone;
    for (karton.goTop(); !karton.eof(); karton.skip()) {
      const uint32_t at = position[karton.recNo()];
      if (at == UINT32_MAX) continue;
      common::fieldText(karton, VRSTA_, text);
      vrsta[at] = text.front();
      // Numbered in record order, the order the accounts' rows were made in.
      common::fieldText(karton, SIFRA_, sifra);
      code[at] = codes.insertNear(sifra, near).number;
      common::fieldText(karton, IME_, text);
      text.copy(names.data() + at * nameWidth, nameWidth);
    }
    karton.setOrder(order);
    for (size_t i = 0; i < count; ++i)
      if (blocks.empty() || blocks.back().vrsta.front() != vrsta[i])
        blocks.push_back({std::string(1, vrsta[i]), i + 1});
      else
        blocks.back().end = i + 1;
  }
};

}  // namespace

Outcome chargeState(xbase::Workspace& ws, common::ReportFile& report, const MissingMonth& missing,
                    ChargeStateCounts* counts) {
  xbase::SelectGuard keep(ws);
  OpenedArea karton(data::openStoreTable(data::StoreTable::KARTON, OpenMode::Exclusive, "KARTON", ws), ws);
  if (!karton) return Outcome::KartonBusy;
  karton->createIndex(kGrupa().name, kGrupa().expression);
  OpenedArea finans(data::openStoreTable(data::StoreTable::FINANS, OpenMode::Exclusive, "FINANS", ws), ws);
  if (!finans) return Outcome::FinansBusy;

  // Both tables are held alone: one pass over each gathers what a seek per card and month would
  // find. The row that counts for a card and month is the first of that child and month in the
  // child-month order (VEZA+STRZERO(MESEC,2), equal keys in record order): the first met here.
  Cards cards(*karton);
  const size_t blockCount = cards.blocks.size();
  std::vector<uint32_t> blockOfCard(cards.code.size());
  for (size_t b = 0, i = 0; b < blockCount; ++b)
    for (; i < cards.blocks[b].end; ++i) blockOfCard[i] = static_cast<uint32_t>(b);
  // Per code: its first card's block and the further cards with that code (rarely any).
  constexpr uint32_t kNone = common::CodeTable::kNone;
  struct Code {
    uint32_t block = kNone, more = kNone;
    uint16_t months = 0;  // bit m: the month's row is met
  };
  std::vector<Code> codes(cards.codes.size());
  std::vector<uint32_t> nextCard(cards.code.size(), kNone);
  for (size_t i = 0; i < cards.code.size(); ++i) {
    Code& c = codes[cards.code[i]];
    if (c.block == kNone) {
      c.block = blockOfCard[i];
    } else {
      nextCard[i] = c.more;
      c.more = static_cast<uint32_t>(i);
    }
  }
  // The order the cards of a code are walked in makes no difference to the sums.
  std::vector<Sums> sums(blockCount * kMonths);  // block b, month m at b * kMonths + m
  {
    WorkArea& f = *finans;
    const xbase::KeyBuilder childMonth(data::kChildMonthKey, f.table().fields(), f.path());
    const int ZADUZENJE_ = f.fieldNumber("ZADUZENJE"), UPLATA_ = f.fieldNumber("UPLATA");
    const size_t codeWidth = f.field(f.fieldNumber("VEZA")).width;
    std::string key(childMonth.keyLength(), ' ');
    uint32_t near = kNone;
    for (f.goTop(); !f.eof(); f.skip()) {
      childMonth.build(f.recordBytes().data(), key.data());
      // The month as a seek for months 0 to 12 would meet it: "00" to "12" after the code.
      const char d1 = key[codeWidth], d2 = key[codeWidth + 1];
      if (d1 < '0' || d1 > '1' || d2 < '0' || d2 > '9') continue;
      const int month = (d1 - '0') * 10 + (d2 - '0');
      if (month >= kMonths) continue;
      const uint32_t n = cards.codes.findNear(std::string_view(key).substr(0, codeWidth), near);
      if (n == kNone || (codes[n].months >> month & 1)) continue;
      codes[n].months |= static_cast<uint16_t>(1u << month);
      const int64_t z = f.getNumber(ZADUZENJE_), u = f.getNumber(UPLATA_);
      sums[codes[n].block * kMonths + month].add(z, u);
      for (uint32_t i = codes[n].more; i != kNone; i = nextCard[i])
        sums[blockOfCard[i] * kMonths + month].add(z, u);
    }
  }

  report.line(QStringLiteral(" "));
  report.line(QStringLiteral("SPISAK ZADUŽENJA I UPLATA"));
  report.line(QStringLiteral("PO VRSTAMA - GRUPAMA I MESECIMA"));
  report.line(QStringLiteral(" "));
  const QString all = QStringLiteral("  JASLICE-OBDANIŠTE-ZABAVIŠTE ");
  Sums total;
  for (int month = 0; month < kMonths; ++month) {
    const QString mm = QString::fromStdString(xbase::ntxkey::strZero(month, 2));
    const QString state = QStringLiteral("  STANJE ZA MESEC: ") + mm;
    report.line(QStringLiteral("  ========"));
    report.line(QStringLiteral("  MESEC ") + mm);
    report.line(QStringLiteral("  ========"));
    Sums monthSums;
    for (size_t b = 0, i = 0; b < blockCount; ++b) {
      for (; i < cards.blocks[b].end; ++i)
        if (missing && !(codes[cards.code[i]].months >> month & 1))
          missing(std::string(cards.name(i)), month);
      const Sums& block = sums[b * kMonths + month];
      monthSums.add(block);
      report.line(QStringLiteral(" "));
      sumLines(report,
               QStringLiteral("  ") + VRSTA(cards.blocks[b].vrsta) + QStringLiteral("  ") +
                   QString::number(block.rows),
               state, block);
    }
    total.add(monthSums);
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
