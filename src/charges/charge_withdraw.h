#pragma once
// The charge withdrawal ZADUZENJE_BRISI: the charge and the charge date of one month cleared on
// the existing row of every child of one service type (payments and their dates stay), every
// deletion mark of FINANS recalled first, and a report of the charges cleared.
//
// chargeWithdraw is the work itself over the workspace, without a screen; ZADUZENJE_BRISI asks,
// checks the password, rebuilds the indexes around the work, confirms and offers the report.
#include <QString>
#include <cstdint>
#include <functional>

#include "charges/charge_areas.h"
#include "common/report_file.h"

namespace kirav::charges {

struct ChargeWithdrawCounts {
  int cards = 0;        // brojac: every card of the type
  CentTotal total = 0;  // _ZZAD: the charges cleared
};

// Recalls every mark, clears the rows and writes the report's lines. FinansBusy: nothing
// changed; KartonBusy: only the marks have been recalled; nothing written into the report
// either way. A failing write throws kirav::Error: the rows cleared stay, the work areas opened
// here are closed and the temporary files erased. walking() runs once the walk begins.
Outcome chargeWithdraw(xbase::Workspace& ws, const QString& word, int64_t month,
                       common::ReportFile& report, const std::function<void()>& walking = {},
                       ChargeWithdrawCounts* counts = nullptr);

// The menu's withdrawal for a service-type word. False when the password check refused or a
// table was busy (its notice shown), or a write failed (its error box shown); true otherwise.
bool ZADUZENJE_BRISI(const QString& word);

}  // namespace kirav::charges
