#pragma once
// The by-name run time: the values that functions and objects called by name take and give.
// A value is NIL (not the empty text), a number, a text, a logical, a date, a list or an object.
// Lists and objects are shared by reference: a callee that grows or changes a caller's list
// changes the caller's own list. Objects answer their variables and methods by name; names
// compare without regard to case. One thread only, like the program.
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/xbase/date.h"

namespace kirav::byname {

class Value;
class Object;
using List = std::vector<Value>;
using ListRef = std::shared_ptr<List>;
using ObjectRef = std::shared_ptr<Object>;
// The arguments of a call; an argument past the end counts as NIL (see arg()).
using Args = std::span<const Value>;

class Value {
 public:
  enum class Type { Nil, Number, Text, Logical, Date, List, Object };

  Value() = default;
  Value(double n) : v_(n) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(bool b) : v_(b) {}
  Value(QString s) : v_(std::move(s)) {}
  Value(const char* s) : v_(QString::fromUtf8(s)) {}
  Value(Date d) : v_(d) {}
  Value(ListRef l) : v_(std::move(l)) {}
  Value(ObjectRef o) : v_(std::move(o)) {}
  // A new list holding items.
  static Value newList(List items = {});

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isLogical() const { return type() == Type::Logical; }
  bool isDate() const { return type() == Type::Date; }
  bool isList() const { return type() == Type::List; }
  bool isObject() const { return type() == Type::Object; }

  // Each reads its own type; asking the wrong type is a run-time error (kirav::Error).
  double number() const;
  const QString& text() const;
  bool logical() const;
  Date date() const;
  const ListRef& list() const;
  const ObjectRef& object() const;

  // Lists compare by their items, objects by identity.
  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, double, QString, bool, Date, ListRef, ObjectRef> v_;
};

// A short rendering for messages and tests: NIL, 12.5, "text", .T., 2026-12-31, {1,"a"}, <CLASS>.
QString describe(const Value& v);

// Names of functions, variables, methods and named values compare without regard to case.
inline bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The i-th argument (from 0), NIL when not given.
const Value& arg(Args args, size_t i);

// A run-time error of the by-name run time (a wrong argument, an unknown name): kirav::Error
// with the message, so that guards and handlers show it like every other error.
[[noreturn]] void runtimeError(const QString& message);

using Method = std::function<Value(Object& self, Args args)>;

// A variable that lives in the C++ value the object carries: reading and writing go to it.
// Without set the variable is read-only (writing it is a run-time error).
struct Accessor {
  std::function<Value(const Object& self)> get;
  std::function<void(Object& self, const Value& v)> set = {};
};

// A class: its name, its instance variables in order (all readable and writable from outside)
// and its methods. Made once and shared by its objects. A variable named in references holds
// an object without owning it: it reads NIL once that object is gone. The accessors are
// variables too, kept by the carried C++ value instead of the object.
struct ClassDef {
  QString name;
  std::vector<QString> variables;
  std::vector<std::pair<QString, Method>> methods;
  std::vector<QString> references{};
  std::vector<std::pair<QString, Accessor>> accessors{};

  const Method* method(const QString& name) const;
  int variable(const QString& name) const;  // -1 when none
  const Accessor* accessor(const QString& name) const;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  explicit Object(std::shared_ptr<const ClassDef> cls);

  const ClassDef& classDef() const { return *cls_; }
  ObjectRef self() { return shared_from_this(); }

  bool hasVariable(const QString& name) const {
    return cls_->variable(name) >= 0 || cls_->accessor(name);
  }
  // Unknown names are run-time errors.
  Value get(const QString& name) const;
  void set(const QString& name, Value v);
  Value send(const QString& method, Args args = {});
  Value send(const QString& method, std::initializer_list<Value> args) {
    return send(method, Args(args.begin(), args.size()));
  }

  // A C++ value the object carries for the program (the register's view, a writer, an error).
  template <class T>
  T* native() const {
    return nativeType_ == std::type_index(typeid(T)) ? static_cast<T*>(native_.get()) : nullptr;
  }
  template <class T>
  void setNative(std::shared_ptr<T> p) {
    native_ = std::move(p);
    nativeType_ = std::type_index(typeid(T));
  }

 private:
  std::shared_ptr<const ClassDef> cls_;
  std::vector<Value> vars_;
  std::vector<std::weak_ptr<Object>> refs_;  // per variable; used for the class's references
  std::shared_ptr<void> native_;
  std::type_index nativeType_ = std::type_index(typeid(void));
};

// The class object of cls: an object whose method New makes an object of cls, runs its Init
// with New's arguments and gives back what Init gives (every Init here gives the object).
ObjectRef classObject(std::shared_ptr<const ClassDef> cls);

// An object of cls that carries a C++ value, for operations that take or give program objects
// by name (the register's browse, the RTF writer); cls's methods and accessors reach the value
// through native<T>().
template <class T>
ObjectRef nativeObject(std::shared_ptr<const ClassDef> cls, std::shared_ptr<T> value) {
  auto obj = std::make_shared<Object>(std::move(cls));
  obj->setNative(std::move(value));
  return obj;
}
template <class T>
ObjectRef nativeObject(std::shared_ptr<const ClassDef> cls, std::unique_ptr<T> value) {
  return nativeObject(std::move(cls), std::shared_ptr<T>(std::move(value)));
}
// The same with a class of that name with no variables and no methods.
template <class T>
ObjectRef nativeObject(const QString& className, std::shared_ptr<T> value) {
  return nativeObject(std::make_shared<const ClassDef>(ClassDef{className, {}, {}}),
                      std::move(value));
}
template <class T>
ObjectRef nativeObject(const QString& className, std::unique_ptr<T> value) {
  return nativeObject(className, std::shared_ptr<T>(std::move(value)));
}

}  // namespace kirav::byname
