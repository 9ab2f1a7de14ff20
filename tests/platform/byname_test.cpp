// The by-name run time: values, named values with dynamic scope, the error handler slot, the
// function table with its argument forms, classes and objects.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/byname/error_handler.h"
#include "platform/byname/functions.h"
#include "platform/byname/named_values.h"
#include "platform/byname/value.h"
#include "platform/xbase/error.h"
#include "support/scripted_screen.h"

namespace kirav::byname {
namespace {

// A default Value is NIL and differs from empty text; copies of a list value share one list.
TEST(ByNameValues, NilIsNotTheEmptyTextAndListsAreSharedByReference) {
  EXPECT_FALSE(Value() == Value(QString()));
  EXPECT_TRUE(Value(QString()).isText());
  EXPECT_EQ(describe(Value::newList({1, "a", true, Value(), Date::fromDbf("20261231")})),
            "{1,\"a\",.T.,NIL,20261231}");

  const Value mine = Value::newList({1});
  // Even through a const copy the list can be changed, and the change shows in mine.
  const Value theirs = mine;  // the callee's copy of the value
  theirs.list()->push_back(2);
  EXPECT_EQ(describe(mine), "{1,2}");
  EXPECT_THROW((void)Value(1).text(), Error);  // a wrong type is a run-time error
}

// Constructing a NamedValue declares the name; its destructor brings back the earlier one, also
// when an exception passes.
TEST(ByNameNamedValues, ACallsValueHidesTheCallersAndGoesOnEveryWayOut) {
  EXPECT_FALSE(namedValue("tmp_RetVal"));
  NamedValue callers("tmp_RetVal", "caller");
  {
    NamedValue mine("TMP_RETVAL", Value());  // names compare without regard to case
    EXPECT_EQ(*namedValue("tmp_retval"), Value());
    // A write to a visible name succeeds and changes only the innermost value.
    EXPECT_TRUE(setNamedValue("tmp_RetVal", 5));
    EXPECT_EQ(*namedValue("tmp_RetVal"), Value(5));
  }
  EXPECT_EQ(*namedValue("tmp_RetVal"), Value("caller"));
  try {
    NamedValue mine("tmp_RetVal", 1);
    throw std::runtime_error("out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(*namedValue("tmp_RetVal"), Value("caller"));
  // A write to an undeclared name returns false and declares nothing.
  EXPECT_FALSE(setNamedValue("tmp_Param", 1));  // nothing is made by a write
  EXPECT_FALSE(namedValue("tmp_Param"));
}

TEST(ByNameErrorHandler, TheSlotIsReadAndReplacedAndTheDefaultShowsTheErrorBox) {
  test::ScriptedScreen screen;
  EXPECT_EQ(errorHandler(), defaultHandler());
  // The default handler shows one error box starting with its heading and the file's path.
  handleError(std::make_exception_ptr(Error("/data/KARTON.DBF", "read", 5, "")));
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  EXPECT_TRUE(
      screen.callsOf("error")[0].text.startsWith("GREŠKA U RADU SA FAJLOM;/data/KARTON.DBF"));

  std::vector<QString> seen;
  const ObjectRef mine = makeHandler([&](const Value& e) {
    seen.push_back(e.object()->get("description").text());
    return Value(7);
  });
  {
    // HandlerScope installs its handler and puts the previous one back when it ends.
    const HandlerScope scope(mine);
    EXPECT_EQ(scope.previous(), defaultHandler());
    EXPECT_EQ(errorHandler(), mine);
    // handleError returns what the handler returns; the handler sees the text "GREŠKA U RADU
    // PROGRAMA;boom".
    EXPECT_EQ(handleError(std::make_exception_ptr(std::runtime_error("boom"))), Value(7));
    const ObjectRef inner = makeHandler([](const Value&) -> Value { throw std::logic_error("x"); });
    // A throwing handler lets its exception out of handleError, and the inner scope still restores
    // mine while unwinding.
    EXPECT_THROW(
        {
          const HandlerScope unwinding(inner);
          handleError(std::make_exception_ptr(std::runtime_error("again")));
        },
        std::logic_error);
    EXPECT_EQ(errorHandler(), mine);  // back after the unwinding too
  }
  EXPECT_EQ(errorHandler(), defaultHandler());
  EXPECT_EQ(seen, std::vector<QString>{"GREŠKA U RADU PROGRAMA;boom"});
  // Still one box: handlers set through makeHandler show none.
  EXPECT_EQ(screen.callsOf("error").size(), 1u);
}

struct Carried {
  QString label;
};

TEST(ByNameFunctions, ArgumentFormsConvertAndWrongArgumentsAreRunTimeErrors) {
  Functions table;
  QStringList calls;
  // Function names are found without regard to case, and functions returning nothing yield NIL.
  table.add("NOARGS", [&] { calls << "noargs"; });
  table.add("WORD", [&](const QString& w) { calls << w; });
  table.add("MAYBE", [&](const std::optional<QString>& p) { calls << p.value_or("<none>"); });
  table.add("OBJ", [&](const Carried& c) { calls << c.label; });
  // The bool and int arguments are converted from Values, and the returned int comes back as a
  // Value.
  table.add("FLAGS", [](bool b, int n) { return b ? n * 2 : -1; });
  table.add("MAKE", [](const QString& s) {
    return nativeObject("CARRIED", std::make_unique<Carried>(Carried{s}));
  });

  EXPECT_EQ(table.call("noargs"), Value());
  EXPECT_EQ(table.call("Word", std::vector<Value>{"JASLICE"}), Value());
  table.call("MAYBE");
  table.call("MAYBE", std::vector<Value>{"/tmp/a.rtf"});
  const Value made = table.call("MAKE", std::vector<Value>{"browse"});
  EXPECT_EQ(made.object()->classDef().name, "CARRIED");
  table.call("OBJ", std::vector<Value>{made});
  EXPECT_EQ(table.call("FLAGS", std::vector<Value>{true, 21}), Value(42));
  EXPECT_EQ(calls, (QStringList{"noargs", "JASLICE", "<none>", "/tmp/a.rtf", "browse"}));

  // A call that succeeds is a test failure; otherwise the Error's message must match exactly.
  const auto fails = [&](const char* name, std::vector<Value> args, const char* message) {
    try {
      table.call(name, args);
      ADD_FAILURE() << name << " took its arguments";
    } catch (const Error& e) {
      EXPECT_EQ(QString::fromStdString(e.message()), QString::fromUtf8(message));
    }
  };
  fails("WORD", {}, "WORD: argument 1 mora biti tekst");
  fails("WORD", {5}, "WORD: argument 1 mora biti tekst");
  fails("MAYBE", {true}, "MAYBE: argument 1 mora biti tekst");
  fails("OBJ", {Value::newList()}, "OBJ: argument 1 mora biti objekat");
  // A handler object is not the CARRIED object OBJ needs, so it is refused like a list.
  fails("OBJ", {Value(makeHandler({}))}, "OBJ: argument 1 mora biti objekat");
  fails("FLAGS", {true}, "FLAGS: argument 2 mora biti broj");
  fails("NOSUCH", {}, "Nepoznata funkcija NOSUCH");
}

TEST(ByNameClasses, NewRunsInitAndObjectsAnswerByName) {
  auto def = std::make_shared<ClassDef>();
  def->name = "COUNTER";
  def->variables = {"count", "owner"};
  def->references = {"owner"};
  // New runs Init with its arguments; a missing first argument starts count at 0.
  def->methods.emplace_back("Init", [](Object& self, Args args) {
    self.set("count", arg(args, 0).isNil() ? Value(0) : arg(args, 0));
    self.set("owner", arg(args, 1));
    return Value(self.self());
  });
  def->methods.emplace_back("Add", [](Object& self, Args args) {
    // Variable names compare without regard to case, so COUNT reads count.
    self.set("count", self.get("COUNT").number() + arg(args, 0).number());
    return self.get("count");
  });
  const ObjectRef cls = classObject(def);

  // New(5) sets count to 5; Add(2) returns 7.
  const ObjectRef a = cls->send("New", {5}).object();
  EXPECT_EQ(a->send("add", {2}), Value(7));
  EXPECT_EQ(a->get("Count"), Value(7));
  EXPECT_THROW(a->get("missing"), Error);
  EXPECT_THROW(a->send("Missing"), Error);

  // A reference variable does not keep its object alive.
  ObjectRef owner = cls->send("New").object();
  const ObjectRef b = cls->send("New", {1, Value(owner)}).object();
  EXPECT_EQ(b->get("owner"), Value(owner));
  // Dropping the last ObjectRef ends the owner, and the reference variable then reads NIL.
  owner.reset();
  EXPECT_EQ(b->get("owner"), Value());
}

}  // namespace
}  // namespace kirav::byname
