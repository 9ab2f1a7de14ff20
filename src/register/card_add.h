#pragma once
// Adding a child card: the card with a new child code, its thirteen account rows (months 0 to
// 12) and its notes row, appended on the register's shared areas KARTON and FINANS and on
// DOSIJE opened for the purpose.
//
// Every append is checked: one that the table refuses shows the table busy notice for that
// table and stops before any field is written. Once the card exists, a later refusal or error
// is followed by a box that says the card was added incomplete and names the integrity check
// that completes it; no success is reported then. Each new record is unlocked as soon as its
// fields are written, so other workstations can work on the new child at once.
#include "common/register_view.h"

namespace kirav::registar {

using common::RegisterView;

// Asks, checks the operator password (level 1), adds; the register's KARTON area stays
// selected with the new card current (order and filter unchanged).
void CINS(const RegisterView& view);

// The text of the box shown when the card was added but a later part failed.
QString incompleteCardText(const QString& part);

}  // namespace kirav::registar
