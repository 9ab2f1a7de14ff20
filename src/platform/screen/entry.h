#pragma once
// The rules an entry field applies to what was typed, shared by the Qt and the scripted screen
// so that tests meet the same refusals as the user.
#include <QString>
#include <cstdint>

#include "platform/screen/screen.h"

namespace kirav::screen {

struct FieldCheck {
  // The accepted value: text in NFC, a number trimmed with a decimal point and no grouping
  // commas ("1500.50" for "1,500.50" or "1500,50"), a date "dd.mm.yyyy".
  QString value;
  QString error;  // "" when accepted, else the message the entry shows
  bool ok() const { return error.isEmpty(); }
};

// Text: NFC, then every character must exist in CP1250 (no control characters) and the text
// must fit the width. Number: a number the picture can show, with at most its decimals; a
// comma groups thousands ("1,500.00") or is the decimal comma ("500,50"), any other comma is
// refused, and so is a lone comma before three digits ("1,125") in a field of three or more
// decimals, where it could be either. A field without decimals takes no comma.
// Date: "dd.mm.yyyy" of a real day, or the empty date ("  .  .    ").
FieldCheck checkEntryField(const EntryField& field, const QString& typed);

// The decimals a number picture carries ("999,999.99" -> 2, "99" -> 0).
int pictureDecimals(const QString& picture);

// The picture a number entry shows its value in for editing: without the grouping commas when
// the value has no decimals (a comma is refused there), so that the entry takes back what it
// shows.
QString entryPicture(const QString& picture, int decimals);

// The text a number entry starts with: the value in its entry picture, trimmed.
QString entryNumberText(int64_t value, const QString& picture);

}  // namespace kirav::screen
