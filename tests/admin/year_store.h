#pragma once
// Two business-year folders made by the program for the year-end tests: the target year 2026
// and the current year 2025 (selected, the program's workspace in it), each with the store's
// four tables, the program folder's KIRAV.INI without index pauses, the table engines loaded
// and the operator password of level 3 set to kPassword3.
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/xbase/number.h"
#include "support/tempdir.h"

namespace kirav::test {

inline const QString kPassword3 = QStringLiteral("lozinka-3");

struct Kid {
  std::string code;
  std::string name;  // CP1250
  std::string vrsta = "O", grupa = "01";
  std::string left = {};  // DAT_ISPIS "YYYYMMDD" or ""
  bool deleted = false;
};
struct AccountRow {
  std::string code;
  int month = 0;
  Cents zaduzenje = 0, uplata = 0;
  bool deleted = false;
};
struct NotesRow {
  std::string code;
  std::string memo;
};
struct YearData {
  std::vector<Kid> kids;
  std::vector<AccountRow> rows;
  std::vector<NotesRow> notes;
  std::string firm = "Vrtic";
};

// Codes another tool wrote: shorter than the field and padded with NUL bytes, beside the same
// codes padded with blanks. ANA stays, her card NUL-padded, months 0-6 blank-padded and 7-12
// NUL-padded, her notes row blank-padded. BOJAN leaves, his card blank-padded, his rows and
// notes row NUL-padded. CECA leaves, her card NUL-padded, her rows blank-padded, one notes row
// each way.
std::string paddedCode(int child, char pad);
YearData mixedPadding();
// A code field of every record of folder's table as stored (NUL bytes kept), in record order.
std::vector<std::string> storedCodes(const std::string& folder, const std::string& table,
                                     const std::string& field);
// The number of account rows of folder found for card `recno` of KARTON the way the account
// window finds them: a seek of its SIFRA through F_VEZA, then rows while VEZA reads the same.
int rowsShown(const std::string& folder, uint32_t recno);

class YearStore {
 public:
  // root: the program folder below the test's folder ("" = the test's folder itself).
  explicit YearStore(const std::string& root = {});
  ~YearStore();

  const std::string& current() const { return current_; }
  const std::string& target() const { return target_; }
  // Replaces the folder's four tables by new ones holding data, with their index files.
  static void fill(const std::string& folder, const YearData& data);
  // Every file of the folder by name, as bytes.
  static std::map<std::string, std::string> files(const std::string& folder);

 private:
  TempDir dir_;
  std::string current_, target_;
};

}  // namespace kirav::test
