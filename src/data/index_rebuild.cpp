#include "data/index_rebuild.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "data/store_tables.h"
#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/maker/boxes.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::data {
namespace {

// One table: false when it is busy or anything of its rebuild failed.
bool rebuildTable(StoreTable t, xbase::Workspace& ws, int pause) {
  const TableDef& def = storeTable(t);
  xbase::WorkArea* area = nullptr;
  try {
    area = ws.use(def.name, xbase::OpenMode::Exclusive, def.name);
  } catch (const Error&) {
    return false;  // missing or damaged table, alias still in use
  }
  if (!area) return false;
  xbase::OpenedArea own(area, ws);
  bool ok = true;
  for (const IndexDef& idx : def.indexes) {
    if (sys::unlink(ws.resolve(idx.name, ".NTX")) != 0 && errno != ENOENT) ok = false;
  }
  if (pause > 0) std::this_thread::sleep_for(std::chrono::seconds(pause));
  for (const IndexDef& idx : def.indexes) {
    try {
      area->createIndex(idx.name, idx.expression);
    } catch (const Error&) {
      ok = false;
    }
  }
  return ok;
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
  return ok && seconds >= 0 && seconds <= 60 ? seconds : 2;
}

bool INDEKSI(xbase::Workspace& ws) {
  xbase::SelectGuard keep(ws);
  int pause = indexPauseSeconds();
  bool karton = rebuildTable(StoreTable::KARTON, ws, pause);
  bool finans = rebuildTable(StoreTable::FINANS, ws, pause);
  return karton && finans;
}

void INDEKSIRANJE(xbase::Workspace& ws) {
  if (!F_ND(QStringLiteral("Rekonstrukcija | Indeksiranje"), QStringLiteral("baze podataka programa"),
            QStringLiteral("Rekonstrukcija podataka")))
    return;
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
