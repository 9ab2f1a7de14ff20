#pragma once
// The integrity check KONTROLA: the links between the child cards (KARTON), the account rows
// (FINANS) and the notes rows (DOSIJE) of the current business year, repaired in three passes
// over the three tables held exclusively.
//
// Codes are compared over their full 36 characters as getText reads them (a NUL byte from
// another writer as a blank, as in the index keys), the way the purge and the account window
// match a card with its rows; rows marked deleted count like every other row. Every lookup
// goes through a set or a map made in one pass over a table.
// Pass 2 looks at every month 0 to 12 of every card, whatever its number of rows: a card with
// a month twice and another missing gets the missing one (an account the charge run can work
// on); no row is ever removed there and duplicates stay.
#include <cstdint>

#include "platform/xbase/workarea.h"

namespace kirav::admin {

// Pass 1: every account row whose VEZA is the code of no card gets "************" in OPIS and
// its deletion mark; then FINANS is packed (rows marked before go too) and F_VEZA made anew.
// Returns the number of rows marked here.
uint32_t removeOrphanRows(xbase::WorkArea& karton, xbase::WorkArea& finans);
// Pass 2: each month 0 to 12 a card has no row for is appended (MESEC, VEZA, PROCENAT 0, the
// rest blank), in card order and ascending months; then F_VEZA is made anew. Returns the
// number of rows appended.
uint32_t addMissingMonths(xbase::WorkArea& karton, xbase::WorkArea& finans);
// Pass 3: each card without a notes row gets one holding only its code. Returns the count.
uint32_t addMissingNotes(xbase::WorkArea& karton, xbase::WorkArea& dosije);

// The operation of the menu: no question, each pass announced, "OK" at the end. False when a
// table could not be held (its notice shown, nothing changed) or a pass failed (the error box
// names the file, no "OK").
bool KONTROLA(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::admin
