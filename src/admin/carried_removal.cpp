/*
 * Clears the carried-over opening balances (the MESEC 0 rows) of FINANS in the current business
 * year's folder. It asks for confirmation and a C__SIFRA(3) pass first, then opens FINANS
 * exclusive. After the clearing it rebuilds the indexes and reports the MESEC 0 sums before and
 * after.
 */
#include "admin/carried_removal.h"

#include "common/report_columns.h"
#include "data/index_rebuild.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/password.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/years/business_year.h"

namespace kirav::admin {
namespace {

// The index rebuild shows nothing and skips a busy table, leaving its index files as they
// were; an index file missing afterwards is one that could not be made.
void checkIndexesMade(const std::string& folder) {
  // The first index file of KARTON or FINANS not found in the folder throws, naming its path.
  for (data::StoreTable t : {data::StoreTable::KARTON, data::StoreTable::FINANS})
    for (const data::IndexDef& idx : data::storeTable(t).indexes) {
      const std::string path = xbase::resolveName(folder, idx.name, ".NTX");
      if (!sys::exists(path)) throw Error(path, "index", 0, "Indeks se ne može napraviti");
    }
}


}  // namespace

RemovalTotals clearCarriedBalances(xbase::WorkArea& finans) {
  // Commits first, so pending edits reach the table before its records are rewritten in raw
  // blocks.
  finans.commit();
  xbase::Table& t = finans.table();
  const AccountFields f(t);
  RemovalTotals out;
  out.before = sumAmounts(t, true);
  // Only MESEC 0 rows are changed: amounts 0, dates empty, VD "PS" and OPIS "PRENETO".
  rewriteRecords(t, [&](char* rec, uint32_t) {
    if (!f.month0(rec)) return false;
    f.clearAmounts(rec);
    AccountFields::putText(rec, f.VD, "PS");
    AccountFields::putText(rec, f.OPIS, "PRENETO");
    return true;
  });
  t.sync();
  // Repositions the area after its records were rewritten underneath it.
  finans.goTop();
  // Summed again from the table, so the message shows what is actually stored. Sums of 12345 and
  // 6789 before give 0 and 0 after.
  out.after = sumAmounts(t, true);
  return out;
}

void PRENOS_STANJA_OBRISI(xbase::Workspace& ws) {
  xbase::SelectGuard keep(ws);
  const QString folder = years::DB_adresa();
  // The year is the last four characters of the folder path.
  const QString year = folder.right(4);
  const QString title = QStringLiteral("BRISANJE POČETNOG STANJA (PS) za ") + year;
  if (!C__NEDA(title + QStringLiteral(";Iz ove godine u koju je POČETNO STANJE upisano;"
                                      "kao PRENETO STANJE (PS) brišu se se stavke (PS); ;"
                                      "Operacija postavlja sva zaduženja i uplate (PS);"
                                      "upisane u račun u stavku mesec = 00, na iznos;"
                                      "NULA, u računu svakog deteta: ;"
                                      "za JASLICE, OBDANIŠTE i ZABAVIŠTE.; ;"
                                      "Posle toga može se ponovo izvršiti prenos (PS);"
                                      "iz izabrane poslovne godine u ovu godinu ") +
                   year + u';',
               title))
    return;
  if (!C__SIFRA(3)) return;
  RemovalTotals totals;
  bool busy = false;
  const bool done = guarded([&] {
    // An exclusive open fails while anyone else has FINANS open. That counts as busy, not as an
    // error.
    xbase::OpenedArea finans(ws.use(xbase::resolveName(folder.toStdString(), "FINANS", ".DBF"), xbase::OpenMode::Exclusive,
                                    "FINANS", "DBFNTX"),
                             ws);
    if (!finans) {
      busy = true;
      return;
    }
    BusyIndicator indicator;
    totals = clearCarriedBalances(*finans);
    finans.close();
    // A busy table at the rebuild stays unreported; a file that could not be made is not.
    if (!data::INDEKSI(ws)) checkIndexesMade(folder.toStdString());
  });
  if (busy) S_NET(QStringLiteral("RAČUNI"));
  // A refusal, a busy table or a failed run ends here without the summary.
  if (!done || busy) return;
  C__PORUKA(QStringLiteral("OBRISANO POČETNO STANJE (PS) za ") + year +
                QStringLiteral(";Zaduženje (PS) pre brisanja:;   Zaduženje: ") + common::amount18(totals.before.zaduzenje) +
                QStringLiteral(";   Uplata   : ") + common::amount18(totals.before.uplata) +
                QStringLiteral(";Zaduženje (PS) posle brisanja:;   Zaduženje: ") + common::amount18(totals.after.zaduzenje) +
                QStringLiteral(";   Uplata   : ") + common::amount18(totals.after.uplata) + u';',
            QStringLiteral("Obrisano je početno stanjE (PS) za ") + year);
}

}  // namespace kirav::admin
