#pragma once
// The store's tables made in a test's folder, read back, and the codes the fixtures give their
// children. Fixtures fill the tables with what their tests need.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/store_tables.h"
#include "platform/xbase/date.h"
#include "platform/xbase/workarea.h"

namespace kirav::test {

// Makes the tables, empty, in folder (kirav::Error when one cannot be made), each with its
// index files unless withIndexes is false: a fixture that writes many rows makes them
// afterwards with indexStoreTables, which builds each index in one sort.
void createStoreTables(const std::string& folder, const std::vector<data::StoreTable>& tables,
                       bool withIndexes = true);
void indexStoreTables(const std::string& folder, const std::vector<data::StoreTable>& tables);

// Makes folder the program folder, the data root and the business-year folder of the program's
// workspace, with no pause in the index rebuild ("PAUZA=0" in its "KIRAV.INI").
void useAsProgramFolder(const std::string& folder);

// A child's card as the fixtures write it; its other fields stay blank.
struct CardFields {
  std::string code{};
  std::string name{};  // CP1250 bytes
  std::string vrsta{}, grupa{};
  int64_t procenat = 100;
  Date enrolled{};  // DAT_UPIS
};
// Appends the card to KARTON, or the child's notes row (memo "" leaves the memo empty) to
// DOSIJE; on a shared area the new record's lock is given back. kirav::Error when refused.
void appendCard(xbase::WorkArea& karton, const CardFields& card);
void appendNotesRow(xbase::WorkArea& dosije, const std::string& code, const std::string& memo = {});
// Appends the child's thirteen empty account rows (months 0 to 12) to FINANS.
void appendAccountRows(xbase::WorkArea& finans, const std::string& code);

// What a table of folder holds, read through a workspace of its own (shared): a field of record
// recno as stored (a memo field: its text), a number field's value, the count of records.
std::string storedText(const std::string& folder, const std::string& table, uint32_t recno,
                       const std::string& field);
int64_t storedNumber(const std::string& folder, const std::string& table, uint32_t recno,
                     const std::string& field);
uint32_t storedCount(const std::string& folder, const std::string& table);
// Every record of a table, read through a workspace of its own (shared): the trimmed value of
// each named field joined by "|", '*'-prefixed when the record is marked deleted, in record order.
std::vector<std::string> rowsOf(const std::string& folder, const std::string& table,
                                const std::vector<std::string>& fields);

// Puts `to` into the field of every record of a table of folder whose field holds `from` (full
// width), through a workspace of its own (exclusive); the index files are left as they were.
void replaceStored(const std::string& folder, const std::string& table, const std::string& field,
                   const std::string& from, const std::string& to);

// The names of the folder's files that begin with "TMP_" (the program's temporary tables and
// indexes), sorted: a test that sees none knows that nothing temporary was left behind.
std::vector<std::string> temporaryTablesIn(const std::string& folder);

// The 36-character code of child n ("00000000-0000-4000-8000-00000000000n").
std::string childCode(int n);

}  // namespace kirav::test
