#pragma once
// What an entry or a browse cell edits: a field of a work area or a value of the program,
// seen through one small interface with the field's type, so the entry can show the value,
// refuse what the field cannot hold and write back only what fits.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "platform/xbase/date.h"

namespace kirav::toolkit {

enum class FieldKind { Text, Number, Date, Logical };

struct FieldType {
  FieldKind kind = FieldKind::Text;
  int width = 0;     // characters the field holds (C, N); 8 for D, 1 for L
  int decimals = 0;  // N only
};

// Text (C, padded to the width as stored), fixed-point number in units of 10^-decimals (N),
// date (D, may be empty) or logical (L).
using Value = std::variant<QString, int64_t, Date, bool>;

class Binding {
 public:
  virtual ~Binding() = default;
  virtual FieldType type() const = 0;
  virtual Value get() const = 0;
  virtual void put(const Value& value) = 0;
  // Why a value the field can hold is still refused ("" = taken); an entry that is refused
  // keeps the input and the window stays open, as for a value the field cannot hold.
  virtual QString refusal(const Value&) const { return {}; }
};

using BindingPtr = std::shared_ptr<Binding>;

// Values of the program. The variable must outlive every element bound to it.
BindingPtr bindText(QString& value, int width);
BindingPtr bindNumber(int64_t& value, int width, int decimals);
BindingPtr bindDate(Date& value);
BindingPtr bindLogical(bool& value);
// Anything else (a field of a work area): read and write through two functions.
BindingPtr bindFunctions(FieldType type, std::function<Value()> get,
                         std::function<void(const Value&)> put);

// The text an entry or cell shows for a value. `picture` may be "@S<n>" (scrolling text,
// no effect on the text) or a number picture such as "999" or "999,999,999,999.99".
QString displayText(const FieldType& type, const Value& value, const QString& picture = {});

// Reads what the user typed. False with a reason (Serbian, for the user) when the field
// cannot hold it: a character outside code page 1250, text or number too long, no such date.
bool parseEntry(const FieldType& type, const QString& text, Value* out, QString* why);

// Characters the entry shows: the picture's "@S" width, else the field's display width.
int displayWidth(const FieldType& type, const QString& picture);

}  // namespace kirav::toolkit
