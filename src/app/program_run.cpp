#include "app/program_run.h"

#include "app/main_window.h"
#include "common/program_values.h"
#include "data/store_check.h"
#include "data/store_tables.h"
#include "platform/maker/names.h"
#include "platform/maker/quit.h"
#include "platform/maker/version.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/dialog.h"
#include "platform/xbase/error.h"
#include "platform/years/business_year.h"

namespace kirav::app {
namespace {

// One run's steps up to the main window.
void prepareRun() {
  toolkit::DC_ICONDEFAULT(1);
  toolkit::DC_DOTHOTKEY(180);
  ProgramValues& v = programValues();
  v.SFO = GDE_EXE();
  v.ST_adresa = GDE_SAM();
  v.UserFajl = v.SFO + QStringLiteral("/USER.NRV");
  v.KORISNIK = 0;
  v.KORISNIKIME = QStringLiteral("*");
  v.KORISNIKSTATUS = QStringLiteral("+");
  v.EXEnaziv = QStringLiteral("KIRAV");
  v.WINnaziv = QStringLiteral("KIRAV");
  v.xcx = 0;
  v.VER = GDE_VER();
  years::__BAZA();
  years::__DB_PUT();
  v.GODINA_RADA = years::GODINA_RADA();
  v.DB_adresa = years::DB_adresa();
  data::SISTEM();
  readInstitutionLines();
}

}  // namespace

void readInstitutionLines() {
  ProgramValues& v = programValues();
  v.P_NAZIV.clear();
  v.P_LICE.clear();
  v.P_MESTO.clear();
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard keep(ws);
  xbase::WorkArea* area = nullptr;
  try {
    area = data::openStoreTable(data::StoreTable::SISTEM, xbase::OpenMode::Shared, "SISTEM", ws);
  } catch (const Error&) {
    return;  // what keeps the table from being read, the data check has just reported
  }
  if (!area) return;  // held exclusively elsewhere: empty lines, no message
  xbase::OpenedArea own(area, ws);
  area->goTop();
  v.P_NAZIV = trimmedText(*area, "FIRMA1");
  v.P_LICE = trimmedText(*area, "FIRMA2");
  v.P_MESTO = trimmedText(*area, "MESTO");
}

void GLAVNI_MENI(const QStringList&) {
  // A change of business year closes the main window and runs every step again.
  do {
    prepareRun();
    MAIN_WINDOW_MENU();
  } while (programValues().XPRESTART);
  TMP_ISPRAZNI();
  endOfProgram();
}

}  // namespace kirav::app
