#pragma once
// The charge-state report STANJE_ZADUZENJA_PO_VRSTA_MESEC: for each month 0 to 12 the charges
// and payments of every card's first row of that month, summed per service-type block (in
// K_GRUPA order), per month and over all months. It rebuilds K_GRUPA and changes nothing else.
//
// chargeState is the work itself over the workspace, without a screen: KARTON and FINANS held
// exclusively and each read once in record order (the cards' order taken from K_GRUPA), the
// report written from what was gathered. A card's row of a month is the first row of its code
// and month in the order VEZA+STRZERO(MESEC,2) (equal keys in record order), as a seek finds it.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "charges/charge_areas.h"
#include "common/report_file.h"

namespace kirav::charges {

struct ChargeStateCounts {
  int64_t rows = 0;      // brojac1: (card, month) pairs with a row
  CentTotal charge = 0;  // _totalZ
  CentTotal payment = 0; // _totalU
};

// A card without a row for the month: IME as stored.
using MissingMonth = std::function<void(const std::string& ime, int month)>;

// Writes the report's lines. KartonBusy: nothing changed; FinansBusy: K_GRUPA rebuilt only;
// nothing written into the report either way. The areas opened here are closed, the temporary
// index erased and the area that was current selected again on every path.
Outcome chargeState(xbase::Workspace& ws, common::ReportFile& report, const MissingMonth& missing,
                    ChargeStateCounts* counts = nullptr);

// The menu's report. False when a table was busy (the notice without a description shown).
bool STANJE_ZADUZENJA_PO_VRSTA_MESEC();

}  // namespace kirav::charges
