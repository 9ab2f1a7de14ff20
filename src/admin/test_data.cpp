/*
 * Fills the register with test data: every card gets a new code, and DOSIJE and FINANS are emptied
 * and refilled with one note and thirteen account rows per card. CUUID_MAKE holds the three
 * tables, calls makeTestData, closes the tables and then runs the index rebuild. If that rebuild
 * fails, it is reported together with what has already been done.
 */
#include "admin/test_data.h"

#include "admin/held_tables.h"
#include "common/child_code.h"
#include "common/service_type.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/number.h"
#include "platform/xbase/tableops.h"

namespace kirav::admin {

using data::StoreTable;
using xbase::WorkArea;

namespace {

constexpr Cents kFee = 100000;     // 1000.00 a month at 100 %
constexpr Cents kCarried = 10000;  // 100.00 on both sides of the carried balance

Date dayOf(int year, int month, int day) { return *Date::fromYmd(year, month, day); }

void appendAccount(WorkArea& finans, const std::string& code, int64_t procenat, int year) {
  for (int month = 0; month <= 12; ++month) {
    appendRow(finans);
    finans.putText("VEZA", code);
    finans.putNumber("MESEC", month);
    // Month 0 is the carried balance: PS, PRENETO, 100.00 charged and paid, charged on 1 January
    // and paid 15 days later.
    if (month == 0) {
      finans.putText("VD", "PS");
      finans.putText("OPIS", "PRENETO");
      finans.putNumber("PROCENAT", 100);
      finans.putNumber("ZADUZENJE", kCarried);
      finans.putNumber("UPLATA", kCarried);
      finans.putDate("DAT_ZADUZE", dayOf(year, 1, 1));
      finans.putDate("DAT_UPLATE", dayOf(year, 1, 1).addDays(15));
    } else {
      // The full fee is scaled by the card's percent: at 50 the row is charged, and paid, 500.00.
      const Cents amount = percentOf(kFee, procenat);
      const Date first = dayOf(year, month, 1);
      finans.putText("VD", "ZU");
      finans.putText("OPIS", toCp1250(QStringLiteral("ZADUŽENJE")));
      finans.putNumber("PROCENAT", procenat);
      finans.putNumber("ZADUZENJE", amount);
      finans.putNumber("UPLATA", amount);
      finans.putDate("DAT_ZADUZE", first);
      // Payment falls on the month's last day: for March, 1 April minus one day gives 31 March.
      // December needs its own case because month + 1 would be 13.
      finans.putDate("DAT_UPLATE",
                     month == 12 ? dayOf(year, 12, 31) : dayOf(year, month + 1, 1).addDays(-1));
    }
  }
}

}  // namespace

void makeTestData(WorkArea& karton, WorkArea& finans, WorkArea& dosije, const Date& today) {
  // The index files go first: until the index rebuild after closing makes them anew, an
  // interrupted run leaves them missing, never stale.
  dropIndexFiles(StoreTable::KARTON, karton);
  dropIndexFiles(StoreTable::FINANS, finans);
  // DOSIJE and FINANS are emptied but KARTON is not: its cards stay and only their codes change,
  // while its index files are built anew later.
  xbase::zap(dosije);
  xbase::zap(finans);
  const int year = today.year();
  const std::string date = today.toDisplay();
  // Order 0 walks KARTON in record order; dropIndexFiles has already closed its indexes.
  karton.setOrder(0);
  for (karton.goTop(); !karton.eof(); karton.skip()) {
    const std::string code = common::newChildCode();
    karton.putText("SIFRA", code);
    const std::string ime = karton.getText("IME");
    const std::string title = ime + "  " + toCp1250(VRSTA(karton.getText("VRSTA"))) + "-" +
                              karton.getText("GRUPA");
    appendRow(dosije);
    dosije.putText("SIFRA", code);
    dosije.putText("NAME", ime);
    dosije.putDate("DATUM", karton.getDate("DAT_UPIS"));
    // The note memo holds three CRLF-separated lines: today's date, the title and a blank.
    dosije.putMemo("NOTES", date + "\r\n" + title + "\r\n ");
    appendAccount(finans, code, karton.getNumber("PROCENAT"), year);
  }
  karton.commit();
  dosije.commit();
  finans.commit();
}

void CUUID_MAKE(xbase::Workspace& ws) {
  xbase::SelectGuard back(ws);
  BusyIndicator busy;
  guarded([&] {
    HeldTables tables(ws);
    if (!tables.hold(StoreTable::DOSIJE, QStringLiteral("DOSIJE")) ||
        !tables.hold(StoreTable::FINANS, QStringLiteral("RAČUNI")) ||
        !tables.hold(StoreTable::KARTON, QStringLiteral("KARTON")))
      return;
    makeTestData(tables[StoreTable::KARTON], tables[StoreTable::FINANS], tables[StoreTable::DOSIJE],
                 clock::today());
    tables.close();
    // The result is not checked: after a failed rebuild its error box has already told the user,
    // and no further box follows either way.
    rebuildIndexesAfter(QStringLiteral("Svako dete registra je dobilo novu šifru;"
                                       "Beleške i računi su ispražnjeni i popunjeni test podacima"),
                        ws);
  });
}

}  // namespace kirav::admin
