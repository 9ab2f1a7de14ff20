#pragma once
// The print-choice loop of a text report: once its file is complete and closed, the report is
// offered until the user leaves the dialog. "Vidi" shows the file in the report's viewer,
// "Štampaj" hands it to the print preview (9-point "Consolas", A4 portrait); then the dialog
// comes back. The loop never rewrites or erases the file. A viewer or preview that fails shows
// its error box and the dialog comes back as well.
#include <QString>
#include <string>

namespace kirav::common {

// Which viewer shows the file on screen.
struct ReportViewer {
  enum class Kind { No2, Notepad2 };
  Kind kind = Kind::No2;
  int width = 73;  // characters

  static ReportViewer no2(int width) { return {Kind::No2, width}; }
  // The account statement's viewer: NOTEPAD2 with "FULL" and 90.
  static ReportViewer notepad2Full() { return {Kind::Notepad2, 90}; }
};

// The print choice as STAMPA_1 leaves it: a value beginning with "NE" means the screen, any
// other (an empty one too) the printer.
bool choosesScreen(const QString& STAMPA);

void offerReport(const std::string& file, const QString& title, const ReportViewer& viewer);

}  // namespace kirav::common
