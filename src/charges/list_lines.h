#pragma once
// Small pieces the summary lists share: the report columns of common/report_columns.h, the
// institution's lines and the progress bar over the cards.
#include <QString>

#include "common/report_columns.h"
#include "platform/maker/boxes.h"

namespace kirav::charges {

using common::column;
using common::dashes;
using common::listAmount;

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
  explicit CardProgress(long long total) : bar_(total), total_(QString::number(total)) {}
  void step() { bar_.step(total_ + u'|' + QString::number(++done_)); }

 private:
  ProgressBar bar_;
  QString total_;
  long long done_ = 0;
};

}  // namespace kirav::charges
