#pragma once
// The screen side that the charge run and its withdrawal share once the password check has
// allowed them.
#include <QString>
#include <functional>
#include <optional>

#include "charges/charge_areas.h"
#include "common/report_file.h"
#include "platform/maker/boxes.h"

namespace kirav::charges {

// The busy indicator of the work; the work may take it down or show another one in its place.
using WorkIndicator = std::optional<BusyIndicator>;

// INDEKSI under its busy indicator; then work() under "OPERACIJA U TOKU", writing into a fresh
// report file. A busy table: its notice (busyText) and false. A failed write: the error box
// naming the file and false; the second INDEKSI and the report are skipped. Otherwise INDEKSI
// again, the indicator down, finished(), the report offered under "IZVEŠTAJ" in the viewer 73
// characters wide, and true.
bool runChargeBatch(const QString& busyText,
                    const std::function<Outcome(common::ReportFile&, WorkIndicator&)>& work,
                    const std::function<void()>& finished = {});

}  // namespace kirav::charges
