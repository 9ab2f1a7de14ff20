#pragma once
// The error guard: no exception crosses Qt. Every entry from Qt into program code (element
// actions, browse models, paint and print callbacks, close events, editor buttons) and main's
// program run go through guarded(): an unexpected error becomes the error box C__GRESKA naming
// the file, and the window goes on.
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace kirav {

class Error;

// Runs action; true when it returned normally. kirav::Error, std::exception and anything else
// thrown is shown in the error box (title "STOP") and swallowed. Never throws: when even the
// box fails, the error goes to standard error.
bool guarded(const std::function<void()>& action) noexcept;

// A guarded copy of a callable, for Qt connections and callbacks; it takes all the signal's
// arguments or none:
//   connect(button, &QPushButton::clicked, guard([&] { save(); }));
template <class F>
auto guard(F f) {
  return [f = std::move(f)](auto&&... args) {
    guarded([&] {
      if constexpr (std::is_invocable_v<F&, decltype(args)...>)
        f(std::forward<decltype(args)>(args)...);
      else
        f();
    });
  };
}

// The error box's text: what failed, the file, the operation (in Serbian) and the system's reason
// as systemReason() says it.
QString errorText(const Error& error);
QString errorText(const std::exception& error);

}  // namespace kirav
