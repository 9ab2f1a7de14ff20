#pragma once
// The print choice of a text report, as the program calls it: the screen's print-choice dialog
// ("Vidi", "Štampaj", "Izlaz") with the report's title.
#include <QString>

namespace kirav::print {

// False when the user left the dialog; otherwise STAMPA holds the choice: "NE" for the screen,
// "DA" for printing.
bool STAMPA_1(const QString& title, QString& STAMPA);

}  // namespace kirav::print
