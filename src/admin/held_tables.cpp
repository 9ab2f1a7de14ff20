/*
 * Holds store tables exclusively for the administration's batch operations and handles their index
 * files around whole-table changes. hold opens each table into an area it owns, operator[] finds
 * that area again by table, and close commits and releases every held area. dropIndexFiles and
 * buildIndexFiles work on the index files in the held table's folder. rebuildIndexesAfter runs the
 * store-wide rebuild once the caller has closed its tables.
 */
#include "admin/held_tables.h"

#include <QStringList>
#include <cerrno>

#include "data/index_rebuild.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::admin {

bool HeldTables::hold(data::StoreTable t, const QString& busyText) {
  xbase::WorkArea* area = data::openStoreTable(t, xbase::OpenMode::Exclusive, {}, ws_);
  if (!area) {
    // Clearing areas_ releases every table held so far, so a caller that gets false holds nothing
    // and can simply return.
    areas_.clear();
    S_NET(busyText);
    return false;
  }
  areas_.emplace_back(t, std::make_unique<xbase::OpenedArea>(area, ws_));
  return true;
}

xbase::WorkArea& HeldTables::operator[](data::StoreTable t) const {
  for (const auto& [table, area] : areas_)
    if (table == t) return **area;
  // Asking for a table that hold never took is reported as kirav::Error with errno 0.
  throw Error(data::storeTable(t).name, "select", 0, "Tabela nije zaključana");
}

void HeldTables::close() {
  for (auto& entry : areas_) entry.second->close();
  areas_.clear();
}

void dropIndexFiles(data::StoreTable t, xbase::WorkArea& area) {
  area.closeIndexes();
  // The index files lie in the table's own folder: for a/b/FINANS.DBF the folder is a/b, and a
  // bare file name gives an empty folder.
  const size_t slash = area.path().rfind('/');
  const std::string folder = slash == std::string::npos ? "" : area.path().substr(0, slash);
  for (const data::IndexDef& idx : data::storeTable(t).indexes) {
    const std::string path = xbase::resolveName(folder, idx.name, ".NTX");
    // A file that is already missing (ENOENT) is no error, so dropping twice, or after an
    // interrupted run, still succeeds.
    if (sys::unlink(path) != 0 && errno != ENOENT)
      throw Error(path, "erase", errno, "Indeks se ne može obrisati");
  }
}

void buildIndexFiles(data::StoreTable t, xbase::WorkArea& area) {
  area.closeIndexes();
  for (const data::IndexDef& idx : data::storeTable(t).indexes)
    area.createIndex(idx.name, idx.expression);
}

void appendRow(xbase::WorkArea& area) {
  if (!area.appendBlank())
    throw Error(area.path(), "append", EAGAIN, "Zapis se ne može dodati u zaključanu tabelu");
}

// True only when the whole rebuild succeeded; a kirav::Error is shown here and not passed on.
bool rebuildIndexesAfter(const QString& done, xbase::Workspace& ws) {
  try {
    data::rebuildIndexes(ws);
    return true;
  } catch (const Error& e) {
    // The file error alone would leave the user guessing whether the data were changed.
    C__GRESKA(QStringList({errorText(e), done,
                           QStringLiteral("Indeksi će biti napravljeni pri sledećem pokretanju programa"),
                           QStringLiteral("Možete ih napraviti i odmah: Rekonstrukcija i indeksiranje podataka")})
                  .join(u';'),
              QStringLiteral("STOP"));
    return false;
  }
}

}  // namespace kirav::admin
