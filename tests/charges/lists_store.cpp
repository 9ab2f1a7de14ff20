/*
 * Builds a temporary business-year folder for one test: it creates the store tables, adds one
 * KARTON record per given card and one FINANS record per given row in the order given, writes a
 * single SISTEM record with the institution's name and place, then builds the KARTON and FINANS
 * index files and makes the folder the program's. The tables are filled through a private
 * Workspace opened exclusively and closed before indexing. The destructor closes the program's
 * workspace, and because the member `dir_` is destroyed after the destructor body, every area is
 * closed before the folder goes away.
 */
#include "lists_store.h"

#include <QDir>

#include "data/store_tables.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/date.h"
#include "platform/xbase/workarea.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;
using xbase::OpenMode;
using xbase::WorkArea;

ListsStore::ListsStore(const std::vector<ListCard>& cards, const std::vector<ListRow>& rows) {
  createStoreTables(dir_.path(), data::storeTables(), false);
  {
    xbase::Workspace ws;
    ws.setFolder(dir_.path());
    WorkArea* k = ws.use("KARTON", OpenMode::Exclusive);
    for (const ListCard& c : cards) {
      k->appendBlank();
      // Names and other free text go through CP1250 so letters such as Š are stored as the lists
      // read them; VRSTA and GRUPA are plain std::string values written as they are.
      const auto text = [&](const char* field, const QString& value) { k->putText(field, toCp1250(value)); };
      k->putText("SIFRA", childCode(c.child));
      text("IME", c.IME);
      k->putText("VRSTA", c.VRSTA);
      k->putText("GRUPA", c.GRUPA);
      k->putNumber("PROCENAT", c.PROCENAT);
      k->putDate("DAT_UPIS", Date::fromDbf(c.DAT_UPIS));
      k->putDate("DAT_ISPIS", Date::fromDbf(c.DAT_ISPIS));
      text("VASP_1", c.VASP_1);
      text("VASP_2", c.VASP_2);
      text("IME_O", c.IME_O);
      text("IME_M", c.IME_M);
      text("ADRESA", c.ADRESA);
      text("MESTO", c.MESTO);
      text("TEL", c.TEL);
      text("TEL_PO", c.TEL_PO);
      text("TEL_PM", c.TEL_PM);
      // The record is marked deleted only after its fields are written, so it keeps its values;
      // the tests use this to check that lists still count deleted cards.
      if (c.deleted) k->deleteRecord();
    }
    WorkArea* f = ws.use("FINANS", OpenMode::Exclusive);
    for (const ListRow& r : rows) {
      f->appendBlank();
      f->putText("VEZA", childCode(r.child));
      f->putNumber("MESEC", r.MESEC);
      f->putNumber("ZADUZENJE", r.ZADUZENJE);
      f->putNumber("UPLATA", r.UPLATA);
      if (r.deleted) f->deleteRecord();
    }
    // The three heading lines of every list ("Predškolska ustanova", "Radost", "Beograd") come
    // from this one SISTEM record.
    WorkArea* s = ws.use("SISTEM", OpenMode::Exclusive);
    s->appendBlank();
    s->putText("FIRMA1", toCp1250(QStringLiteral("Predškolska ustanova")));
    s->putText("FIRMA2", "Radost");
    s->putText("MESTO", "Beograd");
    ws.closeAll();
  }
  // Only KARTON and FINANS get index files; the K_GRUPA order the lists use is one of KARTON's.
  indexStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS});
  useAsProgramFolder(dir_.path());
}

ListsStore::~ListsStore() { xbase::workspace().closeAll(); }

// Only plain files are listed, not subfolders. Because the result is a sorted set, two calls
// compare directly to show that a list left nothing behind.
std::set<std::string> ListsStore::files() const {
  std::set<std::string> out;
  for (const QString& n : QDir(QString::fromStdString(dir_.path())).entryList(QDir::Files))
    out.insert(n.toStdString());
  return out;
}

}  // namespace kirav::test
