/*
 * Builds the account tests' store in a temporary folder that the constructor makes the workspace's
 * folder, after closing every area and creating KARTON, FINANS and DOSIJE. Children and their rows
 * are written through short-lived shared areas under aliases of their own (ADDK, ADDD, ADDF,
 * CHECK), each closed when its scope ends, so they never take the aliases KARTON and FINANS. Only
 * openRegister opens those two aliases, and they stay open until the destructor closes everything.
 * FINANS reads go through the stored-file helpers on the folder, not through any open area.
 */
#include "account_store.h"

#include <stdexcept>

#include "data/store_tables.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;
using xbase::OpenMode;
using xbase::WorkArea;
using xbase::workspace;

namespace {

// A null area becomes an exception naming the table, so a test stops at once instead of using a
// missing area.
WorkArea& openOwn(const char* table, OpenMode mode, const char* alias) {
  WorkArea* a = workspace().use(table, mode, alias);
  if (!a) throw std::runtime_error(std::string(table) + " busy in the test store");
  return *a;
}

// keep is declared before the area reference, so it is built before the table opens and destroyed
// only after the destructor body has closed the area.
struct Area {
  xbase::SelectGuard keep;
  WorkArea& a;
  Area(const char* table, const char* alias) : a(openOwn(table, OpenMode::Shared, alias)) {}
  ~Area() { workspace().close(&a); }
};

}  // namespace

AccountStore::AccountStore() {
  workspace().closeAll();
  workspace().setFolder(dir_.path());
  createStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS, StoreTable::DOSIJE});
}

AccountStore::~AccountStore() { workspace().closeAll(); }

std::string AccountStore::addChild(const Child& child) {
  std::vector<Row> rows;
  // Thirteen rows, months 0 to 12. Month 0 is the "PS" row with no charge; months 1 to 12 each
  // charge 69000 cents, so the default total is 12 × 690.00 = 8,280.00.
  for (int m = 0; m <= 12; ++m) {
    Row r;
    r.mesec = m;
    r.zaduzenje = m == 0 ? 0 : 69000;
    r.vd = m == 0 ? "PS" : "";
    rows.push_back(r);
  }
  return addChild(child, rows);
}

std::string AccountStore::addChild(const Child& child, const std::vector<Row>& rows) {
  // The serial is raised before use, so the first child gets childCode(1). Every call takes a new
  // code, even one with an empty rows list.
  const std::string sifra = childCode(++serial_);
  {
    Area k("KARTON", "ADDK");
    data::openStoreIndexes(StoreTable::KARTON, k.a);
    appendCard(k.a, {.code = sifra,
                     .name = child.name,
                     .vrsta = child.vrsta,
                     .grupa = child.grupa,
                     .procenat = child.procenat});
  }
  {
    Area d("DOSIJE", "ADDD");
    appendNotesRow(d.a, sifra, child.notes);
  }
  // Each row opens and closes its own FINANS area, so rows are appended in vector order. With two
  // default children, the second child's month 12 lands in record 13 + 13 = 26.
  for (const Row& r : rows) addRow(sifra, r);
  return sifra;
}

uint32_t AccountStore::addRow(const std::string& sifra, const Row& r) {
  Area f("FINANS", "ADDF");
  data::openStoreIndexes(StoreTable::FINANS, f.a);
  // Only a failed append throws. The record number is read before unlockAll releases the new
  // record.
  if (!f.a.appendBlank()) throw std::runtime_error("append FINANS");
  f.a.putText("VEZA", sifra);
  f.a.putNumber("MESEC", r.mesec);
  f.a.putNumber("ZADUZENJE", r.zaduzenje);
  f.a.putNumber("UPLATA", r.uplata);
  f.a.putDate("DAT_ZADUZE", r.datZaduze);
  f.a.putDate("DAT_UPLATE", r.datUplate);
  f.a.putNumber("PROCENAT", r.procenat);
  f.a.putText("OPIS", r.opis);
  f.a.putText("VD", r.vd);
  const uint32_t recno = f.a.recNo();
  f.a.unlockAll();
  return recno;
}

// The result of locate is not checked. If no card carries the code, KARTON is still selected but
// stays on whatever record it was on.
void AccountStore::openRegister(const std::string& sifra) {
  WorkArea& k = openOwn("KARTON", OpenMode::Shared, "KARTON");
  data::openStoreIndexes(StoreTable::KARTON, k);
  WorkArea& f = openOwn("FINANS", OpenMode::Shared, "FINANS");
  data::openStoreIndexes(StoreTable::FINANS, f);
  workspace().select("KARTON");
  k.locate([&](const WorkArea& a) { return a.getText("SIFRA") == sifra; });
}

// This is dereferenced unchecked, so it can be used only after openRegister.
WorkArea& AccountStore::karton() { return *workspace().area("KARTON"); }

std::string AccountStore::finansText(uint32_t recno, const char* field) {
  return storedText(folder(), "FINANS", recno, field);
}

int64_t AccountStore::finansNumber(uint32_t recno, const char* field) {
  return storedNumber(folder(), "FINANS", recno, field);
}

uint32_t AccountStore::finansCount() { return storedCount(folder(), "FINANS"); }

std::string AccountStore::notes(const std::string& sifra) {
  Area d("DOSIJE", "CHECK");
  if (!d.a.locate([&](const WorkArea& a) { return a.getText("SIFRA") == sifra; })) return "<none>";
  return d.a.getMemo("NOTES");
}

}  // namespace kirav::test
