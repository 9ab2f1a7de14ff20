/*
 * Provides what every fuzz target shares. scratch() makes one private folder per process under
 * /dev/shm or /tmp, and an atexit handler erases it. writeFile and readFile move whole files in
 * and out of that folder. makeSmallStore builds three tables with data::storeTable definitions,
 * fills them through one exclusive Workspace, builds the KARTON and FINANS indexes, then closes
 * everything. finding() aborts so the fuzzer keeps the input, and entryBound() gives the step
 * limit targets use to spot endless walks.
 */
#include "fuzz_common.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/store_tables.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace kirav::fuzz {

const std::string& scratch() {
  // The lambda runs only on the first call, and every later call returns the same folder.
  static const std::string folder = [] {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/kirav-fuzz-XXXXXX";
    // mkdtemp rewrites the six X's inside tmpl's own buffer, so it needs the writable data()
    // pointer.
    if (!::mkdtemp(tmpl.data())) finding("cannot make the scratch folder");
    // atexit takes a plain function pointer, so the lambda cannot capture; a static copy gives it
    // a name it can reach.
    static std::string made = tmpl;
    std::atexit([] { std::filesystem::remove_all(made); });
    return tmpl;
  }();
  return folder;
}

std::string scratchFile(const std::string& name) { return scratch() + "/" + name; }

// trunc makes a shorter input leave no tail of the previous file behind.
void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) finding("cannot write a scratch file");
}

// A missing file reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void makeSmallStore(const std::string& folder) {
  using data::StoreTable;
  // Table::create refuses an existing file (the EEXIST case in error_texts_test), so the old DBF
  // and DBT are removed first.
  for (StoreTable t : {StoreTable::KARTON, StoreTable::FINANS, StoreTable::DOSIJE}) {
    const std::string path = folder + "/" + data::storeTable(t).name + ".DBF";
    std::filesystem::remove(path);
    std::filesystem::remove(folder + "/" + data::storeTable(t).name + ".DBT");
    if (xbase::Table::create(path, data::storeTable(t).fields) != xbase::LockResult::Ok)
      finding("cannot make the store");
  }
  xbase::Workspace ws;
  ws.setFolder(folder);
  xbase::WorkArea* k = ws.use("KARTON", xbase::OpenMode::Exclusive);
  xbase::WorkArea* f = ws.use("FINANS", xbase::OpenMode::Exclusive);
  xbase::WorkArea* d = ws.use("DOSIJE", xbase::OpenMode::Exclusive);
  const char* names[] = {"PETROVIC MARKO", "ANA", ("\x8A" "ANA"), "\xC6IRA", "ZORAN", "MARA"};
  for (int i = 0; i < 30; ++i) {
    char code[40];
    // i+1 is zero-padded to twelve digits; i = 6 gives the code ending 000000000007 that
    // fuzz_finans seeks.
    std::snprintf(code, sizeof code, "00000000-0000-4000-8000-%012d", i + 1);
    k->appendBlank();
    k->putText("SIFRA", code);
    k->putText("IME", std::string(names[i % 6]) + " " + std::to_string(i % 7));
    k->putText("VRSTA", std::string(1, "OJZ"[i % 3]));
    k->putText("GRUPA", i % 4 ? "0" + std::to_string(i % 4) : "");
    k->putNumber("PROCENAT", 100 - i);
    // Rows with i%5 == 0 keep a blank date; the day is at most 28, so every month takes it.
    if (i % 5) k->putDate("DAT_UPIS", *Date::fromYmd(2020 + i % 5, 1 + i % 12, 1 + i % 28));
    // Marks i = 3, 14 and 25 as deleted.
    if (i % 11 == 3) k->deleteRecord();
    // Two FINANS rows per child give 60 rows, the record fuzz_finans reaches with goTo(60).
    for (int m = 0; m < 2; ++m) {
      f->appendBlank();
      f->putText("VEZA", code);
      f->putNumber("MESEC", m + i % 3);
      f->putNumber("ZADUZENJE", 1250050 - 17 * i);
      f->putNumber("UPLATA", m ? -999 : 0);
      f->putNumber("PROCENAT", 100);
    }
    // DOSIJE gets rows for i = 0, 4, …, 28; the memo for i = 28 is 1120 x's plus the word.
    if (i % 4 == 0) {
      d->appendBlank();
      d->putText("SIFRA", code);
      d->putMemo("NOTES", std::string(static_cast<size_t>(i * 40), 'x') + " beleska");
      d->putLogical("FLAG", i % 8 == 0);
    }
  }
  // The indexes are built after all rows exist, and the first letter picks the table's definition.
  for (const char* t : {"KARTON", "FINANS"}) {
    xbase::WorkArea* a = ws.select(t);
    for (const data::IndexDef& ix : data::storeTable(t[0] == 'K' ? StoreTable::KARTON
                                                                  : StoreTable::FINANS).indexes)
      a->createIndex(ix.name, ix.expression);
  }
  ws.closeAll();
}

// One hundred entries per started kilobyte: 2048 bytes give (2+1)*100 = 300.
uint64_t entryBound(size_t indexBytes) { return (indexBytes / 1024 + 1) * 100; }

void finding(const char* what) {
  std::fprintf(stderr, "kirav fuzz finding: %s\n", what);
  std::abort();
}

}  // namespace kirav::fuzz
