/*
 * Keeps the two help texts and shows them in a read-only text box. Each text is a function-local
 * static list, built on the first call and kept for the rest of the program. UPUTSTVO1 and
 * UPUTSTVO2 pass their list and title to show. show joins the lines with CR LF, opens the box and
 * afterwards drops keys pressed while it was open. The lines are only displayed; nothing here
 * applies the percentage or discharge rules they describe.
 */
#include "charges/charges_help.h"

#include "platform/maker/boxes.h"
#include "platform/toolkit/dialog.h"

namespace kirav::charges {
namespace {

// The box gets one string, so the lines are joined with CR LF. The pending keys are dropped after
// the box closes, so nothing typed while reading carries into the next screen.
void show(const QStringList& lines, const QString& title) {
  C__PROCITAJ(lines.join(QStringLiteral("\r\n")), title);
  toolkit::dropPendingKeys();
}

}  // namespace

const QStringList& chargeRunHelpLines() {
  // A static local is initialised once, on the first call, and the language makes that
  // initialisation thread-safe. Every caller gets a reference to the same list. The empty entries
  // at the start, end and between sections give the box its blank lines.
  static const QStringList lines = {
      QString(),
      QStringLiteral("  AUTO ZADUŽENJE SVIH RAČUNA"),
      QStringLiteral("  Upisuju se mesec zaduženja (od 0 do 12), datum zaduženja i propisani"),
      QStringLiteral("  iznos mesečne naknade za usluge. Posle potvrde i šifre zadužuju se računi"),
      QStringLiteral("  sve dece izabrane vrste usluge i prikazuje se spisak upisanih zaduženja."),
      QString(),
      QStringLiteral("  MESEČNO ZADUŽENJE I PROCENAT:"),
      QStringLiteral("  Na račun svakog deteta JASLICA, OBDANIŠTA ili ZABAVIŠTA upisuje se uneti"),
      QStringLiteral("  iznos kao zaduženje za taj mesec, u procentu koji je u registru upisan"),
      QStringLiteral("  uz ime deteta. Na primer, za zaduženje od 500,00:"),
      QStringLiteral("     procenat 100 %  upisuje zaduženje 500,00"),
      QStringLiteral("     procenat  50 %  upisuje zaduženje 250,00"),
      QStringLiteral("     procenat   0 %  upisuje zaduženje   0,00"),
      QString(),
      QStringLiteral("  ISPISANA DECA:"),
      QStringLiteral("  Detetu koje u kartonu registra ima datum ispisa (kolona <Ispisan>)"),
      QStringLiteral("  zaduženje se ne upisuje, a postojeće zaduženje za taj mesec postavlja se"),
      QStringLiteral("  na 0,00 i briše mu se datum zaduženja."),
      QStringLiteral("  Automatsko zaduženje upisuje zaduženje meseca u postojeću stavku tog"),
      QStringLiteral("  meseca na računu svakog deteta, a automatsko brisanje zaduženja to"),
      QStringLiteral("  zaduženje postavlja na 0,00 i briše njegov datum."),
      QString(),
      QStringLiteral("  PONAVLJANJE ZADUZENJA:"),
      QStringLiteral("  Ako račun deteta već ima zaduženje za taj mesec, novi iznos zamenjuje"),
      QStringLiteral("  postojeći u polju <ZADUZENJE>. Iznos u polju <UPLATA> ostaje isti, a datum"),
      QStringLiteral("  u polju <DATUM UPLATE> briše se samo kada su i uplata i novo zaduženje 0,"),
      QStringLiteral("  jer tada stavka meseca nema ni zaduženja ni uplate."),
      QString(),
  };
  // The reference stays valid for the whole program because the list is static.
  return lines;
}

const QStringList& chargeWithdrawHelpLines() {
  // Built the same way as the run's text: once, on first use. Its sections cover the month asked
  // for, what clearing does to charges and payments, and children who have left.
  static const QStringList lines = {
      QString(),
      QStringLiteral("  Upisuje se mesec za koji se briše automatsko zaduženje."),
      QString(),
      QStringLiteral("  BRISANJE ZADUŽENJA ZA MESEC"),
      QStringLiteral("  Sa računa svakog deteta JASLICA, OBDANIŠTA ili ZABAVIŠTA briše se"),
      QStringLiteral("  zaduženje upisano za taj mesec. Posle brisanja automatsko zaduženje"),
      QStringLiteral("  za taj mesec može se ponoviti."),
      QString(),
      QStringLiteral("  BRISANJE ZADUŽENJA I UPLATA"),
      QStringLiteral("  Brisanje postavlja zaduženje meseca na 0,00 i briše datum zaduženja."),
      QStringLiteral("  Uplate upisane za taj mesec i njihovi datumi ostaju na računu, a uplatu"),
      QStringLiteral("  menjate ili brišete na računu deteta."),
      QString(),
      QStringLiteral("  BRISANJE SAMO ZADUŽENJA"),
      QStringLiteral("  Da biste zaduženje promenili ili postavili na nulu bez diranja uplata"),
      QStringLiteral("  u mesecu, koristite operaciju zaduženja sa željenim iznosom ili sa"),
      QStringLiteral("  nulom kao iznosom zaduženja."),
      QString(),
      QStringLiteral("  Deci koja u registru imaju datum ispisa (kolona <Ispisan>) zaduženje"),
      QStringLiteral("  za taj mesec briše se kao i ostaloj deci."),
      QStringLiteral("  Automatsko zaduženje upisuje iznos u stavku meseca na računu svakog"),
      QStringLiteral("  deteta. Brisanje tu stavku ne uklanja, već joj zaduženje postavlja"),
      QStringLiteral("  na 0,00 i briše datum zaduženja. Uplate u toj stavci i njihovi datumi"),
      QStringLiteral("  ostaju kakvi su bili."),
      QString(),
  };
  return lines;
}

// The box title matches the text's own first heading.
void UPUTSTVO1() { show(chargeRunHelpLines(), QStringLiteral("AUTO ZADUŽENJE SVIH RAČUNA")); }

// Only the list and the title differ from UPUTSTVO1.
void UPUTSTVO2() { show(chargeWithdrawHelpLines(), QStringLiteral("BRISANJE AUTO ZADUŽENJA SVIH RAČUNA")); }

}  // namespace kirav::charges
