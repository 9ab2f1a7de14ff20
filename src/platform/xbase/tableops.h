#pragma once
// Whole-table operations: pack, zap, copies, totals, creation from a structure table, and the
// replacement of a table in another folder by a copy.
//
// Whole-file rewrites (pack, zap, replaceByCopy) change the file in place under an exclusive
// hold, after a recovery copy "<file>.bak" of every file they change has been made (written as
// "<file>.bak.tmp", synced, renamed). The index files of the table are erased before the first
// change and built anew after the table is whole, so a crash at any point leaves the table
// with its old or its new content and its indexes matching or missing. The same inode stays
// the table throughout, so no workstation is ever left on a ghost file. Any later open finds
// the recovery copies and puts the old content back (recoverTable) before it uses the table.
// With a memo file the table's "<X.DBF>.bak" is the commit mark: the memo's copy is restored
// only while the table's copy exists, so DBF and DBT always go back, or stay, together.
#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/workarea.h"

namespace kirav::xbase {

// Removes the records marked deleted, keeping the order of the rest, and rebuilds every index
// open in the area (record numbers change). The memo file keeps its texts. Needs the area open
// exclusively (kirav::Error otherwise). Ends at the top.
void pack(WorkArea& area);
// Removes every record, empties the memo file, rebuilds the open indexes empty.
void zap(WorkArea& area);

// A new empty table with the source's fields (or the named ones, in that order); a memo file
// with it when an M field is copied. Busy when a table of that name is open elsewhere.
LockResult copyStructure(WorkArea& src, const std::string& path,
                         const std::vector<std::string>& fields = {}, bool replace = true);
// A new table with the source's structure holding every record (in the source's order, under
// its filter, deleted ones included and still marked) that meets cond; memo texts copied into a
// fresh memo file. The source ends at the end position. Returns the number of records copied.
uint32_t copyTo(WorkArea& src, const std::string& path, const Predicate& cond = nullptr);
// TOTAL ON key: walks the source in its order; each run of records with equal key gives one
// record (the first that meets cond) with the named numeric fields summed over the run's
// records that meet cond. Memo fields are left out. A sum that does not fit its field throws.
using KeyFunction = std::function<std::string(const WorkArea&)>;
uint32_t total(WorkArea& src, const std::string& path, const KeyFunction& key,
               const std::vector<std::string>& sumFields, const Predicate& cond = nullptr);

// The empty structure table (FIELD_NAME C 10, FIELD_TYPE C 1, FIELD_LEN N 3, FIELD_DEC N 3).
void createStructureTable(const std::string& path);
// A new table whose fields are the rows of the structure table, in record order. For C fields
// FIELD_DEC is the high byte of the width; D, L and M take their fixed widths.
LockResult createFrom(const std::string& structurePath, const std::string& path);

// Replaces the table at `target` (with its memo file) by a copy of the table at `source`
// (with its memo file). The source is opened shared and held under its table lock while it is
// read, so that nobody changes it meanwhile; the target's existing files are held exclusively
// first and kept as recovery copies until the whole replacement succeeded; `targetIndexes`
// (paths) are erased before the first change. Busy when the source or the target is held in a
// conflicting way (nothing changed). On failure the old target is put back and the error
// rethrown.
LockResult replaceByCopy(const std::string& source, const std::string& target,
                         const std::vector<std::string>& targetIndexes);

// Puts back what recovery copies beside the table hold. Busy when another open holds the
// table (the rewrite may still be running); Ok when nothing was left or all is restored.
LockResult recoverTable(const std::string& path);

}  // namespace kirav::xbase
