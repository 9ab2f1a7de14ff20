/*
 * Builds and runs the main window. buildMainMenu fills an element list with a menu bar of five
 * drop-downs and one bar entry, each item pairing a label with the operation it calls and an
 * element name; MAIN_WINDOW_MENU shows that list in a 640 by 480 dialog titled by mainWindowTitle.
 * The bar's Exit entry and the change of business year both send event 6 to the list, which ends
 * the window, and XPRESTART, cleared at each opening and set only by changeYear, tells the caller
 * which of the two it was.
 */
#include "app/main_window.h"

#include "app/program_run.h"

#include <QMenuBar>

#include "admin/archiving.h"
#include "admin/carried_removal.h"
#include "admin/institution_form.h"
#include "admin/integrity_check.h"
#include "admin/purge_withdrawn.h"
#include "admin/register_wipe.h"
#include "admin/year_transfer.h"
#include "charges/charge_run.h"
#include "charges/charge_state.h"
#include "charges/charge_withdraw.h"
#include "charges/charges_help.h"
#include "charges/debtor_list.h"
#include "charges/group_summary.h"
#include "charges/month_summary.h"
#include "common/program_values.h"
#include "data/index_rebuild.h"
#include "documents/manual.h"
#include "platform/maker/boxes.h"
#include "platform/maker/quit.h"
#include "platform/maker/version.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/elements.h"
#include "platform/years/business_year.h"
#include "register/register_window.h"

namespace kirav::app {
namespace {

using Action = std::function<void()>;

// Reads GODINA_RADA at each click, so the box shows the year held at that moment rather than when
// the menu was built.
void yearBox() {
  C__PORUKA(QStringLiteral("Godina rada: ") + QString::number(programValues().GODINA_RADA),
            QStringLiteral("Poslovna godina"));
}

// The flag is set before event 6 is sent, so when the window has ended its caller already sees
// XPRESTART true and starts the run again; the RESTART box is shown before that event is sent.
void changeYear(toolkit::ElementList& list) {
  // The run starts again whatever the user did in the year's entry.
  years::PROMENI_GODINU();
  programValues().XPRESTART = true;
  C__PORUKA(QStringLiteral("RESTART PROGRAMA"), QStringLiteral("RESTART"));
  toolkit::DC_READGUIEVENT(6, list);
}

}  // namespace

// Built from the program-wide values as they stand at the call, so each reopening after a year
// change shows the new year; the leading LOC is fixed text, not APLIKACIJA. Version V, name N,
// person P and year Y give "LOC | ver.V | N | P | Y".
QString mainWindowTitle() {
  const ProgramValues& v = programValues();
  return QStringLiteral("LOC | ver.") + GDE_VER() + QStringLiteral(" | ") + v.P_NAZIV +
         QStringLiteral(" | ") + v.P_LICE + QStringLiteral(" | ") + QString::number(v.GODINA_RADA);
}

// Only a yes from F_ND ends the program; on no the main window carries on as it was.
void KRAJ() {
  if (F_ND(QStringLiteral("Exit - Izlaz iz programa"), QString(), QStringLiteral("Exit"))) endOfProgram();
}

// Items that need the list capture it by reference, so the list must outlive the dialog's run, as
// it does in MAIN_WINDOW_MENU where both stay on one stack frame.
void buildMainMenu(toolkit::ElementList& list) {
  toolkit::MenuBar& bar = list.menuBar(QStringLiteral("oMenuBar"));

  toolkit::Menu& firma = bar.menu(QStringLiteral("oMenu_FIRMA"), QStringLiteral("~Poslovna godina"));
  firma.separator();
  firma.item(QStringLiteral(" Oznake firme klijenta programa"), admin::FIRMA, QStringLiteral("FIRMA"));
  firma.item(QStringLiteral(" Lokacija Baze podataka programa"), years::LOKACIJA_PROGRAMA_DATABASE,
             QStringLiteral("LOKACIJA_PROGRAMA_DATABASE"));
  firma.separator();
  firma.item(QStringLiteral(" Poslovna godina "), yearBox, QStringLiteral("GODINA_RADA"));
  firma.item(QStringLiteral(" Promena poslovne godine "), [&list] { changeYear(list); },
             QStringLiteral("PROMENI_GODINU"));
  firma.separator();
  firma.item(QStringLiteral(" Exit "), KRAJ, QStringLiteral("KRAJ"));

  toolkit::Menu& registar = bar.menu(QStringLiteral("oMenu_REGISTAR"), QStringLiteral("~REGISTAR DECE"));
  registar.separator();
  registar.item(QStringLiteral(" ~1. REGISTAR KARTONA DECE"), kirav::registar::REGISTAR_BROWSER,
                QStringLiteral("REGISTAR_BROWSER"));
  registar.separator();
  // Lambdas call their operation with no arguments and drop any result, so an operation of any
  // return type fits an item; plain functions are passed where they already fit.
  registar.item(QStringLiteral(" ~2. Zaduženja i Uplate po vrstama i grupama"),
                [] { charges::LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA(); },
                QStringLiteral("LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA"));
  registar.item(QStringLiteral(" ~3. Zaduženja i Uplate po mesecima"),
                charges::LISTA_ZADUZENJE_UPLATA_PO_MESECIMA,
                QStringLiteral("LISTA_ZADUZENJE_UPLATA_PO_MESECIMA"));
  registar.item(QStringLiteral(" ~4. Lista dužnika "), [] { charges::LISTA_DUZNIKA(); },
                QStringLiteral("LISTA_DUZNIKA"));
  registar.separator();

  // The service-type words go to the charge operations without diacritics.
  toolkit::Menu& zaduzenje =
      bar.menu(QStringLiteral("oMenu_1"), QStringLiteral("~Zaduženje Mesečnom naknadom"));
  zaduzenje.separator();
  zaduzenje.item(QStringLiteral(" Kontrola stanja zaduženja"), [] { charges::STANJE_ZADUZENJA_PO_VRSTA_MESEC(); },
                 QStringLiteral("STANJE_ZADUZENJA_PO_VRSTA_MESEC"));
  zaduzenje.separator();
  zaduzenje.item(QStringLiteral(" * Formiranje mesečnog zaduženja"), charges::UPUTSTVO1, QStringLiteral("UPUTSTVO1"));
  // One item per service type passes the type word, and the element name carries the same word as
  // a suffix so the three names stay distinct.
  zaduzenje.item(QStringLiteral("      Jaslice"), [] { charges::ZADUZENJE_UPISI(QStringLiteral("JASLICE")); },
                 QStringLiteral("ZADUZENJE_UPISI_JASLICE"));
  zaduzenje.item(QStringLiteral("      Obdanište"), [] { charges::ZADUZENJE_UPISI(QStringLiteral("OBDANISTE")); },
                 QStringLiteral("ZADUZENJE_UPISI_OBDANISTE"));
  zaduzenje.item(QStringLiteral("      Zabavište"), [] { charges::ZADUZENJE_UPISI(QStringLiteral("ZABAVISTE")); },
                 QStringLiteral("ZADUZENJE_UPISI_ZABAVISTE"));
  zaduzenje.separator();
  zaduzenje.item(QStringLiteral(" * Brisanje mesečnog zaduženja"), charges::UPUTSTVO2, QStringLiteral("UPUTSTVO2"));
  zaduzenje.item(QStringLiteral("      Jaslice"), [] { charges::ZADUZENJE_BRISI(QStringLiteral("JASLICE")); },
                 QStringLiteral("ZADUZENJE_BRISI_JASLICE"));
  zaduzenje.item(QStringLiteral("      Obdanište"), [] { charges::ZADUZENJE_BRISI(QStringLiteral("OBDANISTE")); },
                 QStringLiteral("ZADUZENJE_BRISI_OBDANISTE"));
  zaduzenje.item(QStringLiteral("      Zabavište"), [] { charges::ZADUZENJE_BRISI(QStringLiteral("ZABAVISTE")); },
                 QStringLiteral("ZADUZENJE_BRISI_ZABAVISTE"));
  zaduzenje.separator();

  toolkit::Menu& odrzavanje = bar.menu(QStringLiteral("oMenu_2"), QStringLiteral("~Održavanje podataka"));
  odrzavanje.separator();
  odrzavanje.item(QStringLiteral("Rekonstrukcija i indeksiranje podataka"), [] { data::INDEKSIRANJE(); },
                  QStringLiteral("INDEKSIRANJE"));
  odrzavanje.item(QStringLiteral("Kontrola ispravnosti i ispravka podataka"), [] { admin::KONTROLA(); },
                  QStringLiteral("KONTROLA"));
  odrzavanje.separator();
  odrzavanje.item(QStringLiteral("Brisanje Registra dece"), [] { admin::BRISANJE_REGISTRA(); },
                  QStringLiteral("BRISANJE_REGISTRA"));
  odrzavanje.separator();
  odrzavanje.item(QStringLiteral("Prenos u sledeću godinu"), [] { admin::PRENOS_STANJA(); },
                  QStringLiteral("PRENOS_STANJA"));
  odrzavanje.item(QStringLiteral("Brisanje prenetog stanja"), [] { admin::PRENOS_STANJA_OBRISI(); },
                  QStringLiteral("PRENOS_STANJA_OBRISI"));
  odrzavanje.separator();
  odrzavanje.item(QStringLiteral("Brisanje ispisanih iz registra"), [] { admin::SPISAK_ISPISANIH(); },
                  QStringLiteral("SPISAK_ISPISANIH"));
  odrzavanje.separator();
  odrzavanje.item(QStringLiteral("Arhiviranje baze podataka programa"), admin::ARHIVIRANJE_DATABASE,
                  QStringLiteral("ARHIVIRANJE_DATABASE"));
  odrzavanje.separator();

  toolkit::Menu& help = bar.menu(QStringLiteral("oMenu_HELP"), QStringLiteral("Help"));
  help.item(QStringLiteral(" Knjiga programa"), documents::TEKST1, QStringLiteral("TEKST1"));
  help.separator();
  help.item(QStringLiteral(" O programu"), XN_PROGRAM1, QStringLiteral("XN_PROGRAM1"));
  help.item(QStringLiteral(" Podaci o autoru"), XN_AUTOR1, QStringLiteral("XN_AUTOR1"));

  // The Exit entry sits on the bar itself and only sends event 6, so unlike KRAJ it closes the
  // window without asking and leaves XPRESTART false.
  bar.item(QStringLiteral("oMenu_KRAJ"), QStringLiteral("Exit"),
           [&list] { toolkit::DC_READGUIEVENT(6, list); });
}

// XPRESTART is cleared before anything else so a year change from the previous window does not
// make the caller loop again.
void MAIN_WINDOW_MENU() {
  toolkit::ElementList list;
  programValues().XPRESTART = false;
  buildMainMenu(list);
  toolkit::DialogOptions options;
  options.title = mainWindowTitle();
  options.size = QSize(640, 480);
  options.background = 1000;
  options.icon = 1;
  // The six bar entries all stay in view on the 640-pixel window, whatever the desktop's font.
  options.onCreate = [](toolkit::ListDialog& d) {
    auto* bar = d.findChild<QMenuBar*>(QStringLiteral("oMenuBar"));
    if (!bar) return;
    QFont f = bar->font();
    // Shrinks the bar's font half a point at a time until the bar fits in 640 pixels or the size
    // reaches 7; 9 points too wide steps to 8.5, 8, 7.5 and 7, where it stops even if still too
    // wide. A font sized in pixels reports -1 points and is never shrunk.
    while (bar->sizeHint().width() > 640 && f.pointSizeF() > 7) {
      f.setPointSizeF(f.pointSizeF() - 0.5);
      bar->setFont(f);
    }
  };
  toolkit::DC_READGUI(list, options);
}

}  // namespace kirav::app
