/*
 * Carries out the row form's two correction buttons against KARTON, the RACUN work row and the
 * child's DOSIJE notes. PROCENAT asks for confirmation and a new value, writes it to the card
 * under a record lock, then copies it into the work row and the form and logs the change. OBRACUN
 * rescales the work row's charge to the card's percentage after a confirmation and a width check.
 */
#include "accounts/percentage.h"

#include "accounts/work_copy.h"
#include "platform/maker/boxes.h"
#include "platform/maker/entries.h"
#include "platform/xbase/date.h"
#include "platform/xbase/number.h"
#include "platform/xbase/workarea.h"

namespace kirav::accounts {

using xbase::OpenMode;
using xbase::WorkArea;
using xbase::workspace;

namespace {

// The current work row, or nullptr when there is none to change.
WorkArea* workRow() {
  // RACUN at end of file counts as no row, so neither operation writes past the last record.
  WorkArea* racun = workspace().area("RACUN");
  return racun && !racun->eof() ? racun : nullptr;
}

// Appends CRLF and the line to the NOTES memo of the DOSIJE record whose SIFRA matches; a missing
// table, record or lock drops the line without a message.
void appendNotesLine(const std::string& sifra, const std::string& line) {
  xbase::OpenedArea dosije(workspace().use("DOSIJE", OpenMode::Shared, "DOSIJE"));
  if (!dosije) return;
  const bool found =
      dosije->locate([&](const WorkArea& a) { return a.getText("SIFRA") == sifra; });
  if (!found || !dosije->lockRecord()) return;
  dosije->putMemo("NOTES", dosije->getMemo("NOTES") + "\r\n" + line);
  dosije->commit();
  dosije->unlockRecord(dosije->recNo());
}

}  // namespace

QString amountText(int64_t cents) { return QString::fromStdString(formatPlain(cents, 2)); }

// Examples: " 60 " passes, while "", "1000", "-5" and "6 0" fail.
bool isPercentage(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 3) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

void PROCENAT(const RowFormLink& form) {
  xbase::SelectGuard keep;
  WorkArea* karton = workspace().area("KARTON");
  if (!karton || karton->eof()) return;
  const std::string sifra = karton->getText("SIFRA");
  const int64_t old = karton->getNumber("PROCENAT");

  if (!C__NEDA(QStringLiteral("Procenat zaduženja naknadom ;upisan je u registar karton = %1;"
                              "a ovde ga možete promeniti.;")
                   .arg(old),
               QStringLiteral("Korekcija upisanog procenta zaduženja")))
    return;
  QString typed;
  // Asks again until the text is valid; blank input cancels with nothing changed.
  for (;;) {
    typed = EUPIS0(QString::number(old).leftJustified(3), QStringLiteral("Korekcija"),
                   QStringLiteral("procenat"));
    if (typed.trimmed().isEmpty()) return;
    if (isPercentage(typed)) break;
    C__GRESKA(QStringLiteral("Procenat je ceo broj od 0 do 999"), QStringLiteral("Korekcija"));
  }
  const int64_t now = typed.trimmed().toLongLong();

  workspace().select("KARTON");
  // A lock that fails shows S_NET's box and returns before anything is written.
  if (!karton->lockRecord()) {
    S_NET(QStringLiteral("KARTON"));
    return;
  }
  // The card is locked only for its one write, also when that write fails; a failed write
  // leaves the card as the file holds it, not as it was meant to become.
  const uint32_t cardRec = karton->recNo();
  // When the write throws, the lock is released and goTo rereads the record before the exception
  // is rethrown.
  try {
    karton->putNumber("PROCENAT", now);
    karton->commit();
  } catch (...) {
    karton->unlockRecord(cardRec);
    karton->goTo(cardRec);
    throw;
  }
  karton->unlockRecord(cardRec);

  // The work row changes only in the work copy; the card already holds the new value whether or
  // not a row exists.
  if (WorkArea* row = workRow()) {
    workspace().select("RACUN");
    row->putNumber("PROCENAT", now);
  }
  if (form.xprocenat) *form.xprocenat = now;
  if (form.refresh) form.refresh();

  appendNotesLine(sifra, clock::today().toDisplay() + " Promena procenta sa " +
                             std::to_string(old) + " na " + std::to_string(now));
  C__PORUKA(QStringLiteral("Procenat Zaduženja je na dalje = %1").arg(now), QStringLiteral("OK"));
}

void OBRACUN(const RowFormLink& form) {
  xbase::SelectGuard keep;
  WorkArea* karton = workspace().area("KARTON");
  WorkArea* row = workRow();
  if (!karton || !row) return;
  const int64_t P = karton->getNumber("PROCENAT");
  const int64_t C = row->getNumber("ZADUZENJE");
  if (!C__NEDA(QStringLiteral("Upisano zaduženje naknadom %1;Preračunava se na procenat %2;"
                              "upisan u registar karton.%2;")
                   .arg(amountText(C))
                   .arg(P),
               QStringLiteral("Korekcija upisanog zaduženja")))
    return;
  // Example: 690.00 (69000) at 60 gives 41400 (414.00); pressing again at 60 rescales that to
  // 24840 (248.40).
  const int64_t N = percentOf(C, P);
  // A result too wide for 15 digits with 2 decimals is refused before anything is written.
  if (!formatField(N, 15, 2)) {
    C__GRESKA(QStringLiteral("Preračunato zaduženje %1 je veće nego što polje prima").arg(amountText(N)),
              QStringLiteral("Korekcija upisanog zaduženja"));
    return;
  }
  workspace().select("RACUN");
  row->putNumber("ZADUZENJE", N);
  row->putNumber("PROCENAT", P);
  if (form.refresh) form.refresh();
  C__PORUKA(QStringLiteral("Zaduženje: %1 preračunato na procenat %2 = %3")
                .arg(amountText(C))
                .arg(P)
                .arg(amountText(N)),
            QStringLiteral("OK"));
}

}  // namespace kirav::accounts
