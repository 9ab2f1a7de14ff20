#pragma once
// The register list: the children of the register exactly as its window shows them, in its
// order and under its filter, four lines each (three of data and a rule), then the number of
// children and how many of them are excluded (PROCENAT 0) or withdrawn (DAT_ISPIS set).
#include "charges/list_lines.h"
#include "common/report_file.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

struct RegisterCounts {
  long RB = 0;
  long ISKLJUCENI = 0;
  long ISPISANI = 0;
};

// The list's lines from `area` walked from its first record to its end under its order and
// filter; the area is left on its first record. "Štampano: " carries the platform clock's date.
RegisterCounts writeRegisterList(xbase::WorkArea& area, const FirmLines& firm,
                                 common::ReportFile& report);

// Prints the current work area (the register's KARTON) and offers the list. When SISTEM is
// busy: the busy notice "SISTEM" and no file. The current area is current again afterwards.
void LISTA_REGISTAR();

}  // namespace kirav::charges
