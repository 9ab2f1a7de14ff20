/*
 * Builds the test store in stages: it creates KARTON, FINANS and DOSIJE without indexes, fills
 * them through a private workspace opened exclusively, and closes that workspace. It then indexes
 * KARTON and FINANS, points the program at the folder and stores the level-1 password hash, so the
 * indexing runs only after every row is appended.
 */
#include "register_store.h"

#include "data/store_tables.h"
#include "platform/files/passwords.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/text.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;
using xbase::OpenMode;
using xbase::WorkArea;

// The public index is zero-based: the first child given gets childCode(1).
std::string RegisterStore::code(int i) { return childCode(i + 1); }

RegisterStore::RegisterStore(const std::vector<Child>& children) {
  // The indexes are made after the rows: a large store is built in seconds.
  createStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS, StoreTable::DOSIJE},
                    false);
  // A private Workspace keeps the building apart from the program's workspace, which only the
  // destructor closes.
  xbase::Workspace ws;
  ws.setFolder(dir_.path());
  WorkArea* k = ws.use("KARTON", OpenMode::Exclusive);
  WorkArea* f = ws.use("FINANS", OpenMode::Exclusive);
  WorkArea* d = ws.use("DOSIJE", OpenMode::Exclusive);
  for (size_t i = 0; i < children.size(); ++i) {
    const Child& c = children[i];
    const std::string sifra = code(static_cast<int>(i));
    appendCard(*k, {.code = sifra,
                    .name = toCp1250(c.name),
                    .vrsta = c.type,
                    .grupa = c.group,
                    .enrolled = c.enrolled.empty() ? Date() : Date::fromDbf(c.enrolled)});
    // The mark goes on the card just appended; the record stays in the table and still counts in
    // its record count.
    if (c.deleted) k->deleteRecord();
    // Account months run 0 to rows-1, so the default 13 gives months 0 through 12, each row linked
    // to the card through VEZA.
    for (int m = 0; m < c.rows; ++m) {
      f->appendBlank();
      f->putText("VEZA", sifra);
      f->putNumber("MESEC", m);
      f->putNumber("PROCENAT", 0);
    }
    if (c.notes) appendNotesRow(*d, sifra);
  }
  ws.closeAll();
  indexStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS});

  useAsProgramFolder(dir_.path());
  files::storePasswordHash(files::passwordFilePath(), 1, files::hashPassword(kPassword));
}

RegisterStore::~RegisterStore() { xbase::workspace().closeAll(); }

// Trims the raw bytes first, then converts them from CP1250.
QString text(std::string_view raw) { return fromCp1250(text::alltrim(raw)); }

}  // namespace kirav::test
