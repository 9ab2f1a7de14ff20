/*
 * Builds a temporary business-year folder for the administration tests: the constructor creates
 * the store tables, gives SISTEM one blank record, makes the folder the program folder and stores
 * the level-3 password hash. fill writes a test's rows before the indexes are rebuilt, and
 * snapshot reads the files back as one comparable string.
 */
#include "upkeep_store.h"

#include "data/store_tables.h"
#include "platform/files/passwords.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;

UpkeepStore::UpkeepStore() {
  createStoreTables(dir_.path(), data::storeTables());
  xbase::Workspace ws;
  ws.setFolder(dir_.path());
  xbase::WorkArea* s = ws.use("SISTEM", xbase::OpenMode::Exclusive);
  s->appendBlank();
  // SISTEM is closed before the folder becomes the program folder, so no area of this local
  // workspace stays open on it.
  ws.closeAll();
  useAsProgramFolder(dir_.path());
  files::storePasswordHash(files::passwordFilePath(), 3, files::hashPassword(kUpkeepPassword));
}

UpkeepStore::~UpkeepStore() { xbase::workspace().closeAll(); }

void UpkeepStore::fill(const Fill& fill) {
  {
    xbase::Workspace ws;
    ws.setFolder(dir_.path());
    xbase::WorkArea* k = ws.use("KARTON", xbase::OpenMode::Exclusive);
    xbase::WorkArea* f = ws.use("FINANS", xbase::OpenMode::Exclusive);
    xbase::WorkArea* d = ws.use("DOSIJE", xbase::OpenMode::Exclusive);
    fill(*k, *f, *d);
    ws.closeAll();
  }
  // Only KARTON and FINANS are indexed here; DOSIJE has no index file, and snapshot lists none for
  // it.
  indexStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS});
}

std::string UpkeepStore::snapshot() const {
  std::string all;
  for (const char* name : {"KARTON.DBF", "FINANS.DBF", "DOSIJE.DBF", "DOSIJE.DBT", "SISTEM.DBF",
                           "K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX", "F_VEZA.NTX"})
    all += std::string(name) + ":" + readBytes(dir_.file(name)) + "\n";
  return all;
}

void appendAccountRow(xbase::WorkArea& finans, const std::string& code, int month) {
  finans.appendBlank();
  finans.putText("VEZA", code);
  finans.putNumber("MESEC", month);
}

}  // namespace kirav::test
