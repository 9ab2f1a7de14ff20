#pragma once
// The row form (UPIS_U_STAVKU): the current row of the account work copy beside the child's
// card data; its charge date, charge, payment, payment date, document number and type are
// edited straight in the work row, and its tool bar runs the percentage correction and the
// charge recalculation. It stores its 11-point caption font into the theme's of3, which keeps
// it for the rest of the register window's life.
#include "platform/toolkit/theme.h"

namespace kirav::accounts {

void UPIS_U_STAVKU(toolkit::WindowTheme& theme);
void HELP_ZA_UPIS_U_STAVKU();

}  // namespace kirav::accounts
