/*
 * Holds the data table of every frReportManager and option-class method, and the single routine
 * that runs a Forward or Guarded row. forward first creates the row's named values. It then hands
 * the EngineCall a closure that converts the arguments by the row's FrArg rules, and finally maps
 * the engine's numeric answer, or a named value, to the method's result. The NamedValue objects
 * live in forward's frame, so they exist from before the engine call until after the result has
 * been read.
 */
#include "documents/report_methods.h"

#include <memory>

#include "platform/byname/named_values.h"

namespace kirav::documents {
namespace {

using byname::Args;
using byname::NamedValue;
using byname::Value;

// Shorthand builders for FrArg entries; the int is the method's argument index, counted from 0.
FrArg plain(int a) { return {FrArg::Plain, a}; }
FrArg orElse(int a, Value omitted) { return {FrArg::Default, a, std::move(omitted)}; }
// The default is stored as a number, so flag(0, 2) passes 2 when the argument is omitted, a value
// that is neither the 1 nor the 0 a logical gives.
FrArg flag(int a, int omitted) { return {FrArg::Flag, a, Value(omitted)}; }
FrArg given(int a) { return {FrArg::Given, a}; }

// An empty text Value, used where an omitted argument must reach the engine as text rather than as
// NIL.
const Value kEmptyText{QString()};

Value convert(const FrArg& rule, Args args, const char* method) {
  const Value& a = byname::arg(args, static_cast<size_t>(rule.arg));
  switch (rule.rule) {
    case FrArg::Plain:
      return a;
    case FrArg::Default:
      return a.isNil() ? rule.omitted : a;
    case FrArg::Flag:
      if (a.isNil()) return rule.omitted;
      // A value that is neither NIL nor logical raises a run-time error naming the method and the
      // argument counted from 1: rule.arg 0 is reported as argument 1. In a Guarded row this
      // happens while the manager's handler is in force.
      if (!a.isLogical())
        byname::runtimeError(QStringLiteral("%1: argument %2 mora biti logička vrednost")
                                 .arg(QLatin1String(method))
                                 .arg(rule.arg + 1));
      return Value(a.logical() ? 1 : 0);
    case FrArg::Given:
      // Only NIL-ness counts here: any other value, including false, gives 1.
      return Value(a.isNil() ? 0 : 1);
  }
  // Reached only when rule.rule holds no listed enumerator; the argument then passes unchanged.
  return a;
}

}  // namespace

const std::vector<FrMethod>& frMethods() {
  using enum FrClass;
  using K = FrKind;
  using N = FrNamed;
  using R = FrResult;
  // Built once, on the first call. makeFrClass keeps references to these rows, and the static
  // keeps them alive until program exit. Init, Destroy and Notify rows run the class's own
  // routine, and Init rows with a null entry never reach the engine. SetPageNumbers and SetPrinter
  // pass argument 0 twice: first whether it was given, then its value or "". Method and entry
  // names differ where the row says so, for example DestroyFR calls CloseSyst.
  static const std::vector<FrMethod> table = {
      {Manager, "Init", "InitSyst", K::Init, {}},
      {Manager, "FrNotifyError", "FrNotifyError", K::Notify, {}},
      {Manager, "SetIcon", "SetIcon", K::Forward, {plain(0)}, N::None, 0, R::EqualsOne},
      {Manager, "SetTitle", "SetTitle", K::Forward, {plain(0)}, N::None, 0, R::EqualsOne},
      {Manager, "SetVisualActions", "SetVisualActions", K::Forward, {plain(0), flag(1, 0)},
       N::VisualActions, 0, R::EqualsOne},
      {Manager, "LoadLangRes", "LoadLangRes", K::Forward, {plain(0)}, N::None, 0, R::EqualsOne},
      {Manager, "DestroyFR", "CloseSyst", K::Destroy, {}},
      {Manager, "GetProperty", "GetProperty", K::Forward, {plain(0), plain(1)}, N::RetVal, 0,
       R::RetVal},
      {Manager, "SetProperty", "SetProperty", K::Forward, {plain(0), plain(1)}, N::Param, 2,
       R::EqualsOne},
      {Manager, "SetEventHandler", "SetEventHandler", K::Forward, {plain(0), plain(1)}, N::Param,
       2, R::EqualsOne},
      {Manager, "AddFunction", "AddFunction", K::Forward,
       {plain(0), orElse(1, kEmptyText), orElse(2, kEmptyText)}},
      {Manager, "ShowReport", "ShowReport", K::Guarded, {orElse(0, 0)}},
      {Manager, "ShowPreparedReport", "ShowPreparedReport", K::Guarded, {}},
      {Manager, "PrepareReport", "PrepareReport", K::Guarded, {orElse(0, 0)}, N::None, 0,
       R::EqualsOne},
      {Manager, "DesignReport", "DesignReport", K::Guarded, {}},
      {Manager, "LoadFromFile", "LoadFromFile", K::Forward, {plain(0)}, N::None, 0, R::EqualsOne},
      {Manager, "SaveToFile", "SaveToFile", K::Forward, {plain(0)}},
      {Manager, "Clear", "Clear", K::Forward, {}},
      {Manager, "Print", "Print", K::Guarded, {flag(0, 0)}, N::None, 0, R::EqualsOne},
      {Manager, "GetErrors", "GetErrors", K::Forward, {}, N::RetVal, 0, R::RetVal},
      {Manager, "DoExport", "DoExport", K::Forward, {plain(0)}},
      {Manager, "LoadStyleSheet", "LoadStyleSheet", K::Forward, {plain(0)}},
      {Manager, "AddVariable", "AddVariable", K::Forward, {plain(0), plain(1)}, N::Param, 2},
      {Manager, "SetVariable", "SetVariable", K::Forward, {plain(0)}, N::Param, 1},
      {Manager, "GetVariable", "GetVariable", K::Forward, {plain(0)}, N::RetVal, 0, R::RetVal},
      // The library's own spelling of these two entry points.
      {Manager, "DeleteVariable", "DeletVariable", K::Forward, {plain(0)}},
      {Manager, "DeleteCategory", "DeletCategory", K::Forward, {plain(0)}},
      {Manager, "SetScriptVar", "SetScriptVar", K::Forward, {plain(0)}, N::Param, 1},
      {Manager, "GetScriptVar", "GetScriptVar", K::Forward, {plain(0)}, N::RetVal, 0, R::RetVal},
      {Manager, "Calc", "Calc", K::Forward, {plain(0)}, N::RetVal, 0, R::RetVal},
      {Manager, "SetWorkArea", "SetWorkArea", K::Forward,
       {plain(0), plain(1), flag(2, 0), given(3)}, N::Params, 3, R::EqualsOne},
      {Manager, "SetMasterDetail", "SetMasterDetail", K::Forward, {plain(0), plain(1)}, N::Param,
       2, R::EqualsOne},
      {Manager, "SetResyncPair", "SetResyncPair", K::Forward, {plain(0), plain(1)}, N::None, 0,
       R::EqualsOne},
      {Manager, "SetUserDataSet", "SetUserDataSet", K::Forward, {plain(0), plain(1)},
       N::ParamsList, 2, R::EqualsOne},
      {Manager, "SetFieldAliases", "SetFieldAliases", K::Forward, {plain(0), plain(1)}, N::None,
       0, R::EqualsOne},
      {Manager, "Resync", "Resync", K::Forward, {plain(0)}, N::None, 0, R::EqualsOne},
      {Manager, "ClearMasterDetail", "ClearMasterDetail", K::Forward, {plain(0)}},
      {Manager, "ClearResyncPair", "ClearResyncPair", K::Forward, {plain(0), plain(1)}, N::None,
       0, R::EqualsOne},
      {Manager, "RemoveDataSet", "RemoveDataSet", K::Forward, {plain(0)}, N::None, 0,
       R::EqualsOne},
      {Manager, "ClearDataSets", "ClearDataSets", K::Forward, {}},
      {Manager, "SetADOConnectStr", "SetADOConnectStr", K::Forward, {plain(0), plain(1)},
       N::None, 0, R::EqualsOne},
      {Manager, "SetADOConnectPartStr", "SetADOConnectPartStr", K::Forward,
       {plain(0), plain(1), plain(2)}, N::None, 0, R::EqualsOne},

      {EngineOptions, "Init", nullptr, K::Init, {}},
      {EngineOptions, "SetConvertNulls", "SetConvertNulls", K::Forward, {flag(0, 1)}},
      {EngineOptions, "SetDoublePass", "SetDoublePass", K::Forward, {flag(0, 0)}},
      {EngineOptions, "SetPrintIfEmpty", "SetPrintIfEmpty", K::Forward, {flag(0, 1)}},
      {EngineOptions, "SetSilentMode", "SetSilentMode", K::Forward, {flag(0, 0)}},
      {EngineOptions, "SetNewSilentMode", "SetNewSilentMode", K::Forward, {plain(0)}, N::None, 0,
       R::Nothing},
      {EngineOptions, "SetMaxMemSize", "SetMaxMemSize", K::Forward, {plain(0)}},
      {EngineOptions, "SetTempDir", "SetTempDir", K::Forward, {orElse(0, kEmptyText)}, N::RetVal,
       0, R::RetVal},
      {EngineOptions, "SetUseFileCache", "SetUseFileCache", K::Forward, {flag(0, 0)}},

      {PrintOptions, "Init", nullptr, K::Init, {}},
      {PrintOptions, "SetCopies", "SetCopies", K::Forward, {orElse(0, -1)}, N::None, 0,
       R::Number},
      {PrintOptions, "SetCollate", "SetCollate", K::Forward, {flag(0, 2)}, N::None, 0,
       R::EqualsOne},
      {PrintOptions, "SetPageNumbers", "SetPageNumbers", K::Forward,
       {given(0), orElse(0, kEmptyText)}, N::RetValText, 0, R::RetVal},
      {PrintOptions, "SetPrinter", "SetPrinter", K::Forward, {given(0), orElse(0, kEmptyText)},
       N::RetValText, 0, R::RetVal},
      {PrintOptions, "SetPrintPages", "SetPrintPages", K::Forward, {orElse(0, -1)}, N::None, 0,
       R::Number},
      {PrintOptions, "SetShowDialog", "SetShowDialog", K::Forward, {flag(0, 2)}, N::None, 0,
       R::EqualsOne},
      {PrintOptions, "SetReverse", "SetReverse", K::Forward, {flag(0, 2)}, N::None, 0,
       R::EqualsOne},
      {PrintOptions, "ClearOptions", "ClearOptions", K::Forward, {}},

      {PreviewOptions, "Init", nullptr, K::Init, {}},
      {PreviewOptions, "SetAllowEdit", "SetAllowEdit", K::Forward, {flag(0, 1)}},
      {PreviewOptions, "SetButtons", "SetButtons", K::Forward, {orElse(0, 0)}},
      {PreviewOptions, "SetDoubleBuffered", "SetDoubleBuffered", K::Forward, {flag(0, 1)}},
      {PreviewOptions, "SetMaximized", "SetMaximized", K::Forward, {flag(0, 1)}},
      {PreviewOptions, "SetBounds", "SetBounds", K::Forward,
       {plain(0), plain(1), plain(2), plain(3)}},
      {PreviewOptions, "SetOutlineVisible", "SetOutlineVisible", K::Forward, {flag(0, 0)}},
      {PreviewOptions, "SetOutlineExpand", "SetOutlineExpand", K::Forward, {flag(0, 1)}},
      {PreviewOptions, "SetOutlineWidth", "SetOutlineWidth", K::Forward, {orElse(0, 120)}},
      {PreviewOptions, "SetShowCaptions", "SetShowCaptions", K::Forward, {flag(0, 0)}},
      {PreviewOptions, "SetZoom", "SetZoom", K::Forward, {orElse(0, 0)}, N::Param, 0, R::Param},
      {PreviewOptions, "SetZoomMode", "SetZoomMode", K::Forward, {orElse(0, -1)}, N::None, 0,
       R::Number},

      {ReportOptions, "Init", nullptr, K::Init, {}},
      {ReportOptions, "SetAuthor", "SetAuthor", K::Forward, {orElse(0, kEmptyText)}, N::RetVal, 0,
       R::RetVal},
      {ReportOptions, "SetCompressed", "SetCompressed", K::Forward, {flag(0, -1)}, N::RetVal, 0,
       R::RetVal},
      {ReportOptions, "SetCreateDate", "SetCreateDate", K::Forward, {orElse(0, kEmptyText)},
       N::RetVal, 0, R::RetVal},
      {ReportOptions, "SetLastChange", "SetLastChange", K::Forward, {orElse(0, kEmptyText)},
       N::RetVal, 0, R::RetVal},
      {ReportOptions, "SetDescription", "SetDescription", K::Forward, {orElse(0, kEmptyText)},
       N::RetVal, 0, R::RetVal},
      {ReportOptions, "SetInitString", "SetInitString", K::Forward, {orElse(0, kEmptyText)},
       N::RetVal, 0, R::RetVal},
      {ReportOptions, "SetName", "SetName", K::Forward, {orElse(0, kEmptyText)}, N::RetVal, 0,
       R::RetVal},
      {ReportOptions, "SetPassword", "SetPassword", K::Forward, {orElse(0, kEmptyText)},
       N::RetVal, 0, R::RetVal},
      {ReportOptions, "SetVersion", "SetVersion", K::Forward, {}, N::Version, 0, R::Param},
  };
  return table;
}

// self is used only for the Self result; everything else comes from the row, args and the engine's
// answer.
Value forward(const FrMethod& row, byname::Object& self, Args args, const EngineCall& call) {
  // a(i) reads argument i through byname::arg, even past the arguments actually passed, as the
  // ParamsList loop does.
  const auto a = [&](int i) -> const Value& { return byname::arg(args, static_cast<size_t>(i)); };
  // Held by unique_ptr, so each NamedValue object stays where it is while the vector grows; all of
  // them are destroyed when forward returns.
  std::vector<std::unique_ptr<NamedValue>> named;
  const auto make = [&](const char* name, Value v) {
    named.push_back(std::make_unique<NamedValue>(QString::fromLatin1(name), std::move(v)));
  };
  switch (row.named) {
    case FrNamed::None:
      break;
    case FrNamed::RetVal:
      make("tmp_RetVal", Value());
      break;
    case FrNamed::RetValText:
      make("tmp_RetVal", kEmptyText);
      break;
    case FrNamed::Param:
      make("tmp_Param", a(row.namedArg));
      break;
    case FrNamed::Params:
      make("tmp_Params", a(row.namedArg));
      break;
    case FrNamed::ParamsList: {
      byname::List items;
      // Always exactly five items, starting at namedArg. SetUserDataSet has namedArg 2, so
      // arguments 2 through 6 go into tmp_Params.
      for (int i = 0; i < 5; ++i) items.push_back(a(row.namedArg + i));
      make("tmp_Params", Value::newList(std::move(items)));
      break;
    }
    case FrNamed::VisualActions: {
      // Only a first argument that is the number 3 passes arguments 2 and 3 on. Any other first
      // argument, including the text "3", makes both names NIL.
      const bool third = a(0).isNumber() && a(0).number() == 3;
      make("tmp_ParamB", third ? a(2) : Value());
      make("tmp_ParamA", third ? a(3) : Value());
      break;
    }
    case FrNamed::Version: {
      // An omitted argument becomes a new empty list; a given list is used itself, so the growth
      // below changes the caller's list.
      Value list = a(0).isNil() ? Value::newList() : a(0);
      // A shorter list grows to four: a two-item list gains two default Values at its end. Longer
      // lists and non-list values are left as they are.
      if (list.isList() && list.list()->size() < 4) list.list()->resize(4);
      make("tmp_Param", std::move(list));
      break;
    }
  }
  // The conversion runs only when the EngineCall invokes it, so a conversion error is raised
  // there, under the manager's handler for Guarded rows. The reference captures hold because call
  // returns before forward does.
  const EngineArgs convertAll = [&] {
    std::vector<Value> argv;
    for (const FrArg& rule : row.args) argv.push_back(convert(rule, args, row.method));
    return argv;
  };
  // When nothing was called the answer counts as 0, so EqualsOne gives false and Number gives 0.
  const double answer = call(row.entry, convertAll).value_or(0);
  switch (row.result) {
    case FrResult::Self:
      return Value(self.self());
    case FrResult::EqualsOne:
      return Value(answer == 1);
    case FrResult::Number:
      return Value(answer);
    case FrResult::RetVal:
      // The named values are still alive at this point, so this reads whatever the engine stored
      // through setValue or setItem; a name that is not found gives NIL.
      return byname::namedValue(QStringLiteral("tmp_RetVal")).value_or(Value());
    case FrResult::Param:
      return byname::namedValue(QStringLiteral("tmp_Param")).value_or(Value());
    case FrResult::Nothing:
      break;
  }
  return Value();
}

}  // namespace kirav::documents
