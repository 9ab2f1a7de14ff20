/*
 * Lists the withdrawn children and removes them together with their rows. SPISAK_ISPISANIH asks
 * first; purge then opens the three tables through openPurgeTables, builds the list from KARTON,
 * and writes and offers the report. Only after the second question and the password does it call
 * removeWithdrawn. The removal works on raw records through rewriteRecords: markAndPack marks the
 * FINANS and DOSIJE rows by code, then the cards are marked by record number, and each table is
 * packed. The record numbers kept in the list still hold at removal, since nothing is packed or
 * appended between listing and removal.
 */
#include "admin/purge_withdrawn.h"

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "admin/account_rows.h"
#include "common/code_table.h"
#include "common/program_values.h"
#include "common/report_file.h"
#include "common/report_offer.h"
#include "common/service_type.h"
#include "data/index_rebuild.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/maker/password.h"
#include "platform/screen/guard.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/tableops.h"

namespace kirav::admin {
namespace {

using data::StoreTable;

// Marks every record whose code field is one of `codes` (over its full width, read as the card's
// code is: a NUL byte as a blank) in one pass of large blocks, then packs the table.
void markAndPack(xbase::WorkArea& area, const char* field, const std::unordered_set<std::string>& codes) {
  // The commit writes the area's pending changes to disk before rewriteRecords works on the file's
  // raw records.
  area.commit();
  const xbase::FieldDef& f = area.field(area.fieldIndex(field));
  std::string code;
  rewriteRecords(area.table(), [&](char* rec, uint32_t) {
    // A row that is already marked is left unwritten (false); the pack removes it anyway.
    if (rec[0] == '*') return false;
    // The code is read from the field's raw bytes in the record buffer, not through the area,
    // whose current record is not this one.
    common::recordText(AccountFields::raw(rec, f), code);
    if (!codes.count(code)) return false;
    rec[0] = '*';
    return true;
  });
  xbase::pack(area);
}

// Right-aligned in 7 columns: 12 becomes five spaces followed by 12.
QString count7(long n) { return QStringLiteral("%1").arg(n, 7); }

}  // namespace

WithdrawnList listWithdrawn(xbase::WorkArea& karton) {
  WithdrawnList out;
  for (karton.goTop(); !karton.eof(); karton.skip()) {
    const Date left = karton.getDate("DAT_ISPIS");
    if (left.empty()) {
      ++out.others;
      continue;
    }
    // The record number is kept so that removeWithdrawn can find the card again without searching
    // by code.
    out.children.push_back(
        {karton.recNo(), karton.getText("SIFRA"), karton.getText("IME"), left, karton.getText("VRSTA")});
  }
  return out;
}

QStringList withdrawnReport(const WithdrawnList& list, const Date& day) {
  QStringList lines = {QStringLiteral(" "), QStringLiteral("S P I S A K  I S P I S A N I H"),
                       QStringLiteral("IZ JASLICA, OBDANIŠTA I ZABAVIŠTA"),
                       QStringLiteral("SA DATUMOM: ") + QString::fromStdString(day.toDisplay()),
                       QStringLiteral(" ")};
  long n = 0;
  for (const WithdrawnChild& c : list.children)
    lines << count7(++n) + u' ' + fromCp1250(c.name) + QStringLiteral(" Ispisano: ") +
                 QString::fromStdString(c.left.toDisplay()) + QStringLiteral(" --- ") + VRSTA(c.vrsta);
  // The totals: 3 listed and 40 others print 3 ISPISANIH, 40 OSTALIH and 43 UKUPAN BROJ.
  const long withdrawn = static_cast<long>(list.children.size());
  lines << QString(74, u'=') << count7(withdrawn) + QStringLiteral(" ISPISANIH")
        << count7(list.others) + QStringLiteral(" OSTALIH")
        << count7(withdrawn + list.others) + QStringLiteral(" UKUPAN BROJ") << QStringLiteral(" ");
  return lines;
}

void removeWithdrawn(xbase::WorkArea& karton, xbase::WorkArea& finans, xbase::WorkArea& dosije,
                     const WithdrawnList& list, const std::function<void()>& step) {
  std::unordered_set<std::string> codes;
  // A set of the full listed codes; markAndPack compares the raw code of each row against it.
  for (const WithdrawnChild& c : list.children) codes.insert(c.code);
  markAndPack(finans, "VEZA", codes);
  markAndPack(dosije, "SIFRA", codes);
  std::vector<uint32_t> recnos;
  for (const WithdrawnChild& c : list.children) recnos.push_back(c.recno);
  // Sorted so that each record of the walk is checked with binary_search rather than by scanning
  // the whole list.
  std::sort(recnos.begin(), recnos.end());
  karton.commit();
  rewriteRecords(karton.table(), [&](char* rec, uint32_t r) {
    // step runs for every KARTON record, not only the marked ones, so the progress bar advances
    // lastRec times.
    if (step) step();
    if (!std::binary_search(recnos.begin(), recnos.end(), r)) return false;
    rec[0] = '*';
    return true;
  });
  xbase::pack(karton);
}

namespace {

// Steps 3 to 9: the index rebuild, then KARTON (marks recalled, K_GRUPA controlling), FINANS
// with F_VEZA and DOSIJE held exclusively. False after the busy notice, with nothing left open.
bool openPurgeTables(xbase::Workspace& ws, std::vector<std::unique_ptr<xbase::OpenedArea>>& areas) {
  (void)data::INDEKSI(ws);
  // The area is stored even when the open failed; the OpenedArea's test decides, and on failure
  // every area opened so far is released before the busy notice.
  auto open = [&](StoreTable t, const char* word) {
    areas.push_back(std::make_unique<xbase::OpenedArea>(
        data::openStoreTable(t, xbase::OpenMode::Exclusive, {}, ws), ws));
    if (*areas.back()) return true;
    areas.clear();
    S_NET(QString::fromUtf8(word));
    return false;
  };
  if (!open(StoreTable::KARTON, "KARTON")) return false;
  xbase::WorkArea& karton = **areas.back();
  karton.commit();
  // Every deletion mark in KARTON is cleared before listing, so a card marked earlier is listed or
  // counted like any other and is not dropped by the later pack unless it is listed.
  rewriteRecords(karton.table(), [](char* rec, uint32_t) {
    if (rec[0] != '*') return false;
    rec[0] = ' ';
    return true;
  });
  for (const char* idx : {"K_GRUPA", "K_UPIS", "K_IME"})
    if (!karton.openIndex(idx)) throw Error(karton.path(), "open", EAGAIN, std::string("Indeks ") + idx + " je zauzet");
  // K_GRUPA, opened first, becomes the controlling order, so the list and the report follow it.
  karton.setOrder("K_GRUPA");
  karton.goTop();
  programValues().BROJ_KARTONA = static_cast<int>(karton.lastRec());
  if (!open(StoreTable::FINANS, "RAČUN")) return false;
  if (!(*areas.back())->openIndex("F_VEZA")) throw Error((*areas.back())->path(), "open", EAGAIN, "Indeks F_VEZA je zauzet");
  return open(StoreTable::DOSIJE, "DOSIJE");
}

void purge(xbase::Workspace& ws) {
  std::vector<std::unique_ptr<xbase::OpenedArea>> areas;  // KARTON, FINANS, DOSIJE
  if (!openPurgeTables(ws, areas)) return;
  xbase::WorkArea& karton = **areas[0];
  WithdrawnList list;
  {
    BusyIndicator busy(QStringLiteral("PRIPREMA SPISKA ISPISANIH"));
    list = listWithdrawn(karton);
  }
  const std::string file = CTXT().toStdString();
  common::ReportFile report(file, 0);
  for (const QString& line : withdrawnReport(list, clock::today())) report.line(line);
  // A list that could not be written (its error box shown) is no ground for removing anyone.
  if (!report.end()) return;
  common::offerReport(file, QStringLiteral("STAMPA"), common::ReportViewer::no2(80));
  // With nobody listed, the tables are released before the notice and nothing is changed.
  if (list.children.empty()) {
    areas.clear();
    C__PORUKA(QStringLiteral("NEMA ISPISANIH"), QStringLiteral("OK"));
    return;
  }
  if (!C__NEDA(QStringLiteral(
                   "BRISANJE ISPISANIH IZ REGISTRA DECE:; ;"
                   "Na početku nove tekuće poslovne godine, posle prenosa;"
                   "stanja (svih podataka) iz prethodne i ovu tekuću godinu;"
                   "iz registra dece brišu se kartoni ispisane dece koja su;"
                   "ispisana u toku protekle godine ili na startu ove tekuće;"
                   "godine nije obnovljen njihov upis.; ;"
                   "Svi podaci o ispisanim (prikazani na spisku ispisanih);"
                   "trajno ostaju zapisani u protekloj godini uvek dostupni;"
                   "za uvid i štampu.; ;U ovoj novoj tekućoj godini:;"
                   " - brišu se kartoni svakog ispisanog deteta;"
                   " - brišu se sve beleške vođene o ispisanom detetu;"
                   " - briše se račun sa zaduženjima i uplatama tog deteta.; ; "),
               QStringLiteral("BRISANJE ISPISANIH")) ||
      !C__SIFRA(3))
    return;
  {
    // One step per KARTON record, matching the callback, with ten more to spare at the end.
    ProgressBar progress(static_cast<long long>(karton.lastRec()) + 10);
    removeWithdrawn(karton, **areas[1], **areas[2], list, [&] { progress.step(); });
  }
  areas.clear();
  C__PORUKA(QStringLiteral("ISPISANI SU OBRISANI IZ REGISTRA"), QStringLiteral("OK"));
}

}  // namespace

void SPISAK_ISPISANIH(xbase::Workspace& ws) {
  xbase::SelectGuard keep(ws);
  if (!C__NEDA(QStringLiteral("SPISAK ISPISANIH:; ;Ova operacija formira spisak ispisane dece iz;"
                              "     JASLICA, OBDANIŠTA i ZABAVIŠTA;  ;"
                              "Deca sa tog spiska mogu se zatim obrisati iz ;"
                              "registra dece na početku nove poslovne godine.; "),
               QStringLiteral("SPISAK ISPISANIH")))
    return;
  // A kirav::Error from opening, listing, writing or removing is caught by guarded, which shows
  // the error box naming the file.
  guarded([&] { purge(ws); });
}

}  // namespace kirav::admin
