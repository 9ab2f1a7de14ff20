/*
 * Keeps one replaceable error handler in a static slot, with a default built on first use that
 * answers while the slot is empty. handleError turns a caught exception into an ERROR object and
 * runs the handler in force on it. The object's description is the error text, and the value it
 * carries is the exception itself. The default handler rethrows that exception inside guarded().
 */
#include "platform/byname/error_handler.h"

#include "platform/screen/guard.h"
#include "platform/xbase/error.h"

namespace kirav::byname {
namespace {

ObjectRef& slot() {
  static ObjectRef handler;
  return handler;
}

QString textOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const Error& err) {
    return errorText(err);
  } catch (const std::exception& err) {
    return errorText(err);
  } catch (...) {
    // Text for a thrown value that is neither Error nor std::exception.
    return QStringLiteral("GREŠKA U RADU PROGRAMA;Nepoznata greška");
  }
}

}  // namespace

ObjectRef makeHandler(Handler handler) {
  static const auto cls =
      std::make_shared<const ClassDef>(ClassDef{QStringLiteral("ERRORBLOCK"), {}, {}});
  auto obj = std::make_shared<Object>(cls);
  obj->setNative(std::make_shared<Handler>(std::move(handler)));
  return obj;
}

const ObjectRef& defaultHandler() {
  static const ObjectRef handler = makeHandler([](const Value& error) {
    const std::exception_ptr cause = errorCause(error);
    guarded([&] {
      // Rethrowing keeps the original error's own text; describe() is used only for an error value
      // that carries no exception.
      if (cause) std::rethrow_exception(cause);
      runtimeError(describe(error));
    });
    return Value();
  });
  return handler;
}

ObjectRef errorHandler() { return slot() ? slot() : defaultHandler(); }

ObjectRef setErrorHandler(ObjectRef handler) {
  // Read before the store, so with an empty slot the default object comes back, and restoring it
  // later puts the default into the slot explicitly.
  ObjectRef previous = errorHandler();
  slot() = std::move(handler);
  return previous;
}

Value callHandler(const Value& handler, const Value& error) {
  const Handler* h = handler.isObject() ? handler.object()->native<Handler>() : nullptr;
  if (!h) h = defaultHandler()->native<Handler>();
  // The routine stays alive for its run even when it replaces itself in the slot.
  const Value keep = handler;
  return (*h)(error);
}

Value handleError(std::exception_ptr error) {
  return callHandler(Value(errorHandler()), errorValue(std::move(error)));
}

Value errorValue(std::exception_ptr error) {
  static const auto cls = std::make_shared<const ClassDef>(
      ClassDef{QStringLiteral("ERROR"), {QStringLiteral("description")}, {}});
  auto obj = std::make_shared<Object>(cls);
  obj->set(QStringLiteral("description"), textOf(error));
  obj->setNative(std::make_shared<std::exception_ptr>(std::move(error)));
  return Value(obj);
}

std::exception_ptr errorCause(const Value& error) {
  if (!error.isObject()) return nullptr;
  const auto* cause = error.object()->native<std::exception_ptr>();
  return cause ? *cause : nullptr;
}

}  // namespace kirav::byname
