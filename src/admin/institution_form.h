#pragma once
// The institution data form FIRMA: the single record of SISTEM edited in place under its
// record lock, on the single-record form template. What is typed is stored as typed; OK,
// Exit and Esc all keep it. DATUM_S is not on the form and never touched.
#include "common/record_form.h"

namespace kirav::admin {

common::RecordForm institutionForm();

// The menu's operation. Returns nothing; a busy table or record gives the notice "SISTEM".
void FIRMA();

}  // namespace kirav::admin
