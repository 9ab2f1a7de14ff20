/*
 * Clears one month's charge on every card of a service type and lists what was cleared.
 * ZADUZENJE_BRISI asks for the month, confirms it (twice for month 0), checks the password, then
 * runs chargeWithdraw inside runChargeBatch. chargeWithdraw hands walkServiceCards three things:
 * recallAll as the step over FINANS, a heading writer, and a per-card step. The per-card step
 * seeks the child's row of the month and zeroes its charge. The footer with the count and total is
 * written only when the walk ends with Done.
 */
#include "charges/charge_withdraw.h"

#include "charges/charge_batch.h"
#include "platform/maker/boxes.h"
#include "platform/maker/entries.h"
#include "platform/maker/password.h"

namespace kirav::charges {

using xbase::WorkArea;

namespace {

// Every row of the table, in record order; the child-month order controls again afterwards.
void recallAll(WorkArea& finans) {
  // Order 0 walks the records in record order. The saved order is put back afterwards because the
  // per-card seeks by child and month rely on it.
  const int order = finans.order();
  finans.setOrder(0);
  for (finans.goTop(); !finans.eof(); finans.skip()) {
    if (finans.deleted()) finans.recall();
  }
  finans.commit();
  finans.setOrder(order);
}

bool confirmWithdraw(const QString& word, int64_t month) {
  // Refusing the first question returns false before anything is touched. Month 0 alone needs a
  // second, stronger confirmation.
  if (!C__NEDA(word + QStringLiteral(";Brisanje zaduženja;mesečnom naknadom:;kod svih računa:;za mesec ") +
                   QString::number(month) + u';',
               word))
    return false;
  // The amount that replaces the carried balance here is always 0.
  return month != 0 ||
         C__NEDA(monthZeroWarning(QStringLiteral("0"),
                                  {QStringLiteral("Brišite zaduženje za mesec 0 samo kada vam početno "
                                                  "stanje ne treba.")}),
                 QStringLiteral("STOP ") + word);
}

}  // namespace

Outcome chargeWithdraw(xbase::Workspace& ws, const QString& word, int64_t month,
                       common::ReportFile& report, const std::function<void()>& walking,
                       ChargeWithdrawCounts* counts) {
  ChargeWithdrawCounts n;
  // Runs once per card of the type. A card without a row of the month still counts and is listed
  // with a cleared amount of 0. Example: a row charging 500,00 adds 500,00 to the total and is
  // written back with a zero charge and an empty Date.
  const auto each = [&](const WorkArea& card, WorkArea& finans) {
    ++n.cards;
    Cents cleared = 0;
    if (seekChildMonth(finans, card.getText("SIFRA"), month)) {
      cleared = finans.getNumber("ZADUZENJE");
      writeCharge(finans, 0, Date(), false);
    }
    n.total += cleared;
    report.line(chargeLine(n.cards, card.getText("IME"), cleared,
                           card.getDate("DAT_ISPIS").empty() ? QStringLiteral(" ")
                                                             : QStringLiteral("ISPISAN")));
  };
  const Outcome outcome = walkServiceCards(
      ws, word, QStringLiteral("V"), recallAll,
      [&] {
        // The caller's callback runs before the heading, so its indicator is in place for the
        // whole walk.
        if (walking) walking();
        writeChargeHead(report, QStringLiteral("SPISAK OBRISANIH ZADUŽENJA"), month, word);
      },
      each);
  // A busy table returns here, before any footer line.
  if (outcome != Outcome::Done) return outcome;
  report.line(QString(74, u'='));
  report.line(count7(n.cards) + QStringLiteral(" OBRISANIH..................... Iznos ") + amount15(n.total));
  report.line(QStringLiteral(" "));
  // The counts are filled only when the walk finished.
  if (counts) *counts = n;
  return outcome;
}

bool ZADUZENJE_BRISI(const QString& word) {
  const NumberEntry month = NUPIS0(0, QStringLiteral("99"), word, QStringLiteral("Obriši Zaduženje za mesec:"));
  // Cancelling the month or a confirmation returns true, because nothing was attempted.
  if (month.lCancel || !confirmWithdraw(word, month.value)) return true;
  // A refused password is the one refusal that returns false.
  if (!C__SIFRA(1)) return false;
  return runChargeBatch(
      QString(),
      [&](common::ReportFile& report, WorkIndicator& busy) {
        // The callback replaces whatever indicator the batch showed with one captioned BRISANJE
        // ZADUŽENJA.
        return chargeWithdraw(xbase::workspace(), word, month.value, report, [&] {
          busy.reset();
          busy.emplace(QStringLiteral("BRISANJE ZADUŽENJA"));
        });
      },
      [&] { C__PORUKA(QStringLiteral("Obrisan je Mesec ") + QString::number(month.value), word); });
}

}  // namespace kirav::charges
