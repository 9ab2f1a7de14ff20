#include "admin/register_wipe.h"

#include <QStringList>

#include "admin/held_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/password.h"
#include "platform/screen/guard.h"
#include "platform/xbase/tableops.h"

namespace kirav::admin {

using data::StoreTable;

void wipeRegister(xbase::WorkArea& dosije, xbase::WorkArea& finans, xbase::WorkArea& karton) {
  // Each table's index files go before it is emptied: until the index rebuild after closing
  // makes them anew they are missing (the start-up check rebuilds them), never stale.
  xbase::zap(dosije);
  dropIndexFiles(StoreTable::FINANS, finans);
  xbase::zap(finans);
  dropIndexFiles(StoreTable::KARTON, karton);
  xbase::zap(karton);
}

bool BRISANJE_REGISTRA(xbase::Workspace& ws) {
  xbase::SelectGuard back(ws);
  const QStringList question = {
      QStringLiteral("Totalno brisanje|Pražnjenje"), QStringLiteral("Baze podataka ovog programa"),
      QStringLiteral("Prethodno arhivirajte podatke"), QStringLiteral("napravite sigurnosnu kopiju"),
      QStringLiteral("na nekom USB eksternom drajvu"), QString()};
  if (!C__NEDA(question.join(u';'), QStringLiteral("Brisanje podataka"))) return true;
  if (!C__SIFRA(3)) return true;
  bool rebuilt = false;  // also false when a table could not be held or the wipe failed
  guarded([&] {
    HeldTables tables(ws);
    if (!tables.hold(StoreTable::DOSIJE, QStringLiteral("BELEŽNICA")) ||
        !tables.hold(StoreTable::FINANS, QStringLiteral("RAČUNI")) ||
        !tables.hold(StoreTable::KARTON, QStringLiteral("REGISTAR")))
      return;
    wipeRegister(tables[StoreTable::DOSIJE], tables[StoreTable::FINANS], tables[StoreTable::KARTON]);
    tables.close();
    rebuilt = rebuildIndexesAfter(QStringLiteral("Baza podataka je ispražnjena"), ws);
  });
  if (!rebuilt) return false;
  C__PORUKA(QStringLiteral("BAZA PODATAKA JE ISPRAŽNJENA"), QStringLiteral("OK"));
  return true;
}

}  // namespace kirav::admin
