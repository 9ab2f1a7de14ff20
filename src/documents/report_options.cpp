/*
 * Builds the four option classes, and the class builder they share with the manager, from the rows
 * of frMethods. makeFrClass turns each row of one FrClass into a method: Forward and Guarded rows
 * run forward with an EngineCall bound to parts.engine, and every other row runs parts.own. An
 * option object keeps only its manager, in frManager, and looks up that manager's handle again at
 * every call.
 */
#include "documents/report_options.h"

#include <cmath>
#include <memory>

#include "documents/report_library.h"

namespace kirav::documents {
namespace {

using byname::Args;
using byname::Object;
using byname::ObjectRef;
using byname::Value;

const QString kManager = QStringLiteral("frManager");

ObjectRef optionClass(FrClass cls, const char* name) {
  FrClassParts parts;
  parts.name = QString::fromLatin1(name);
  parts.variables = {kManager};
  parts.references = {kManager};
  // Init: the manager that made the object; nothing is called.
  parts.own = [](const FrMethod&, Object& self, Args args) {
    // Argument 0 is stored unchecked; the engine routine below copes with a value that is not an
    // object.
    self.set(kManager, byname::arg(args, 0));
    return Value(self.self());
  };
  // The manager's handle as it is now; a manager that is gone has none.
  parts.engine = [](const FrMethod&, Object& self, const char* entry, const EngineArgs& convert) {
    const Value manager = self.get(kManager);
    int handle = 0;
    // A non-object, a manager without frSystHandle or a bad number all leave handle 0, so
    // engine::call calls nothing. convert() still runs first, so argument errors are raised even
    // then.
    if (manager.isObject() && manager.object()->hasVariable(QStringLiteral("frSystHandle")))
      handle = handleOf(manager.object()->get(QStringLiteral("frSystHandle")));
    return engine::call(handle, entry, convert());
  };
  return makeFrClass(cls, std::move(parts));
}

}  // namespace

int handleOf(const Value& frSystHandle) {
  if (!frSystHandle.isNumber()) return 0;
  const double n = frSystHandle.number();
  // Only whole numbers from 1 to 1e6 count: 2 gives 2, while 2.5, 0, -1 or 2e6 give 0.
  return n >= 1 && n <= 1e6 && std::floor(n) == n ? static_cast<int>(n) : 0;
}

ObjectRef makeFrClass(FrClass cls, FrClassParts parts) {
  auto def = std::make_shared<byname::ClassDef>();
  def->name = parts.name;
  def->variables = parts.variables;
  def->references = parts.references;
  // One shared copy of the parts, captured by every method lambda, so own and engine outlive this
  // function.
  const auto shared = std::make_shared<const FrClassParts>(std::move(parts));
  for (const FrMethod& row : frMethods()) {
    if (row.cls != cls) continue;
    def->methods.emplace_back(QString::fromLatin1(row.method),
                              [&row, shared](Object& self, Args args) -> Value {
                                if (row.kind != FrKind::Forward && row.kind != FrKind::Guarded)
                                  return shared->own(row, self, args);
                                return forward(row, self, args,
                                               [&](const char* entry, const EngineArgs& convert) {
                                                 return shared->engine(row, self, entry, convert);
                                               });
                              });
  }
  return byname::classObject(std::move(def));
}

ObjectRef frEngineOptions() {
  // Made once, on the first call, and the same class object is returned on every later call.
  static const ObjectRef cls = optionClass(FrClass::EngineOptions, "frEngineOptions");
  return cls;
}

ObjectRef frPrintOptions() {
  static const ObjectRef cls = optionClass(FrClass::PrintOptions, "frPrintOptions");
  return cls;
}

ObjectRef frPreviewOptions() {
  static const ObjectRef cls = optionClass(FrClass::PreviewOptions, "frPreviewOptions");
  return cls;
}

ObjectRef frReportOptions() {
  static const ObjectRef cls = optionClass(FrClass::ReportOptions, "frReportOptions");
  return cls;
}

}  // namespace kirav::documents
