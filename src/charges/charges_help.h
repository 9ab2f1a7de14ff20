#pragma once
// The help texts of the charge run (UPUTSTVO1) and of its withdrawal (UPUTSTVO2), shown in the
// help text box from the menu.
#include <QStringList>

namespace kirav::charges {

// The texts' lines: an empty first and last line, an empty line between sections, every other
// line beginning with two blanks. The box shows them joined by CR LF.
const QStringList& chargeRunHelpLines();
const QStringList& chargeWithdrawHelpLines();

// Show the text ("AUTO ZADUŽENJE SVIH RAČUNA" / "BRISANJE AUTO ZADUŽENJA SVIH RAČUNA"), then
// drop the keys typed meanwhile.
void UPUTSTVO1();
void UPUTSTVO2();

}  // namespace kirav::charges
