#include "documents/report_manager.h"

#include <map>

#include "common/program_values.h"
#include "documents/report_library.h"
#include "documents/report_options.h"
#include "platform/byname/error_handler.h"
#include "platform/maker/boxes.h"
#include "platform/maker/quit.h"

namespace kirav::documents {
namespace {

using byname::Args;
using byname::Object;
using byname::ObjectRef;
using byname::Value;

const QString kSaveError = QStringLiteral("bSaveError");
const QString kHandle = QStringLiteral("frSystHandle");
// In the order Init makes them and DestroyFR drops them.
const QString kOptions[] = {QStringLiteral("PrintOptions"), QStringLiteral("PreviewOptions"),
                            QStringLiteral("EngineOptions"), QStringLiteral("ReportOptions")};

int handle(const Object& manager) { return handleOf(manager.get(kHandle)); }

// The engine learns of the error, then the handler the guarded call found in force has it.
Value notify(Object& manager, const Value& error, const Value& predecessor) {
  engine::call(handle(manager), "FrNotifyError");
  return byname::callHandler(predecessor, error);
}

// The guard handlers in force, each with its manager and the handler it found in force.
struct Guard {
  const Object* manager;
  ObjectRef predecessor;
};
std::map<const Object*, Guard>& guards() {
  static std::map<const Object*, Guard> live;
  return live;
}

std::optional<double> guardedCall(Object& manager, const char* entry, const EngineArgs& convert) {
  // A guarded call nested in another of the same manager keeps the outer one's predecessor:
  // the manager's handler never hands an error on to itself.
  ObjectRef predecessor = byname::errorHandler();
  if (const auto it = guards().find(predecessor.get());
      it != guards().end() && it->second.manager == &manager)
    predecessor = it->second.predecessor;
  manager.set(kSaveError, Value(predecessor));
  const std::weak_ptr<Object> weak = manager.self();
  const ObjectRef handler = byname::makeHandler([weak, predecessor](const Value& error) {
    if (const ObjectRef m = weak.lock()) return notify(*m, error, Value(predecessor));
    return byname::callHandler(Value(predecessor), error);
  });
  guards()[handler.get()] = {&manager, predecessor};
  struct Forget {
    const Object* h;
    ~Forget() { guards().erase(h); }
  } forget{handler.get()};
  const byname::HandlerScope inForce(handler);
  // A wrong argument is a run-time error of the guarded call: the handler in force has it (the
  // engine learns of it, then the predecessor decides) and the entry point is not called.
  std::vector<Value> argv;
  try {
    argv = convert();
  } catch (...) {
    byname::handleError(std::current_exception());
    return std::nullopt;
  }
  return engine::call(handle(manager), entry, argv);
}

// The box of a library that cannot be loaded; then the server connection is closed and the
// program ends.
void failedLoad(const QString& name, int error, int line) {
  const QString text = QStringLiteral("Nema report fajla: ") + name + u'\r' + QString(42, u'-') +
                       u'\r' + QStringLiteral("Broj: ") + QString::number(error) + u'\r' +
                       QStringLiteral("Proc: frReportManager:Init") + u'\r' +
                       QStringLiteral("Line: ") + QString::number(line) + u'\r' +
                       QStringLiteral("  ");
  stopBox(text, QStringLiteral("GREŠKA u Report Manageru"));
  ProgramValues& v = programValues();
  if (ServerSession* session = v.oSession) {
    v.oSession = nullptr;  // closed here: the exit hook leaves it alone
    session->disconnect();
  }
  QUIT_QUIT();
}

Value init(Object& self, Args args) {
  const Value& given = byname::arg(args, 0);
  const QString name = given.isNil() ? QStringLiteral("FRsyst.DLL") : given.text();
  const engine::Loaded lib = engine::load(name);
  self.set(kHandle, Value(lib.handle));
  if (lib.handle == 0) {
    failedLoad(name, lib.error, __LINE__);
    return Value();  // only when a test replaced the end of the program
  }
  engine::call(lib.handle, "InitSyst");
  const Value me(self.self());
  const ObjectRef classes[] = {frPrintOptions(), frPreviewOptions(), frEngineOptions(),
                               frReportOptions()};
  for (size_t i = 0; i < 4; ++i)
    self.set(kOptions[i], classes[i]->send(QStringLiteral("New"), {me}));
  return me;
}

Value destroy(Object& self) {
  for (const QString& option : kOptions) self.set(option, Value());
  const int h = handle(self);
  engine::call(h, "CloseSyst");
  engine::unload(h);
  self.set(kHandle, Value(0));
  return Value(self.self());
}

}  // namespace

ObjectRef frReportManager() {
  static const ObjectRef cls = [] {
    FrClassParts parts;
    parts.name = QStringLiteral("frReportManager");
    parts.variables = {kSaveError, kHandle, kOptions[0], kOptions[1], kOptions[2], kOptions[3]};
    parts.own = [](const FrMethod& row, Object& self, Args args) -> Value {
      switch (row.kind) {
        case FrKind::Init:
          return init(self, args);
        case FrKind::Destroy:
          return destroy(self);
        default:  // FrNotifyError called by name: the saved handler (the default when none)
          return notify(self, byname::arg(args, 0), self.get(kSaveError));
      }
    };
    parts.engine = [](const FrMethod& row, Object& self, const char* entry, const EngineArgs& convert) {
      if (row.kind == FrKind::Guarded) return guardedCall(self, entry, convert);
      return engine::call(handle(self), entry, convert());
    };
    return makeFrClass(FrClass::Manager, std::move(parts));
  }();
  return cls;
}

}  // namespace kirav::documents
