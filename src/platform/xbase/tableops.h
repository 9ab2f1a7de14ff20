#pragma once
// Whole-table operations: pack, zap, copies, totals, creation from a structure table, and the
// replacement of a table, or of a set of tables, in another folder by a copy.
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

// The set replacement's files in the target folder. The journal lists the set's files while
// the replacement runs (it appears under its name only whole, synced and held); renamed to the
// marker it is the commit point: with the marker the new state stands, without it every file
// of the set goes back. It names only plain files of its folder, and only index files as
// files to erase; a journal that names anything else, or a table to put back that is a link,
// is refused untouched. What settling erases (index files, copies) it unlinks: a link there
// goes, the file it points to stays. Both are transient; copies of a data folder (archives)
// leave them out.
inline constexpr const char* kSetJournal = "KIRAV_SET.JNL";
inline constexpr const char* kSetMarker = "KIRAV_SET.OK";

// One table of a set replacement.
struct SetMember {
  WorkArea* source = nullptr;  // the table to copy (with its memo file), held by the caller
  std::string target;          // path of the table to replace, in the set's folder
  // The target opened exclusively by the caller; nullptr when no table of that name exists,
  // then it is written under a temporary name, moved to its name only while that name is still
  // free, and opened exclusively here under `alias` (the caller closes it).
  WorkArea* held = nullptr;
  std::string alias;
  std::vector<std::pair<std::string, std::string>> indexes;  // index path, key expression
};

// Whether replaceSet can write source's content over the held target in place: the same
// record length and number of fields.
bool sameLayout(const Table& target, const Table& source);

// Replaces every target of one folder by a copy of its source, all or nothing: the journal
// first, then the recovery copies of every held target (the index files of every target
// erased), the copies, each target's indexes built through its held area, and last the commit
// point. After a failure before the commit every target is put back (its indexes missing) and
// the error rethrown naming the file; a crash at any point is settled by the next open of any
// table of the folder (recoverTable). The held areas stay open, with the new content.
void replaceSet(std::vector<SetMember>& members, Workspace& ws);

// Puts back what recovery copies beside the table hold, settling first a set replacement of
// its folder that was cut short. Busy when another open holds the table, the set's journal or
// any table of the set (the rewrite may still be running); Ok when nothing was left or all is
// restored.
LockResult recoverTable(const std::string& path);

}  // namespace kirav::xbase
