/*
 * Builds a temporary store holding only KARTON and DOSIJE, points the program's workspace at it
 * and keeps the register's KARTON area open until the destructor closes every area of that
 * workspace. Cards are appended through that area and left current, while notes rows are added
 * through a workspace of their own and reads go by folder, so neither moves the register's area.
 */
#include "store_fixture.h"

#include <gtest/gtest.h>

#include "platform/text/cp1250.h"
#include "platform/xbase/date.h"
#include "platform/xbase/error.h"
#include "support/store_builder.h"

namespace kirav::test {

Store::Store() {
  using data::StoreTable;
  createStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::DOSIJE}, false);
  xbase::workspace().setFolder(dir_.path());
  karton_ = data::openStoreTable(StoreTable::KARTON, xbase::OpenMode::Shared, "KARTON");
  if (!karton_) throw Error("KARTON", "open", 0, "test store");
}

Store::~Store() { xbase::workspace().closeAll(); }

uint32_t Store::addCard(const Card& card) {
  // Shared by every Store in the process, so codes keep growing from one test to the next and
  // never repeat within a run.
  static int next = 0;
  xbase::WorkArea& k = *karton_;
  if (!k.appendBlank()) throw Error("KARTON", "append", 0, "test store");
  const uint32_t recno = k.recNo();
  // Set before the loop, so a SIFRA entry in the card overwrites this code.
  k.putText("SIFRA", childCode(++next));
  for (const auto& [name, value] : card) {
    const int i = k.fieldIndex(name);
    switch (k.field(i).type) {
      // A blank date is stored as an empty Date; any other value is parsed from its text.
      case 'D': k.putDate(name, value.trimmed().isEmpty()
                                    ? Date()
                                    : *Date::parse(value.toStdString())); break;
      case 'N': k.putNumber(name, value.toLongLong()); break;
      default: k.putText(name, toCp1250(value));
    }
  }
  // Releases the new record's lock; the area stays on the appended card.
  k.unlockRecord(recno);
  return recno;
}

uint32_t Store::addNotes(const std::string& code, const std::string& memo) {
  // A separate workspace keeps KARTON as the program's current area; the record number is read
  // before it closes.
  xbase::Workspace ws;
  ws.setFolder(dir_.path());
  xbase::WorkArea* d = ws.use("DOSIJE", xbase::OpenMode::Shared);
  if (!d) throw Error("DOSIJE", "open", 0, "test store");
  appendNotesRow(*d, code, memo);
  const uint32_t recno = d->recNo();
  ws.closeAll();
  return recno;
}

std::string Store::field(const std::string& table, uint32_t recno, const std::string& name) const {
  return storedText(dir_.path(), table, recno, name);
}

uint32_t Store::count(const std::string& table) const { return storedCount(dir_.path(), table); }

}  // namespace kirav::test
