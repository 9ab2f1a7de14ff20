// The maker's entry boxes by name: what they show, what they return, cancel and lCancel.
#include <gtest/gtest.h>

#include "platform/maker/entries.h"
#include "support/scripted_screen.h"

namespace kirav {
namespace {

using test::ScriptedScreen;

// Checks the maker's entry functions against the scripted screen, where each queued enter or
// cancel answers one prompt in order. Text entries return the typed text untouched, or a null
// string on cancel. Text that does not fit the field, or that code page 1250 cannot hold, is
// recorded as "refused" and the same entry takes the next answer. Number, month-and-fee and date
// entries return their value together with lCancel, and a cancel keeps the starting value.
TEST(MakerEntries, TextEntriesReturnTheTextOrEmptyOnCancel) {
  ScriptedScreen s;
  // The padding spaces in "  PETRO  " come back as typed, with no trimming.
  s.enter(QStringLiteral("  PETRO  ")).cancel().enter(QStringLiteral("60")).cancel();
  const QString blanks(20, u' ');
  EXPECT_EQ(ENTER_KEY(QStringLiteral("Traži po delu imena deteta"), blanks),
            QStringLiteral("  PETRO  "));
  EXPECT_EQ(ENTER_KEY(QStringLiteral("Traži po delu imena deteta"), blanks), QString());
  EXPECT_EQ(EUPIS0(QStringLiteral("100"), QStringLiteral("Korekcija"), QStringLiteral("procenat")),
            QStringLiteral("60"));
  EXPECT_EQ(EUPIS0(QStringLiteral("100"), QStringLiteral("Korekcija"), QStringLiteral("procenat")),
            QString());
  // One "entry" record per call; for EUPIS0 the title is its second argument and the text its
  // third.
  EXPECT_EQ(s.kinds(), "entry entry entry entry");
  EXPECT_EQ(s.calls()[0].text, QStringLiteral("Traži po delu imena deteta"));
  EXPECT_EQ(s.calls()[2].title, QStringLiteral("Korekcija"));
  EXPECT_EQ(s.calls()[2].text, QStringLiteral("procenat"));
}

TEST(MakerEntries, TextEntriesRefuseWhatCodePage1250CannotHold) {
  ScriptedScreen s;
  // The Cyrillic text is refused with a box quoting the character, and "12345" is refused as five
  // characters for a four-space field. The decomposed C with a combining caron is taken and
  // returned composed as "Č", all within one "entry" record.
  s.enter(QStringLiteral("ПЕТАР")).enter(QStringLiteral("12345")).enter(QStringLiteral("C\u030Cika"));
  EXPECT_EQ(ENTER_KEY(QStringLiteral("Ime"), QString(4, u' ')), QStringLiteral("Čika"));
  EXPECT_EQ(s.kinds(), "entry refused refused");
  EXPECT_TRUE(s.calls()[1].text.contains(QStringLiteral("П")));
}

TEST(MakerEntries, NumberAndDateEntriesSetLCancel) {
  ScriptedScreen s;
  s.enter(QStringLiteral("5")).cancel();
  const QString title = QStringLiteral("OBDANIŠTE");
  const NumberEntry month = NUPIS0(0, QStringLiteral("99"), title,
                                   QStringLiteral("Obriši Zaduženje za mesec:"));
  EXPECT_EQ(month.value, 5);
  EXPECT_FALSE(month.lCancel);
  // On cancel, value keeps the starting 7.
  const NumberEntry cancelled = NUPIS0(7, QStringLiteral("99"), title, QStringLiteral("?"));
  EXPECT_TRUE(cancelled.lCancel);
  EXPECT_EQ(cancelled.value, 7);

  // A two-field entry takes one list of answers per try: "13x" is refused, then month 3 and
  // "12,500.5" give a fee of 1250050, the amount in hundredths with the thousands comma dropped.
  s.enter({QStringLiteral("13x"), QStringLiteral("0")})
      .enter({QStringLiteral("3"), QStringLiteral("12,500.5")})
      .cancel();
  const QString prompt = title + u'\r' + QStringLiteral("Mesec Zaduženja i Iznos Zaduženja");
  const MonthAndFee fee = EUPIS2(0, 0, title, prompt);
  EXPECT_EQ(fee.month, 3);
  EXPECT_EQ(fee.fee, 1250050);
  EXPECT_FALSE(fee.lCancel);
  const MonthAndFee none = EUPIS2(0, 0, title, prompt);
  EXPECT_TRUE(none.lCancel);
  // A cancelled EUPIS2 leaves month at its starting 0.
  EXPECT_EQ(none.month, 0);

  const Date today = *Date::fromYmd(2026, 3, 15);
  // "31.02.2026" is no real date, so it is refused before "01.03.2026" is taken; the cancel
  // returns today unchanged.
  s.enter(QStringLiteral("31.02.2026")).enter(QStringLiteral("01.03.2026")).cancel();
  const DateEntry date = EC_UPIS_DATUMA1(today, title, QStringLiteral("Datum Zaduženja"));
  EXPECT_EQ(date.date, *Date::fromYmd(2026, 3, 1));
  EXPECT_FALSE(date.lCancel);
  const DateEntry keep = EC_UPIS_DATUMA1(today, title, QStringLiteral("Datum Zaduženja"));
  EXPECT_TRUE(keep.lCancel);
  EXPECT_EQ(keep.date, today);

  EXPECT_EQ(s.kinds(), "entry entry entry refused entry entry refused entry");
  // calls()[2] is the EUPIS2 prompt, recorded with its carriage return as given.
  EXPECT_EQ(s.calls()[2].text, prompt);
}

}  // namespace
}  // namespace kirav
