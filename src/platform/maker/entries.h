#pragma once
// The maker's entry boxes by their names. Each entry takes only what its field can hold (text
// in CP1250 after NFC, numbers the picture can show, real dates) and refuses anything else at
// the entry with a message, before the caller sees it. The number and date entries report a
// cancel in lCancel, so a caller can end on it.
#include <QString>
#include <cstdint>

#include "platform/xbase/date.h"
#include "platform/xbase/number.h"

namespace kirav {

// One-line text entry with a prompt and an initial text, whose length is the most the entry
// takes. Returns the text entered; "" when cancelled.
QString ENTER_KEY(const QString& prompt, const QString& initial);

// One-line text entry with a pre-filled text (its length the most the entry takes when it is
// not empty), a title and a prompt. Returns the text entered; "" when cancelled.
QString EUPIS0(const QString& initial, const QString& title, const QString& prompt);

struct NumberEntry {
  int64_t value = 0;  // in units of the picture's decimals (cents for ".99")
  bool lCancel = false;
};
// Number entry with an initial value, a picture ("99", "999,999,999,999.99"), a title and a
// prompt. A cancel gives back the initial value with lCancel set.
NumberEntry NUPIS0(int64_t initial, const QString& picture, const QString& title,
                   const QString& prompt);

struct MonthAndFee {
  int64_t month = 0;
  Cents fee = 0;
  bool lCancel = false;
};
// Month ("99") and amount ("999,999,999,999.99") in one box. A cancel gives back the initial
// values with lCancel set.
MonthAndFee EUPIS2(int64_t month, Cents fee, const QString& title, const QString& prompt);

struct DateEntry {
  Date date;
  bool lCancel = false;
};
// Date entry "dd.mm.yyyy" with an initial date, a title and a prompt. A cancel gives back the
// initial date with lCancel set.
DateEntry EC_UPIS_DATUMA1(const Date& initial, const QString& title, const QString& prompt);

}  // namespace kirav
