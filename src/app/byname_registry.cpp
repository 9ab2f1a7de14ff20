#include "app/byname_registry.h"

#include "admin/archiving.h"
#include "admin/carried_removal.h"
#include "admin/institution_form.h"
#include "admin/purge_withdrawn.h"
#include "admin/integrity_check.h"
#include "admin/register_wipe.h"
#include "admin/test_data.h"
#include "admin/year_transfer.h"
#include "charges/charge_run.h"
#include "charges/charge_state.h"
#include "charges/charge_withdraw.h"
#include "charges/charges_help.h"
#include "charges/debtor_list.h"
#include "charges/group_summary.h"
#include "charges/month_summary.h"
#include "charges/register_list.h"
#include "charges/types_groups_list.h"
#include "documents/contract.h"
#include "documents/manual.h"
#include "documents/report_manager.h"
#include "documents/report_options.h"
#include "documents/workarea_functions.h"
#include "platform/byname/functions.h"

namespace kirav::app {

// One line per published operation with its argument form: no arguments, a text
// (QString / std::optional<QString> for an optional one), an object carrying a program value
// (const registar::RegisterView& for the register's browse); an operation that gives a program
// object wraps it with byname::nativeObject.
void registerByNameFunctions() {
  byname::Functions& f = byname::functions();
  // Charges and lists.
  f.add("UPUTSTVO1", &charges::UPUTSTVO1);
  f.add("UPUTSTVO2", &charges::UPUTSTVO2);
  f.add("ZADUZENJE_UPISI", &charges::ZADUZENJE_UPISI);
  f.add("ZADUZENJE_BRISI", &charges::ZADUZENJE_BRISI);
  f.add("STANJE_ZADUZENJA_PO_VRSTA_MESEC", &charges::STANJE_ZADUZENJA_PO_VRSTA_MESEC);
  f.add("LISTA_DUZNIKA", &charges::LISTA_DUZNIKA);
  f.add("LISTA_ZADUZENJE_UPLATA_PO_MESECIMA", &charges::LISTA_ZADUZENJE_UPLATA_PO_MESECIMA);
  f.add("LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA", &charges::LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA);
  f.add("LISTA_REGISTAR", &charges::LISTA_REGISTAR);
  f.add("VRSTE_I_GRUPE", &charges::VRSTE_I_GRUPE);
  // Administration.
  f.add("FIRMA", &admin::FIRMA);
  f.add("KONTROLA", [] { return admin::KONTROLA(); });
  f.add("BRISANJE_REGISTRA", [] { return admin::BRISANJE_REGISTRA(); });
  f.add("ARHIVIRANJE_DATABASE", &admin::ARHIVIRANJE_DATABASE);
  f.add("PRENOS_STANJA", [] { admin::PRENOS_STANJA(); });
  f.add("PRENOS_STANJA_OBRISI", [] { admin::PRENOS_STANJA_OBRISI(); });
  f.add("SPISAK_ISPISANIH", [] { admin::SPISAK_ISPISANIH(); });
  f.add("CUUID_MAKE", [] { admin::CUUID_MAKE(); });
  // Documents.
  f.add("RTF___START",
        [](const std::optional<QString>& path) { documents::RTF___START(path.value_or(QString())); });
  f.add("MAKE_RTF", [](const QString& path) { return documents::MAKE_RTF(path); });
  f.add("SETUP_RTF", [](const QString& path) {
    return byname::nativeObject(QStringLiteral("RICHTEXT"), documents::SETUP_RTF(path));
  });
  f.add("TEKST1", &documents::TEKST1);
  // The report-engine binding and the work-area functions beside it.
  f.add("frReportManager", &documents::frReportManager);
  f.add("frEngineOptions", &documents::frEngineOptions);
  f.add("frPrintOptions", &documents::frPrintOptions);
  f.add("frPreviewOptions", &documents::frPreviewOptions);
  f.add("frReportOptions", &documents::frReportOptions);
  f.add("FNDBSTRUCT", &documents::FNDBSTRUCT);
  f.add("CHECKDBELOADED", &documents::CHECKDBELOADED);
  f.add("DONOTHING", &documents::DONOTHING);
}

}  // namespace kirav::app
