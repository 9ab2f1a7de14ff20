#pragma once
// The child card form: the 22 rows of the register's current card, edited in place under the
// card's record lock (single-record form template). The service type is chosen from its three
// names and stored as its code at once; a card left without a type gets "Z" on closing.
// PROCENAT takes a whole number 0 to 999; other entries take what their field can hold.
#include <QString>

#include "common/record_form.h"

namespace kirav::records {

// The form's description over the card area `alias`; xVRSTA is the combo's value.
common::RecordForm childCardForm(const std::string& alias, QString& xVRSTA);

// From the button "Upis;u karton": the form over the current record of the current work area.
void EDIT_KARTON();

}  // namespace kirav::records
