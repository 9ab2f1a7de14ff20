/*
 * Rebuilds the indexes of KARTON and FINANS. Each table is opened exclusively, its index files are
 * erased, a configured pause is taken, and each index is created again. rebuildTable keeps a
 * table's first failure instead of stopping, so both tables are tried before rebuildIndexes
 * throws. INDEKSI turns that into a bool, and INDEKSIRANJE adds the question, the busy indicator
 * and the result box.
 */
#include "data/index_rebuild.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "data/store_tables.h"
#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/maker/boxes.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::data {
namespace {

// One table: its first failure, none when the table was held and every erase and index
// creation succeeded.
std::optional<Error> rebuildTable(StoreTable t, xbase::Workspace& ws, int pause) {
  const TableDef& def = storeTable(t);
  xbase::WorkArea* area = nullptr;
  try {
    // An Error from use() is returned rather than thrown, so the other table is still tried.
    area = ws.use(def.name, xbase::OpenMode::Exclusive, def.name);
  } catch (const Error& e) {
    return e;  // missing or damaged table, alias still in use
  }
  // A null area means another station holds the table; the error names the table's .DBF path with
  // EAGAIN.
  if (!area)
    return Error(ws.resolve(def.name, ".DBF"), "open", EAGAIN,
                 "Tabela se koristi na drugoj radnoj stanici, pa njeni indeksi nisu ponovo napravljeni");
  // Closes the exclusive table on every return below.
  xbase::OpenedArea own(area, ws);
  std::optional<Error> failure;
  for (const IndexDef& idx : def.indexes) {
    const std::string path = ws.resolve(idx.name, ".NTX");
    // A missing index file is not a failure. Other erase failures are kept, and the loop continues
    // with the remaining files.
    if (sys::unlink(path) != 0 && errno != ENOENT && !failure)
      failure = Error(path, "erase", errno, "Indeks se ne može obrisati");
  }
  // With a pause of 0, the indexes are created immediately after the erase.
  if (pause > 0) std::this_thread::sleep_for(std::chrono::seconds(pause));
  for (const IndexDef& idx : def.indexes) {
    try {
      area->createIndex(idx.name, idx.expression);
    } catch (const Error& e) {
      // Only the first failure is kept; the remaining indexes are still created.
      if (!failure) failure = e;
    }
  }
  return failure;
}

}  // namespace

int indexPauseSeconds() {
  std::string value;
  try {
    value = files::iniRead((files::programFolder() + "/KIRAV.INI").toStdString(), "KIRAV", "PAUZA");
  } catch (const Error&) {
    return 2;
  }
  bool ok = false;
  int seconds = QString::fromStdString(value).trimmed().toInt(&ok);
  // The value must be a whole number from 0 to 60: " 5 " gives 5, while "90" or "abc" give 2.
  return ok && seconds >= 0 && seconds <= 60 ? seconds : 2;
}

void rebuildIndexes(xbase::Workspace& ws) {
  xbase::SelectGuard keep(ws);
  int pause = indexPauseSeconds();
  std::optional<Error> karton = rebuildTable(StoreTable::KARTON, ws, pause);
  std::optional<Error> finans = rebuildTable(StoreTable::FINANS, ws, pause);
  // Both tables have been tried; KARTON's failure is thrown ahead of FINANS's.
  if (karton) throw *karton;
  if (finans) throw *finans;
}

bool INDEKSI(xbase::Workspace& ws) {
  try {
    rebuildIndexes(ws);
  } catch (const Error&) {
    return false;
  }
  return true;
}

void INDEKSIRANJE(xbase::Workspace& ws) {
  if (!F_ND(QStringLiteral("Rekonstrukcija | Indeksiranje"), QStringLiteral("baze podataka programa"),
            QStringLiteral("Rekonstrukcija podataka")))
    return;
  // INDEKSI runs between EC_P and EC_K, and the outcome box comes after EC_K.
  EC_P(QStringLiteral("INDEKSIRANJE"));
  bool ok = INDEKSI(ws);
  EC_K(QStringLiteral("GOTOVO"));
  if (!ok) {
    C__GRESKA(QStringLiteral("INDEKSIRANJE NIJE USPELO PONOVITE GA"), QStringLiteral("STOP"));
  } else {
    C_PORUKA(QStringLiteral("Rekonstruisano | Indeksirano"));
  }
}

}  // namespace kirav::data
