/*
 * Keeps typed text to what a field can hold. Each keystroke is normalised to NFC and tried with
 * parseEntry, and a refused keystroke records why in reason_. prepareLineEdit sets the length,
 * mask and alignment for each field kind and installs the validator, which the line edit owns
 * through its parent. focusLent tells a focus loss to a window activation or a popup apart from
 * really leaving the entry.
 */
#include "platform/toolkit/validator.h"

#include <QFocusEvent>
#include <QLineEdit>


namespace kirav::toolkit {

QValidator::State EntryValidator::validate(QString& input, int& pos) const {
  const QString nfc = input.normalized(QString::NormalizationForm_C);
  if (nfc != input) {
    // NFC joins accent marks into single characters, so the text can get shorter; the cursor moves
    // back by the number of characters lost.
    pos -= input.size() - nfc.size();
    input = nfc;
  }
  switch (type_.kind) {
    case FieldKind::Text: {
      Value v;
      if (parseEntry(type_, input, &v, &reason_)) return Acceptable;
      return Invalid;
    }
    case FieldKind::Number: {
      Value v;
      QString why;
      // A number that does not parse yet stays Intermediate, so partial input such as "-" can be
      // typed. Only a character outside digits and the separators, or too many digits, is Invalid;
      // with width 5, "123456" is refused.
      if (parseEntry(type_, input, &v, &why)) return Acceptable;
      int digits = 0;
      for (QChar ch : input) {
        if (!(ch.isDigit() || ch == '-' || ch == '.' || ch == ',' || ch == ' ')) {
          reason_ = "Upisuje se broj";
          return Invalid;
        }
        if (ch.isDigit()) ++digits;
      }
      if (digits > type_.width) {
        reason_ = QString("Broj ne staje u polje od %1 mesta").arg(type_.width);
        return Invalid;
      }
      reason_ = why;
      return Intermediate;
    }
    case FieldKind::Date: {
      Value v;
      QString why;
      // A date the mask has left partly blank is still being typed, so it is Intermediate rather
      // than refused.
      if (parseEntry(type_, input, &v, &why)) return Acceptable;
      reason_ = why;
      return Intermediate;
    }
    case FieldKind::Logical: {
      Value v;
      QString why;
      if (parseEntry(type_, input, &v, &why)) return Acceptable;
      reason_ = why;
      return Invalid;
    }
  }
  return Invalid;
}

bool focusLent(const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const auto reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void prepareLineEdit(QLineEdit* edit, const FieldType& type, const QString& picture) {
  switch (type.kind) {
    case FieldKind::Text:
      edit->setMaxLength(type.width);
      break;
    case FieldKind::Number:
      edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The picture's characters add to the allowed length; width 8 with a 7-character picture
      // allows 15 characters.
      edit->setMaxLength(type.width + (picture.isEmpty() ? 0 : picture.size()));
      break;
    case FieldKind::Date:
      // Blank is the mask's fill character, which matches the empty date's "  .  .    " display.
      edit->setInputMask("99.99.9999; ");
      break;
    case FieldKind::Logical:
      edit->setMaxLength(1);
      break;
  }
  edit->setValidator(new EntryValidator(type, edit));
}

}  // namespace kirav::toolkit
