/*
 * Holds the field and index definitions of the four store tables and uses them to check and open
 * existing files. The one-letter builders produce field definitions, and make normalizes them and
 * derives the record length. all builds the list once, on first use, and storeTable picks from it
 * by the enum's numeric value. openStoreTable opens an area, checks the file's structure against
 * the definition and hands the area to the caller; openStoreIndexes then opens that table's index
 * files.
 */
#include "data/store_tables.h"

#include "platform/xbase/error.h"

namespace kirav::data {

namespace {

using xbase::FieldDef;

FieldDef C(const char* name, int width) { return {name, 'C', width, 0, 0}; }
FieldDef N(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals, 0}; }
FieldDef D(const char* name) { return {name, 'D', 8, 0, 0}; }
FieldDef L(const char* name) { return {name, 'L', 1, 0, 0}; }
// A memo field takes 10 bytes of the record; its text lives in the separate memo file.
FieldDef M(const char* name) { return {name, 'M', 10, 0, 0}; }

TableDef make(std::string name, std::vector<FieldDef> fields, std::vector<IndexDef> indexes) {
  std::vector<FieldDef> checked = xbase::normalizeFields(std::move(fields), name);
  TableDef t{std::move(name), std::move(checked), std::move(indexes), 0};
  // The length is taken from the last field, so it relies on normalizeFields having set offsets in
  // stored order and on the field list not being empty. For SISTEM it is DATUM_S's offset plus 8.
  t.recordLength = t.fields.back().offset + t.fields.back().width;
  return t;
}

const std::vector<TableDef>& all() {
  // The order must match the enum KARTON, FINANS, DOSIJE, SISTEM, because storeTable indexes this
  // vector by the enum's value; reordering either one silently swaps definitions.
  static const std::vector<TableDef> defs = {
      make("KARTON",
           {C("IME", 30), D("RODJENJE"), C("IME_O", 30), C("ZAN_O", 30), C("RO_O", 25),
            C("TEL_PO", 15), C("IME_M", 30), C("ZAN_M", 30), C("RO_M", 25), C("TEL_PM", 15),
            C("PORODICA", 1), C("ADRESA", 30), C("MESTO", 25), C("TEL", 15), C("GRUPA", 2),
            C("UGOVOR", 6), C("VASP_1", 30), C("VASP_2", 30), C("VRSTA", 1), D("DAT_UPIS"),
            D("DAT_ISPIS"), C("STATUS", 1), C("SIFRA", 36), N("PROCENAT", 3)},
           {{"K_IME", "IME"}, {"K_GRUPA", "VRSTA+GRUPA"}, {"K_UPIS", "DAT_UPIS"}}),
      make("FINANS",
           {C("VEZA", 36), N("MESEC", 2), N("ZADUZENJE", 15, 2), N("UPLATA", 15, 2),
            D("DAT_ZADUZE"), D("DAT_UPLATE"), N("PROCENAT", 3), C("STATUS", 1), C("OPIS", 12),
            C("VD", 2), N("REC", 7)},
           {{"F_VEZA", "VEZA"}}),
      make("DOSIJE", {C("SIFRA", 36), C("NAME", 36), D("DATUM"), M("NOTES"), L("FLAG")}, {}),
      make("SISTEM",
           {C("FIRMA1", 40), C("FIRMA2", 40), C("ADRESA", 40), C("MESTO", 40), C("PBROJ", 40),
            C("TEL1", 40), C("TEL2", 40), C("EMAIL", 100), C("WEBSITE", 100), C("ZRACUN", 40),
            C("DIREKTOR", 40), C("DRZAVA", 40), D("DATUM_S")},
           {}),
  };
  return defs;
}

}  // namespace

const TableDef& storeTable(StoreTable t) { return all()[static_cast<size_t>(t)]; }

const std::vector<StoreTable>& storeTables() {
  static const std::vector<StoreTable> list = {StoreTable::KARTON, StoreTable::FINANS,
                                               StoreTable::DOSIJE, StoreTable::SISTEM};
  return list;
}

void checkStructure(const TableDef& def, const xbase::Table& table) {
  for (const FieldDef& want : def.fields) {
    int i = table.fieldIndex(want.name);
    // Fields are looked up by name, so their position in the file does not matter. Only type,
    // width and decimals are compared.
    if (i < 0) throw Error(table.path(), "structure", 0, "Polje " + want.name + " nedostaje");
    const FieldDef& got = table.fields()[static_cast<size_t>(i)];
    if (got.type != want.type || got.width != want.width || got.decimals != want.decimals) {
      throw Error(table.path(), "structure", 0,
                  "Polje " + want.name + " je " + got.type + " " + std::to_string(got.width) + "." +
                      std::to_string(got.decimals) + ", očekuje se " + want.type + " " +
                      std::to_string(want.width) + "." + std::to_string(want.decimals));
    }
  }
}

xbase::WorkArea* openStoreTable(StoreTable t, xbase::OpenMode mode, std::string_view alias,
                                xbase::Workspace& ws) {
  const TableDef& def = storeTable(t);
  xbase::OpenedArea area(
      ws.use(def.name, mode, alias.empty() ? std::string_view(def.name) : alias), ws);
  if (!area) return nullptr;
  // A throw here leaves the area inside the guard, which closes it. release hands the area to the
  // caller only after the check has passed.
  checkStructure(def, area->table());
  return area.release();
}

bool openStoreIndexes(StoreTable t, xbase::WorkArea& area) {
  for (const IndexDef& idx : storeTable(t).indexes)
    if (!area.openIndex(idx.name)) return false;
  // Order 1 is the first index opened, i.e. the first in creation order. A table with no index
  // files, such as DOSIJE or SISTEM, gets no controlling order.
  if (area.orderCount() > 0) area.setOrder(1);
  return true;
}

}  // namespace kirav::data
