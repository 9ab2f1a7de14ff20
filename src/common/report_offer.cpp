/*
 * Offers the report while STAMPA_1 returns true. Each choice sends the file to the print preview
 * or to the report's screen viewer inside guarded, and then the dialog comes back.
 */
#include "common/report_offer.h"

#include "platform/print/preview.h"
#include "platform/print/print_choice.h"
#include "platform/print/viewer.h"
#include "platform/screen/guard.h"

namespace kirav::common {

// An empty choice does not start with "NE", so it goes to the printer.
bool choosesScreen(const QString& STAMPA) { return STAMPA.startsWith(QLatin1String("NE")); }

void offerReport(const std::string& file, const QString& title, const ReportViewer& viewer) {
  QString STAMPA;
  while (print::STAMPA_1(title, STAMPA)) {
    guarded([&] {
      if (!choosesScreen(STAMPA)) {
        print::ETXTFILE2FASTREPORT(file, QString(), 1, QStringLiteral("Consolas"), 9,
                                   QStringLiteral("P"));
      } else if (viewer.kind == ReportViewer::Kind::Notepad2) {
        print::NOTEPAD2(file, QStringLiteral("FULL"), viewer.width);
      } else {
        print::NO2(file, viewer.width);
      }
    });
  }
}

}  // namespace kirav::common
