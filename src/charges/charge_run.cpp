/*
 * Runs the monthly charge. askRun collects the month, fee and date; confirmRun asks for consent, a
 * second time for month 0; the password check comes next, and then runChargeBatch calls chargeRun.
 * chargeRun walks the type's copied cards through walkServiceCards, writes each found row's
 * charge, and counts charged, withdrawn and excluded children along with the total, ending with a
 * footer.
 */
#include "charges/charge_run.h"

#include <optional>

#include "charges/charge_batch.h"
#include "platform/maker/boxes.h"
#include "platform/maker/entries.h"
#include "platform/maker/password.h"
#include "platform/text/cp1250.h"

namespace kirav::charges {

using xbase::WorkArea;

namespace {

// Every charge up to 999 % of the largest fee still fits ZADUZENJE (N 15.2).
constexpr Cents kLargestFee = 9'999'999'999'999;

// The checked entries, or nothing when either box was cancelled.
std::optional<ChargeRunInput> askRun(const QString& word) {
  // The boxes open with month 0, fee 0 and today's date preselected.
  ChargeRunInput in{word, 0, 0, clock::today()};
  for (;;) {
    const MonthAndFee entry =
        EUPIS2(in.month, in.fee, word, word + u'\r' + QStringLiteral("Mesec Zaduženja i Iznos Zaduženja"));
    if (entry.lCancel) return std::nullopt;
    in.month = entry.month;
    in.fee = entry.fee;
    // A rejected entry loops with the rejected values already stored in in, so the box reopens
    // showing them for correction.
    if (in.month < 0 || in.month > 12) {
      C__GRESKA(QStringLiteral("Mesec mora biti od 0 do 12"), QStringLiteral("STOP"));
    } else if (in.fee < 0 || in.fee > kLargestFee) {
      C__GRESKA(QStringLiteral("Neispravan iznos zaduženja"), QStringLiteral("STOP"));
    } else {
      break;
    }
  }
  for (;;) {
    const DateEntry entry = EC_UPIS_DATUMA1(in.date, word, QStringLiteral("Datum Zaduženja"));
    if (entry.lCancel) return std::nullopt;
    in.date = entry.date;
    // An empty date asks again; only a cancel leaves this loop without a date.
    if (!in.date.empty()) break;
    C__GRESKA(QStringLiteral("Datum zaduženja mora biti upisan"), QStringLiteral("STOP"));
  }
  return in;
}

bool confirmRun(const ChargeRunInput& in) {
  const QString fee = QString::fromStdString(formatPlain(in.fee, 2));
  if (!C__NEDA(in.word + QStringLiteral(";Auto zaduživanje svih računa;mesečnom naknadom:;za mesec ") +
                   QString::number(in.month) + QStringLiteral(";za iznos ") + fee +
                   QStringLiteral(";na datum ") + QString::fromStdString(in.date.toDisplay()) + u';',
               in.word))
    return false;
  // Any month other than 0 needs only the first consent. Month 0 needs a second one, since it
  // replaces the carried balance, and that box's title starts with "STOP ".
  return in.month != 0 ||
         C__NEDA(monthZeroWarning(
                     fee, {QStringLiteral("Izvedite zaduženje za mesec 0 sa iznosom zaduženja 0, samo u slučaju"),
                           QStringLiteral("kada početno stanje postoji a početno stanje vam ne treba.")}),
                 QStringLiteral("STOP ") + in.word);
}

}  // namespace

Outcome chargeRun(xbase::Workspace& ws, const ChargeRunInput& in, common::ReportFile& report,
                  const MissingRow& missing, ChargeRunCounts* counts) {
  ChargeRunCounts n;
  const auto each = [&](const WorkArea& card, WorkArea& finans) {
    const int64_t procenat = card.getNumber("PROCENAT");
    const bool ispisan = !card.getDate("DAT_ISPIS").empty();
    // PROCENAT 0 takes precedence: a card with PROCENAT 0 and a DAT_ISPIS is counted as excluded,
    // not as withdrawn.
    const bool excluded = procenat == 0;
    if (excluded) {
      ++n.excluded;
    } else if (ispisan) {
      ++n.withdrawn;
    }
    // Counting happens before the seek, so a card without a row for the month is still counted as
    // withdrawn or excluded, but never as charged.
    if (!seekChildMonth(finans, card.getText("SIFRA"), in.month)) {
      if (missing) missing(card.getText("IME"), card.getText("SIFRA"));
      return;
    }
    // fee 5,000.00 (500000 cents) at PROCENAT 50 gives 250000 cents; a withdrawn child gets 0
    // whatever its percentage.
    const Cents zaduzenje = ispisan ? 0 : percentOf(in.fee, procenat);
    // A row with neither charge nor payment keeps no dates.
    const bool nothing = zaduzenje == 0 && finans.getNumber("UPLATA") == 0;
    // A withdrawn child with UPLATA 1200 loses DAT_ZADUZE but keeps DAT_UPLATE; only a row where
    // charge and payment are both 0 also loses DAT_UPLATE.
    writeCharge(finans, zaduzenje, ispisan || nothing ? Date() : in.date, nothing);
    // Only a child whose row was charged counts as charged.
    if (!excluded && !ispisan) ++n.charged;
    n.total += zaduzenje;
    // The line carries n.charged, so a withdrawn or excluded child repeats the previous charged
    // count; an excluded one shows "  0 %".
    report.line(chargeLine(n.charged, card.getText("IME"), zaduzenje,
                           ispisan ? QStringLiteral("ISPISAN")
                                   : QString::number(procenat).rightJustified(3) + QStringLiteral(" %")));
  };
  // The index tag is "2" and there is no prepare step, so FINANS is changed only inside each().
  const Outcome outcome = walkServiceCards(
      ws, in.word, QStringLiteral("2"), {},
      [&] { writeChargeHead(report, QStringLiteral("SPISAK ZADUŽENJA"), in.month, in.word); }, each);
  // A busy outcome returns before the footer is written and leaves *counts untouched.
  if (outcome != Outcome::Done) return outcome;
  report.line(QString(49, u'='));
  report.line(count7(n.charged) + QStringLiteral(" ZADUZENIH..................... Iznos ") +
              amount15(n.total) + QStringLiteral(" din"));
  report.line(count7(n.withdrawn) + QStringLiteral(" NE ZADUZENIH - ISPISANIH - imaju datum ispisa"));
  report.line(count7(n.excluded) + QStringLiteral(" NE ZADUZENIH - ISKLJUCENIH - procenat 0 %"));
  // The grand count adds charged and withdrawn children only; excluded ones are left out of it.
  report.line(count7(n.charged + n.withdrawn) + QStringLiteral(" UKUPAN BROJ"));
  report.line(QStringLiteral(" "));
  if (counts) *counts = n;
  return outcome;
}

bool ZADUZENJE_UPISI(const QString& word) {
  const std::optional<ChargeRunInput> in = askRun(word);
  // A cancel or a declined consent returns true, because nothing failed; only a password refusal
  // at the next line returns false.
  if (!in || !confirmRun(*in)) return true;
  if (!C__SIFRA(1)) return false;
  return runChargeBatch(QStringLiteral("RAČUNI"), [&](common::ReportFile& report, WorkIndicator& busy) {
    return chargeRun(xbase::workspace(), *in, report, [&](const std::string& ime, const std::string& sifra) {
      busy.reset();  // not shown again for the rest of the run
      // The month is appended to SIFRA without a leading zero: code "0042" with month 3 shows as
      // "00423".
      STOP({fromCp1250(ime), fromCp1250(sifra) + QString::number(in->month)});
    });
  });
}

}  // namespace kirav::charges
