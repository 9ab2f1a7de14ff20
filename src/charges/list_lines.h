#pragma once
// Small pieces the summary lists share: their amount column ("9,999,999,999.99", 16
// characters), rule lines of dashes, columns padded or cut to their width, the institution's
// lines and the progress bar over the cards.
#include <QString>

#include "platform/maker/boxes.h"
#include "platform/xbase/number.h"

namespace kirav::charges {

inline QString listAmount(Cents c) { return QString::fromStdString(formatListAmount(c)); }
inline QString dashes(int n) { return QString(n, u'-'); }
// The text padded with blanks, or cut, to exactly `width` characters.
inline QString column(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

// The institution's lines as stored (FIRMA1, FIRMA2, MESTO of SISTEM's first record).
struct FirmLines {
  QString FIR_1, FIR_2, MES_1;
};
// Reads them through a shared open of SISTEM in an area of its own; false (nothing read) when
// SISTEM is busy. The current area is current again afterwards.
bool readFirmLines(FirmLines* firm);

// The progress bar for the guard's life; each step shows "<total>|<done>". Closed on every
// way out, a failure included.
class CardProgress {
 public:
  explicit CardProgress(long long total) : total_(QString::number(total)) { PROGRES1(total); }
  ~CardProgress() { PROGRES3(); }
  CardProgress(const CardProgress&) = delete;
  CardProgress& operator=(const CardProgress&) = delete;
  void step() { PROGRES2(total_ + u'|' + QString::number(++done_)); }

 private:
  QString total_;
  long long done_ = 0;
};

}  // namespace kirav::charges
