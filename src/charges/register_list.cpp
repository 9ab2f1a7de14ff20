/*
 * Prints the register list. It writes a heading with the institution's lines and a three-line
 * column header, then four lines for each card of the current work area under its order and
 * filter, and a footer with counts and the print date. writeRegisterList walks the area and
 * counts; LISTA_REGISTAR reads the institution's lines, opens the report file and offers the
 * result. Every data line goes through columns, which fits five texts to fixed widths.
 */
#include "charges/register_list.h"

#include <QStringList>

#include "common/report_offer.h"
#include "common/service_type.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/date.h"

namespace kirav::charges {

using xbase::WorkArea;

namespace {

const QString lm = QStringLiteral("    ");
// The widths add up to 94; with the four-blank margin and four separating blanks, each line is 102
// characters.
constexpr int kWidths[] = {5, 30, 12, 30, 17};

// Columns A to E, each padded or cut to its width, one blank between them.
QString columns(const QStringList& c) {
  QString line = lm;
  // Every caller passes exactly five texts.
  for (int i = 0; i < 5; ++i) {
    if (i) line += u' ';
    line += column(c[i], kWidths[i]);
  }
  return line;
}

const QString kRule = columns({dashes(5), dashes(30), dashes(12), dashes(30), dashes(17)});

void STAMP_NASLOV(common::ReportFile& report, const FirmLines& firm) {
  report.line(lm + firm.FIR_1);
  report.line(lm + firm.FIR_2);
  report.line(lm + firm.MES_1);
  report.line(lm + u' ');
  report.line(lm + QStringLiteral("R E G I S T A R  D E C E"));
  report.line(lm + u' ');
  report.line(lm + u' ');
  report.line(kRule);
  report.line(columns({"Redni", "Prezime i ime deteta          ", "Vrsta usluge",
                       " Adresa stanovanja deteta     ", "Telefon u Kući   "}));
  report.line(columns({"broj ", "Prezime i ime oca deteta      ", "Grupa deteta",
                       " Mesto stanovanja deteta      ", "Telefon kod oca  "}));
  report.line(columns({"     ", "Prezime i ime majke deteta    ", "Datum upisa ",
                       " Vaspitač                     ", "Telefon kod majke"}));
  report.line(kRule);
}

void STAMP_DETE(common::ReportFile& report, const WorkArea& k, long RB) {
  const auto field = [&](const char* name) { return fromCp1250(k.getText(name)); };
  // Withdrawal comes first: with DAT_ISPIS set the column shows "> ISPISAN" even when PROCENAT is
  // 0. Only otherwise does PROCENAT 0 give "> ISKLJUČEN", and only the remaining children show
  // TEL.
  const QString telefon = !k.getDate("DAT_ISPIS").empty() ? QStringLiteral("> ISPISAN")
                          : k.getNumber("PROCENAT") == 0  ? QStringLiteral("> ISKLJUČEN")
                                                          : field("TEL");
  report.line(columns({QString::number(RB), field("IME"), VRSTA(k.getText("VRSTA")), field("ADRESA"),
                       telefon}));
  report.line(columns({QString(), field("IME_O"), QStringLiteral("GRUPA: ") + field("GRUPA"),
                       field("MESTO"), field("TEL_PO")}));
  report.line(columns({QString(), field("IME_M"),
                       QString::fromStdString(k.getDate("DAT_UPIS").toDisplay()), field("VASP_1"),
                       field("TEL_PM")}));
  report.line(kRule);
}

void STAMP_KRAJ(common::ReportFile& report, const RegisterCounts& n) {
  // Each count is fitted to five characters, the width of the Redni column.
  const auto count = [](long c) { return column(QString::number(c), 5); };
  report.line(lm + QStringLiteral("Ukupno dece : ") + count(n.RB) +
              QStringLiteral("  Sva deca na listi, a od toga:"));
  report.line(lm + QStringLiteral("Isključenih : ") + count(n.ISKLJUCENI) +
              QStringLiteral("  Deca koja Imaju upisan procenat naplate = 0 %"));
  report.line(lm + QStringLiteral("Ispisanih   : ") + count(n.ISPISANI) +
              QStringLiteral("  Deca Imaju upisan datum ispisa iz ustanove"));
  report.line(lm + u' ');
  report.line(lm + QStringLiteral("Štampano: ") + QString::fromStdString(clock::today().toDisplay()));
  report.line(lm);
}

}  // namespace

RegisterCounts writeRegisterList(WorkArea& area, const FirmLines& firm, common::ReportFile& report) {
  RegisterCounts n;
  STAMP_NASLOV(report, firm);
  xbase::IndexReadRun run;  // the steps in the area's order
  for (area.goTop(); !area.eof(); area.skip()) {
    ++n.RB;
    STAMP_DETE(report, area, n.RB);
    // The two counts are independent: a withdrawn child with PROCENAT 0 counts in both, and each
    // count is part of RB.
    if (area.getNumber("PROCENAT") == 0) ++n.ISKLJUCENI;
    if (!area.getDate("DAT_ISPIS").empty()) ++n.ISPISANI;
  }
  // Leaves the area on its first record rather than at end of file.
  area.goTop();
  STAMP_KRAJ(report, n);
  return n;
}

void LISTA_REGISTAR() {
  xbase::Workspace& ws = xbase::workspace();
  WorkArea* area = ws.current();
  FirmLines firm;
  // SISTEM is read before the report file is created, so a busy SISTEM leaves no file.
  if (!readFirmLines(&firm)) {
    S_NET(QStringLiteral("SISTEM"));
    return;
  }
  // With no current area, nothing is printed and no notice is shown.
  if (!area) return;
  const std::string tekst = CTXT().toStdString();
  common::ReportFile report(tekst, 0);
  writeRegisterList(*area, firm, report);
  // The list is offered only when report.end() returns true.
  if (report.end()) common::offerReport(tekst, QStringLiteral("STAMPA"), common::ReportViewer::no2(106));
}

}  // namespace kirav::charges
