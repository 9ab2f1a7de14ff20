#pragma once
// Deleting a child card with everything that carries its code: the account rows (FINANS), the
// notes row (DOSIJE) and the card (KARTON), each table packed right after its own deletions.
// Packing needs the tables to itself, so the register's areas are closed, the three tables
// opened exclusively, and the register's two opened shared again afterwards.
#include "common/register_view.h"

namespace kirav::registar {

using common::RegisterView;

// Deletes the current card of the register's KARTON area (the selected one). With no child in
// view (the area at its end position) it does nothing at all. False when the tables could not
// be opened exclusively or opened shared again: the register window must close then. True in
// every other case, a declined question or a refused password included. An error while deleting
// is shown in the error box; the tables are closed and opened shared again as after a deletion.
bool CDEL(const RegisterView& view);

}  // namespace kirav::registar
