#pragma once
// The program's error handler of the by-name run time: one slot that can be read and replaced.
// A handler is an object that carries a routine; it receives the error as an object of class
// "ERROR" (variable "description": the text of the error box; the C++ error rides along) and
// gives back a value, or unwinds by throwing. The default handler shows the error as guarded()
// does (the error box, back to the window) and gives back NIL.
#include <exception>
#include <functional>

#include "platform/byname/value.h"

namespace kirav::byname {

using Handler = std::function<Value(const Value& error)>;

ObjectRef makeHandler(Handler handler);
const ObjectRef& defaultHandler();

// The handler in force (the default one until another is put in place).
ObjectRef errorHandler();
// Puts handler in force (nullptr: the default) and gives back the one that was.
ObjectRef setErrorHandler(ObjectRef handler);
// Runs handler (anything that is not a handler object: the default) with the error.
Value callHandler(const Value& handler, const Value& error);
// Hands a caught error to the handler in force.
Value handleError(std::exception_ptr error);

// The error as a value, and back; errorCause is null for a value that is no error object.
Value errorValue(std::exception_ptr error);
std::exception_ptr errorCause(const Value& error);

// Keeps handler in force for the scope's life; the handler that was is back on every way out.
class HandlerScope {
 public:
  explicit HandlerScope(ObjectRef handler) : previous_(setErrorHandler(std::move(handler))) {}
  ~HandlerScope() { setErrorHandler(previous_); }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
  const ObjectRef& previous() const { return previous_; }

 private:
  ObjectRef previous_;
};

}  // namespace kirav::byname
