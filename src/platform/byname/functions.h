#pragma once
// The table of functions callable by name. Names compare without regard to case. The platform
// cannot see the subsystems, so the program registers their operations at start-up, one line
// each (src/app/byname_registry.cpp):
//   table.add("ZADUZENJE_UPISI", &charges::ZADUZENJE_UPISI);   // void(const QString&)
// add() converts the by-name arguments to the routine's parameters, in order:
//   QString (a text, required), std::optional<QString> (a text or NIL), double, int, bool,
//   Value (anything, unchanged), and any other const T& (an object carrying a T, see
//   nativeObject). A missing or wrong argument is a run-time error naming the function.
// The result comes back as a value: void gives NIL; bool, numbers, QString, Value, ObjectRef and
// ListRef give their value.
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/byname/value.h"

namespace kirav::byname {

using Function = std::function<Value(Args args)>;

namespace detail {

[[noreturn]] void badArgument(const QString& function, size_t position, const char* wanted);

template <class T>
struct Param {
  // Any other type: an object that carries a T.
  static const T& from(const Value& v, const QString& fn, size_t i) {
    const T* p = v.isObject() ? v.object()->template native<T>() : nullptr;
    if (!p) badArgument(fn, i, "objekat");
    return *p;
  }
};
template <>
struct Param<Value> {
  static const Value& from(const Value& v, const QString&, size_t) { return v; }
};
template <>
struct Param<QString> {
  static const QString& from(const Value& v, const QString& fn, size_t i) {
    if (!v.isText()) badArgument(fn, i, "tekst");
    return v.text();
  }
};
template <>
struct Param<std::optional<QString>> {
  static std::optional<QString> from(const Value& v, const QString& fn, size_t i) {
    if (v.isNil()) return std::nullopt;
    return Param<QString>::from(v, fn, i);
  }
};
template <>
struct Param<bool> {
  static bool from(const Value& v, const QString& fn, size_t i) {
    if (!v.isLogical()) badArgument(fn, i, "logička vrednost");
    return v.logical();
  }
};
template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct Param<N> {
  static N from(const Value& v, const QString& fn, size_t i) {
    if (!v.isNumber()) badArgument(fn, i, "broj");
    return static_cast<N>(v.number());
  }
};

template <class R>
Value result(R&& r) {
  if constexpr (std::is_arithmetic_v<std::decay_t<R>> && !std::is_same_v<std::decay_t<R>, bool>)
    return Value(static_cast<double>(r));
  else
    return Value(std::forward<R>(r));
}

template <class R, class... A, size_t... I>
Function adapt(QString name, std::function<R(A...)> fn, std::index_sequence<I...>) {
  return [name = std::move(name), fn = std::move(fn)](Args args) -> Value {
    if constexpr (std::is_void_v<R>) {
      fn(Param<std::decay_t<A>>::from(arg(args, I), name, I)...);
      return Value();
    } else {
      return result(fn(Param<std::decay_t<A>>::from(arg(args, I), name, I)...));
    }
  };
}

}  // namespace detail

class Functions {
 public:
  // Registers fn (a routine or a lambda with fixed parameters) under name, replacing one of the
  // same name.
  template <class F>
  void add(const QString& name, F fn) {
    auto f = std::function(std::move(fn));
    addRaw(name, adaptTo(name, std::move(f)));
  }
  // Registers a routine that takes the arguments as they come.
  void addRaw(const QString& name, Function fn);

  const Function* find(const QString& name) const;
  // Calls name; an unknown name is a run-time error.
  Value call(const QString& name, Args args = {}) const;
  std::vector<QString> names() const;

 private:
  template <class R, class... A>
  static Function adaptTo(const QString& name, std::function<R(A...)> fn) {
    if constexpr (sizeof...(A) == 1 && (std::is_same_v<A, Args> && ...))
      return [fn = std::move(fn)](Args args) { return detail::result(fn(args)); };
    else
      return detail::adapt(name, std::move(fn), std::index_sequence_for<A...>{});
  }

  std::vector<std::pair<QString, Function>> table_;
};

// The program's table.
Functions& functions();

}  // namespace kirav::byname
