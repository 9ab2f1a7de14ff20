#pragma once
// The one definition of the store's four tables and their index files: creation, the check of
// an existing file's structure, and every later operation take them from here.
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/workarea.h"

namespace kirav::data {

enum class StoreTable { KARTON, FINANS, DOSIJE, SISTEM };

struct IndexDef {
  std::string name;        // file stem, e.g. "K_IME" ("K_IME.NTX")
  std::string expression;  // key text stored in the file, e.g. "VRSTA+GRUPA"
};

struct TableDef {
  std::string name;  // table and alias, e.g. "KARTON" ("KARTON.DBF")
  std::vector<xbase::FieldDef> fields;  // stored order
  std::vector<IndexDef> indexes;        // creation order
  int recordLength = 0;                 // deletion mark included
};

// Key text of an order of account rows by child and month (the child code, then the month as
// two digits with a leading zero), for the temporary indexes that need it.
inline constexpr const char* kChildMonthKey = "VEZA+STRZERO(MESEC,2)";

const TableDef& storeTable(StoreTable t);
// KARTON, FINANS, DOSIJE, SISTEM.
const std::vector<StoreTable>& storeTables();

// Throws kirav::Error naming the file and the field when a defined field is missing or has
// another type, width or decimals. Fields beyond the definition are left alone.
void checkStructure(const TableDef& def, const xbase::Table& table);

// Opens the table by its bare name in a new area (alias: the table's name unless given),
// checks its structure (closing the area again before throwing) and returns the area;
// nullptr when busy.
xbase::WorkArea* openStoreTable(StoreTable t, xbase::OpenMode mode, std::string_view alias = {},
                                xbase::Workspace& ws = xbase::workspace());
// Opens the table's index files in their creation order (the first one controlling); false
// when one is busy (those opened stay open).
bool openStoreIndexes(StoreTable t, xbase::WorkArea& area);

}  // namespace kirav::data
