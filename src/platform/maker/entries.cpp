/*
 * Each entry box is built from one or two EntryField descriptions and handed to the screen's entry
 * call, and the returned texts are turned back into values. An absent result means a cancel. Text
 * entries turn a cancel into an empty string, while number and date entries return their initial
 * values with lCancel set. Numbers travel as text formatted by their picture and are parsed back
 * with that picture's decimal count.
 */
#include "platform/maker/entries.h"

#include "platform/screen/entry.h"
#include "platform/screen/screen.h"

namespace kirav {
namespace {

using screen::EntryField;
using screen::FieldType;

EntryField textField(const QString& label, const QString& initial) {
  // The initial text's length goes in the fourth member, so an empty initial text puts 0 there.
  // The number and date fields always put 0 there.
  return {FieldType::Text, label, initial, int(initial.size()), {}};
}

EntryField numberField(const QString& label, int64_t value, const QString& picture) {
  return {FieldType::Number, label, screen::entryNumberText(value, picture), 0, picture};
}

// The decimal count comes from the picture, so kMoney values come back in cents. A text the parser
// still rejects yields 0 rather than an error.
int64_t numberOf(const QString& checked, const QString& picture) {
  // The entry has checked it against the picture already.
  return parseNumber(checked.toStdString(), screen::pictureDecimals(picture)).value_or(0);
}

const QString kMoney = QStringLiteral("999,999,999,999.99");

}  // namespace

QString ENTER_KEY(const QString& prompt, const QString& initial) {
  const auto values =
      screen::current().entry({QStringLiteral("TRAŽENJE"), prompt, {textField({}, initial)}});
  // value(0) is the text of the single field.
  return values ? values->value(0) : QString();
}

QString EUPIS0(const QString& initial, const QString& title, const QString& prompt) {
  const auto values = screen::current().entry({title, prompt, {textField({}, initial)}});
  return values ? values->value(0) : QString();
}

NumberEntry NUPIS0(int64_t initial, const QString& picture, const QString& title,
                   const QString& prompt) {
  const auto values =
      screen::current().entry({title, prompt, {numberField({}, initial, picture)}});
  if (!values) return {initial, true};
  return {numberOf(values->value(0), picture), false};
}

MonthAndFee EUPIS2(int64_t month, Cents fee, const QString& title, const QString& prompt) {
  const auto values = screen::current().entry(
      {title, prompt,
       {numberField(QStringLiteral("Mesec"), month, QStringLiteral("99")),
        numberField(QStringLiteral("Iznos"), fee, kMoney)}});
  if (!values) return {month, fee, true};
  // The fields are read in the order they were listed: month at index 0 with "99", amount at index
  // 1 with kMoney.
  return {numberOf(values->value(0), QStringLiteral("99")), numberOf(values->value(1), kMoney),
          false};
}

DateEntry EC_UPIS_DATUMA1(const Date& initial, const QString& title, const QString& prompt) {
  const auto values = screen::current().entry(
      {title, prompt,
       {EntryField{FieldType::Date, {}, QString::fromStdString(initial.toDisplay()), 0, {}}}});
  if (!values) return {initial, true};
  // A text that Date::parse rejects becomes a default Date, not the initial date.
  return {Date::parse(values->value(0).toStdString()).value_or(Date()), false};
}

}  // namespace kirav
