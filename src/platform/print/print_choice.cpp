/*
 * Maps the screen's print-choice dialog result to the report's code, "NE" for viewing and "DA" for
 * printing; on Close it returns false and leaves STAMPA unchanged.
 */
#include "platform/print/print_choice.h"

#include "platform/screen/screen.h"

namespace kirav::print {

bool STAMPA_1(const QString& title, QString& STAMPA) {
  switch (screen::current().printChoice(title)) {
    case screen::PrintChoice::View:
      STAMPA = QStringLiteral("NE");
      return true;
    case screen::PrintChoice::Print:
      STAMPA = QStringLiteral("DA");
      return true;
    case screen::PrintChoice::Close:
      break;
  }
  return false;
}

}  // namespace kirav::print
