/*
 * Creates the store's four tables when they are missing and runs the start-up check over them.
 * createStoreTable takes a table's definition, closes every area, creates the file, gives SISTEM
 * its blank record and builds the index files before closing; the four *_CR functions only name
 * the table. SISTEM walks the tables in the order SISTEM, KARTON, DOSIJE, FINANS and turns each
 * error into an error box, so the next table is still checked. It then clears leftover temporary
 * files and, at the first missing index file of KARTON or FINANS, calls INDEKSI once and returns.
 */
#include "data/store_check.h"

#include <cerrno>

#include "data/index_rebuild.h"
#include "platform/files/names.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::data {
namespace {

bool fileExists(const xbase::Workspace& ws, const std::string& name) {
  return sys::exists(ws.resolve(name, ""));
}

const char* creationNotice(StoreTable t) {
  switch (t) {
    case StoreTable::SISTEM: return "OTVORENI PODACI O FIRMI";
    case StoreTable::KARTON: return "OTVOREN REGISTAR DECE";
    case StoreTable::DOSIJE: return "OTVORENE BELEŠKE O DECI";
    case StoreTable::FINANS: return "OTVORENI RAČUNI DECE";
  }
  return "";
}

}  // namespace

Creation createStoreTable(StoreTable t, xbase::Workspace& ws) {
  const TableDef& def = storeTable(t);
  ws.closeAll();
  xbase::WorkArea* area = ws.create(def.name, def.fields, def.name);
  // A null area means the file was not created here; the header reads this as another workstation
  // having made it, so nothing further is written.
  if (!area) return Creation::Existing;
  // The guard covers the throw below, so a failed append does not leave the new table open.
  xbase::OpenedArea closer(area, ws);
  if (t == StoreTable::SISTEM) {
    if (!area->appendBlank()) throw Error(area->path(), "write", 0, "Prazan zapis se ne može dodati");
    area->commit();
  }
  // Index files come after the table is whole, while it is still held exclusively.
  for (const IndexDef& idx : def.indexes) area->createIndex(idx.name, idx.expression);
  closer.close();
  return Creation::Made;
}

Creation SISTEM_CR(xbase::Workspace& ws) { return createStoreTable(StoreTable::SISTEM, ws); }
Creation KARTON_CR(xbase::Workspace& ws) { return createStoreTable(StoreTable::KARTON, ws); }
Creation DOSIJE_CR(xbase::Workspace& ws) { return createStoreTable(StoreTable::DOSIJE, ws); }
Creation FINANS_CR(xbase::Workspace& ws) { return createStoreTable(StoreTable::FINANS, ws); }

bool ensureSistemRecord(xbase::Workspace& ws) {
  xbase::SelectGuard keep(ws);
  xbase::WorkArea* area = openStoreTable(StoreTable::SISTEM, xbase::OpenMode::Shared, "SISTEM", ws);
  if (!area) return false;
  xbase::OpenedArea closer(area, ws);
  // The record count is read before the lock so that a table already holding a record is not
  // locked. It is read again after the lock because another workstation may have appended in
  // between.
  if (area->lastRec() > 0 || !area->lockTable()) return false;
  if (area->lastRec() > 0 || !area->appendBlank()) return false;
  area->commit();
  closer.close();
  return true;
}

void SISTEM(xbase::Workspace& ws) {
  ws.closeAll();
  C_PORUKA(QStringLiteral("DATABASE CONTROL"), QStringLiteral("OK"));
  const StoreTable order[] = {StoreTable::SISTEM, StoreTable::KARTON, StoreTable::DOSIJE,
                              StoreTable::FINANS};
  for (StoreTable t : order) {
    const TableDef& def = storeTable(t);
    try {
      // Only a missing .DBF leads to creation. An existing table is never remade here, even when
      // the DOSIJE memo file is missing; that case is only reported.
      if (!fileExists(ws, def.name + ".DBF")) {
        if (createStoreTable(t, ws) == Creation::Made)
          C__PORUKA(QString::fromUtf8(creationNotice(t)), QStringLiteral("OK"));
      } else if (t == StoreTable::DOSIJE) {
        std::string memo = xbase::memoPathFor(ws.resolve("DOSIJE.DBF", ""));
        if (!sys::exists(memo))
          throw Error(memo, "open", ENOENT, "Memo fajl tabele nedostaje");
      } else if (t == StoreTable::SISTEM) {
        ensureSistemRecord(ws);
      }
    } catch (const Error& e) {
      // The catch sits inside the loop, so one failing table does not stop the check of the tables
      // after it.
      C__GRESKA(errorText(e), QStringLiteral("STOP"));
    }
  }
  // Clean-up runs only when the workspace names a folder.
  if (!ws.folder().empty()) {
    files::removeStaleTemporaryTables(QString::fromStdString(ws.folder()));
    xbase::eraseAbandonedBuilds(ws.folder());
  }
  // Only KARTON and FINANS define index files. The first missing .NTX triggers one full rebuild
  // and ends the check, so later names are not examined.
  for (StoreTable t : {StoreTable::KARTON, StoreTable::FINANS}) {
    for (const IndexDef& idx : storeTable(t).indexes) {
      if (!fileExists(ws, idx.name + ".NTX")) {
        STOP({QStringLiteral("1"), QStringLiteral("1")});
        INDEKSI(ws);
        return;
      }
    }
  }
}

}  // namespace kirav::data
