/*
 * Builds the two business-year folders of the year-end tests and the helpers that read them back.
 * The constructor writes KIRAV.INI, points the environment at the program folder, resets year and
 * engine state, loads the DBF and NTX engines as DBFNTX, then selects 2026 and 2025 through the
 * year-change screen, leaving 2025 current. fill rebuilds a folder's tables from YearData and
 * indexes them; storedCodes, rowsShown and files read the result.
 */
#include "year_store.h"

#include <filesystem>

#include "data/store_tables.h"
#include "platform/files/passwords.h"
#include "platform/xbase/date.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;
using xbase::OpenMode;

namespace {

// If __BAZA reports false after the change, an Error is thrown rather than building on a missing
// year.
void selectYear(const char* year) {
  ScriptedScreen screen;
  screen.enter(QString::fromLatin1(year));
  years::PROMENI_GODINU();
  if (!years::__BAZA()) throw Error(year, "select", 0, "test store");
}

}  // namespace

// Child 1 gives "SIFRA-1", 7 characters, followed by 29 pad bytes to reach 36.
std::string paddedCode(int child, char pad) {
  std::string code = "SIFRA-" + std::to_string(child);
  code.resize(36, pad);
  return code;
}

YearData mixedPadding() {
  const char nul = '\0', blank = ' ';
  YearData d;
  d.kids = {{paddedCode(1, nul), "ANA", "O", "01"},
            {paddedCode(2, blank), "BOJAN", "J", "02", "20250615"},
            {paddedCode(3, nul), "CECA", "Z", "03", "20250301"}};
  // Each child gets months 0 to 12 with a charge of 100*m cents, summing to 7800 cents, 78.00 per
  // child.
  for (int m = 0; m <= 12; ++m) {
    d.rows.push_back({paddedCode(1, m < 7 ? blank : nul), m, 100 * m});
    d.rows.push_back({paddedCode(2, nul), m, 100 * m});
    d.rows.push_back({paddedCode(3, blank), m, 100 * m});
  }
  d.notes = {{paddedCode(1, blank), "ana"}, {paddedCode(2, nul), "bojan"}, {paddedCode(3, blank), "ceca"},
             {paddedCode(3, nul), "ceca 2"}};
  return d;
}

std::vector<std::string> storedCodes(const std::string& folder, const std::string& table,
                                     const std::string& field) {
  xbase::Workspace ws;
  ws.setFolder(folder);
  xbase::WorkArea* a = ws.use(table, OpenMode::Shared);
  if (!a) throw Error(table, "open", 0, "test store");
  const int f = a->fieldNumber(field);
  std::vector<std::string> codes;
  // Record numbers 1 to lastRec are walked without an index, so the order is that of storage; an
  // empty table yields an empty vector.
  for (uint32_t r = 1; r <= a->lastRec(); ++r) {
    a->goTo(r);
    codes.emplace_back(a->textView(f));
  }
  return codes;
}

int rowsShown(const std::string& folder, uint32_t recno) {
  xbase::Workspace ws;
  ws.setFolder(folder);
  xbase::WorkArea* k = ws.use("KARTON", OpenMode::Shared);
  xbase::WorkArea* a = ws.use("FINANS", OpenMode::Shared);
  // A missing table or F_VEZA index throws instead of counting zero rows.
  if (!k || !a || !a->openIndex("F_VEZA")) throw Error("FINANS", "open", 0, "test store");
  k->goTo(recno);
  const std::string sifra = k->getText("SIFRA");
  int n = 0;
  // Counting stops at end of file or at the first row whose VEZA, as getText returns it, differs
  // from the card's SIFRA; n stays 0 when the seek position already differs.
  for (a->seek(sifra); !a->eof() && a->getText("VEZA") == sifra; a->skip()) ++n;
  return n;
}

YearStore::YearStore(const std::string& root) {
  // With root "2025" the program folder is the temp folder's 2025 subfolder.
  const std::string program = root.empty() ? dir_.path() : dir_.file(root);
  std::filesystem::create_directories(program);
  writeBytes(program + "/KIRAV.INI", "[KIRAV]\r\nPAUZA=0\r\n");
  qputenv("KIRAV_HOME", QByteArray::fromStdString(program));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir_.file("cfg")));
  // Year and engine state are reset first, so state from an earlier fixture in the process does
  // not carry over.
  years::reset();
  xbase::engines::reset();
  xbase::engines::load("DBFDBE", true);
  xbase::engines::load("NTXDBE", true);
  xbase::engines::build("DBFNTX", "DBFDBE", "NTXDBE");
  xbase::engines::setDefault("DBFNTX");
  // 2025 is selected last so it is the current year; DB_adresa after each selection gives that
  // year's folder.
  selectYear("2026");
  target_ = years::DB_adresa().toStdString();
  selectYear("2025");
  current_ = years::DB_adresa().toStdString();
  // The target holds one old card, a month-0 row of 700 cents, a note and a company name, so tests
  // can tell an old year from a transferred one.
  fill(target_, {{{"old-card", "STARI"}}, {{"old-card", 0, 700}}, {{"old-card", "stara beleska"}}, "Stara firma"});
  fill(current_, {});
  files::storePasswordHash(files::passwordFilePath(), 3, files::hashPassword(kPassword3));
}

YearStore::~YearStore() {
  xbase::workspace().closeAll();
  years::reset();
  qunsetenv("KIRAV_HOME");
  qunsetenv("XDG_CONFIG_HOME");
}

void YearStore::fill(const std::string& folder, const YearData& data) {
  // std::filesystem::remove returns false for a missing file, so a table the folder lacks is no
  // error.
  for (const char* name : {"KARTON", "FINANS", "DOSIJE", "SISTEM"})
    for (const char* ext : {".DBF", ".DBT"}) std::filesystem::remove(folder + "/" + name + ext);
  createStoreTables(folder, data::storeTables(), false);
  xbase::Workspace ws;
  ws.setFolder(folder);
  xbase::WorkArea* k = ws.use("KARTON", OpenMode::Exclusive);
  for (const Kid& kid : data.kids) {
    appendCard(*k, {.code = kid.code, .name = kid.name, .vrsta = kid.vrsta, .grupa = kid.grupa});
    if (!kid.left.empty()) k->putDate("DAT_ISPIS", Date::fromDbf(kid.left));
    if (kid.deleted) k->deleteRecord();
  }
  xbase::WorkArea* f = ws.use("FINANS", OpenMode::Exclusive);
  for (const AccountRow& r : data.rows) {
    f->appendBlank();
    f->putText("VEZA", r.code);
    f->putNumber("MESEC", r.month);
    f->putNumber("ZADUZENJE", r.zaduzenje);
    f->putNumber("UPLATA", r.uplata);
    // Month-0 rows take month 1 for their dates; the charge is dated day 5, a payment day 15, and
    // only a nonzero payment gets a date.
    f->putDate("DAT_ZADUZE", *Date::fromYmd(2025, r.month ? r.month : 1, 5));
    if (r.uplata) f->putDate("DAT_UPLATE", *Date::fromYmd(2025, r.month ? r.month : 1, 15));
    f->putNumber("PROCENAT", 50);
    f->putText("STATUS", "I");
    f->putText("OPIS", r.month ? "UPLATNICA" : "PS");
    f->putText("VD", r.month ? "ZA" : "PS");
    // REC is month plus 100, e.g. 103 for month 3.
    f->putNumber("REC", r.month + 100);
    // Rows are marked deleted only after all fields are written, so deleted rows keep their
    // contents.
    if (r.deleted) f->deleteRecord();
  }
  xbase::WorkArea* d = ws.use("DOSIJE", OpenMode::Exclusive);
  for (const NotesRow& n : data.notes) appendNotesRow(*d, n.code, n.memo);
  xbase::WorkArea* s = ws.use("SISTEM", OpenMode::Exclusive);
  s->appendBlank();
  s->putText("FIRMA1", data.firm);
  // The areas are closed before indexing, so none of this workspace still holds the tables.
  ws.closeAll();
  indexStoreTables(folder, data::storeTables());
}

std::map<std::string, std::string> YearStore::files(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out[e.path().filename().string()] = readBytes(e.path().string());
  return out;
}

}  // namespace kirav::test
