/*
 * Wraps a charge batch for the screen: it rebuilds the indexes, runs the work into a fresh report,
 * and turns a busy outcome or a thrown kirav Error into its box. Only after a completed work does
 * it rebuild the indexes a second time and offer the report.
 */
#include "charges/charge_batch.h"

#include "common/report_offer.h"
#include "data/index_rebuild.h"
#include "platform/maker/names.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"

namespace kirav::charges {

bool runChargeBatch(const QString& busyText,
                    const std::function<Outcome(common::ReportFile&, WorkIndicator&)>& work,
                    const std::function<void()>& finished) {
  xbase::Workspace& ws = xbase::workspace();
  EC_P(QStringLiteral("INDEKSIRANJE"));
  data::INDEKSI(ws);  // a table held elsewhere is met again at the work's own open
  EC_K(QStringLiteral("GOTOVO"));

  WorkIndicator busy(std::in_place, QStringLiteral("OPERACIJA U TOKU"));
  common::ReportFile report(CTXT().toStdString(), 0);
  Outcome outcome;
  try {
    // Only kirav Error is caught here; any other exception passes on, and the indicator is then
    // taken down by its destructor.
    outcome = work(report, busy);
  } catch (const Error& e) {
    // The indicator comes down before the box so that it is not left showing over the error.
    busy.reset();
    C__GRESKA(errorText(e), QStringLiteral("STOP"));
    return false;
  }
  if (outcome != Outcome::Done) {
    busy.reset();
    S_NET(busyText);
    return false;
  }
  // This rebuild follows the work's writes and comes before the report is offered.
  data::INDEKSI(ws);
  busy.reset();
  if (finished) finished();
  // When end() returns false, no report is offered, yet the run still counts as a success.
  if (report.end())
    common::offerReport(report.path(), QStringLiteral("IZVEŠTAJ"), common::ReportViewer::no2(73));
  return true;
}

}  // namespace kirav::charges
