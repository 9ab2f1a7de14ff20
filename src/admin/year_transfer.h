#pragma once
// The year transfer PRENOS_STANJA: the current business year's register, notes and company
// record copied into another year's folder, with an account table whose carried-balance rows
// (month 0) hold each child's whole-year balance and whose month rows are empty.
//
// The current year's FINANS, KARTON, DOSIJE and SISTEM are held exclusively from the first
// open to the end, so what is carried is one state. The target year's tables are held before
// anything is written there and replaced all or nothing (xbase::replaceSet): after a failure or
// a crash the target year is wholly old or wholly new. The set's marker and journal in the
// target folder are xbase::kSetMarker and xbase::kSetJournal. A target table that is damaged or
// of another structure cannot be held for that; the transfer stops there, naming the file for
// the user to remove or archive, before anything is written.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/number.h"
#include "platform/xbase/workarea.h"

namespace kirav::admin {

// Sums of one transfer, in hundredths.
struct TransferTotals {
  Cents Z = 0, U = 0;    // every row of the current FINANS
  Cents PZ = 0, PU = 0;  // every row of the temporary copy
  Cents S() const { return Z - U; }
  Cents PS() const { return PZ - PU; }
};

// Why the target year's tables could not all be held; both empty when they are.
struct TargetHold {
  QString busy;          // the busy table's word and the target year ("KARTON 2026")
  std::string unusable;  // a table the replacement cannot take: damaged or of another structure
};

// The transfer's work over its own work areas, without a screen. The destructor closes every
// area it opened and erases the temporary copy, on every way out.
class YearTransfer {
 public:
  YearTransfer(xbase::Workspace& ws, std::string sourceFolder, std::string targetFolder,
               int targetYear);
  ~YearTransfer();
  YearTransfer(const YearTransfer&) = delete;
  YearTransfer& operator=(const YearTransfer&) = delete;

  // Holds the current year's FINANS, KARTON, DOSIJE (with its memo) and SISTEM exclusively, in
  // that order. "" when all are held, else the busy table's word ("RAČUNI", "KARTON", ...).
  QString holdCurrent();
  // Builds the current F_VEZA anew and writes the temporary copy of FINANS in its order, each
  // child's first month-0 row carrying the balance and every other row emptied, in one pass.
  // missingMonth0 is told each child code without a month-0 row; step follows every row.
  void carry(const std::function<void(const std::string&)>& missingMonth0 = {},
             const std::function<void()>& step = {});
  // Z and U over the current FINANS, PZ and PU over the copy, each read in record order.
  TransferTotals totals();
  // Holds every target table that exists, in table order, up to the first that is busy, cannot
  // be opened as a table, or has another layout than the table written over it (the
  // replacement writes in place, through the held area).
  TargetHold holdTarget();
  // Replaces the target's FINANS (by the copy), SISTEM, DOSIJE with DOSIJE.DBT and KARTON and
  // builds its four index files, all or nothing. Throws kirav::Error naming the file that
  // failed, with the target put back.
  void replaceTarget();
  // The sums of ZADUZENJE and UPLATA over the replaced target's month-0 rows (read after the
  // replacement stands: a failing read is no failed replacement).
  std::pair<Cents, Cents> carriedSums();

  // Number of FINANS records (the progress total), known after holdCurrent.
  uint32_t rowCount() const;
  const std::string& temporaryCopy() const { return copyPath_; }

 private:
  xbase::WorkArea* own(xbase::WorkArea* area);
  // What is written over the i-th target table (kTables order): the copy for FINANS.
  xbase::WorkArea* source(size_t i) const;
  void dropCopy() noexcept;

  xbase::Workspace& ws_;
  std::string source_, target_;
  int targetYear_;
  std::vector<std::unique_ptr<xbase::OpenedArea>> opened_;  // closed last to first
  xbase::WorkArea* finans_ = nullptr;
  xbase::WorkArea* karton_ = nullptr;
  xbase::WorkArea* dosije_ = nullptr;
  xbase::WorkArea* sistem_ = nullptr;
  xbase::WorkArea* copy_ = nullptr;
  xbase::WorkArea* targets_[4] = {};
  std::string copyPath_;
};

// The menu item "Prenos u sledeću godinu": questions, password, target year, the transfer and
// its boxes.
void PRENOS_STANJA(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::admin
