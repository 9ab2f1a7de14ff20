/*
 * Bindings tie an entry or cell to a program variable, held by reference, or to a pair of get/put
 * functions, and each reports the field's type. displayText, parseEntry and displayWidth convert
 * between a Value and the text an entry shows. parseEntry runs the typed text through
 * screen::checkEntryField, converts it back, and refuses anything the field cannot hold, giving a
 * reason for the user.
 */
#include "platform/toolkit/binding.h"

#include <algorithm>

#include "platform/screen/entry.h"
#include "platform/xbase/number.h"

namespace kirav::toolkit {
namespace {

template <typename T>
class VariableBinding : public Binding {
 public:
  VariableBinding(T& var, FieldType type) : var_(var), type_(type) {}
  FieldType type() const override { return type_; }
  Value get() const override { return var_; }
  // std::get throws std::bad_variant_access unless the value holds T, so callers must put the
  // alternative matching the bound type.
  void put(const Value& v) override { var_ = std::get<T>(v); }

 private:
  T& var_;
  FieldType type_;
};

class FunctionBinding : public Binding {
 public:
  FunctionBinding(FieldType type, std::function<Value()> get,
                  std::function<void(const Value&)> put)
      : type_(type), get_(std::move(get)), put_(std::move(put)) {}
  FieldType type() const override { return type_; }
  Value get() const override { return get_(); }
  void put(const Value& v) override { put_(v); }

 private:
  FieldType type_;
  std::function<Value()> get_;
  std::function<void(const Value&)> put_;
};

bool isScrollPicture(const QString& picture) { return picture.startsWith("@S"); }

// The widest number picture an N field of this width and decimals holds.
QString numberPicture(const FieldType& t) {
  // One extra character is reserved for the decimal point. Width 8 with 2 decimals gives whole 5
  // and "99999.99"; width 2 with 2 decimals would give -1, raised to 1, so "9.99".
  const int whole = std::max(1, t.width - (t.decimals > 0 ? t.decimals + 1 : 0));
  QString p(whole, '9');
  if (t.decimals > 0) p += '.' + QString(t.decimals, '9');
  return p;
}

// Only trailing spaces are cut, the padding of stored C text; other whitespace stays.
QString rtrimmed(const QString& s) {
  int n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.left(n);
}

}  // namespace

BindingPtr bindText(QString& value, int width) {
  return std::make_shared<VariableBinding<QString>>(value, FieldType{FieldKind::Text, width, 0});
}
BindingPtr bindNumber(int64_t& value, int width, int decimals) {
  return std::make_shared<VariableBinding<int64_t>>(value,
                                                    FieldType{FieldKind::Number, width, decimals});
}
BindingPtr bindDate(Date& value) {
  return std::make_shared<VariableBinding<Date>>(value, FieldType{FieldKind::Date, 8, 0});
}
BindingPtr bindLogical(bool& value) {
  return std::make_shared<VariableBinding<bool>>(value, FieldType{FieldKind::Logical, 1, 0});
}
BindingPtr bindFunctions(FieldType type, std::function<Value()> get,
                         std::function<void(const Value&)> put) {
  return std::make_shared<FunctionBinding>(type, std::move(get), std::move(put));
}

QString displayText(const FieldType& type, const Value& value, const QString& picture) {
  switch (type.kind) {
    case FieldKind::Text:
      // A value of another alternative shows as empty text rather than throwing.
      return rtrimmed(std::holds_alternative<QString>(value) ? std::get<QString>(value) : "");
    case FieldKind::Number: {
      const int64_t v = std::holds_alternative<int64_t>(value) ? std::get<int64_t>(value) : 0;
      // A number picture formats by that picture; with no picture or an "@S" one, the field's own
      // width and decimals are used.
      if (!picture.isEmpty() && !isScrollPicture(picture))
        return QString::fromStdString(formatPicture(v, type.decimals, picture.toStdString()))
            .trimmed();
      const auto f = formatField(v, type.width, type.decimals);
      // A value too wide for the field shows as width asterisks, e.g. "*****" for width 5.
      return f ? QString::fromStdString(*f).trimmed() : QString(type.width, '*');
    }
    case FieldKind::Date: {
      const Date d = std::holds_alternative<Date>(value) ? std::get<Date>(value) : Date();
      return QString::fromStdString(d.toDisplay());
    }
    case FieldKind::Logical:
      return std::holds_alternative<bool>(value) && std::get<bool>(value) ? "T" : "F";
  }
  return {};
}

bool parseEntry(const FieldType& type, const QString& typed, Value* out, QString* why) {
  screen::EntryField field;
  switch (type.kind) {
    case FieldKind::Text: {
      field.type = screen::FieldType::Text;
      field.width = type.width;
      const screen::FieldCheck c = screen::checkEntryField(field, rtrimmed(typed));
      if (!c.ok()) {
        *why = c.error;
        return false;
      }
      *out = c.value.leftJustified(type.width, ' ');
      return true;
    }
    case FieldKind::Number: {
      field.type = screen::FieldType::Number;
      field.picture = numberPicture(type);
      const screen::FieldCheck c = screen::checkEntryField(field, typed);
      // The value needs a passing check, a successful parse, and a fit in the field's width.
      // Otherwise it is refused as too large, or with the check's own error when the check failed.
      const auto v = c.ok() ? parseNumber(c.value.toStdString(), type.decimals) : std::nullopt;
      if (!v || !formatField(*v, type.width, type.decimals)) {
        *why = c.ok() ? QString("Broj je prevelik za polje %1").arg(field.picture) : c.error;
        return false;
      }
      *out = *v;
      return true;
    }
    case FieldKind::Date: {
      QString compact = typed;
      compact.remove(' ');
      // An entry holding only blanks and dots, e.g. "  .  .    " compacting to "..", stores the
      // empty date without going through the check.
      if (compact.isEmpty() || compact == "..") {
        *out = Date();
        return true;
      }
      field.type = screen::FieldType::Date;
      const screen::FieldCheck c = screen::checkEntryField(field, typed);
      if (!c.ok()) {
        *why = c.error;
        return false;
      }
      *out = Date::parse(c.value.toStdString()).value_or(Date());
      return true;
    }
    case FieldKind::Logical: {
      const QString t = typed.trimmed().toUpper();
      // Case and surrounding blanks are ignored; T, Y or D give true, while F, N or nothing give
      // false.
      if (t == "T" || t == "Y" || t == "D") *out = true;
      else if (t == "F" || t == "N" || t.isEmpty()) *out = false;
      else {
        *why = "Upisuje se T ili F";
        return false;
      }
      return true;
    }
  }
  return false;
}

int displayWidth(const FieldType& type, const QString& picture) {
  // "@S20" gives 20; a date shows 10 characters though stored in 8, and a number with a picture
  // takes the picture's length, e.g. 10 for "999,999.99".
  if (isScrollPicture(picture)) return picture.mid(2).toInt();
  if (type.kind == FieldKind::Date) return 10;
  if (type.kind == FieldKind::Number && !picture.isEmpty()) return picture.size();
  return type.width;
}

}  // namespace kirav::toolkit
