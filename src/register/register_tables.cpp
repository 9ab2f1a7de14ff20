#include "register/register_tables.h"

#include "common/program_values.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/xbase/workarea.h"

namespace kirav::registar {
namespace {

using data::StoreTable;
using xbase::OpenMode;
using xbase::WorkArea;
using xbase::Workspace;

// Opens the table with its orders under its own alias; nullptr when the table or one of its
// index files is busy (nothing of it stays open then). An error closes the area and throws.
WorkArea* openWithOrders(StoreTable t, OpenMode mode) {
  Workspace& ws = xbase::workspace();
  xbase::OpenedArea area(data::openStoreTable(t, mode, {}, ws), ws);
  if (!area) return nullptr;
  area->closeIndexes();
  if (!data::openStoreIndexes(t, *area)) {
    area.close();
    return nullptr;
  }
  return area.release();
}

void countCards(WorkArea& karton) {
  programValues().BROJ_KARTONA = static_cast<int>(karton.lastRec());
}

// Steps common to every opening: KARTON with its orders and count, FINANS with F_VEZA,
// KARTON selected on its first record. Returns the table that failed, or none.
enum class Failed { None, Karton, Finans };

Failed openBoth(OpenMode mode) {
  WorkArea* karton = openWithOrders(StoreTable::KARTON, mode);
  if (!karton) return Failed::Karton;
  karton->goTop();
  countCards(*karton);
  if (!openWithOrders(StoreTable::FINANS, mode)) return Failed::Finans;
  xbase::workspace().select("KARTON")->goTop();
  return Failed::None;
}

}  // namespace

bool openRegisterTables() {
  switch (openBoth(OpenMode::Shared)) {
    case Failed::None:
      return true;
    case Failed::Karton:
      S_NET(QStringLiteral("KARTON"));
      return false;
    case Failed::Finans:
      S_NET(QStringLiteral("RAČUN"));
      closeRegisterTables();
      return false;
  }
  return false;
}

bool DBFSHARE() { return openBoth(OpenMode::Shared) == Failed::None; }

bool reopenShared() {
  bool opened = false;
  if (!guarded([&] { opened = DBFSHARE(); })) closeRegisterTables();
  return opened;
}

bool DBFEXCLUSIVE() {
  switch (openBoth(OpenMode::Exclusive)) {
    case Failed::None:
      break;
    case Failed::Karton:
      S_NET(QStringLiteral("KARTON"));
      return false;
    case Failed::Finans:
      S_NET(QStringLiteral("RAČUN"));
      return false;
  }
  if (!data::openStoreTable(StoreTable::DOSIJE, OpenMode::Exclusive)) {
    S_NET(QStringLiteral("DOSIJE"));
    return false;
  }
  xbase::workspace().select("KARTON")->goTop();
  return true;
}

void closeRegisterTables() {
  Workspace& ws = xbase::workspace();
  for (const char* alias : {"KARTON", "FINANS"})
    if (WorkArea* area = ws.area(alias)) ws.close(area);
}

QString NASLOV() {
  WorkArea* karton = xbase::workspace().area("KARTON");
  const uint32_t count = karton ? karton->lastRec() : 0;
  return QStringLiteral("REGISTAR KARTONA DECE  ( %1 )").arg(count);
}

}  // namespace kirav::registar
