/*
 * Builds a throwaway KARTON and FINANS store from a list of children, indexes it, makes it the
 * program folder and stores the charge password, so the code under test works on it through the
 * global workspace. Child i's card and all its FINANS rows share code(i). family() is the
 * eight-child fixture the run tests charge. changed() turns a snapshot of rows into the expected
 * rows. no2Width and readViewerWidth measure the report viewer. expectLeftClean checks what a run
 * must leave behind: no temporary tables, all four index files present and no open work areas in
 * the global workspace.
 */
#include "charge_store.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "data/store_tables.h"
#include "platform/files/passwords.h"
#include "platform/print/viewer.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;
using xbase::OpenMode;
using xbase::WorkArea;

// Thirteen rows, months 0 to 12, so an account's row index equals its month; amounts and dates
// keep their defaults.
std::vector<AccountRow> blankAccount() {
  std::vector<AccountRow> account;
  for (int m = 0; m <= 12; ++m) account.push_back({.mesec = m});
  return account;
}

// Maps the zero-based child index to childCode numbering starting at 1, so code(0) is
// childCode(1).
std::string ChargeStore::code(int i) { return childCode(i + 1); }

ChargeStore::ChargeStore(const std::vector<Kid>& kids) {
  createStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS}, false);
  {
    xbase::Workspace ws;
    ws.setFolder(dir_.path());
    WorkArea* k = ws.use("KARTON", OpenMode::Exclusive);
    WorkArea* f = ws.use("FINANS", OpenMode::Exclusive);
    for (size_t i = 0; i < kids.size(); ++i) {
      const Kid& kid = kids[i];
      // The card's code is the same code(i) used as VEZA on this child's rows below, which links
      // them.
      appendCard(*k, {.code = code(static_cast<int>(i)),
                      .name = toCp1250(kid.name),
                      .vrsta = kid.vrsta,
                      .grupa = kid.grupa,
                      .procenat = kid.procenat});
      k->putDate("DAT_ISPIS", Date::fromDbf(kid.ispis));
    }
    for (size_t i = 0; i < kids.size(); ++i) {
      // A child given no rows gets a full blank account.
      for (const AccountRow& r : kids[i].rows.empty() ? blankAccount() : kids[i].rows) {
        f->appendBlank();
        f->putText("VEZA", code(static_cast<int>(i)));
        f->putNumber("MESEC", r.mesec);
        f->putNumber("ZADUZENJE", r.zaduzenje);
        f->putNumber("UPLATA", r.uplata);
        f->putDate("DAT_ZADUZE", Date::fromDbf(r.datZaduze));
        f->putDate("DAT_UPLATE", Date::fromDbf(r.datUplate));
        // Every row gets PROCENAT 100, whatever the card's own procenat.
        f->putNumber("PROCENAT", 100);
        // Month-0 rows are tagged "PS" in VD; other months get an empty VD.
        f->putText("VD", r.mesec == 0 ? "PS" : "");
        // Marks the row after its fields are written; the row stays in the table.
        if (r.deleted) f->deleteRecord();
      }
    }
    // The local areas are closed before indexStoreTables builds the indexes over the finished
    // tables.
    ws.closeAll();
  }
  indexStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::FINANS});

  // Closes any global areas left by an earlier test before the program folder changes.
  xbase::workspace().closeAll();
  useAsProgramFolder(dir_.path());
  // Stores the hash of kChargePassword in slot 1, so scripted answers with kChargePassword pass
  // the password prompt.
  files::storePasswordHash(files::passwordFilePath(), 1, files::hashPassword(kChargePassword));
}

// Closes areas the code under test left open in the global workspace.
ChargeStore::~ChargeStore() { xbase::workspace().closeAll(); }

std::vector<std::string> ChargeStore::finans(const std::vector<std::string>& fields) const {
  return rowsOf(folder(), "FINANS", fields);
}

std::vector<std::string> ChargeStore::karton(const std::vector<std::string>& fields) const {
  return rowsOf(folder(), "KARTON", fields);
}

bool ChargeStore::indexFilesPresent() const {
  for (const char* name : {"K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX", "F_VEZA.NTX"})
    if (!sys::exists(file(name))) return false;
  return true;
}

}  // namespace kirav::test

namespace kirav::test {

namespace {

// The month is forced to 3, so callers pass only amounts and dates.
std::vector<AccountRow> withMonth3(const AccountRow& m3) {
  std::vector<AccountRow> rows = blankAccount();
  rows[3] = m3;
  rows[3].mesec = 3;
  return rows;
}

}  // namespace

std::vector<Kid> family() {
  // EMA's row 5 (month 5) is marked deleted. FILIP gets a second month-3 row after his 13 rows,
  // and GORAN loses his month-3 row.
  std::vector<AccountRow> ema = withMonth3({.zaduzenje = 12345, .datZaduze = "20260101"});
  ema[5].deleted = true;
  std::vector<AccountRow> filip = withMonth3({.zaduzenje = 40000, .datZaduze = "20260301"});
  filip.push_back({.mesec = 3, .zaduzenje = 777, .datZaduze = "20260302"});
  std::vector<AccountRow> goran = blankAccount();
  goran.erase(goran.begin() + 3);
  return {
      {.name = QStringLiteral("ĐURĐEVIĆ ANA"),
       .rows = withMonth3({.zaduzenje = 10000, .datZaduze = "20260301"})},
      {.name = QStringLiteral("BOJAN ŠARIĆ"), .procenat = 50,
       .rows = withMonth3({.uplata = 20000, .datUplate = "20260310"})},
      {.name = QStringLiteral("CECA"), .procenat = 0,
       .rows = withMonth3({.datZaduze = "20260201", .datUplate = "20260202"})},
      {.name = QStringLiteral("DEJAN"), .ispis = "20260115",
       .rows = withMonth3({.zaduzenje = 50000, .uplata = 30000, .datZaduze = "20260301",
                           .datUplate = "20260310"})},
      {.name = QStringLiteral("EMA"), .vrsta = "O", .rows = ema},
      {.name = QStringLiteral("FILIP"), .rows = filip},
      {.name = QStringLiteral("GORAN"), .rows = goran},
      {.name = QStringLiteral("HANA"), .procenat = 0, .ispis = "20251231"},
  };
}

}  // namespace kirav::test

namespace kirav::test {

// Reads the minimum width of the viewer's "text" box, then clicks "izlaz" so the viewer closes and
// the print call returns.
ScriptedScreen::Driver readViewerWidth(int* width) {
  return [width](QDialog& dialog) {
    *width = dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"))->minimumWidth();
    dialog.findChild<QPushButton*>(QStringLiteral("izlaz"))->click();
  };
}

// Opens a one-line file in the viewer at the given column count and returns the width the driver
// read.
int no2Width(int columns) {
  TempDir dir;
  writeBytes(dir.file("v.txt"), "\r\nA");
  int width = 0;
  ScriptedScreen screen;
  screen.drive(readViewerWidth(&width));
  print::NO2(dir.file("v.txt"), columns);
  return width;
}

// For each child index, replaces the part after "code|month|" in the first matching row; with two
// rows for one month (FILIP), only the first changes. A missing row fails the test and leaves the
// rows unchanged.
std::vector<std::string> changed(std::vector<std::string> rows, int64_t m,
                                 const std::map<int, std::string>& values) {
  for (const auto& [kid, rest] : values) {
    const std::string prefix = ChargeStore::code(kid) + "|" + std::to_string(m) + "|";
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    EXPECT_NE(it, rows.end()) << prefix;
    if (it != rows.end()) *it = prefix + rest;
  }
  return rows;
}

// Pads to 30 characters and does not shorten longer names.
QString name30(const QString& name) { return name.leftJustified(30); }

void expectLeftClean(const ChargeStore& store) {
  EXPECT_EQ(temporaryTablesIn(store.folder()), std::vector<std::string>{});
  EXPECT_TRUE(store.indexFilesPresent());
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

}  // namespace kirav::test
