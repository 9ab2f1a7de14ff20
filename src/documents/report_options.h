#pragma once
// The report option classes frEngineOptions, frPrintOptions, frPreviewOptions and
// frReportOptions, published by name. Each object is made by its manager with New(manager) and
// refers back to it in frManager without owning it; every method forwards one setting through
// the manager's frSystHandle as it is at the moment of the call. Without a loaded library (the
// handle 0 or unknown, or the manager gone) nothing is called.
#include "documents/report_methods.h"
#include "platform/byname/value.h"

namespace kirav::documents {

byname::ObjectRef frEngineOptions();
byname::ObjectRef frPrintOptions();
byname::ObjectRef frPreviewOptions();
byname::ObjectRef frReportOptions();

// The class of cls with the methods of its rows, `own` answering the rows that are not
// forwarded (Init, DestroyFR, FrNotifyError) and `engine` making the engine call of the others.
struct FrClassParts {
  QString name;
  std::vector<QString> variables;
  std::vector<QString> references;
  std::function<byname::Value(const FrMethod&, byname::Object&, byname::Args)> own;
  std::function<std::optional<double>(const FrMethod&, byname::Object&, const char*, const EngineArgs&)>
      engine;
};
byname::ObjectRef makeFrClass(FrClass cls, FrClassParts parts);

// The library handle a frSystHandle value holds (0 when it is no number).
int handleOf(const byname::Value& frSystHandle);

}  // namespace kirav::documents
