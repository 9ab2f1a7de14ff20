/*
 * Writes charges, payments and balance per group for each month, then a grand total.
 * firstRowsByChild reads FINANS once in record order and keeps, for each child and month, the
 * first row found. readGroupCards reads KARTON in record order, matches each card's SIFRA to those
 * rows, and arranges the cards in the controlling K_GRUPA order, grouping runs of equal VRSTA and
 * GRUPA. writeGroupSummary writes from memory only: per month a heading, one line per group and a
 * month total. The menu function closes both tables before writing.
 */
#include "charges/group_summary.h"

#include <optional>

#include "charges/list_lines.h"
#include "common/report_offer.h"
#include "common/service_type.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/date.h"

namespace kirav::charges {

using xbase::OpenedArea;
using xbase::OpenMode;
using xbase::WorkArea;

namespace {

// Segment widths 10, 5, 16, 16 and 16 match the heading's columns.
const QString kRule = dashes(10) + u' ' + dashes(5) + u' ' + dashes(16) + u' ' + dashes(16) + u' ' +
                      dashes(16);

QString amounts(const MonthSums& s) {
  // The balance is charge minus payment: 500,00 charged and 300,00 paid shows 200,00.
  return listAmount(s.ZADUZENJE) + u' ' + listAmount(s.UPLATA) + u' ' +
         listAmount(s.ZADUZENJE - s.UPLATA);
}

// Written again for every month. The month number is two digits, zero-padded: i = 3 prints "03".
void ZAD_NASLOV(common::ReportFile& report, const FirmLines& firm, int i) {
  const DateTime now = clock::now();
  report.line(firm.FIR_1);
  report.line(firm.FIR_2);
  report.line(firm.MES_1);
  report.line(QString::fromStdString(now.date.toDisplay()));
  report.line(QString::fromStdString(now.timeText()));
  report.line(QStringLiteral("      SPISAK ZADUŽENJA I UPLATA PO GRUPAMA ZA MESEC ") +
              QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
  report.line(QString());
  report.line(kRule);
  report.line(QStringLiteral("Vrsta      Grupa        Zaduženje           Uplata  Stanje za grupu"));
  report.line(kRule);
}

void ZAD_GRUPA(common::ReportFile& report, const std::string& vrsta, const std::string& grupa,
               const MonthSums& sums) {
  report.line(column(VRSTA(vrsta), 10) + u' ' + column(fromCp1250(grupa), 5) + u' ' +
              amounts(sums) + u' ');
}

// The month total block and the grand total block differ only in their caption.
void ZAD_KRAJ(common::ReportFile& report, const QString& caption, const MonthSums& sums) {
  report.line(kRule);
  report.line(column(caption, 17) + amounts(sums));
  report.line(kRule);
  report.line(QStringLiteral(" "));
}

}  // namespace

ChildRows firstRowsByChild(WorkArea& finans) {
  // Most children have a row for each month.
  const size_t expected = finans.lastRec() / kMonths + 1;
  // The code table's numbers index months, so a child's sums sit at the number its code received.
  ChildRows children{common::CodeTable(expected), {}};
  const int veza = finans.fieldNumber("VEZA"), mesec = finans.fieldNumber("MESEC"),
            zaduzenje = finans.fieldNumber("ZADUZENJE"), uplata = finans.fieldNumber("UPLATA");
  struct Row {
    int64_t month;
    MonthSums sums;
  };
  // Rows lie month after month, so row after row belongs to another child: the run fetches each
  // child's place ahead.
  common::CodeRun<Row> run(children.codes);
  const auto fetch = [&](uint32_t n, const Row& r) {
    if (n == common::CodeTable::kNone) return;
    // Prefetch hints only; they change no result.
    __builtin_prefetch(&children.months[n].seen);
    __builtin_prefetch(&children.months[n].sums[static_cast<size_t>(r.month)]);
  };
  const auto done = [&](std::string_view code, uint64_t h, const Row& r) {
    // The precomputed hash h avoids hashing again. A new number equals months.size(), so a fresh
    // entry is appended for it.
    const uint32_t n = children.codes.insert(code, h).number;
    if (n == children.months.size()) children.months.emplace_back();
    ChildMonths& c = children.months[n];
    const auto m = static_cast<size_t>(r.month);
    // Only the first row of a child and month, in record order, counts. Example: rows of 100,00
    // then 40,00 for month 3 keep 100,00.
    if (c.seen[m]) return;
    c.seen[m] = true;
    c.sums[m] = r.sums;
  };
  // Order 0 reads records in record order.
  finans.setOrder(0);
  for (finans.goTop(); !finans.eof(); finans.skip()) {
    const int64_t m = finans.getNumber(mesec);
    // Rows with MESEC outside 0 to kMonths-1 are skipped, so they never index past the sums array.
    if (m < 0 || m >= kMonths) continue;
    run.push(finans, veza, {m, {finans.getNumber(zaduzenje), finans.getNumber(uplata)}}, fetch,
             done);
  }
  // Rows still pending in the run are delivered here; without this call the last ones would never
  // reach done.
  run.finish(done);
  return children;
}

GroupCards readGroupCards(WorkArea& karton, const ChildRows& rows) {
  GroupCards out;
  const int vrstaField = karton.fieldNumber("VRSTA"), grupaField = karton.fieldNumber("GRUPA"),
            sifraField = karton.fieldNumber("SIFRA");
  const size_t vrstaWidth = karton.field(vrstaField).width, grupaWidth = karton.field(grupaField).width;
  std::string types;  // per card read: VRSTA then GRUPA, as getText reads them
  std::vector<const ChildMonths*> child;
  // Rows whose child has no card are never looked up, so they count nowhere.
  common::CodeRun<uint32_t> lookups(rows.codes);
  const auto noFetch = [](uint32_t, uint32_t) {};
  const auto done = [&](std::string_view code, uint64_t h, uint32_t slot) {
    // A card whose code has no rows keeps a null pointer and adds nothing.
    const uint32_t n = rows.codes.find(code, h);
    if (n != common::CodeTable::kNone) child[slot] = &rows.months[n];
  };
  uint32_t bound = 0;
  const std::vector<uint32_t> order = common::readInRecordOrder(karton, [&](uint32_t slot) {
    common::appendFieldText(karton, vrstaField, types);
    common::appendFieldText(karton, grupaField, types);
    child.push_back(nullptr);
    lookups.push(karton, sifraField, slot, noFetch, done);
  }, &bound);
  lookups.finish(done);
  // The pass's bound, not the size now: cards added meanwhile were not taken.
  out.total = bound;
  for (uint32_t slot : order) {
    // Each slot stores VRSTA then GRUPA back to back, which gives the two offsets.
    const std::string_view vrsta(types.data() + slot * (vrstaWidth + grupaWidth), vrstaWidth),
        grupa(types.data() + slot * (vrstaWidth + grupaWidth) + vrstaWidth, grupaWidth);
    // A group is one type's group: "01" of "J" and "01" of "O" are two.
    if (out.groups.empty() || out.groups.back().VRSTA != vrsta || out.groups.back().GRUPA != grupa)
      out.groups.push_back({std::string(vrsta), std::string(grupa)});
    // Each card records the index of its group, so the writer can tell where a group ends.
    out.cards.push_back({static_cast<uint32_t>(out.groups.size() - 1), child[slot]});
  }
  return out;
}

void writeGroupSummary(const GroupCards& cards, const FirmLines& firm, common::ReportFile& report,
                       bool progress) {
  MonthSums all;
  for (int i = 0; i < kMonths; ++i) {
    ZAD_NASLOV(report, firm, i);
    // A new bar for each month, sized to the cards the pass took.
    std::optional<CardProgress> bar;
    if (progress) bar.emplace(cards.total);
    MonthSums month;
    // A group's cards lie together because the order is sorted by VRSTA+GRUPA.
    for (size_t c = 0; c < cards.cards.size();) {
      const uint32_t g = cards.cards[c].group;
      MonthSums group;
      for (; c < cards.cards.size() && cards.cards[c].group == g; ++c) {
        // A card without rows still steps the bar but adds no money.
        if (const ChildMonths* rows = cards.cards[c].rows) {
          group.ZADUZENJE += rows->sums[i].ZADUZENJE;
          group.UPLATA += rows->sums[i].UPLATA;
        }
        if (bar) bar->step();
      }
      ZAD_GRUPA(report, cards.groups[g].VRSTA, cards.groups[g].GRUPA, group);
      month.ZADUZENJE += group.ZADUZENJE;
      month.UPLATA += group.UPLATA;
    }
    ZAD_KRAJ(report, QStringLiteral("Ukupno:"), month);
    all.ZADUZENJE += month.ZADUZENJE;
    all.UPLATA += month.UPLATA;
  }
  // The grand total sums the month totals: month 0 charging 100,00 and month 1 charging 200,00
  // gives 300,00.
  ZAD_KRAJ(report, QStringLiteral("Svega:"), all);
}

bool LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA() {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  FirmLines firm;
  // The firm lines are needed for every heading. Without them the SISTEM notice is shown and
  // nothing is opened.
  if (!readFirmLines(&firm)) {
    S_NET(QStringLiteral("SISTEM"));
    return false;
  }
  OpenedArea finans(ws.use("FINANS", OpenMode::Shared, "FINANS"), ws);
  if (!finans) {
    S_NET();
    return false;
  }
  OpenedArea karton(ws.use("KARTON", OpenMode::Shared, "KARTON"), ws);
  // The group order needs K_GRUPA. On failure, whatever was opened is closed before the notice.
  if (!karton || !karton->openIndex("K_GRUPA")) {
    if (karton) karton.close();
    finans.close();
    S_NET();
    return false;
  }
  const ChildRows rows = firstRowsByChild(*finans);
  const GroupCards cards = readGroupCards(*karton, rows);
  // Both tables are closed before writing, since the report needs only what was gathered.
  karton.close();
  finans.close();
  const std::string file = CTXT().toStdString();
  common::ReportFile report(file, 8);
  writeGroupSummary(cards, firm, report, true);
  // The report is offered only when end() returns true.
  if (report.end()) common::offerReport(file, QStringLiteral("LISTA"), common::ReportViewer::no2(78));
  return true;
}

}  // namespace kirav::charges
