// The year-end operations at the store's size, each through its core over work areas: the year
// transfer into a target folder inside the store's folder (its tables existing and held), the
// removal of the carried balances with its index rebuild, and the purge of one child in ten.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "bench_output.h"

#include "admin/carried_removal.h"
#include "admin/purge_withdrawn.h"
#include "admin/year_transfer.h"
#include "data/index_rebuild.h"
#include "data/store_tables.h"
#include "platform/xbase/date.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace {

using kirav::bench::line;
using kirav::bench::timed;
using kirav::data::StoreTable;
using kirav::xbase::OpenMode;

}  // namespace

// Runs on the store in `dir`, whose folder is also the program folder (KIRAV.INI with PAUZA=0);
// false when a table cannot be held.
bool benchYearEnd(const std::string& dir) {
  using namespace kirav;
  xbase::engines::load("DBFDBE", true);
  xbase::engines::load("NTXDBE", true);
  xbase::engines::build("DBFNTX", "DBFDBE", "NTXDBE");
  sys::writeFileAtomic(dir + "/KIRAV.INI", "[KIRAV]\r\nPAUZA=0\r\n");
  setenv("KIRAV_HOME", dir.c_str(), 1);
  xbase::Workspace& ws = xbase::workspace();
  ws.closeAll();
  ws.setFolder(dir);

  // The pack above took some children's month-0 rows: they get one again (not timed), or the
  // transfer would rightly refuse to carry their balances.
  {
    xbase::OpenedArea f(data::openStoreTable(StoreTable::FINANS, OpenMode::Exclusive, {}, ws), ws);
    if (!f) return false;
    std::set<std::string> all, withMonth0;
    for (f->goTop(); !f->eof(); f->skip()) {
      all.insert(f->getText("VEZA"));
      if (f->getNumber("MESEC") == 0) withMonth0.insert(f->getText("VEZA"));
    }
    for (const std::string& code : all) {
      if (withMonth0.count(code)) continue;
      f->appendBlank();
      f->putText("VEZA", code);
    }
    f.close();
    data::INDEKSI(ws);
  }

  // ---- year transfer into dir/2026, whose empty tables exist
  const std::string target = dir + "/2026";
  sys::mkdir(target);
  for (StoreTable t : data::storeTables()) {
    const auto& def = data::storeTable(t);
    xbase::Table::create(target + "/" + def.name + ".DBF", def.fields, true);
  }
  bool ok = true;
  uint32_t rows = 0;
  double t = timed([&] {
    admin::YearTransfer transfer(ws, dir, target, 2026);
    if (const QString busy = transfer.holdCurrent(); !busy.isEmpty()) {
      std::fprintf(stderr, "kirav_bench: %s busy\n", qPrintable(busy));
      ok = false;
      return;
    }
    rows = transfer.rowCount();
    transfer.carry();
    const admin::TransferTotals totals = transfer.totals();
    if (const admin::TargetHold hold = transfer.holdTarget();
        totals.PS() != totals.S() || !hold.busy.isEmpty() || !hold.unusable.empty()) {
      std::fprintf(stderr, "kirav_bench: totals differ or %s busy or %s unusable\n", qPrintable(hold.busy),
                   hold.unusable.c_str());
      ok = false;
      return;
    }
    transfer.replaceTarget();
  });
  std::filesystem::remove_all(target);
  if (!ok) return false;
  line("year_transfer", rows, t);

  // ---- removal of the carried balances, with the index rebuild
  t = timed([&] {
    xbase::OpenedArea finans(ws.use(dir + "/FINANS.DBF", OpenMode::Exclusive, "FINANS"), ws);
    if (!finans) {
      ok = false;
      return;
    }
    admin::clearCarriedBalances(*finans);
    finans.close();
    data::INDEKSI(ws);
  });
  if (!ok) return false;
  line("balance_removal", rows, t);

  // ---- purge of one child in ten (leaving dates set beforehand, not timed)
  {
    xbase::OpenedArea k(data::openStoreTable(StoreTable::KARTON, OpenMode::Exclusive, {}, ws), ws);
    if (!k) return false;
    uint32_t n = 0;
    for (k->goTop(); !k->eof(); k->skip())
      if (++n % 10 == 0) k->putDate("DAT_ISPIS", *Date::fromYmd(2025, 6, 30));
  }
  uint32_t cards = 0;
  t = timed([&] {
    xbase::OpenedArea k(data::openStoreTable(StoreTable::KARTON, OpenMode::Exclusive, {}, ws), ws);
    xbase::OpenedArea f(data::openStoreTable(StoreTable::FINANS, OpenMode::Exclusive, {}, ws), ws);
    xbase::OpenedArea d(data::openStoreTable(StoreTable::DOSIJE, OpenMode::Exclusive, {}, ws), ws);
    if (!k || !f || !d || !data::openStoreIndexes(StoreTable::KARTON, *k) ||
        !data::openStoreIndexes(StoreTable::FINANS, *f)) {
      ok = false;
      return;
    }
    k->setOrder("K_GRUPA");
    cards = k->lastRec();
    const admin::WithdrawnList list = admin::listWithdrawn(*k);
    admin::removeWithdrawn(*k, *f, *d, list);
  });
  if (!ok) return false;
  line("purge_withdrawn", cards, t);
  return true;
}
