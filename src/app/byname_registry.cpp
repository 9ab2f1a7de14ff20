#include "app/byname_registry.h"

#include "documents/report_manager.h"
#include "documents/report_options.h"
#include "documents/workarea_functions.h"
#include "platform/byname/functions.h"

namespace kirav::app {

// One line per published operation with its argument form: no arguments, a text
// (QString / std::optional<QString> for an optional one), an object carrying a program value
// (const registar::RegisterView& for the register's browse); an operation that gives a program
// object wraps it with byname::nativeObject.
void registerByNameFunctions() {
  byname::Functions& f = byname::functions();
  // The report-engine binding and the work-area functions beside it.
  f.add("frReportManager", &documents::frReportManager);
  f.add("frEngineOptions", &documents::frEngineOptions);
  f.add("frPrintOptions", &documents::frPrintOptions);
  f.add("frPreviewOptions", &documents::frPreviewOptions);
  f.add("frReportOptions", &documents::frReportOptions);
  f.add("FNDBSTRUCT", &documents::FNDBSTRUCT);
  f.add("CHECKDBELOADED", &documents::CHECKDBELOADED);
  f.add("DONOTHING", &documents::DONOTHING);
}

}  // namespace kirav::app
