#pragma once
// The start-up data check and the creators of the four tables. The check runs in the current
// business-year folder (the workspace's folder) before any operation opens a table.
#include "data/store_tables.h"
#include "platform/xbase/workarea.h"

namespace kirav::data {

enum class Creation {
  Made,      // the table (with its record or index files) was made here
  Existing,  // another workstation made it meanwhile; nothing was touched
};

// Creators: each makes its table at the final name (see xbase::Table::createNew), then
// SISTEM_CR appends the one blank record, KARTON_CR and FINANS_CR build their index files.
// Throws kirav::Error naming the file that could not be made; a table already made stays.
Creation SISTEM_CR(xbase::Workspace& ws = xbase::workspace());
Creation KARTON_CR(xbase::Workspace& ws = xbase::workspace());
Creation DOSIJE_CR(xbase::Workspace& ws = xbase::workspace());
Creation FINANS_CR(xbase::Workspace& ws = xbase::workspace());
Creation createStoreTable(StoreTable t, xbase::Workspace& ws = xbase::workspace());

// The start-up data check: closes every area, shows "DATABASE CONTROL", makes each missing
// table with its notice (an error box naming the file when it cannot be made), reports a
// "DOSIJE.DBF" without its memo file, gives an existing SISTEM without a record its blank
// record, erases this host's temporary tables of ended processes, and rebuilds the index
// files when one is missing. Leaves no table open.
void SISTEM(xbase::Workspace& ws = xbase::workspace());

// An existing SISTEM without a record gets its one blank record: shared open, table lock
// (no other workstation can append meanwhile), count re-read, append. Nothing happens when
// the table is busy or holds a record. True when a record was appended.
bool ensureSistemRecord(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::data
