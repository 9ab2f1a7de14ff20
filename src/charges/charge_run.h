#pragma once
// The monthly charge run ZADUZENJE_UPISI: one month's fee written into the existing account row
// of that month of every child of one service type (fee x PROCENAT / 100 to the cent; 0 and no
// date for a withdrawn child), with its report. It never adds, deletes or recalls a row.
//
// chargeRun is the work itself over the workspace, without a screen: FINANS held exclusively
// and ordered by child and month, KARTON held shared only while the type's cards are copied,
// one seek per card. ZADUZENJE_UPISI asks, checks the password, rebuilds the indexes around the
// work and offers the report.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "charges/charge_areas.h"
#include "common/report_file.h"
#include "platform/xbase/date.h"
#include "platform/xbase/number.h"

namespace kirav::charges {

struct ChargeRunInput {
  QString word;        // "JASLICE", "OBDANISTE" or "ZABAVISTE", as the report shows it
  int64_t month = 0;   // 0 to 12
  Cents fee = 0;       // 0 to 99,999,999,999.99
  Date date;           // DAT_ZADUZE of the charged rows
};

struct ChargeRunCounts {
  int charged = 0;    // brojac: rows found and charged
  int withdrawn = 0;  // brojac1
  int excluded = 0;   // brojac2
  CentTotal total = 0;  // _ZZAD: the charges written
};

// A card whose row for the month is missing: IME and SIFRA as stored.
using MissingRow = std::function<void(const std::string& ime, const std::string& sifra)>;

// Writes the rows and the report's lines. Outcome FinansBusy / KartonBusy: nothing changed and
// nothing written into the report. A failing write throws kirav::Error: the rows written stay,
// the work areas opened here are closed and the temporary files erased. The area that was
// current is current again on every path.
Outcome chargeRun(xbase::Workspace& ws, const ChargeRunInput& in, common::ReportFile& report,
                  const MissingRow& missing, ChargeRunCounts* counts = nullptr);

// The menu's run for a service-type word. False when the password check refused or a table
// was busy (its notice shown), or a write failed (its error box shown); true otherwise.
bool ZADUZENJE_UPISI(const QString& word);

}  // namespace kirav::charges
