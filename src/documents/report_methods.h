#pragma once
// The methods of the report manager and of its four option classes as one data table, read by
// one forwarding routine: per row the method, the entry point, the argument conversions with
// their defaults, the named values the call makes and the kind of result. The class builders
// (report_manager.cpp, report_options.cpp) take their methods from here.
#include <functional>
#include <optional>
#include <vector>

#include "platform/byname/value.h"

namespace kirav::documents {

enum class FrClass { Manager, EngineOptions, PrintOptions, PreviewOptions, ReportOptions };

// Forward: one engine call. Guarded: the same under the manager's error handler. The others
// are the manager's and options' own routines.
enum class FrKind { Forward, Guarded, Init, Destroy, Notify };

// One engine argument, from the method's argument `arg` (from 0):
//   Plain   the argument unchanged (NIL included);
//   Default the argument, or `omitted` when it is not given or NIL;
//   Flag    1 for true, 0 for false, `omitted` when not given or NIL;
//   Given   1 when the argument is given (not NIL), else 0.
struct FrArg {
  enum Rule { Plain, Default, Flag, Given } rule;
  int arg;
  byname::Value omitted{};
};

// The named values a call makes for its time (each hides a caller's value of that name):
//   RetVal       tmp_RetVal = NIL; RetValText: tmp_RetVal = "";
//   Param        tmp_Param = the argument namedArg; Params: tmp_Params = that argument;
//   ParamsList   tmp_Params = a new list of the arguments namedArg .. namedArg+4;
//   VisualActions tmp_ParamB and tmp_ParamA, NIL, or the third and fourth argument when the
//                first equals 3;
//   Version      tmp_Param = the caller's list (a new list of four NILs when omitted), grown in
//                place to four elements.
enum class FrNamed { None, RetVal, RetValText, Param, Params, ParamsList, VisualActions, Version };

// What the method gives back: the object; true exactly when the engine answers 1; the engine's
// number; what tmp_RetVal or tmp_Param holds after the call; nothing (NIL).
enum class FrResult { Self, EqualsOne, Number, RetVal, Param, Nothing };

struct FrMethod {
  FrClass cls;
  const char* method;
  const char* entry;  // nullptr: none
  FrKind kind;
  std::vector<FrArg> args;
  FrNamed named = FrNamed::None;
  int namedArg = 0;
  FrResult result = FrResult::Self;
};

const std::vector<FrMethod>& frMethods();

// The engine call of one row: the entry point with the arguments that convert gives; nullopt
// when nothing was called (no library under the handle, or no such entry point). The call runs
// the row's conversions itself, so that a guarded call runs them under its handler.
using EngineArgs = std::function<std::vector<byname::Value>()>;
using EngineCall = std::function<std::optional<double>(const char* entry, const EngineArgs& convert)>;

// The forwarding routine of the Forward and Guarded rows. When nothing is called the result
// is that of an engine answer 0: false, 0, the named value's starting value, the object, NIL.
byname::Value forward(const FrMethod& row, byname::Object& self, byname::Args args,
                      const EngineCall& call);

}  // namespace kirav::documents
