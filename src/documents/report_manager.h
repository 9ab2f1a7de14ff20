#pragma once
// The report manager binding frReportManager, published by name: the class function yields the
// class object; New (with the library's file name, "FRsyst.DLL" when omitted) loads the report
// engine library, calls "InitSyst" and makes the four option objects (report_options.h), or,
// when the library cannot be loaded, shows the error box, closes the server connection and ends
// the program. Every other method forwards to one entry point (report_methods.h). ShowReport,
// PrepareReport, ShowPreparedReport, DesignReport and Print convert their argument and call the
// engine under the manager's own error handler, which tells the engine ("FrNotifyError") and
// then hands the error to the handler that was in force before; that one is back in force on
// every way out of the call. A wrong argument goes to that handler too, and the entry point is
// then not called.
//
// Variables: bSaveError, frSystHandle (a small number, 0 without a library), PrintOptions,
// PreviewOptions, EngineOptions, ReportOptions.
#include "platform/byname/value.h"

namespace kirav::documents {

byname::ObjectRef frReportManager();

}  // namespace kirav::documents
