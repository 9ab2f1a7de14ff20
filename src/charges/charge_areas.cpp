/*
 * Holds the shared pieces behind the charge run, its withdrawal and the charge-state report.
 * walkServiceCards drives a batch: it opens FINANS exclusively under a freshly built child-month
 * index, lets the caller prepare it, copies one service type's cards out of KARTON into a private
 * table, and hands each copied card together with FINANS to the caller before committing.
 * TemporaryFile ties each temporary index or table name to the walk's scope, so the file is
 * unlinked on every way out, a throw included. The remaining functions turn cent totals and counts
 * into the report's fixed-width texts.
 */
#include "charges/charge_areas.h"

#include <limits>

#include "common/report_columns.h"
#include "data/store_tables.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"

namespace kirav::charges {

using xbase::OpenedArea;
using xbase::OpenMode;
using xbase::WorkArea;

// The match is exact and upper case only, so "jaslice" or "JASLICE " yields '\0';
// openServiceCardsCopy then copies no card and the walk calls each() for nothing.
char serviceCodeOfWord(const QString& word) {
  if (word == QLatin1String("JASLICE")) return 'J';
  if (word == QLatin1String("OBDANISTE")) return 'O';
  if (word == QLatin1String("ZABAVISTE")) return 'Z';
  return '\0';
}

TemporaryFile::TemporaryFile(xbase::Workspace& ws, const QString& tag, const char* extension)
    : path_(ws.resolve(GDE_TMP(tag, QString::fromLatin1(extension)).toStdString(), extension)) {}

TemporaryFile::~TemporaryFile() { erase(); }

// Clearing path_ after the unlink makes a later erase, including the one in the destructor, do
// nothing rather than unlink the same name a second time.
void TemporaryFile::erase() {
  if (!path_.empty()) sys::unlink(path_);
  path_.clear();
}

WorkArea* openFinansByChildMonth(xbase::Workspace& ws, const std::string& indexPath) {
  // If createIndex throws, the OpenedArea closes FINANS on the way out; release() passes the open
  // area to the caller's own OpenedArea, which then owns its closing.
  OpenedArea finans(data::openStoreTable(data::StoreTable::FINANS, OpenMode::Exclusive, "FINANS", ws),
                    ws);
  if (!finans) return nullptr;
  finans->createIndex(indexPath, data::kChildMonthKey);
  return finans.release();
}

bool seekChildMonth(WorkArea& finans, std::string_view sifra, int64_t month) {
  // The seek key is the code followed by the month as two digits: code "0042" with month 3 seeks
  // "004203".
  return finans.seek(std::string(sifra) + xbase::ntxkey::strZero(month, 2));
}

void writeCharge(WorkArea& finans, Cents zaduzenje, const Date& datZaduze, bool emptyPaymentDate) {
  finans.putNumber("ZADUZENJE", zaduzenje);
  finans.putText("UPLATA", finans.getText("UPLATA"));
  finans.putDate("DAT_ZADUZE", datZaduze);
  if (emptyPaymentDate)
    finans.putDate("DAT_UPLATE", Date());
  else
    finans.putText("DAT_UPLATE", finans.getText("DAT_UPLATE"));
}

WorkArea* openServiceCardsCopy(xbase::Workspace& ws, char code, const std::string& copyPath) {
  {
    OpenedArea karton(data::openStoreTable(data::StoreTable::KARTON, OpenMode::Shared, "KARTON", ws),
                      ws);
    if (!karton) return nullptr;
    const std::string vrsta(1, code);
    // With code '\0' the filter is false for every card, so the copy is an empty table and no card
    // is walked.
    xbase::copyTo(*karton, copyPath,
                  [&](const WorkArea& card) { return code != '\0' && card.getText("VRSTA") == vrsta; });
    // KARTON is closed before the copy is opened under the same alias KARTON, so only the copy
    // carries that alias afterwards.
    karton.close();
  }
  OpenedArea copy(ws.use(copyPath, OpenMode::Exclusive, "KARTON"), ws);
  // A copy that was just written but cannot be opened exclusively is treated as an error and
  // thrown, not reported as a busy table.
  if (!copy) throw Error(copyPath, "open", 0, "Radna kopija kartona je zauzeta");
  copy->goTop();
  return copy.release();
}

Outcome walkServiceCards(xbase::Workspace& ws, const QString& word, const QString& indexTag,
                         const std::function<void(WorkArea& finans)>& prepare,
                         const std::function<void()>& walkStarts,
                         const std::function<void(const WorkArea& card, WorkArea& finans)>& each) {
  // SelectGuard makes the area that was current before the call current again on return or throw.
  xbase::SelectGuard keep(ws);
  // Declared before the areas, so each file is erased after its area has been closed.
  TemporaryFile index(ws, indexTag, ".NTX");
  TemporaryFile copyFile(ws, QStringLiteral("P"), ".DBF");
  OpenedArea finans(openFinansByChildMonth(ws, index.path()), ws);
  // This return comes before anything is copied; the TemporaryFile destructors still run for both
  // resolved names.
  if (!finans) return Outcome::FinansBusy;
  // prepare runs before KARTON is opened, so whatever it writes to FINANS stays even when KARTON
  // turns out to be busy.
  if (prepare) prepare(*finans);
  finans->goTop();
  OpenedArea cards(openServiceCardsCopy(ws, serviceCodeOfWord(word), copyFile.path()), ws);
  // On KartonBusy, FINANS is closed by its OpenedArea without reaching the explicit commit below.
  if (!cards) return Outcome::KartonBusy;
  if (walkStarts) walkStarts();
  // each() receives FINANS positioned wherever the previous call left it, so every call must seek
  // on its own.
  for (; !cards->eof(); cards->skip()) each(*cards, *finans);
  finans->commit();
  cards.close();
  finans.close();
  return Outcome::Done;
}

namespace {

// Totals beyond the 64-bit range fit no picture either: the nearest end shows as asterisks.
int64_t clamped(CentTotal cents) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  return cents < lo ? lo : cents > hi ? hi : static_cast<int64_t>(cents);
}

}  // namespace

QString amount15(CentTotal cents) {
  const auto field = formatField(clamped(cents), 15, 2);
  return field ? QString::fromStdString(*field) : QString(15, u'*');
}

QString amount18(CentTotal cents) { return common::amount18(clamped(cents)); }

void writeChargeHead(common::ReportFile& report, const QString& title, int64_t month,
                     const QString& word) {
  report.line(QStringLiteral(" "));
  report.line(title);
  // The month is printed without a leading zero, so month 3 shows as "MESEC:  3".
  report.line(QStringLiteral("MESEC:  ") + QString::number(month));
  report.line(QStringLiteral("VRSTA:  ") + word);
  report.line(QStringLiteral(" "));
}

// rightJustified does not truncate, so an eight-digit count stays eight wide and pushes the rest
// of its line to the right.
QString count7(int n) { return QString::number(n).rightJustified(7); }

QString chargeLine(int count, const std::string& ime, CentTotal cents, const QString& label) {
  return count7(count) + u' ' + fromCp1250(ime) + QStringLiteral(" Iznos ") + amount15(cents) + u' ' +
         label;
}

QString monthZeroWarning(const QString& amount, const QStringList& advice) {
  // A ';' starts a new line of the box. With two advice lines the box shows the four fixed lines,
  // with the amount at the end of the fourth, then the two advice lines.
  return QStringLiteral(
             "Mesec 0 čuva podatke o PRENETOM STANJU iz prethodne poslovne godine,;"
             "odnosno početno stanje svakog računa za ovu poslovnu godinu.;"
             "Automatskim upisom zaduženja za mesec 0, ovi podaci početnog stanja;"
             "biće uništeni i zamenjeni zadatim iznosom zaduženja ") +
         amount + u';' + advice.join(u';') + u';';
}

}  // namespace kirav::charges
