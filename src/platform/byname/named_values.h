#pragma once
// Named values with dynamic scope: a value made for a call is visible by name to everything that
// runs until the call returns (a loaded library included, through the host call-backs). It hides
// a caller's value of the same name; it is removed on every way out of the call, and the
// caller's value is then visible again, unchanged. Names compare without regard to case.
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/byname/value.h"

namespace kirav::byname {

// Makes name visible with value for the object's life.
class NamedValue {
 public:
  NamedValue(QString name, Value value);
  ~NamedValue();
  NamedValue(const NamedValue&) = delete;
  NamedValue& operator=(const NamedValue&) = delete;

 private:
  uint64_t id_;
};

// The value visible under name (the newest made); nullopt when none is.
std::optional<Value> namedValue(const QString& name);
// Replaces the visible value of name; false (nothing made) when none is visible.
bool setNamedValue(const QString& name, Value value);

}  // namespace kirav::byname
