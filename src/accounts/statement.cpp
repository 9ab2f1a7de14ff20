/*
 * Builds the account statement of the child on which the register's current area stands. The
 * child's code and name come from that area. FINANS is opened shared as RACUNI, ordered by F_VEZA
 * alone, and every row whose VEZA equals the code is read in that order. Four writers put the text
 * into one ReportFile: the head from the card area, the column header, one line per row and the
 * closing totals. They share the Run, whose running sums the row writer feeds and the closing
 * writer prints. Every exit reselects the area that was current at the start and drops pending
 * keys.
 */
#include "accounts/statement.h"

#include <cstdlib>

#include "common/program_values.h"
#include "common/report_columns.h"
#include "common/report_file.h"
#include "common/report_offer.h"
#include "common/service_type.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/dialog.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::accounts {

using xbase::OpenMode;
using xbase::WorkArea;
using xbase::workspace;

namespace {

using common::amount18;
using common::dashes;

// Left margin put before every line except the two closing blank lines.
const QString w = QStringLiteral("  ");

// The eight columns: one blank between them, two after the 5th and the 6th.
QString columns(const QStringList& c) {
  // Needs at least eight entries in c. The widths used here (5, 4, 10, 18, 18, 10, 3, 12) plus
  // nine blanks give 89 characters, 91 with the margin.
  return c[0] + u' ' + c[1] + u' ' + c[2] + u' ' + c[3] + u' ' + c[4] + QStringLiteral("  ") +
         c[5] + QStringLiteral("  ") + c[6] + u' ' + c[7];
}

// The dash runs fix each column's width, which every header label and row value is padded to.
QString separator() {
  return columns({dashes(5), dashes(4), dashes(10), dashes(18), dashes(18), dashes(10), dashes(3),
                  dashes(12)});
}

// The values of one run, visible to the four line writers.
struct Run {
  // Held by reference, so a Run must not outlive the report it writes to.
  common::ReportFile& report;
  // DUGUJE sums the charges, PLATIO the payments, and STANJE is charges minus payments.
  int64_t DUGUJE = 0, PLATIO = 0, STANJE = 0;
  // Both count the rows written and are raised together, so the totals line shows the same number
  // twice.
  int BROJ1 = 0, BROJ2 = 0;
  void line(const QString& text) { report.line(text); }
};

void OZNAKE_RACUNA(Run& run, const WorkArea& k) {
  const ProgramValues& pv = programValues();
  // The child's line reads as the trimmed name, then in parentheses VRSTA of the stored type code
  // and the group.
  const QString dete = trimmedText(k, "IME") + QStringLiteral("  (") + VRSTA(k.getText("VRSTA")) +
                       u' ' + fromCp1250(k.getText("GRUPA")) + u')';
  const auto pair = [&](const char* a, const char* b) {
    return trimmedText(k, a) + u' ' + trimmedText(k, b);
  };
  run.line(w + u' ');
  run.line(w + pv.P_NAZIV + u' ' + pv.P_LICE);
  run.line(w + u' ');
  run.line(w + QStringLiteral(
                   "R A Č U N  E V I D E N C I J E  M E S E Č N E  N A K N A D E  Z A  U S L U G E"));
  run.line(w + u' ');
  run.line(w + QStringLiteral("Obveznik je Dete   : ") + dete);
  run.line(w + QStringLiteral("Otac               : ") + pair("IME_O", "TEL_PO"));
  run.line(w + QStringLiteral("Majka              : ") + pair("IME_M", "TEL_PM"));
  run.line(w + QStringLiteral("Adresa             : ") + pair("ADRESA", "MESTO"));
  run.line(w + QStringLiteral("Vaspitači          : ") + pair("VASP_1", "VASP_2"));
  run.line(w + u' ');
}

void HEDER_TABELE(Run& run) {
  run.line(w + separator());
  run.line(w + columns({"MESEC", "PROC", "DATUM     ", "         ZADUŽENJE", "            UPLATA",
                        "     DATUM", "VR-", "  BROJ      "}));
  run.line(w + columns({"BROJ ", "ENAT", "ZADUŽENJA ", "          Obveznik",
                        "          Obveznik", "    UPLATE", "STA", "  DOKUMENTA "}));
  run.line(w + columns({"     ", "    ", "          ", "        je zadužen", "         je platio",
                        "          ", "DOK ", " BROJ DOK  "}));
  run.line(w + separator());
}

// The totals are raised before the line is written. For example, a charge of 150000 and a payment
// of 100000 add 50000 to STANJE.
void STAVKA_TABELE(Run& run, const WorkArea& r) {
  const int64_t zaduzenje = r.getNumber("ZADUZENJE"), uplata = r.getNumber("UPLATA");
  run.STANJE += zaduzenje - uplata;
  run.DUGUJE += zaduzenje;
  run.PLATIO += uplata;
  // A month of 3 becomes "03", and the three blanks after it fill the 5-wide column.
  const QString mesec = QString::number(r.getNumber("MESEC")).rightJustified(2, u'0');
  // OPIS is right-justified to 12 but not cut, so a longer text makes its line wider than the
  // others.
  run.line(w + columns({mesec + QStringLiteral("   "),
                        QString::number(r.getNumber("PROCENAT")).rightJustified(3) + u' ',
                        QString::fromStdString(r.getDate("DAT_ZADUZE").toDisplay()),
                        amount18(zaduzenje), amount18(uplata),
                        QString::fromStdString(r.getDate("DAT_UPLATE").toDisplay()),
                        fromCp1250(r.getText("VD")) + u' ', trimmedText(r, "OPIS").rightJustified(12)}));
}

void KRAJ_TABELE(Run& run) {
  QString closing = separator();
  // Index size-13 is the blank between the last two columns. Turning it into a dash joins those
  // columns into one run under the totals.
  closing[closing.size() - 13] = u'-';
  run.line(w + closing);
  // The 22 characters cover the first three columns and their blanks, so the two sums stand under
  // ZADUŽENJE and UPLATA.
  run.line(w + QStringLiteral("%1/%2").arg(run.BROJ2).arg(run.BROJ1).leftJustified(22) +
           amount18(run.DUGUJE) + u' ' + amount18(run.PLATIO));
  run.line(w + closing);
  // The sign is shown in words and the amount printed without it. STANJE -2500 gives the
  // prepayment verdict followed by 2500.
  const QString verdict =
      run.STANJE > 0
          ? QStringLiteral("STANJE RAČUNA: OBVEZNIK IMA DUGOVANJE..................................")
      : run.STANJE < 0
          ? QStringLiteral("STANJE RAČUNA: OBVEZNIK IMA PRETPLATU (DAO JE AVANS)...................")
          : QStringLiteral("STANJE RAČUNA: OBVEZNIK NEMA DUGOVANJE NI PRETPLATU (RAČUN ZATVOREN)...");
  run.line(w + verdict + amount18(std::llabs(run.STANJE)));
  run.line(QStringLiteral(" "));
  run.line(QStringLiteral(" "));
}

}  // namespace

std::string statementFile(const std::string& sifra, const std::string& ime) {
  return GDE_EXE_TMP1(CPRINTER_FILENAME(fromCp1250(sifra), fromCp1250(ime)) + QStringLiteral(".txt"))
      .toStdString();
}

void RACUN_STAMPA(const QString& printMode) {
  (void)printMode;  // taken and kept as the register passes it; the statement is the same
  xbase::Workspace& ws = workspace();
  // The area number restored on every way out.
  const int remembered = ws.currentNumber();
  const WorkArea* current = ws.current();
  // The head fields come from KARTON when that area is open, otherwise from the current area.
  const WorkArea* card = ws.area("KARTON") ? ws.area("KARTON") : current;
  const std::string cSIFRA = current ? current->getText("SIFRA") : std::string();
  const std::string cIME = current ? current->getText("IME") : std::string();
  const auto back = [&] {
    ws.select(remembered);
    toolkit::dropPendingKeys();
  };

  xbase::OpenedArea racuni(ws.use("FINANS", OpenMode::Shared, "RACUNI"), ws);
  if (!racuni) {
    S_NET(QStringLiteral("RAČUNI"));
    back();
    return;
  }
  // F_VEZA becomes the only order, so the seek runs on VEZA. A failure to open it gets the same
  // notice as a busy table.
  racuni->closeIndexes();
  if (!racuni->openIndex("F_VEZA")) {
    S_NET(QStringLiteral("RAČUNI"));
    back();
    return;
  }
  // Codes are compared over their full width, so the statement holds exactly this child's rows.
  const auto ownRow = [&] { return !racuni->eof() && racuni->getText("VEZA") == cSIFRA; };
  // Whether the statement is made depends on ownRow after the seek, not on the seek's own result.
  racuni->seek(cSIFRA);
  if (!card || !ownRow()) {
    stopBox(fromCp1250(cIME) + QStringLiteral("\r\nnema otvoren RAČUN"),
            QStringLiteral("STOP :: OŠTEĆENI PODACI"));
    racuni.close();
    back();  // after the box, so keys typed at it do not reach the register
    return;
  }

  const std::string file = statementFile(cSIFRA, cIME);
  // An earlier file of the same name is removed before the report is started.
  sys::unlink(file);
  common::ReportFile report(file, 0);
  Run run{report};
  OZNAKE_RACUNA(run, *card);
  HEDER_TABELE(run);
  for (racuni->seek(cSIFRA); ownRow(); racuni->skip()) {
    ++run.BROJ1;
    ++run.BROJ2;
    STAVKA_TABELE(run, *racuni);
  }
  KRAJ_TABELE(run);
  racuni.close();
  // The register's area is reselected before the viewer is offered. The offer is made only when
  // report.end() returns true.
  ws.select(remembered);
  if (report.end()) common::offerReport(file, QStringLiteral("RACUN"), common::ReportViewer::notepad2Full());
  toolkit::dropPendingKeys();
}

}  // namespace kirav::accounts
