#pragma once
// The test-data generator CUUID_MAKE: over the existing register, every child gets a new code,
// one notes row and a complete account of thirteen sample rows whose charges and payments
// cancel out. Published by name only: no menu item, button or report call-back reaches it.
#include "platform/xbase/date.h"
#include "platform/xbase/workarea.h"

namespace kirav::admin {

// Empties DOSIJE and FINANS, then for every card in stored order (marked ones included) writes
// a new code into SIFRA and appends its notes row and its thirteen account rows dated in the
// year of `today`. The four index files are erased first; the caller closes the tables and
// runs the index rebuild. The areas are held exclusively, without indexes. A failure throws
// kirav::Error naming the file.
void makeTestData(xbase::WorkArea& karton, xbase::WorkArea& finans, xbase::WorkArea& dosije,
                  const Date& today);

// Asks nothing and reports nothing but a failure: all three tables are held before anything
// is emptied; one that cannot be held gives its busy notice ("DOSIJE", "RAČUNI", "KARTON") and
// nothing changes. After closing its tables it runs the index rebuild, whose failure box also
// says what was already written. Only its own areas are closed; the caller's area is selected
// again.
void CUUID_MAKE(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::admin
