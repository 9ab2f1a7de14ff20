// The report-engine binding against the fake engine library "FRsyst.DLL": every forwarding
// method, the named values, the objects, loading, the error handling of the guarded calls and
// what the engine may reach.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtGlobal>
#include <filesystem>
#include <set>

#include "app/byname_registry.h"
#include "common/program_values.h"
#include "documents/report_methods.h"
#include "platform/byname/error_handler.h"
#include "platform/byname/functions.h"
#include "platform/byname/named_values.h"
#include "platform/maker/quit.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "support/fake_report_engine.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::byname {
// Defined in the namespace of Value so that googletest finds it by argument-dependent lookup and
// prints a failing value through describe() instead of as raw bytes.
void PrintTo(const Value& v, std::ostream* os) { *os << describe(v).toStdString(); }
}  // namespace kirav::byname

namespace kirav::documents {
namespace {

using byname::ObjectRef;
using byname::Value;
namespace fs = std::filesystem;

// Path of the built fake engine, taken from the KIRAV_FAKE_ENGINE macro; SetUp copies it into each
// test's own home folder.
const std::string kFake = KIRAV_FAKE_ENGINE;

// Each test gets a fresh temporary home folder holding a copy of the fake under the name
// FRsyst.DLL. A manager made with no library argument loads that copy and logs "InitSyst()".
class ReportEngine : public ::testing::Test {
 protected:
  // KIRAV_HOME is set before any manager is made, so that loading by a relative name looks in this
  // test's folder. The old value is kept so that TearDown can restore it.
  void SetUp() override {
    oldHome = qgetenv("KIRAV_HOME");
    qputenv("KIRAV_HOME", QByteArray::fromStdString(home.path()));
    fs::copy_file(kFake, home.file("FRsyst.DLL"));
    // The test's own handle on the same file: the library's state stays readable after the
    // binding has unloaded it.
    control = ::dlopen(home.file("FRsyst.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed assertion here stops SetUp; dlerror() supplies the loader's reason.
    ASSERT_NE(control, nullptr) << ::dlerror();
    // The four fake_ symbols are the fake's control side: reset clears its log and script, answer
    // sets what the next entries return, script queues actions per method name, and log returns
    // the recorded text.
    reset = reinterpret_cast<FakeResetFn>(::dlsym(control, "fake_reset"));
    answer = reinterpret_cast<FakeAnswerFn>(::dlsym(control, "fake_answer"));
    script = reinterpret_cast<FakeScriptFn>(::dlsym(control, "fake_script"));
    logFn = reinterpret_cast<FakeLogFn>(::dlsym(control, "fake_log"));
    // Registers the by-name functions, so that frReportManager and the option classes can be
    // reached through functions().call.
    app::registerByNameFunctions();
    // A failed load ends the program. The hook records the exit code in ends instead, so the test
    // process keeps running and can check the code.
    setProgramEnd([this](int code) { ends.push_back(code); });
  }
  // The program-end hook is cleared before the library handle is closed. The home variable is
  // restored, and faults::clear drops any fault injected with failOn, so that no later test
  // inherits it.
  void TearDown() override {
    setProgramEnd({});
    ::dlclose(control);
    qputenv("KIRAV_HOME", oldHome);
    faults::clear();
  }

  std::string log() const { return logFn(); }
  // Sends New to the class object returned by frReportManager, with an optional library name or
  // path. A non-object answer, as after a failed load, becomes nullptr, so tests can assert on it
  // directly.
  ObjectRef newManager(std::vector<Value> args = {}) {
    const Value made = byname::functions().call("frReportManager").object()->send("New", args);
    return made.isObject() ? made.object() : nullptr;
  }

  // The program folder for the test; it is removed with the fixture.
  test::TempDir home;
  QByteArray oldHome;
  void* control = nullptr;
  FakeResetFn reset = nullptr;
  FakeAnswerFn answer = nullptr;
  FakeScriptFn script = nullptr;
  FakeLogFn logFn = nullptr;
  // Exit codes passed to the program-end hook, in order.
  std::vector<int> ends;
  // Records the boxes the code under test shows; tests read them through calls() and
  // callsOf("error").
  test::ScriptedScreen screen;
};

// One forwarding method called on the manager ("") or one of its option objects.
struct MethodCase {
  // Empty means the manager itself; otherwise it names the manager variable that holds the option
  // object.
  const char* target;
  const char* method;
  std::vector<Value> args;
  // The number the fake's entry returns, which the method turns into its result. For example,
  // SetTitle with 2 gives .F., while SetCopies with 2 gives 2.
  double answer;
  const char* log;       // the entry's line, then the script's lines
  const char* result;    // describe() of the result; "self" for the object itself
  const char* actions = nullptr;  // scripted for the entry
};

// Reading the rows shows the conversions. Logical arguments go out as 1 or 0. Omitted arguments
// get defaults: SetCopies sends -1 and SetCollate sends 2. Text options send a 0 or 1 flag before
// the text, so SetPrinter with "HP" logs SetPrinter(1,"HP"). Values the entry reads or writes
// travel in tmp_ named values.
TEST_F(ReportEngine, EveryForwardingMethodConvertsNamesAndAnswersAsItsRowSays) {
  // A date value; the fake logs dates as D followed by their DBF form.
  const Value date(Date::fromDbf("20261231"));
  const std::vector<MethodCase> cases = {
      {"", "SetIcon", {"a.ico"}, 1, "SetIcon(\"a.ico\")", ".T."},
      {"", "SetTitle", {"Naslov"}, 2, "SetTitle(\"Naslov\")", ".F."},
      {"", "SetVisualActions", {3, true, "b", "a"}, 1,
       "SetVisualActions(3,1) tmp_ParamA=\"a\" tmp_ParamB=\"b\"", ".T."},
      {"", "SetVisualActions", {2, Value(), "b", "a"}, 0,
       "SetVisualActions(2,0) tmp_ParamA=NIL tmp_ParamB=NIL", ".F."},
      {"", "LoadLangRes", {"sr.frc"}, 1, "LoadLangRes(\"sr.frc\")", ".T."},
      {"", "GetProperty", {"Report", "Name"}, 1, "GetProperty(\"Report\",\"Name\") tmp_RetVal=NIL",
       "NIL"},
      {"", "GetProperty", {"Report", "Name"}, 0,
       "GetProperty(\"Report\",\"Name\") tmp_RetVal=NIL\n> set tmp_RetVal t:Izvod = 0", "\"Izvod\"",
       "set tmp_RetVal t:Izvod"},
      {"", "SetProperty", {"Report", "Name", "x"}, 1,
       "SetProperty(\"Report\",\"Name\") tmp_Param=\"x\"", ".T."},
      {"", "SetEventHandler", {"Page", "OnClick", 5}, 2,
       "SetEventHandler(\"Page\",\"OnClick\") tmp_Param=5", ".F."},
      {"", "AddFunction", {"F()"}, 0, "AddFunction(\"F()\",\"\",\"\")", "self"},
      {"", "AddFunction", {"F()", "Moje", "opis"}, 0, "AddFunction(\"F()\",\"Moje\",\"opis\")",
       "self"},
      {"", "ShowReport", {}, 2, "ShowReport(0)", "self"},
      {"", "ShowReport", {1}, 1, "ShowReport(1)", "self"},
      {"", "ShowPreparedReport", {}, 0, "ShowPreparedReport()", "self"},
      {"", "PrepareReport", {}, 1, "PrepareReport(0)", ".T."},
      {"", "PrepareReport", {1}, 2, "PrepareReport(1)", ".F."},
      {"", "DesignReport", {}, 0, "DesignReport()", "self"},
      {"", "LoadFromFile", {"r.fr3"}, 1, "LoadFromFile(\"r.fr3\")", ".T."},
      {"", "SaveToFile", {"out.fr3"}, 0, "SaveToFile(\"out.fr3\")", "self"},
      {"", "Clear", {}, 1, "Clear()", "self"},
      {"", "Print", {}, 1, "Print(0)", ".T."},
      {"", "Print", {true}, 0, "Print(1)", ".F."},
      {"", "GetErrors", {}, 0, "GetErrors() tmp_RetVal=NIL\n> set tmp_RetVal t:E1 = 0", "\"E1\"",
       "set tmp_RetVal t:E1"},
      {"", "DoExport", {"PDF"}, 0, "DoExport(\"PDF\")", "self"},
      {"", "LoadStyleSheet", {"s.fss"}, 0, "LoadStyleSheet(\"s.fss\")", "self"},
      {"", "AddVariable", {"Kat", "v", 12}, 0, "AddVariable(\"Kat\",\"v\") tmp_Param=12", "self"},
      {"", "SetVariable", {"v", date}, 0, "SetVariable(\"v\") tmp_Param=D20261231", "self"},
      {"", "GetVariable", {"v"}, 0, "GetVariable(\"v\") tmp_RetVal=NIL\n> set tmp_RetVal n:3 = 0",
       "3", "set tmp_RetVal n:3"},
      {"", "DeleteVariable", {"v"}, 0, "DeletVariable(\"v\")", "self"},
      {"", "DeleteCategory", {"Kat"}, 0, "DeletCategory(\"Kat\")", "self"},
      {"", "SetScriptVar", {"v", true}, 0, "SetScriptVar(\"v\") tmp_Param=.T.", "self"},
      {"", "GetScriptVar", {"v"}, 1, "GetScriptVar(\"v\") tmp_RetVal=NIL", "NIL"},
      {"", "Calc", {"1+1"}, 0, "Calc(\"1+1\") tmp_RetVal=NIL\n> set tmp_RetVal n:2 = 0", "2",
       "set tmp_RetVal n:2"},
      {"", "SetWorkArea", {"K", "KARTON", true}, 1,
       "SetWorkArea(\"K\",\"KARTON\",1,0) tmp_Params=NIL", ".T."},
      {"", "SetWorkArea", {"K", "KARTON", Value(), Value::newList({"IME"})}, 2,
       "SetWorkArea(\"K\",\"KARTON\",0,1) tmp_Params={\"IME\"}", ".F."},
      {"", "SetMasterDetail", {"M", "D", "VEZA"}, 1,
       "SetMasterDetail(\"M\",\"D\") tmp_Param=\"VEZA\"", ".T."},
      {"", "SetResyncPair", {"M", "D"}, 1, "SetResyncPair(\"M\",\"D\")", ".T."},
      {"", "SetUserDataSet", {"U", "F"}, 1,
       "SetUserDataSet(\"U\",\"F\") tmp_Params={NIL,NIL,NIL,NIL,NIL}", ".T."},
      {"", "SetUserDataSet", {"U", "F", 1, 2, 3, 4, 5}, 0,
       "SetUserDataSet(\"U\",\"F\") tmp_Params={1,2,3,4,5}", ".F."},
      {"", "SetFieldAliases", {"K", "IME=Ime"}, 1, "SetFieldAliases(\"K\",\"IME=Ime\")", ".T."},
      {"", "Resync", {"K"}, 0, "Resync(\"K\")", ".F."},
      {"", "ClearMasterDetail", {"M"}, 1, "ClearMasterDetail(\"M\")", "self"},
      {"", "ClearResyncPair", {"M", "D"}, 1, "ClearResyncPair(\"M\",\"D\")", ".T."},
      {"", "RemoveDataSet", {"K"}, 1, "RemoveDataSet(\"K\")", ".T."},
      {"", "ClearDataSets", {}, 1, "ClearDataSets()", "self"},
      {"", "SetADOConnectStr", {"c", "s"}, 1, "SetADOConnectStr(\"c\",\"s\")", ".T."},
      {"", "SetADOConnectPartStr", {"c", "s", "p"}, 2, "SetADOConnectPartStr(\"c\",\"s\",\"p\")",
       ".F."},

      {"EngineOptions", "SetConvertNulls", {}, 0, "SetConvertNulls(1)", "self"},
      {"EngineOptions", "SetConvertNulls", {false}, 0, "SetConvertNulls(0)", "self"},
      {"EngineOptions", "SetDoublePass", {}, 1, "SetDoublePass(0)", "self"},
      {"EngineOptions", "SetPrintIfEmpty", {}, 0, "SetPrintIfEmpty(1)", "self"},
      {"EngineOptions", "SetSilentMode", {true}, 0, "SetSilentMode(1)", "self"},
      {"EngineOptions", "SetNewSilentMode", {5}, 1, "SetNewSilentMode(5)", "NIL"},
      {"EngineOptions", "SetMaxMemSize", {10}, 0, "SetMaxMemSize(10)", "self"},
      {"EngineOptions", "SetTempDir", {}, 0, "SetTempDir(\"\") tmp_RetVal=NIL", "NIL"},
      {"EngineOptions", "SetTempDir", {"/tmp"}, 0,
       "SetTempDir(\"/tmp\") tmp_RetVal=NIL\n> set tmp_RetVal t:ok = 0", "\"ok\"",
       "set tmp_RetVal t:ok"},
      {"EngineOptions", "SetUseFileCache", {}, 0, "SetUseFileCache(0)", "self"},

      {"PrintOptions", "SetCopies", {}, 2, "SetCopies(-1)", "2"},
      {"PrintOptions", "SetCopies", {3}, 0, "SetCopies(3)", "0"},
      {"PrintOptions", "SetCollate", {}, 1, "SetCollate(2)", ".T."},
      {"PrintOptions", "SetCollate", {false}, 2, "SetCollate(0)", ".F."},
      {"PrintOptions", "SetPageNumbers", {}, 0, "SetPageNumbers(0,\"\") tmp_RetVal=\"\"", "\"\""},
      {"PrintOptions", "SetPageNumbers", {"1-3"}, 0, "SetPageNumbers(1,\"1-3\") tmp_RetVal=\"\"",
       "\"\""},
      {"PrintOptions", "SetPrinter", {}, 1, "SetPrinter(0,\"\") tmp_RetVal=\"\"", "\"\""},
      {"PrintOptions", "SetPrinter", {"HP"}, 1,
       "SetPrinter(1,\"HP\") tmp_RetVal=\"\"\n> set tmp_RetVal t:HP = 0", "\"HP\"",
       "set tmp_RetVal t:HP"},
      {"PrintOptions", "SetPrintPages", {}, 7, "SetPrintPages(-1)", "7"},
      {"PrintOptions", "SetShowDialog", {}, 1, "SetShowDialog(2)", ".T."},
      {"PrintOptions", "SetReverse", {true}, 0, "SetReverse(1)", ".F."},
      {"PrintOptions", "ClearOptions", {}, 0, "ClearOptions()", "self"},

      {"PreviewOptions", "SetAllowEdit", {}, 0, "SetAllowEdit(1)", "self"},
      {"PreviewOptions", "SetButtons", {}, 0, "SetButtons(0)", "self"},
      {"PreviewOptions", "SetButtons", {255}, 0, "SetButtons(255)", "self"},
      {"PreviewOptions", "SetDoubleBuffered", {}, 0, "SetDoubleBuffered(1)", "self"},
      {"PreviewOptions", "SetMaximized", {false}, 0, "SetMaximized(0)", "self"},
      {"PreviewOptions", "SetBounds", {1, 2, 3, 4}, 0, "SetBounds(1,2,3,4)", "self"},
      {"PreviewOptions", "SetOutlineVisible", {}, 0, "SetOutlineVisible(0)", "self"},
      {"PreviewOptions", "SetOutlineExpand", {}, 0, "SetOutlineExpand(1)", "self"},
      {"PreviewOptions", "SetOutlineWidth", {}, 0, "SetOutlineWidth(120)", "self"},
      {"PreviewOptions", "SetShowCaptions", {}, 0, "SetShowCaptions(0)", "self"},
      {"PreviewOptions", "SetZoom", {}, 1, "SetZoom(0) tmp_Param=NIL", "NIL"},
      {"PreviewOptions", "SetZoom", {1.5}, 1, "SetZoom(1.5) tmp_Param=1.5\n> set tmp_Param n:2 = 0",
       "2", "set tmp_Param n:2"},
      {"PreviewOptions", "SetZoomMode", {}, 1, "SetZoomMode(-1)", "1"},

      {"ReportOptions", "SetAuthor", {}, 1, "SetAuthor(\"\") tmp_RetVal=NIL", "NIL"},
      {"ReportOptions", "SetAuthor", {"Ana"}, 1,
       "SetAuthor(\"Ana\") tmp_RetVal=NIL\n> set tmp_RetVal t:staro = 0", "\"staro\"",
       "set tmp_RetVal t:staro"},
      {"ReportOptions", "SetCompressed", {}, 0, "SetCompressed(-1) tmp_RetVal=NIL", "NIL"},
      {"ReportOptions", "SetCompressed", {true}, 0, "SetCompressed(1) tmp_RetVal=NIL", "NIL"},
      {"ReportOptions", "SetCreateDate", {date}, 0, "SetCreateDate(D20261231) tmp_RetVal=NIL",
       "NIL"},
      {"ReportOptions", "SetLastChange", {}, 0, "SetLastChange(\"\") tmp_RetVal=NIL", "NIL"},
      {"ReportOptions", "SetDescription", {"opis"}, 0, "SetDescription(\"opis\") tmp_RetVal=NIL",
       "NIL"},
      {"ReportOptions", "SetInitString", {"x"}, 0, "SetInitString(\"x\") tmp_RetVal=NIL", "NIL"},
      {"ReportOptions", "SetName", {"Izvod"}, 0, "SetName(\"Izvod\") tmp_RetVal=NIL", "NIL"},
      {"ReportOptions", "SetPassword", {"tajna"}, 0, "SetPassword(\"tajna\") tmp_RetVal=NIL",
       "NIL"},
      {"ReportOptions", "SetVersion", {}, 0, "SetVersion() tmp_Param={NIL,NIL,NIL,NIL}",
       "{NIL,NIL,NIL,NIL}"},
  };

  // One manager serves every row. The per-row reset, answer and script calls keep one row's log
  // and answers out of the next.
  const ObjectRef manager = newManager();
  ASSERT_TRUE(manager);
  std::set<std::pair<std::string, std::string>> covered;
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(std::string(c.target) + ":" + c.method);
    // Option objects are found through the manager's variable of the row's target name.
    const ObjectRef target = *c.target ? manager->get(c.target).object() : manager;
    reset();
    answer(c.answer);
    if (c.actions) script(c.method, c.actions);
    const Value result = target->send(c.method, byname::Args(c.args));
    // The log must match exactly, trailing newline included. Each scripted action appears as ">
    // action = status", with 0 for success.
    EXPECT_EQ(log(), std::string(c.log) + "\n");
    // "self" rows are the methods that return their receiver.
    if (std::string(c.result) == "self") {
      EXPECT_EQ(result, Value(target));
    } else {
      EXPECT_EQ(byname::describe(result).toStdString(), c.result);
    }
    // Collects class and method pairs, so the loop below can check that the table covers every
    // forwarding row of frMethods().
    covered.insert({target->classDef().name.toStdString(), c.method});
  }
  // Every forwarding row of the table has its case.
  const char* classNames[] = {"frReportManager", "frEngineOptions", "frPrintOptions",
                              "frPreviewOptions", "frReportOptions"};
  // Counts the Forward and Guarded rows, so that a row added to frMethods without a test case also
  // fails the count.
  int rows = 0;
  for (const FrMethod& row : frMethods()) {
    if (row.kind != FrKind::Forward && row.kind != FrKind::Guarded) continue;
    ++rows;
    // classNames is indexed by row.cls cast to int, so its order has to follow the values of that
    // enumeration.
    EXPECT_TRUE(covered.count({classNames[static_cast<int>(row.cls)], row.method})) << row.method;
  }
  EXPECT_EQ(rows, 42 - 3 + 36);  // all but Init, DestroyFR and FrNotifyError
}

// Each call creates only the tmp_ values its own entry uses and hides the caller's ones of the
// same name for that call. GetProperty hides tmp_RetVal, so the engine sees NIL there but sees the
// caller's tmp_Param of 41. SetProperty hides tmp_Param, so the engine sees 7 there but sees
// "mine" in tmp_RetVal.
TEST_F(ReportEngine, ACallersNamedValuesAreHiddenDuringTheCallAndUnchangedAfterIt) {
  const ObjectRef m = newManager();
  // The caller's own named values, which stay in force for the whole test.
  const byname::NamedValue retVal("tmp_RetVal", "mine");
  const byname::NamedValue param("tmp_Param", 41);
  reset();
  script("GetProperty", "set tmp_RetVal t:theirs");
  script("SetProperty", "set tmp_Param n:0");
  // The engine's scripted set becomes the method's result, "theirs", although the caller's
  // tmp_RetVal holds "mine".
  EXPECT_EQ(m->send("GetProperty", {"a", "b"}), Value("theirs"));
  EXPECT_EQ(m->send("SetProperty", {"a", "b", 7}), Value(false));
  // SetTitle makes no named value: the engine sees the callers' own.
  m->send("SetTitle", {"t"});
  // Each log line lists both named values as the engine saw them during that entry.
  EXPECT_EQ(log(),
            "GetProperty(\"a\",\"b\") tmp_Param=41 tmp_RetVal=NIL\n> set tmp_RetVal t:theirs = 0\n"
            "SetProperty(\"a\",\"b\") tmp_Param=7 tmp_RetVal=\"mine\"\n> set tmp_Param n:0 = 0\n"
            "SetTitle(\"t\") tmp_Param=41 tmp_RetVal=\"mine\"\n");
  // The engine's writes went to the hidden values only; the caller's ones come back unchanged.
  EXPECT_EQ(*byname::namedValue("tmp_RetVal"), Value("mine"));
  EXPECT_EQ(*byname::namedValue("tmp_Param"), Value(41));
}

// SetVersion pads the caller's two-element list to four with NIL in place before the call, as the
// logged {1,2,NIL,NIL} shows. The engine's write to item 3 stays in that list. Its write to item 5
// fails with status 2, because the list has only four items.
TEST_F(ReportEngine, SetVersionGrowsTheCallersOwnListAndShowsTheEnginesChange) {
  const ObjectRef m = newManager();
  const ObjectRef report = m->get("ReportOptions").object();
  const Value version = Value::newList({1, 2});
  reset();
  // Two actions separated by "|": set element 3 to the text beta, then try element 5.
  script("SetVersion", "item tmp_Param 3 t:beta | item tmp_Param 5 n:1");
  const Value result = report->send("SetVersion", {version});
  EXPECT_EQ(result.list(), version.list());  // the caller's list, not a copy
  EXPECT_EQ(byname::describe(version), "{1,2,\"beta\",NIL}");
  EXPECT_EQ(log(),
            "SetVersion() tmp_Param={1,2,NIL,NIL}\n> item tmp_Param 3 t:beta = 0\n"
            "> item tmp_Param 5 n:1 = 2\n");
  EXPECT_EQ(screen.callsOf("error").size(), 1u);  // no fifth element: the default handler's box

  // A list already longer than four elements is neither cut nor padded.
  const Value longer = Value::newList({1, 2, 3, 4, 5});
  report->send("SetVersion", {longer});
  EXPECT_EQ(longer.list()->size(), 5u);
}

// The class functions are found regardless of case: the lower-case name yields the same class
// object.
TEST_F(ReportEngine, ClassObjectsOptionObjectsAndDestroyFR) {
  for (const char* cls : {"frReportManager", "frEngineOptions", "frPrintOptions",
                          "frPreviewOptions", "frReportOptions"})
    EXPECT_EQ(byname::functions().call(cls), byname::functions().call(QString(cls).toLower()))
        << cls;

  const ObjectRef m = newManager();
  // New calls the library's InitSyst once, and nothing else.
  EXPECT_EQ(log(), "InitSyst()\n");
  // The handle is a number, and bSaveError stays NIL until a guarded call saves a handler in it.
  EXPECT_EQ(m->get("frSystHandle").isNumber(), true);
  EXPECT_EQ(m->get("bSaveError"), Value());
  const std::pair<const char*, const char*> options[] = {{"PrintOptions", "frPrintOptions"},
                                                         {"PreviewOptions", "frPreviewOptions"},
                                                         {"EngineOptions", "frEngineOptions"},
                                                         {"ReportOptions", "frReportOptions"}};
  // Each option object belongs to its own class and points back to the manager through frManager.
  for (const auto& [var, cls] : options) {
    const ObjectRef option = m->get(var).object();
    EXPECT_EQ(option->classDef().name, cls);
    EXPECT_EQ(option->get("frManager"), Value(m));
  }

  const ObjectRef printOptions = m->get("PrintOptions").object();
  const ObjectRef reportOptions = m->get("ReportOptions").object();
  reset();
  // The second DestroyFR calls nothing, so the log shows a single CloseSyst. Both calls return the
  // manager.
  EXPECT_EQ(m->send("DestroyFR"), Value(m));
  EXPECT_EQ(m->send("DestroyFR"), Value(m));
  EXPECT_EQ(log(), "CloseSyst()\n");
  // The option variables become NIL and the handle becomes 0; that zero handle is what stops later
  // calls.
  for (const auto& [var, cls] : options) EXPECT_EQ(m->get(var), Value()) << var;
  EXPECT_EQ(m->get("frSystHandle"), Value(0));

  // Nothing is called any more: each method answers as for an engine that stored nothing.
  reset();
  // With the answer set to 1, any entry still reached would return 1. The results below are
  // instead the defaults of an engine that returned nothing: .F., 0, empty text, NIL, or the
  // receiver.
  answer(1);
  // The old option objects still reach the manager, because m keeps it alive.
  EXPECT_EQ(printOptions->get("frManager"), Value(m));
  EXPECT_EQ(printOptions->send("SetCollate", {true}), Value(false));
  EXPECT_EQ(printOptions->send("SetCopies"), Value(0));
  EXPECT_EQ(printOptions->send("SetPrinter"), Value(QString()));
  EXPECT_EQ(printOptions->send("ClearOptions"), Value(printOptions));
  EXPECT_EQ(reportOptions->send("SetAuthor", {"x"}), Value());
  EXPECT_EQ(byname::describe(reportOptions->send("SetVersion")), "{NIL,NIL,NIL,NIL}");
  EXPECT_EQ(m->send("ShowReport"), Value(m));
  EXPECT_EQ(m->send("PrepareReport"), Value(false));
  EXPECT_EQ(m->send("GetErrors"), Value());
  // An empty log proves that none of the calls above reached the library.
  EXPECT_EQ(log(), "");
}

// The binding calls the library only with the handle InitSyst gave it, only while the option
// object's manager still exists, and only for entry points the library really exports.
TEST_F(ReportEngine, NoCallWithAnUnknownHandleAGoneManagerOrAMissingEntryPoint) {
  ObjectRef m = newManager();
  const ObjectRef engine = m->get("EngineOptions").object();
  reset();
  answer(1);
  m->set("frSystHandle", 4711);  // a number written from outside
  // The changed handle is refused: SetIcon answers .F. and SetNewSilentMode answers NIL without a
  // call.
  EXPECT_EQ(m->send("SetIcon", {"a"}), Value(false));
  EXPECT_EQ(engine->send("SetNewSilentMode", {true}), Value());
  // A text handle is refused in the same way.
  m->set("frSystHandle", "1");
  EXPECT_EQ(m->send("LoadFromFile", {"a"}), Value(false));
  m.reset();  // the option object does not keep its manager
  // Once the last reference is gone, frManager reads NIL.
  EXPECT_EQ(engine->get("frManager"), Value());
  // With no manager, SetTempDir answers NIL without a call.
  EXPECT_EQ(engine->send("SetTempDir", {"/tmp"}), Value());
  EXPECT_EQ(log(), "");

  // A library without the entry points: loaded, but nothing is called.
  Dl_info where{};
  // dladdr on a Qt function yields the path of the Qt library file: a real shared library that
  // lacks the engine's entry points.
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&qVersion), &where), 0);
  const ObjectRef other = newManager({QString::fromUtf8(where.dli_fname)});
  ASSERT_TRUE(other);
  // A non-zero handle shows that the library was loaded even though its entry points are absent.
  EXPECT_NE(other->get("frSystHandle"), Value(0));
  EXPECT_EQ(other->send("PrepareReport"), Value(false));
  EXPECT_EQ(other->get("PrintOptions").object()->send("SetCopies"), Value(0));
  // Missing entry points show no box and do not end the program; only a failed load does.
  EXPECT_TRUE(ends.empty());
}

// A name is taken relative to the program folder, and a full path is used as it stands. Every
// failed load shows one stop box and ends the program with code 0.
TEST_F(ReportEngine, LoadingByNameByPathAndTheBoxOfAFailedLoad) {
  fs::create_directory(home.file("lib"));
  fs::copy_file(kFake, home.file("lib/Engine.so"));
  // Text that is not a library fails to load with error number 0 in the box.
  test::writeBytes(home.file("junk.dll"), "not a library");
  ASSERT_TRUE(newManager({"lib/Engine.so"}));  // relative: from the program folder
  ASSERT_TRUE(newManager({QString::fromStdString(home.file("lib/Engine.so"))}));
  EXPECT_TRUE(screen.calls().empty());

  // Injects a failure with EACCES (13 on Linux) when locked.dll is opened, although the file
  // exists.
  faults::failOn(faults::Op::Open, "locked.dll", EACCES);
  test::writeBytes(home.file("locked.dll"), "");
  // The number after each name is the one expected in the box's "Broj:" line. Missing files, empty
  // or blank names and the ../ path give 2.
  const std::pair<const char*, int> failures[] = {
      {"NEMA.DLL", 2}, {"", 2}, {"   ", 2}, {"junk.dll", 0}, {"locked.dll", 13},
      {"../FRsyst.DLL", 2},
  };
  for (const auto& [name, error] : failures) {
    SCOPED_TRACE(name);
    // Boxes and exit codes are cleared per name, so that exactly one of each is expected every
    // time.
    screen.clearCalls();
    ends.clear();
    EXPECT_FALSE(newManager({name}));
    ASSERT_EQ(screen.calls().size(), 1u);
    const test::ScreenCall& box = screen.calls()[0];
    EXPECT_EQ(box.kind, "plain-stop");  // ends the program: an error
    EXPECT_EQ(box.title, "GREŠKA u Report Manageru");
    // The box text separates its lines with carriage returns only, as the check for no line feed
    // below confirms.
    const QStringList lines = box.text.split(u'\r');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Nema report fajla: ") + name);
    EXPECT_EQ(lines[1], QString(42, u'-'));
    EXPECT_EQ(lines[2], QStringLiteral("Broj: %1").arg(error));
    EXPECT_EQ(lines[3], "Proc: frReportManager:Init");
    EXPECT_TRUE(QRegularExpression("^Line: [1-9][0-9]*$").match(lines[4]).hasMatch())
        << lines[4].toStdString();
    EXPECT_EQ(lines[5], "  ");
    EXPECT_FALSE(box.text.contains(u'\n'));
    EXPECT_EQ(ends, std::vector<int>{0});
  }
}

// When the load fails, the server session is disconnected before the program ends. It is
// disconnected only if one is open, and only once.
TEST_F(ReportEngine, AFailedLoadDisconnectsTheServerOnceBeforeTheEnd) {
  struct FakeSession : ServerSession {
    std::vector<std::string>* events;
    // Records the disconnect in the same list as the end, so that their order can be checked.
    void disconnect() override { events->push_back("disconnect"); }
  };
  std::vector<std::string> events;
  FakeSession session;
  session.events = &events;
  // Makes the failed load find an open server connection.
  programValues().oSession = &session;
  setProgramEnd([&](int) { events.push_back("end"); });
  EXPECT_FALSE(newManager({"NEMA.DLL"}));
  // Disconnect comes first, then end; a single end means the program-end hook ran once.
  EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "end"}));
  EXPECT_EQ(programValues().oSession, nullptr);  // the exit hook finds nothing left to close

  events.clear();
  EXPECT_FALSE(newManager({"NEMA.DLL"}));  // local mode: no connection to close
  // With oSession cleared, the second failure only ends the program.
  EXPECT_EQ(events, std::vector<std::string>{"end"});
}

// The previous handler of the error tests: records the errors' texts and answers NIL.
struct Recorder {
  std::vector<QString> errors;
  // Optional code run inside the handler, which lets a test start a nested call from within error
  // handling.
  std::function<void()> onError;
  ObjectRef handler = byname::makeHandler([this](const Value& e) {
    errors.push_back(e.object()->get("description").text());
    if (onError) onError();
    // Answering NIL lets the failed call-back return a failure status to the engine instead of
    // unwinding.
    return Value();
  });
};

// A scripted call-back that passes a number where CHECKDBELOADED requires text, so it always
// raises an error with kWrongText and fails with status 2.
const char* kWrongCall = "call CHECKDBELOADED n:1";
// The error description as the handler receives it: a heading and the message, joined by a
// semicolon.
const QString kWrongText = "GREŠKA U RADU PROGRAMA;CHECKDBELOADED: argument 1 mora biti tekst";

// During a guarded call, a call-back error is first reported to the engine through its
// FrNotifyError entry and then passed to the handler that was in force before. Afterwards, that
// handler is back in force and is also kept in bSaveError.
TEST_F(ReportEngine, ACallBackErrorReachesTheEngineThenThePreviousHandler) {
  const ObjectRef m = newManager();
  Recorder previous;
  const byname::HandlerScope scope(previous.handler);
  reset();
  script("ShowReport", (std::string(kWrongCall) + " | call DONOTHING").c_str());
  EXPECT_EQ(m->send("ShowReport"), Value(m));
  // FrNotifyError is reached while the failing call-back is still running, so its line precedes
  // that call-back's own line. DONOTHING still runs with status 0 after the error.
  EXPECT_EQ(log(), "ShowReport(0)\nFrNotifyError()\n> call CHECKDBELOADED n:1 = 2\n"
                   "> call DONOTHING = 0 NIL\n");
  EXPECT_EQ(previous.errors, std::vector<QString>{kWrongText});
  EXPECT_EQ(byname::errorHandler(), previous.handler);
  EXPECT_EQ(m->get("bSaveError"), Value(previous.handler));

  // Outside a guarded call the error goes to the handler in force only.
  reset();
  // SetTitle is not guarded: the error skips FrNotifyError and reaches only the handler in force.
  script("SetTitle", kWrongCall);
  EXPECT_EQ(m->send("SetTitle", {"t"}), Value(false));
  EXPECT_EQ(log(), "SetTitle(\"t\")\n> call CHECKDBELOADED n:1 = 2\n");
  EXPECT_EQ(previous.errors.size(), 2u);
}

// The argument is converted under the guard: a wrong one reaches the engine through
// FrNotifyError and then the previous handler, saved in bSaveError; the entry is not called.
TEST_F(ReportEngine, AGuardedCallConvertsItsArgumentUnderItsHandler) {
  const ObjectRef m = newManager();
  Recorder previous;
  const byname::HandlerScope scope(previous.handler);
  // bSaveError is NIL until the first guarded call runs.
  ASSERT_EQ(m->get("bSaveError"), Value());
  reset();
  // "x" is not a logical value. The conversion fails under the guard, so only FrNotifyError is
  // logged and the Print entry is never called.
  EXPECT_EQ(m->send("Print", {"x"}), Value(false));
  EXPECT_EQ(log(), "FrNotifyError()\n");
  EXPECT_EQ(previous.errors,
            std::vector<QString>{"GREŠKA U RADU PROGRAMA;Print: argument 1 mora biti logička vrednost"});
  EXPECT_EQ(byname::errorHandler(), previous.handler);
  EXPECT_EQ(m->get("bSaveError"), Value(previous.handler));
}

// The handler starts a second guarded call while the first one is still handling its error. Each
// guard keeps its own predecessor, so both errors reach the recorder. Afterwards, the recorder,
// not the outer guard's handler, is in force and saved.
TEST_F(ReportEngine, AGuardedCallNestedInACallBackKeepsItsOwnPredecessor) {
  const ObjectRef m = newManager();
  Recorder previous;
  previous.onError = [&] {
    // Only the first error starts the nested call; the nested call's own error would otherwise
    // nest again without end.
    if (previous.errors.size() == 1) {
      EXPECT_EQ(m->send("PrepareReport", {1}), Value(false));
    }
  };
  const byname::HandlerScope scope(previous.handler);
  reset();
  script("ShowReport", kWrongCall);
  script("PrepareReport", kWrongCall);
  m->send("ShowReport");
  // Both FrNotifyError lines come before both call-back lines, because the nested call runs inside
  // the first error's handling.
  EXPECT_EQ(log(),
            "ShowReport(0)\nFrNotifyError()\nPrepareReport(1)\nFrNotifyError()\n"
            "> call CHECKDBELOADED n:1 = 2\n> call CHECKDBELOADED n:1 = 2\n");
  EXPECT_EQ(previous.errors, (std::vector<QString>{kWrongText, kWrongText}));
  EXPECT_EQ(byname::errorHandler(), previous.handler);
  EXPECT_EQ(m->get("bSaveError"), Value(previous.handler));
}

// A handler that throws is allowed to unwind only after the engine's entry has returned. Until
// then, every further call-back fails with status 2.
TEST_F(ReportEngine, AnUnwindingHandlerGoesOnOnlyAfterTheEngineReturned) {
  const ObjectRef m = newManager();
  const ObjectRef unwinding = byname::makeHandler(
      [](const Value&) -> Value { throw std::runtime_error("stop"); });
  const byname::HandlerScope scope(unwinding);
  reset();
  script("Print", (std::string(kWrongCall) + " | call DONOTHING | get tmp_Param").c_str());
  // The exception reaches the caller from send once Print has returned.
  EXPECT_THROW(m->send("Print", {true}), std::runtime_error);
  // The engine finished its call: every later call-back was refused as failed.
  EXPECT_EQ(log(), "Print(1)\nFrNotifyError()\n> call CHECKDBELOADED n:1 = 2\n"
                   "> call DONOTHING = 2\n> get tmp_Param = 2\n");
  // The guard restores the handler that was in force even though the call ended by an exception.
  EXPECT_EQ(byname::errorHandler(), unwinding);
}

// Sent directly, with bSaveError still NIL, FrNotifyError reports to the engine and then to the
// default handler, which shows a single error box.
TEST_F(ReportEngine, FrNotifyErrorWithNoSavedHandlerUsesTheDefaultOne) {
  const ObjectRef m = newManager();
  reset();
  m->send("FrNotifyError",
          {byname::errorValue(std::make_exception_ptr(std::runtime_error("pukao")))});
  EXPECT_EQ(log(), "FrNotifyError()\n");
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  EXPECT_EQ(screen.callsOf("error")[0].text, "GREŠKA U RADU PROGRAMA;pukao");

  // During a guarded call with the default handler in force the error box is shown once.
  reset();
  script("DesignReport", kWrongCall);
  m->send("DesignReport");
  // One more box, not two: the guard passes the error to the default handler only once.
  EXPECT_EQ(screen.callsOf("error").size(), 2u);
  EXPECT_EQ(byname::errorHandler(), byname::defaultHandler());
}

// Call-backs may read and write only the tmp_ named values and call only DONOTHING, CHECKDBELOADED
// and FNDBSTRUCT. Any other name fails with status 1, even one that is registered, such as INDEKSI
// or frReportManager.
TEST_F(ReportEngine, TheEngineReachesOnlyThePublishedFunctionsAndItsNamedValues) {
  // Registered so that any call reaching it would fail the test.
  byname::functions().add("INDEKSI", [] { ADD_FAILURE() << "reached"; });
  const byname::NamedValue other("oSession", 5);
  const ObjectRef m = newManager();
  reset();
  script("SetTitle",
         "get oSession | set oSession n:1 | item oSession 1 n:1 | call INDEKSI | "
         "call frReportManager | call DONOTHING | call CHECKDBELOADED t:DBFNTX | "
         "call fndbstruct | set tmp_RetVal n:1");
  m->send("SetTitle", {"t"});
  // fndbstruct in lower case succeeds, so published names are matched regardless of case. With no
  // work area open it answers empty text.
  EXPECT_EQ(log(), "SetTitle(\"t\")\n> get oSession = 1\n> set oSession n:1 = 1\n"
                   "> item oSession 1 n:1 = 1\n> call INDEKSI = 1\n> call frReportManager = 1\n"
                   "> call DONOTHING = 0 NIL\n> call CHECKDBELOADED t:DBFNTX = 0 .F.\n"
                   "> call fndbstruct = 0 \"\"\n> set tmp_RetVal n:1 = 1\n");
  // The refused set and item calls left oSession unchanged.
  EXPECT_EQ(*byname::namedValue("oSession"), Value(5));
}

}  // namespace
}  // namespace kirav::documents
