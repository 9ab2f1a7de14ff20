/*
 * Implements reading values by type, rendering them, raising run-time errors, and the object
 * model. An Object keeps one value slot and one weak slot per class variable. get and set go first
 * to an accessor of that name, then to the variable, where a reference variable holds its object
 * only in the weak slot. send finds a method by name in the class and calls it.
 */
#include "platform/byname/value.h"

#include <QStringList>

#include "platform/xbase/error.h"

namespace kirav::byname {
namespace {

const char* typeName(Value::Type t) {
  // Ordered like Value::Type, which follows the variant's alternatives, so v.index() cast to Type
  // indexes this array.
  static const char* names[] = {"NIL",   "broj", "tekst",  "logička vrednost",
                                "datum", "niz",  "objekat"};
  return names[static_cast<int>(t)];
}

template <class T>
const T& as(const std::variant<std::monostate, double, QString, bool, Date, ListRef, ObjectRef>& v,
            Value::Type want) {
  if (const T* p = std::get_if<T>(&v)) return *p;
  // runtimeError throws, so no path leaves this function without a reference.
  runtimeError(QStringLiteral("Pogrešan tip vrednosti: očekuje se %1, a data je %2")
                   .arg(QString::fromUtf8(typeName(want)),
                        QString::fromUtf8(typeName(static_cast<Value::Type>(v.index())))));
}

}  // namespace

Value Value::newList(List items) { return Value(std::make_shared<List>(std::move(items))); }

double Value::number() const { return as<double>(v_, Type::Number); }
const QString& Value::text() const { return as<QString>(v_, Type::Text); }
bool Value::logical() const { return as<bool>(v_, Type::Logical); }
Date Value::date() const { return as<Date>(v_, Type::Date); }
const ListRef& Value::list() const { return as<ListRef>(v_, Type::List); }
const ObjectRef& Value::object() const { return as<ObjectRef>(v_, Type::Object); }

bool Value::operator==(const Value& other) const {
  // Lists are equal when they are the same list or their items are equal pairwise by this
  // operator. Everything else compares the variants, so objects match only by pointer and a number
  // never equals a text.
  if (isList() && other.isList()) return list() == other.list() || *list() == *other.list();
  return v_ == other.v_;
}

QString describe(const Value& v) {
  switch (v.type()) {
    case Value::Type::Nil:
      return QStringLiteral("NIL");
    case Value::Type::Number:
      // Up to 15 significant digits: 12.5 gives "12.5", 1e20 gives "1e+20".
      return QString::number(v.number(), 'g', 15);
    case Value::Type::Text:
      return u'"' + v.text() + u'"';
    case Value::Type::Logical:
      return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Value::Type::Date:
      return v.date().empty() ? QStringLiteral("--") : QString::fromStdString(v.date().toDbf());
    case Value::Type::List: {
      QStringList items;
      for (const Value& item : *v.list()) items << describe(item);
      return u'{' + items.join(u',') + u'}';
    }
    case Value::Type::Object:
      return u'<' + v.object()->classDef().name + u'>';
  }
  return {};
}

const Value& arg(Args args, size_t i) {
  static const Value nil;
  // Static, so the returned reference outlives the call.
  return i < args.size() ? args[i] : nil;
}

void runtimeError(const QString& message) { throw Error("", "", 0, message.toStdString()); }

const Method* ClassDef::method(const QString& name) const {
  for (const auto& [n, m] : methods)
    if (sameName(n, name)) return &m;
  return nullptr;
}

int ClassDef::variable(const QString& name) const {
  for (size_t i = 0; i < variables.size(); ++i)
    if (sameName(variables[i], name)) return static_cast<int>(i);
  return -1;
}

const Accessor* ClassDef::accessor(const QString& name) const {
  for (const auto& [n, a] : accessors)
    if (sameName(n, name)) return &a;
  return nullptr;
}

Object::Object(std::shared_ptr<const ClassDef> cls)
    : cls_(std::move(cls)), vars_(cls_->variables.size()), refs_(cls_->variables.size()) {}

namespace {

size_t indexOf(const ClassDef& cls, const QString& name) {
  const int i = cls.variable(name);
  if (i < 0) runtimeError(QStringLiteral("Nepoznata promenljiva %1:%2").arg(cls.name, name));
  return static_cast<size_t>(i);
}

bool isReference(const ClassDef& cls, const QString& name) {
  for (const QString& r : cls.references)
    if (sameName(r, name)) return true;
  return false;
}

}  // namespace

Value Object::get(const QString& name) const {
  if (const Accessor* a = cls_->accessor(name)) return a->get(*this);
  const size_t i = indexOf(*cls_, name);
  // A NIL value slot means the weak slot answers: the stored object while it lives, NIL after it
  // is gone.
  if (isReference(*cls_, name) && vars_[i].isNil()) {
    if (ObjectRef o = refs_[i].lock()) return Value(o);
    return Value();
  }
  return vars_[i];
}

void Object::set(const QString& name, Value v) {
  if (const Accessor* a = cls_->accessor(name)) {
    if (!a->set)
      runtimeError(QStringLiteral("Promenljiva %1:%2 se samo čita").arg(cls_->name, name));
    a->set(*this, v);
    return;
  }
  const size_t i = indexOf(*cls_, name);
  // Every write clears the weak slot, so writing NIL or a plain value over a stored reference
  // forgets the object.
  refs_[i].reset();
  if (isReference(*cls_, name) && v.isObject()) {
    refs_[i] = v.object();
    v = Value();
  }
  vars_[i] = std::move(v);
}

Value Object::send(const QString& name, Args args) {
  const Method* m = cls_->method(name);
  if (!m) runtimeError(QStringLiteral("Nepoznata metoda %1:%2").arg(cls_->name, name));
  // The object stays alive for the call even when the method drops the last other reference.
  const ObjectRef keep = self();
  return (*m)(*this, args);
}

ObjectRef classObject(std::shared_ptr<const ClassDef> cls) {
  auto meta = std::make_shared<ClassDef>();
  meta->name = cls->name;
  meta->methods.emplace_back(QStringLiteral("New"), [cls](Object&, Args args) -> Value {
    auto obj = std::make_shared<Object>(cls);
    // Without Init, New ignores its arguments and gives the bare object; with Init, New gives
    // whatever Init gives.
    if (!cls->method(QStringLiteral("Init"))) return Value(obj);
    return obj->send(QStringLiteral("Init"), args);
  });
  return std::make_shared<Object>(std::move(meta));
}

}  // namespace kirav::byname
