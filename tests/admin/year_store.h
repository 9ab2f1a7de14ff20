#pragma once
// Two business-year folders made by the program for the year-end tests: the target year 2026
// and the current year 2025 (selected, the program's workspace in it), each with the store's
// four tables, the program folder's KIRAV.INI without index pauses, the table engines loaded
// and the operator password of level 3 set to kPassword3.
#include <QString>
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
