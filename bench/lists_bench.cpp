// The summary lists at the store's size, each through its core over work areas (no screen):
// the debtor list with its F_VEZA rebuild and temporary index, the per-month and per-group
// summaries, the register list in name order and the list of types and groups. Each list is
// written into a report file in the store's folder, erased afterwards.
#include <string>

#include "bench_output.h"

#include "charges/debtor_list.h"
#include "charges/group_summary.h"
#include "charges/month_summary.h"
#include "charges/register_list.h"
#include "charges/types_groups_list.h"
#include "common/report_file.h"
#include "data/store_tables.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace kirav;
using xbase::OpenedArea;
using xbase::OpenMode;

// "<operation> <rows> <seconds> <rows-per-second>" for f's run.
template <class F>
void timedList(const char* op, uint64_t rows, F&& f) {
  bench::line(op, rows, bench::timed(f));
}

}  // namespace

// Runs on the store in `dir`; returns false when a table is busy.
bool benchLists(const std::string& dir) {
  xbase::Workspace& ws = xbase::workspace();
  ws.setFolder(dir);
  const std::string out = dir + "/bench_list.txt";
  uint64_t cards = 0, rows = 0;
  {
    OpenedArea k(ws.use("KARTON", OpenMode::Shared), ws);
    OpenedArea f(ws.use("FINANS", OpenMode::Shared), ws);
    if (!k || !f) return false;
    cards = k->lastRec();
    rows = f->lastRec();
  }
  bool ok = true;

  timedList("list_debtors", cards, [&] {
    const std::string X1 = GDE_TMP(QStringLiteral("1"), QStringLiteral(".NTX")).toStdString();
    if (charges::buildDebtorIndexes(ws, X1) != charges::DebtorIndexes::Built) {
      ok = false;
      return;
    }
    {
      OpenedArea f(ws.use("FINANS", OpenMode::Shared), ws);
      OpenedArea k(ws.use("KARTON", OpenMode::Shared), ws);
      if (f && k && f->openIndex("F_VEZA") && k->openIndex(X1)) {
        common::ReportFile report(out, 8);
        charges::writeDebtorList(*k, *f, report);
        ok = report.end() && ok;
      } else {
        ok = false;
      }
    }
    sys::unlink(ws.resolve(X1, ".NTX"));
  });

  timedList("list_months", rows, [&] {
    OpenedArea f(ws.use("FINANS", OpenMode::Exclusive), ws);
    if (!f) {
      ok = false;
      return;
    }
    const charges::MonthTotals months = charges::totalByMonth(*f);
    f.close();
    common::ReportFile report(out, 8);
    charges::writeMonthSummary(months, report);
    ok = report.end() && ok;
  });

  timedList("list_groups", rows, [&] {
    charges::FirmLines firm;
    OpenedArea f(ws.use("FINANS", OpenMode::Shared), ws);
    OpenedArea k(ws.use("KARTON", OpenMode::Shared), ws);
    if (!charges::readFirmLines(&firm) || !f || !k || !k->openIndex("K_GRUPA")) {
      ok = false;
      return;
    }
    const charges::ChildRows children = charges::firstRowsByChild(*f);
    common::ReportFile report(out, 8);
    charges::writeGroupSummary(charges::readGroupCards(*k, children), firm, report);
    ok = report.end() && ok;
  });

  // The register's area as its window holds it: shared, three orders, K_IME controlling.
  OpenedArea k(data::openStoreTable(data::StoreTable::KARTON, OpenMode::Shared, "KARTON", ws), ws);
  if (!k || !data::openStoreIndexes(data::StoreTable::KARTON, *k)) return false;
  timedList("list_register", cards, [&] {
    charges::FirmLines firm;
    if (!charges::readFirmLines(&firm)) {
      ok = false;
      return;
    }
    common::ReportFile report(out, 0);
    charges::writeRegisterList(*k, firm, report);
    ok = report.end() && ok;
  });
  timedList("list_types", cards, [&] {
    const std::string text = toCp1250(charges::typesAndGroups(*k));
    ok = sys::writeFileAtomic(out, text) && ok;
  });
  k.close();
  sys::unlink(out);
  return ok;
}
