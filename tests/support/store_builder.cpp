/*
 * Creates the store's xBase tables in a test folder from their definitions in data::storeTable,
 * fills them through WorkArea calls and reads them back. Creating tables and building indexes are
 * separate steps, so a fixture can add many rows before any index exists. Each read helper goes
 * through readBack, which opens its own Workspace on the folder in shared mode and leaves the
 * program's global workspace untouched. Any failure to create, open or append throws kirav::Error.
 */
#include "support/store_builder.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/files/location.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"
#include "support/tempdir.h"

namespace kirav::test {

void createStoreTables(const std::string& folder, const std::vector<data::StoreTable>& tables,
                       bool withIndexes) {
  // Each table becomes folder + "/" + its definition's name + ".DBF"; for example, a definition
  // named N gives folder/N.DBF.
  for (data::StoreTable t : tables) {
    const data::TableDef& def = data::storeTable(t);
    const std::string path = folder + "/" + def.name + ".DBF";
    // Any result other than LockResult::Ok throws, naming the path.
    if (xbase::Table::create(path, def.fields) != xbase::LockResult::Ok)
      throw Error(path, "create", 0, "test store");
  }
  if (withIndexes) indexStoreTables(folder, tables);
}

void indexStoreTables(const std::string& folder, const std::vector<data::StoreTable>& tables) {
  xbase::Workspace ws;
  ws.setFolder(folder);
  for (data::StoreTable t : tables) {
    const data::TableDef& def = data::storeTable(t);
    if (def.indexes.empty()) continue;
    // The table is opened exclusive to build its indexes; if use() returns null, the function
    // throws.
    xbase::WorkArea* a = ws.use(def.name, xbase::OpenMode::Exclusive);
    if (!a) throw Error(def.name, "open", 0, "test store");
    for (const data::IndexDef& ix : def.indexes) a->createIndex(ix.name, ix.expression);
    // Each area is closed before the next table is opened, so only one is open at a time.
    ws.close(a);
  }
}

void appendCard(xbase::WorkArea& karton, const CardFields& card) {
  // A false appendBlank() throws before any field is written.
  if (!karton.appendBlank()) throw Error(karton.path(), "append", 0, "test store");
  karton.putText("SIFRA", card.code);
  karton.putText("IME", card.name);
  karton.putText("VRSTA", card.vrsta);
  karton.putText("GRUPA", card.grupa);
  karton.putNumber("PROCENAT", card.procenat);
  karton.putDate("DAT_UPIS", card.enrolled);
  // The lock the append took is given back, so other workspaces can still use a shared area.
  karton.unlockAll();
}

void useAsProgramFolder(const std::string& folder) {
  writeBytes(folder + "/KIRAV.INI", "[KIRAV]\r\nPAUZA=0\r\n");
  // The environment variable, the global workspace and both parts of the data location all point
  // at the same folder.
  qputenv("KIRAV_HOME", QByteArray::fromStdString(folder));
  xbase::workspace().setFolder(folder);
  files::setDataLocation({QString::fromStdString(folder), QString::fromStdString(folder)});
}

void appendNotesRow(xbase::WorkArea& dosije, const std::string& code, const std::string& memo) {
  if (!dosije.appendBlank()) throw Error(dosije.path(), "append", 0, "test store");
  dosije.putText("SIFRA", code);
  // An empty memo is not written, so the memo field stays blank.
  if (!memo.empty()) dosije.putMemo("NOTES", memo);
  dosije.unlockAll();
}

void appendAccountRows(xbase::WorkArea& finans, const std::string& code) {
  // Thirteen rows are written, for months 0 through 12, and only month 0 gets VD "PS"; the locks
  // are given back once, after all of them.
  for (int month = 0; month <= 12; ++month) {
    if (!finans.appendBlank()) throw Error(finans.path(), "append", 0, "test store");
    finans.putText("VEZA", code);
    finans.putNumber("MESEC", month);
    finans.putNumber("PROCENAT", 100);
    if (month == 0) finans.putText("VD", "PS");
  }
  finans.unlockAll();
}

namespace {

// Runs read on record recno (0: no move) of the table, opened shared in a workspace of its own.
void readBack(const std::string& folder, const std::string& table, uint32_t recno,
              const std::function<void(xbase::WorkArea&)>& read) {
  xbase::Workspace ws;
  ws.setFolder(folder);
  xbase::WorkArea* a = ws.use(table, xbase::OpenMode::Shared);
  if (!a) throw Error(table, "open", 0, "test store");
  // With recno 0 the area stays where use() left it.
  if (recno) a->goTo(recno);
  read(*a);
  ws.closeAll();
}

}  // namespace

std::string storedText(const std::string& folder, const std::string& table, uint32_t recno,
                       const std::string& field) {
  std::string value;
  readBack(folder, table, recno, [&](xbase::WorkArea& a) {
    // Memo fields (type 'M') are read through getMemo; all other fields go through getText.
    value = a.field(a.fieldIndex(field)).type == 'M' ? a.getMemo(field) : a.getText(field);
  });
  return value;
}

int64_t storedNumber(const std::string& folder, const std::string& table, uint32_t recno,
                     const std::string& field) {
  int64_t value = 0;
  readBack(folder, table, recno, [&](xbase::WorkArea& a) { value = a.getNumber(field); });
  return value;
}

uint32_t storedCount(const std::string& folder, const std::string& table) {
  uint32_t n = 0;
  // lastRec() is the highest record number, so records marked deleted are counted too, as rowsOf
  // also shows by listing them.
  readBack(folder, table, 0, [&](xbase::WorkArea& a) { n = a.lastRec(); });
  return n;
}

std::vector<std::string> rowsOf(const std::string& folder, const std::string& table,
                                const std::vector<std::string>& fields) {
  std::vector<std::string> out;
  readBack(folder, table, 0, [&](xbase::WorkArea& a) {
    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
      a.goTo(r);
      // Example: a deleted record whose fields read "A " and "B" gives "*A|B".
      std::string row = a.deleted() ? "*" : "";
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i) row += "|";
        row += std::string(text::alltrim(a.getText(fields[i])));
      }
      out.push_back(row);
    }
  });
  return out;
}

std::vector<std::string> temporaryTablesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // The prefix match is case-sensitive: only names that start with exactly "TMP_" are listed.
    if (name.rfind("TMP_", 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void replaceStored(const std::string& folder, const std::string& table, const std::string& field,
                   const std::string& from, const std::string& to) {
  xbase::Workspace ws;
  ws.setFolder(folder);
  xbase::WorkArea* a = ws.use(table, xbase::OpenMode::Exclusive);
  if (!a) throw Error(table, "open", 0, "held elsewhere");
  // The comparison uses getText's full-width value, so from must carry the field's padding to
  // match.
  for (a->goTop(); !a->eof(); a->skip())
    if (a->getText(field) == from) a->putText(field, to);
}

std::string childCode(int n) {
  char buf[40];
  // Example: n 7 gives "00000000-0000-4000-8000-000000000007"; n is zero-padded to 12 digits,
  // which makes 36 characters.
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", n);
  return buf;
}

}  // namespace kirav::test
