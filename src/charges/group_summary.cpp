#include "charges/group_summary.h"

#include <unordered_map>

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

const QString kRule = dashes(10) + u' ' + dashes(5) + u' ' + dashes(16) + u' ' + dashes(16) + u' ' +
                      dashes(16);

QString amounts(const MonthSums& s) {
  return listAmount(s.ZADUZENJE) + u' ' + listAmount(s.UPLATA) + u' ' +
         listAmount(s.ZADUZENJE - s.UPLATA);
}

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

void ZAD_GRUPA(common::ReportFile& report, const GroupSums& g, const MonthSums& sums) {
  report.line(column(VRSTA(g.VRSTA), 10) + u' ' + column(fromCp1250(g.GRUPA), 5) + u' ' +
              amounts(sums) + u' ');
}

// The month total block and the grand total block differ only in their caption.
void ZAD_KRAJ(common::ReportFile& report, const QString& caption, const MonthSums& sums) {
  report.line(kRule);
  report.line(column(caption, 17) + amounts(sums));
  report.line(kRule);
  report.line(QStringLiteral(" "));
}

// A child's rows, month by month: the first one met in record order counts.
struct ChildMonths {
  std::array<bool, kMonths> seen{};
  std::array<MonthSums, kMonths> sums{};
};

}  // namespace

std::vector<GroupSums> totalByGroup(WorkArea& karton, WorkArea& finans,
                                    const std::function<void()>& step) {
  std::vector<GroupSums> groups;
  // Each card: its group and its child's slot (two cards with one code share it).
  std::vector<std::pair<uint32_t, uint32_t>> cards;
  std::unordered_map<std::string, uint32_t> slotOf;
  {
    xbase::IndexReadRun run;  // the steps in group order, not the row walk below
    for (karton.goTop(); !karton.eof(); karton.skip()) {
      std::string vrsta = karton.getText("VRSTA"), grupa = karton.getText("GRUPA");
      if (groups.empty() || groups.back().VRSTA != vrsta || groups.back().GRUPA != grupa)
        groups.push_back({std::move(vrsta), std::move(grupa), {}});
      const auto slot = slotOf.try_emplace(karton.getText("SIFRA"), slotOf.size()).first->second;
      cards.emplace_back(static_cast<uint32_t>(groups.size() - 1), slot);
      if (step) step();
    }
  }

  std::vector<ChildMonths> children(slotOf.size());
  const int veza = finans.fieldIndex("VEZA"), mesec = finans.fieldIndex("MESEC"),
            zaduzenje = finans.fieldIndex("ZADUZENJE"), uplata = finans.fieldIndex("UPLATA");
  finans.setOrder(0);
  for (finans.goTop(); !finans.eof(); finans.skip()) {
    const int64_t m = finans.getNumber(mesec);
    if (m < 0 || m >= kMonths) continue;
    const auto child = slotOf.find(finans.getText(veza));
    if (child == slotOf.end()) continue;  // a row without a card counts nowhere
    ChildMonths& c = children[child->second];
    if (c.seen[m]) continue;
    c.seen[m] = true;
    c.sums[m] = {finans.getNumber(zaduzenje), finans.getNumber(uplata)};
  }

  for (const auto& [group, slot] : cards) {
    for (int m = 0; m < kMonths; ++m) {
      groups[group].months[m].ZADUZENJE += children[slot].sums[m].ZADUZENJE;
      groups[group].months[m].UPLATA += children[slot].sums[m].UPLATA;
    }
  }
  return groups;
}

void writeGroupSummary(const std::vector<GroupSums>& groups, const FirmLines& firm,
                       common::ReportFile& report) {
  MonthSums all;
  for (int i = 0; i < kMonths; ++i) {
    ZAD_NASLOV(report, firm, i);
    MonthSums month;
    for (const GroupSums& g : groups) {
      ZAD_GRUPA(report, g, g.months[i]);
      month.ZADUZENJE += g.months[i].ZADUZENJE;
      month.UPLATA += g.months[i].UPLATA;
    }
    ZAD_KRAJ(report, QStringLiteral("Ukupno:"), month);
    all.ZADUZENJE += month.ZADUZENJE;
    all.UPLATA += month.UPLATA;
  }
  ZAD_KRAJ(report, QStringLiteral("Svega:"), all);
}

bool LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA() {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  FirmLines firm;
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
  if (!karton || !karton->openIndex("K_GRUPA")) {
    if (karton) karton.close();
    finans.close();
    S_NET();
    return false;
  }
  std::vector<GroupSums> groups;
  {
    CardProgress progress(karton->lastRec());
    groups = totalByGroup(*karton, *finans, [&] { progress.step(); });
  }
  karton.close();
  finans.close();
  const std::string file = CTXT().toStdString();
  common::ReportFile report(file, 8);
  writeGroupSummary(groups, firm, report);
  if (report.end()) common::offerReport(file, QStringLiteral("LISTA"), common::ReportViewer::no2(78));
  return true;
}

}  // namespace kirav::charges
