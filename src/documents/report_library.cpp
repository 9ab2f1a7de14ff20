/*
 * Loads report engine libraries with dlopen and calls their entry points, turning by-name Values
 * into the engine's FrValue form and back. Each loaded library sits in a process-wide table and is
 * known by its 1-based position there. unload clears a slot but the table never shrinks, so a
 * handle number is not handed out twice. A call builds a CallContext that owns every string and
 * list passed to the engine, plus a host table of four call-backs that reach only an allow-listed
 * set of names. Any exception these call-backs let through is parked in the context and rethrown
 * once the entry point has returned.
 */
#include "documents/report_library.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <deque>
#include <exception>
#include <vector>

#include "documents/report_engine_abi.h"
#include "platform/byname/error_handler.h"
#include "platform/byname/functions.h"
#include "platform/byname/named_values.h"
#include "platform/files/location.h"
#include "platform/xbase/sysio.h"

namespace kirav::documents::engine {
namespace {

using byname::Value;

// A function-local static, built on first use; slot i-1 holds handle i, and an unloaded slot holds
// nullptr.
std::vector<void*>& libraries() {
  static std::vector<void*> table;
  return table;
}

void* library(int handle) {
  const auto& table = libraries();
  // Handle 0, negative handles and handles past the table all give nullptr; for example, after
  // three loads handle 4 is out of range.
  if (handle <= 0 || static_cast<size_t>(handle) > table.size()) return nullptr;
  return table[static_cast<size_t>(handle) - 1];
}

// Matching goes through byname::sameName, not ==, so that function's rule decides what counts as
// the same name; a null name never matches.
bool reachable(const char* name, std::initializer_list<const char*> names) {
  if (!name) return false;
  const QString n = QString::fromUtf8(name);
  for (const char* allowed : names)
    if (byname::sameName(n, QLatin1String(allowed))) return true;
  return false;
}

bool reachableValue(const char* name) {
  return reachable(name, {"tmp_Param", "tmp_Params", "tmp_ParamA", "tmp_ParamB", "tmp_RetVal"});
}

bool reachableFunction(const char* name) {
  return reachable(name, {"FNDBSTRUCT", "CHECKDBELOADED", "DONOTHING"});
}

// What one entry-point call hands the engine, kept until the entry point returns.
struct CallContext {
  // Deques, not vectors: emplace_back on a deque leaves earlier elements in place, so c_str() and
  // data() pointers already given to the engine stay valid for the whole call.
  std::deque<std::string> texts;
  std::deque<std::vector<FrValue>> lists;
  // Set by hostSide when the error handler itself throws. Once it is set, every later call-back
  // returns FR_FAILED at once, and call() rethrows it after the entry point returns.
  std::exception_ptr unwinding;

  FrValue toEngine(const Value& v) {
    FrValue out{FR_NIL, 0, nullptr, nullptr, 0};
    switch (v.type()) {
      case Value::Type::Number:
        out.type = FR_NUMBER;
        out.number = v.number();
        break;
      case Value::Type::Logical:
        out.type = FR_LOGICAL;
        out.number = v.logical() ? 1 : 0;
        break;
      case Value::Type::Text:
        out.type = FR_TEXT;
        out.text = texts.emplace_back(v.text().toStdString()).c_str();
        break;
      case Value::Type::Date:
        out.type = FR_DATE;
        out.text = texts.emplace_back(v.date().toDbf()).c_str();
        break;
      case Value::Type::List: {
        std::vector<FrValue> items;
        // Recursion keeps each nested list in lists too, inner lists before the outer one.
        for (const Value& item : *v.list()) items.push_back(toEngine(item));
        auto& kept = lists.emplace_back(std::move(items));
        out.type = FR_LIST;
        out.items = kept.data();
        out.count = static_cast<int>(kept.size());
        break;
      }
      case Value::Type::Nil:
      case Value::Type::Object:  // the engine has no form for objects
        break;
    }
    // Nil and Object both leave out as FR_NIL, with number 0 and null pointers.
    return out;
  }
};

// A null pointer, FR_NIL or an unknown type gives NIL. A null text is read as "", and a list with
// a null items pointer comes back empty.
Value fromEngine(const FrValue* v) {
  if (!v) return Value();
  switch (v->type) {
    case FR_NUMBER:
      return Value(v->number);
    case FR_LOGICAL:
      return Value(v->number != 0);
    case FR_TEXT:
      return Value(QString::fromUtf8(v->text ? v->text : ""));
    case FR_DATE:
      return Value(Date::fromDbf(v->text ? v->text : ""));
    case FR_LIST: {
      byname::List items;
      for (int i = 0; i < v->count && v->items; ++i) items.push_back(fromEngine(&v->items[i]));
      return Value::newList(std::move(items));
    }
    default:
      return Value();
  }
}

// Runs a call-back's body; every error stays on this side of the engine's frames.
template <class F>
int hostSide(void* context, F body) noexcept {
  auto* ctx = static_cast<CallContext*>(context);
  if (ctx->unwinding) return FR_FAILED;
  try {
    return body(*ctx);
  } catch (...) {
    try {
      // If handleError returns, the error counts as handled and the engine only sees FR_FAILED. If
      // it throws, the exception is parked rather than unwound through the engine's frames.
      byname::handleError(std::current_exception());
    } catch (...) {
      ctx->unwinding = std::current_exception();
    }
    return FR_FAILED;
  }
}

int getValue(void* context, const char* name, FrValue* out) {
  return hostSide(context, [&](CallContext& ctx) {
    // A name outside the allow-list is reported exactly like an undefined one.
    if (!reachableValue(name)) return int(FR_ABSENT);
    const auto v = byname::namedValue(QString::fromUtf8(name));
    if (!v) return int(FR_ABSENT);
    // The text and list storage behind *out lives in ctx, so it stays readable until the entry
    // point returns.
    if (out) *out = ctx.toEngine(*v);
    return int(FR_OK);
  });
}

int setValue(void* context, const char* name, const FrValue* value) {
  return hostSide(context, [&](CallContext&) {
    if (!reachableValue(name)) return int(FR_ABSENT);
    return byname::setNamedValue(QString::fromUtf8(name), fromEngine(value)) ? int(FR_OK)
                                                                             : int(FR_ABSENT);
  });
}

int setItem(void* context, const char* name, int position, const FrValue* value) {
  return hostSide(context, [&](CallContext&) {
    if (!reachableValue(name)) return int(FR_ABSENT);
    const auto v = byname::namedValue(QString::fromUtf8(name));
    if (!v) return int(FR_ABSENT);
    const byname::ListRef& list = v->list();
    // Positions are 1-based: with three elements, 1..3 are accepted, while 0 or 4 raise a run-time
    // error that hostSide turns into FR_FAILED or a parked unwinding.
    if (position < 1 || static_cast<size_t>(position) > list->size())
      byname::runtimeError(
          QStringLiteral("%1: nema elementa %2").arg(QString::fromUtf8(name)).arg(position));
    (*list)[static_cast<size_t>(position) - 1] = fromEngine(value);
    return int(FR_OK);
  });
}

int callFunction(void* context, const char* name, int argc, const FrValue* argv, FrValue* result) {
  return hostSide(context, [&](CallContext& ctx) {
    if (!reachableFunction(name)) return int(FR_ABSENT);
    const byname::Function* f = byname::functions().find(QString::fromUtf8(name));
    if (!f) return int(FR_ABSENT);
    std::vector<Value> args;
    // A null argv with a positive argc yields no arguments instead of being read.
    for (int i = 0; i < argc && argv; ++i) args.push_back(fromEngine(&argv[i]));
    const Value r = (*f)(args);
    if (result) *result = ctx.toEngine(r);
    return int(FR_OK);
  });
}

}  // namespace

std::string resolve(const QString& name) {
  if (name.trimmed().isEmpty()) return {};
  // An absolute name is kept as given; any other name is joined to the program folder. cleanPath
  // then folds "." and ".." parts, so "a/../b.so" becomes "<folder>/b.so".
  const QString path = name.startsWith(u'/') ? name : files::programFolder() + u'/' + name;
  return QFile::encodeName(QDir::cleanPath(path)).toStdString();
}

Loaded load(const QString& name) {
  const std::string path = resolve(name);
  if (path.empty()) return {0, ENOENT};
  // dlopen promises no error number: a probe of the file tells missing from unreadable.
  const int fd = sys::open(path, O_RDONLY);
  // A missing or unreadable file returns its errno with handle 0; a file that opens but fails
  // dlopen returns error 0.
  if (fd < 0) return {0, errno};
  sys::close(fd);
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return {0, 0};
  libraries().push_back(lib);
  // The handle is the new table size: the first load gives 1, the next 2, and so on.
  return {static_cast<int>(libraries().size()), 0};
}

void unload(int handle) {
  void* lib = library(handle);
  if (!lib) return;
  // The slot is cleared before dlclose, and the table keeps its length, so the other handles keep
  // their numbers.
  libraries()[static_cast<size_t>(handle) - 1] = nullptr;
  ::dlclose(lib);
}

bool isLoaded(int handle) { return library(handle) != nullptr; }

std::optional<double> call(int handle, const char* entry, byname::Args argv) {
  void* lib = library(handle);
  if (!lib) return std::nullopt;
  const auto fn = reinterpret_cast<FrEntry>(::dlsym(lib, entry));
  if (!fn) return std::nullopt;
  // ctx lives on this frame for the whole call, so everything toEngine stored stays valid while fn
  // runs, and host.context points at it.
  CallContext ctx;
  std::vector<FrValue> args;
  for (const Value& v : argv) args.push_back(ctx.toEngine(v));
  const FrHost host{&ctx, getValue, setValue, setItem, callFunction};
  const double answer = fn(&host, static_cast<int>(args.size()), args.data());
  // A parked unwinding is rethrown only here, after fn has returned, and takes the place of its
  // answer.
  if (ctx.unwinding) std::rethrow_exception(ctx.unwinding);
  return answer;
}

}  // namespace kirav::documents::engine
