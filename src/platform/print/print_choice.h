#pragma once
// The print-choice dialog: view the report on screen, print it (the preview with its printers
// and PDF), or leave. The Qt screen shows this dialog for Screen::printChoice; callers go
// through STAMPA_1.
#include <QString>

#include "platform/screen/screen.h"

class QDialog;
class QWidget;

namespace kirav::print {

// Buttons "Vidi", "Štampaj", "Izlaz" (object names "vidi", "stampaj", "izlaz"); the dialog's
// result is one of the codes below, closing it is Close.
QDialog* makePrintChoiceDialog(const QString& title, QWidget* parent);
enum PrintChoiceCode { kCloseCode = 0, kViewCode = 1, kPrintCode = 2 };
screen::PrintChoice printChoiceOf(int dialogResult);

// Shows the print choice with the report's title. False when the user left; otherwise STAMPA
// holds the choice: "NE" for the screen, "DA" for printing.
bool STAMPA_1(const QString& title, QString& STAMPA);

}  // namespace kirav::print
