#pragma once
// What the batch operations of the administration share: the store's tables held exclusively
// in areas of their own, and their index files dropped before a whole-table change and made
// again afterwards (through the held area, or by the index rebuild after closing), so a crash
// in between leaves them missing (the start-up check rebuilds them), never stale.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "data/store_tables.h"
#include "platform/xbase/workarea.h"

namespace kirav::admin {

// Tables held exclusively, each in a new area under its name; closed quietly on every way out
// unless closed before.
class HeldTables {
 public:
  explicit HeldTables(xbase::Workspace& ws = xbase::workspace()) : ws_(ws) {}
  HeldTables(const HeldTables&) = delete;
  HeldTables& operator=(const HeldTables&) = delete;

  // Opens the table exclusively. When it is busy, the tables held so far are closed, the busy
  // notice with busyText is shown and the result is false. A missing or damaged table throws.
  bool hold(data::StoreTable t, const QString& busyText);
  xbase::WorkArea& operator[](data::StoreTable t) const;
  // Commits and closes every held table; a failure throws.
  void close();

 private:
  xbase::Workspace& ws_;
  std::vector<std::pair<data::StoreTable, std::unique_ptr<xbase::OpenedArea>>> areas_;
};

// Closes the area's indexes and erases the table's index files (kirav::Error naming a file
// that cannot be erased).
void dropIndexFiles(data::StoreTable t, xbase::WorkArea& area);
// Makes the table's index files anew from the held area, in their creation order.
void buildIndexFiles(data::StoreTable t, xbase::WorkArea& area);
// appendBlank on a held table: a refusal there is a fault, thrown as kirav::Error.
void appendRow(xbase::WorkArea& area);

// The index rebuild once the caller has changed its tables and closed them. Its failure goes to
// the error box together with `done`, what already stands, and that the missing index files are
// made at the next start or by the user's rebuild; false then.
bool rebuildIndexesAfter(const QString& done, xbase::Workspace& ws);

}  // namespace kirav::admin
