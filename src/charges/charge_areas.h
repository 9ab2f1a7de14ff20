#pragma once
// What the charge run, its withdrawal and the charge-state report share: FINANS held
// exclusively and ordered by child and month, so that one seek finds a child's row of a month
// (the first in stored order when there are two); the private copy of one service type's cards;
// temporary files that go with the operation however it ends; cent totals that cannot wrap.
// Nothing here shows anything.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/report_file.h"
#include "platform/xbase/date.h"
#include "platform/xbase/number.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

// How a batch operation ended before its walk: the walk ran, or a table was held elsewhere
// (nothing changed then, apart from what the operation did on purpose before that open).
enum class Outcome { Done, FinansBusy, KartonBusy };

// The card code of a service-type word as the menu passes it: "JASLICE" 'J', "OBDANISTE" 'O',
// "ZABAVISTE" 'Z'; any other word '\0', which selects no card.
char serviceCodeOfWord(const QString& word);

// A temporary table or index of the business-year folder, named by GDE_TMP with the tag and
// the extension; erased when the operation ends, by any path, unless erased before. The engine
// makes the file.
class TemporaryFile {
 public:
  TemporaryFile(xbase::Workspace& ws, const QString& tag, const char* extension);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  // Erases the file now (a list that is offered for long lets it go before); the end then
  // erases nothing.
  void erase();

 private:
  std::string path_;
};

// FINANS opened exclusively under the alias FINANS, with the child-month index built into
// indexPath as its only and controlling order; nullptr when the table is busy.
xbase::WorkArea* openFinansByChildMonth(xbase::Workspace& ws, const std::string& indexPath);
// Seeks the child's row of the month in that order.
bool seekChildMonth(xbase::WorkArea& finans, std::string_view sifra, int64_t month);

// Writes ZADUZENJE and DAT_ZADUZE of the row FINANS stands on, and empties DAT_UPLATE when
// asked. UPLATA and DAT_UPLATE go along with their own bytes, so the row's four fields reach the
// file in one write: a disk that fails leaves each row as it was or as it is meant to be.
void writeCharge(xbase::WorkArea& finans, Cents zaduzenje, const Date& datZaduze,
                 bool emptyPaymentDate);

// Copies every card of KARTON with VRSTA == code (stored order, marked cards included) into
// copyPath, holding KARTON shared only for the copy, and opens the copy exclusively under the
// alias KARTON, on its first card; nullptr when KARTON is busy.
xbase::WorkArea* openServiceCardsCopy(xbase::Workspace& ws, char code, const std::string& copyPath);

// The frame of the run and the withdrawal. FINANS by child and month (index tag indexTag),
// then prepare(FINANS), then the cards of the word's service type copied (tag "P"), then
// walkStarts(), each(card, FINANS) for every card of the copy in stored order, and FINANS
// committed. Every area opened here is closed and both temporary files are erased on every path
// (a throw included); the area that was current is current again.
Outcome walkServiceCards(xbase::Workspace& ws, const QString& word, const QString& indexTag,
                         const std::function<void(xbase::WorkArea& finans)>& prepare,
                         const std::function<void()>& walkStarts,
                         const std::function<void(const xbase::WorkArea& card,
                                                  xbase::WorkArea& finans)>& each);

// A sum of amounts in cents over any number of rows: it never wraps.
using CentTotal = __int128;
// The amount right-aligned in 15 positions with two decimals, no thousands separators; 15
// asterisks when it does not fit.
QString amount15(CentTotal cents);
// The amount with the picture "999,999,999,999.99"; asterisks when it does not fit.
QString amount18(CentTotal cents);

// The report texts of the run and the withdrawal.
// Head: " ", title, "MESEC:  " month, "VRSTA:  " word, " ".
void writeChargeHead(common::ReportFile& report, const QString& title, int64_t month,
                     const QString& word);
// A child's line: the count in 7, IME as stored, "Iznos ", the amount in 15, the label.
QString chargeLine(int count, const std::string& ime, CentTotal cents, const QString& label);
// A count right-aligned in seven positions.
QString count7(int n);
// The second question before month 0 is touched, without its title: the carried balance is
// about to be replaced by the amount given as text, then the advice lines.
QString monthZeroWarning(const QString& amount, const QStringList& advice);

}  // namespace kirav::charges
