#pragma once
// The percentage correction and the charge recalculation of the row form. The correction
// changes the child's fee percentage at once in the card (under the card's record lock), in
// the current work row and in the form, and appends a dated line to the child's notes; the
// recalculation rescales the current work row's charge to the card's percentage, in exact
// cents rounded half away from zero. Each time it rescales the charge the row holds now.
// Both leave the current work area as they found it.
#include <QString>
#include <cstdint>
#include <functional>

namespace kirav::accounts {

// What the two operations need of the row form: the percentage it shows and the redisplay of
// its elements (DC_GETREFRESH on its element list).
struct RowFormLink {
  int64_t* xprocenat = nullptr;
  std::function<void()> refresh;
};

// A percentage as the correction and the in-cell entry take it: a whole number 0 to 999.
bool isPercentage(const QString& text);

void PROCENAT(const RowFormLink& form);
void OBRACUN(const RowFormLink& form);

// An amount in a message: two decimals after a point, no thousands separator ("690.00").
QString amountText(int64_t cents);

}  // namespace kirav::accounts
