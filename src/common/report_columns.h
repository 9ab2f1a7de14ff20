#pragma once
// Columns that the reports and account windows share: amounts with the program's pictures,
// rule lines of dashes, text padded or cut to its width.
#include <QString>

#include "platform/xbase/number.h"

namespace kirav::common {

// The amount with the picture "999,999,999,999.99" (18 characters); asterisks when it does
// not fit.
inline QString amount18(Cents c) { return QString::fromStdString(formatAmount(c)); }
// The amount column of the summary lists, "9,999,999,999.99" (16 characters).
inline QString listAmount(Cents c) { return QString::fromStdString(formatListAmount(c)); }
inline QString dashes(int n) { return QString(n, u'-'); }
// The text padded with blanks, or cut, to exactly `width` characters.
inline QString column(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

}  // namespace kirav::common
