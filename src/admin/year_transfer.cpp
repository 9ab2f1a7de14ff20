/*
 * Carries the current business year's register, notes, company record and account balances into
 * another year's folder. PRENOS_STANJA asks its questions, checks the password, the target year
 * and its folder, and then runs transfer. transfer drives one YearTransfer through holdCurrent,
 * carry, totals, holdTarget, replaceTarget and carriedSums in that order, returning with a box at
 * the first check that fails. Every area the object opens is kept in opened_, so leaving
 * transfer's inner block by a return or an exception closes them all and erases the temporary copy
 * of FINANS.
 */
#include "admin/year_transfer.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "admin/account_rows.h"
#include "common/code_table.h"
#include "common/report_columns.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/entries.h"
#include "platform/maker/names.h"
#include "platform/maker/password.h"
#include "platform/screen/guard.h"
#include "platform/xbase/date.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "platform/years/business_year.h"

namespace kirav::admin {
namespace {

using data::StoreTable;

// The transfer's tables in the order they are held, with the words of their busy notices.
struct TransferTable {
  // The table's position in kTables is also its index in holdCurrent's areas, in targets_ and in
  // source(); FINANS at 0 is what carriedSums reads from targets_[0].
  StoreTable table;
  const char* word;
  // Alias of the target table's area, kept apart from the current year's alias so both can be open
  // at once.
  const char* targetAlias;
};
constexpr TransferTable kTables[] = {{StoreTable::FINANS, "RAČUNI", "T_FINANS"},
                                     {StoreTable::KARTON, "KARTON", "T_KARTON"},
                                     {StoreTable::DOSIJE, "DOSIJE", "T_DOSIJE"},
                                     {StoreTable::SISTEM, "SISTEM", "T_SISTEM"}};

std::string tablePath(const std::string& folder, StoreTable t) {
  return xbase::resolveName(folder, data::storeTable(t).name, ".DBF");
}

// The copy's pending rows are appended once they reach 1 MiB, but only between two children, so a
// run may grow past it; the reserve adds room for 64 more rows.
constexpr size_t kChunk = 1 << 20;

}  // namespace

YearTransfer::YearTransfer(xbase::Workspace& ws, std::string sourceFolder, std::string targetFolder,
                           int targetYear)
    : ws_(ws), source_(std::move(sourceFolder)), target_(std::move(targetFolder)), targetYear_(targetYear) {}

YearTransfer::~YearTransfer() {
  // The copy's area is closed and its file unlinked first; the remaining areas are then closed
  // from the last opened to the first.
  dropCopy();
  while (!opened_.empty()) opened_.pop_back();
}

xbase::WorkArea* YearTransfer::own(xbase::WorkArea* area) {
  // A null area is passed back unowned so the caller can test it; any other is wrapped so it
  // closes when its opened_ entry is destroyed.
  if (area) opened_.push_back(std::make_unique<xbase::OpenedArea>(area, ws_));
  return area;
}

void YearTransfer::dropCopy() noexcept {
  // Clearing copyPath_ at the end makes a second call, from the destructor after replaceTarget, do
  // nothing.
  if (copyPath_.empty()) return;
  // The copy's area is closed before its file is unlinked; the unlink result is ignored.
  for (auto& a : opened_)
    if (a->get() == copy_) {
      a.reset();
      break;
    }
  copy_ = nullptr;
  (void)sys::unlink(copyPath_);
  copyPath_.clear();
}

QString YearTransfer::holdCurrent() {
  xbase::WorkArea** areas[] = {&finans_, &karton_, &dosije_, &sistem_};
  for (size_t i = 0; i < std::size(kTables); ++i) {
    const std::string& name = data::storeTable(kTables[i].table).name;
    *areas[i] = own(ws_.use(tablePath(source_, kTables[i].table), xbase::OpenMode::Exclusive, name, "DBFNTX"));
    // A busy table stops here; the tables held before it stay in opened_. Example: KARTON busy
    // gives "KARTON", with FINANS already held.
    if (!*areas[i]) return QString::fromUtf8(kTables[i].word);
  }
  return {};
}

// 0 until holdCurrent has held FINANS.
uint32_t YearTransfer::rowCount() const { return finans_ ? finans_->table().count() : 0; }

void YearTransfer::carry(const std::function<void(const std::string&)>& missingMonth0,
                         const std::function<void()>& step) {
  xbase::WorkArea& f = *finans_;
  // F_VEZA is built anew from the open table so that the walk follows the VEZA values as they are
  // now, not a stored index.
  f.closeIndexes();
  f.createIndex(xbase::resolveName(source_, "F_VEZA", ".NTX"), "VEZA");
  std::vector<uint32_t> order;
  order.reserve(f.lastRec());
  // Collects every record number in key order; returning true keeps the walk going.
  f.index(1).walk({}, [&](std::string_view, uint32_t r) {
    order.push_back(r);
    return true;
  });
  f.goTop();

  const std::string path = source_ + "/" + GDE_TMP(QStringLiteral("PS"), QStringLiteral(".DBF")).toStdString();
  std::unique_ptr<xbase::Table> copy = xbase::Table::createNew(path, f.table().fields());
  if (!copy) throw Error(path, "create", EEXIST, "Privremena tabela već postoji");
  // Set straight after creation so that any later throw leaves the copy for the destructor to
  // erase.
  copyPath_ = path;

  xbase::Table& src = f.table();
  const AccountFields af(src);
  const size_t len = static_cast<size_t>(src.recordLength());
  const std::optional<Date> newYear = Date::fromYmd(targetYear_, 1, 1);
  // An unusable target year stops before a single row is written.
  if (!newYear) throw Error(target_, "date", 0, "Ciljna godina nema kalendarski datum");
  std::string out;  // rows of the copy not yet written; a child's run is never split
  out.reserve(kChunk + len * 64);
  std::string code, veza;
  Cents zaduzenje = 0, uplata = 0;
  // An offset rather than a pointer, because appending to out may move its buffer.
  long month0 = -1;  // offset in `out` of the run's first month-0 row
  bool inRun = false;
  // For a child whose account was charged 1500.00 and paid 1200.00 (150000 and 120000 cents) the
  // month-0 row gets ZADUZENJE 300.00 and UPLATA 0; paid 1800.00, it gets ZADUZENJE 0 and UPLATA
  // 300.00. A run without a month-0 row is only reported, and its rows stay emptied.
  const auto endRun = [&] {
    if (!inRun) return;
    if (month0 < 0) {
      if (missingMonth0) missingMonth0(code);
      return;
    }
    char* rec = out.data() + month0;
    const Cents balance = zaduzenje - uplata;
    rec[0] = ' ';  // a carried balance is never a deleted row
    af.putNumber(rec, af.ZADUZENJE, balance > 0 ? balance : 0);
    af.putNumber(rec, af.UPLATA, balance < 0 ? -balance : 0);
    AccountFields::putText(rec, af.DAT_ZADUZE, newYear->toDbf());
    af.putNumber(rec, af.PROCENAT, 100);
    AccountFields::putText(rec, af.STATUS, "A");
    AccountFields::putText(rec, af.OPIS, "PRENOS");
    AccountFields::putText(rec, af.VD, "PS");
  };
  std::vector<char> rec(len);
  for (uint32_t r : order) {
    // A record number the index gives that cannot be read stops the whole carry.
    if (src.readRecords(r, 1, rec.data()) != 1) throw Error(src.path(), "read", 0, "Zapis iz indeksa nedostaje");
    // A child's rows lie together in F_VEZA order however their codes are padded; they are
    // one run as the index and the account window read them (a NUL byte as a blank).
    common::recordText(AccountFields::raw(rec.data(), af.VEZA), veza);
    if (!inRun || veza != code) {
      endRun();
      // Flushing only here keeps month0 pointing into out; out.size() / len is the number of whole
      // rows.
      if (out.size() >= kChunk) {
        copy->appendRecords(out.data(), static_cast<uint32_t>(out.size() / len));
        out.clear();
      }
      code.assign(veza);
      zaduzenje = uplata = 0;
      month0 = -1;
      inRun = true;
    }
    zaduzenje += AccountFields::number(rec.data(), af.ZADUZENJE);
    uplata += AccountFields::number(rec.data(), af.UPLATA);
    const size_t at = out.size();
    out.append(rec.data(), len);
    char* row = out.data() + at;
    // Only the run's first month-0 row takes the balance; any later one is emptied like a month
    // row.
    if (month0 < 0 && af.month0(row)) month0 = static_cast<long>(at);
    af.clearAmounts(row);
    AccountFields::putText(row, af.OPIS, "");
    AccountFields::putText(row, af.VD, "");
    if (step) step();
  }
  endRun();
  if (!out.empty()) copy->appendRecords(out.data(), static_cast<uint32_t>(out.size() / len));
  // The created table is committed, synced and closed so that it can be opened again through the
  // workspace, exclusively and owned by this object.
  copy->commit();
  copy->sync();
  copy->close();
  copy.reset();
  copy_ = own(ws_.use(copyPath_, xbase::OpenMode::Exclusive, "POMOCNA"));
  if (!copy_) throw Error(copyPath_, "open", EAGAIN, "Privremenu tabelu drži drugi program");
}

// PS equals S only if every child's balance landed in a month-0 row, since the copy holds no other
// amounts.
TransferTotals YearTransfer::totals() {
  const AmountSums now = sumAmounts(finans_->table(), false);
  const AmountSums carried = sumAmounts(copy_->table(), false);
  return {now.zaduzenje, now.uplata, carried.zaduzenje, carried.uplata};
}

xbase::WorkArea* YearTransfer::source(size_t i) const {
  xbase::WorkArea* const sources[] = {copy_, karton_, dosije_, sistem_};
  return sources[i];
}

TargetHold YearTransfer::holdTarget() {
  for (size_t i = 0; i < std::size(kTables); ++i) {
    const std::string path = tablePath(target_, kTables[i].table);
    // A target table that does not exist is not held; its targets_ entry stays null.
    if (!sys::exists(path)) continue;
    try {
      targets_[i] = own(ws_.use(path, xbase::OpenMode::Exclusive, kTables[i].targetAlias, "DBFNTX"));
    } catch (const Error& e) {
      // Content the engine cannot use (a damaged file, its memo file missing) is the table's
      // fault; a system cause (no permission, a failing disk) goes to the error box as it is.
      const bool memoMissing = e.sysError() == ENOENT && e.file() != path;
      // Only an open that failed for the file's content, with no system cause or with a missing
      // file other than the table itself (its memo), comes back as unusable; anything else is
      // rethrown.
      if (e.operation() != "open" || (e.sysError() != 0 && !memoMissing)) throw;
      return {{}, path};
    }
    // The busy word with the year, for example "KARTON 2026".
    if (!targets_[i]) return {QString::fromUtf8(kTables[i].word) + u' ' + QString::number(targetYear_), {}};
    // For FINANS the layout is checked against the copy that will be written over it.
    if (!xbase::sameLayout(targets_[i]->table(), source(i)->table())) return {{}, path};
  }
  return {};
}

void YearTransfer::replaceTarget() {
  // Copied in this order: the account table (the copy), SISTEM, DOSIJE with its memo, KARTON.
  const size_t copyOrder[] = {0, 3, 2, 1};
  std::vector<xbase::SetMember> set;
  for (size_t i : copyOrder) {
    xbase::SetMember m;
    m.source = source(i);
    m.target = tablePath(target_, kTables[i].table);
    // Null for a target table that did not exist before.
    m.held = targets_[i];
    m.alias = kTables[i].targetAlias;
    // The index files are named in the target folder, with the expressions of the store table's
    // definition.
    for (const data::IndexDef& idx : data::storeTable(kTables[i].table).indexes)
      m.indexes.emplace_back(xbase::resolveName(target_, idx.name, ".NTX"), idx.expression);
    set.push_back(std::move(m));
  }
  xbase::replaceSet(set, ws_);
  for (size_t k = 0; k < set.size(); ++k) {
    const size_t i = copyOrder[k];
    // An area replaceSet left in held for a table not held before is taken over, so it is closed
    // with the rest.
    if (!targets_[i]) targets_[i] = own(set[k].held);
  }
  // The copy has replaced the target's FINANS, so its file is no longer needed.
  dropCopy();
}

std::pair<Cents, Cents> YearTransfer::carriedSums() {
  // targets_[0] is the replaced FINANS.
  const AmountSums s = sumAmounts(targets_[0]->table(), true);
  return {s.zaduzenje, s.uplata};
}

namespace {

// Sixteen characters, two of them decimals.
QString amount16(Cents c) { return QString::fromStdString(formatPicture(c, 2, "9999999999999.99")); }

// The box of a transfer that stopped before the target year changed: the file, what the user
// can do about it, and that the year's data are as they were.
void notTransferred(const std::string& file, const QStringList& advice, const QString& targetg) {
  QStringList lines = {QStringLiteral("PRENOS STANJA NIJE USPEO"), QString::fromStdString(file)};
  lines << advice << QStringLiteral("Podaci u godini ") + targetg + QStringLiteral(" nisu promenjeni") << QString();
  // The ';' between the lines separates the lines of the box.
  C__GRESKA(lines.join(u';'), QStringLiteral("STOP"));
}

void transfer(xbase::Workspace& ws, const QString& source, const QString& target, int year,
              const QString& sourceg, const QString& targetg) {
  std::pair<Cents, Cents> carried;
  {
    // The object lives only in this block, so its areas are closed and the copy erased before the
    // final message.
    YearTransfer t(ws, source.toStdString(), target.toStdString(), year);
    if (const QString busy = t.holdCurrent(); !busy.isEmpty()) {
      S_NET(busy);
      return;
    }
    {
      BusyIndicator busy;
      ProgressBar progress(t.rowCount());
      // One box for each child without a month-0 row; the carry goes on.
      t.carry([](const std::string&) {
                C__GRESKA(QStringLiteral("Stavka računa za mesec 00 nije nađena"), QStringLiteral("STOP"));
              },
              [&] { progress.step(); });
    }
    TransferTotals tot;
    {
      BusyIndicator busy(QStringLiteral("KONTROLA PODATAKA"));
      tot = t.totals();
    }
    // A mismatch stops before the question, with nothing written to the target.
    if (tot.PS() != tot.S()) {
      C__GRESKA(QStringLiteral("SALDIRANJE RAČUNA NIJE USPELO - PONOVITI OPERACIJU"), QStringLiteral("STOP"));
      return;
    }
    const QStringList question = {
        QStringLiteral("PRENOS-POSTAVLJANJE POČETNOG STANJA U ") + targetg,
        QStringLiteral(" "),
        QStringLiteral("Postojeće stanje u godini ") + sourceg,
        QStringLiteral("Postojeće zaduženje/uplate.....") + amount16(tot.Z) + amount16(tot.U),
        QStringLiteral("Postojeći saldo................") + amount16(tot.S()),
        QStringLiteral(" "),
        QStringLiteral("Početno stanje za godinu ") + targetg,
        QStringLiteral("Za Prenos - zaduženje/uplate...") + amount16(tot.PZ) + amount16(tot.PU),
        QStringLiteral("Za Prenos - saldo..............") + amount16(tot.PS()),
        QString()};
    // Declining here leaves the target folder untouched.
    if (!C__NEDA(question.join(u';'), QStringLiteral("PRENOS I POSTAVLJANJE POČETNOG STANJA"))) return;
    const TargetHold hold = t.holdTarget();
    if (!hold.busy.isEmpty()) {
      S_NET(hold.busy);
      return;
    }
    if (!hold.unusable.empty()) {
      notTransferred(hold.unusable,
                     {QStringLiteral("Tabela je oštećena ili drugačije strukture"),
                      QStringLiteral("Uklonite je ili arhivirajte pre ponovnog prenosa")},
                     targetg);
      return;
    }
    try {
      BusyIndicator busy(QStringLiteral("POSTAVLJANJE POČETNOG STANJA"));
      t.replaceTarget();
    } catch (const Error& e) {
      // The target has been put back; the box names the file that failed.
      notTransferred(e.file(), {}, targetg);
      return;
    }
    carried = t.carriedSums();
  }
  C__PORUKA(QStringLiteral("POSTAVLJENO JE POČETNO STANJE (PS) ZA ") + targetg +
                QStringLiteral(";     Zaduženje: ") + common::amount18(carried.first) +
                QStringLiteral(";     Uplata   : ") + common::amount18(carried.second) + u';',
            QStringLiteral("Postavljeno je početno stanje (PS) za ") + targetg);
}

}  // namespace

void PRENOS_STANJA(xbase::Workspace& ws) {
  // The caller's selected area is selected again on every way out.
  xbase::SelectGuard keep(ws);
  const QString source = years::DB_adresa();
  // The last four characters of the current year's folder are shown as its year.
  const QString sourceg = source.right(4);
  if (!C__NEDA(QStringLiteral("AUTOMATSKI PRENOS STANJA;iz ") + sourceg +
                   QStringLiteral(" u drugu poslovnu godinu; ;Prethodno arhivirajte podatke;"
                                  "napravite sigurnosnu kopiju;na nekom USB eksternom drajvu;"),
               QStringLiteral("AUTOMATSKI PRENOS STANJA")))
    return;
  if (!C__SIFRA(3)) return;
  const NumberEntry entry = NUPIS0(2001, QStringLiteral("9999"), QStringLiteral("PRENOS STANJA"),
                                   QStringLiteral("Prenos u godinu:"));
  if (entry.lCancel) return;
  const int year = static_cast<int>(entry.value);
  const QString targetg = QString::number(year);
  // Only the last component changes: a year's text elsewhere in the path stays.
  const QString target = years::yearFolder(year);
  if (!C__NEDA(QStringLiteral("PRENOS:;Prenos stanja registra dece,;prenos stanja beleški o deci,;"
                              "prenos stanja-salda računa dece,;prenos podataka o firmi:; ;"
                              "  iz godine : ") +
                   sourceg + QStringLiteral(";  u  godinu : ") + targetg +
                   QStringLiteral("; ;Svi postojeći podaci u : ") + targetg +
                   QStringLiteral(";zamenjuju se podacima iz : ") + sourceg + u';',
               QStringLiteral("PRENOS STANJA")))
    return;
  // The target year must already have its folder.
  if (!QFileInfo(target).isDir()) {
    C__GRESKA(QStringLiteral("Otvorite poslovnu godinu ") + targetg +
                  QStringLiteral(";iz operacije menija: ;   [Poslovna godina];   [Promena poslovne godine];"),
              QStringLiteral("STOP"));
    return;
  }
  // The two years are compared as the texts shown to the user.
  if (targetg == sourceg) {
    C__GRESKA(QStringLiteral("Godine moraju biti različite"), QStringLiteral("STOP"));
    return;
  }
  guarded([&] { transfer(ws, source, target, year, sourceg, targetg); });
}

}  // namespace kirav::admin
