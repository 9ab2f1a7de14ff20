#pragma once
// Keystroke check of an entry: what the bound field cannot hold (a character outside code
// page 1250, more characters than the field has, a number that does not fit) is refused as
// it is typed, and the reason is kept for the message the entry shows. Also what of a focus
// change leaves an entry.
#include <QValidator>

class QLineEdit;

#include "platform/toolkit/binding.h"

namespace kirav::toolkit {

class EntryValidator : public QValidator {
 public:
  EntryValidator(FieldType type, QObject* parent) : QValidator(parent), type_(type) {}
  State validate(QString& input, int& pos) const override;
  // Why the last refused keystroke was refused.
  const QString& reason() const { return reason_; }

 private:
  FieldType type_;
  mutable QString reason_;
};

// Sets up a line edit for a field: length, input mask for dates, alignment, validator.
void prepareLineEdit(QLineEdit* edit, const FieldType& type, const QString& picture);

// A focus-out that only lends the focus (to a box, a menu or another window, which give it
// back): the entry being typed in is not left.
bool focusLent(const QEvent* event);

}  // namespace kirav::toolkit
