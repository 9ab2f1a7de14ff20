#pragma once
// A business-year folder for the charge operations' tests: KARTON and FINANS with their four
// index files, filled with the given children and rows, the program's workspace and program
// folder pointed at it (no pause in the index rebuild) and the level-1 password set to
// kChargePassword.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/report_files.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::test {

inline const QString kChargePassword = QStringLiteral("lozinka-13");

struct AccountRow {
  int64_t mesec = 0;
  int64_t zaduzenje = 0, uplata = 0;  // cents
  std::string datZaduze = {}, datUplate = {};  // "YYYYMMDD" or "" (empty date)
  bool deleted = false;
};

struct Kid {
  QString name;
  std::string vrsta = "J";
  int64_t procenat = 100;
  std::string ispis = {};  // DAT_ISPIS "YYYYMMDD" or ""
  std::string grupa = "01";
  // The child's rows in stored order; empty: months 0 to 12 with nothing in them.
  std::vector<AccountRow> rows = {};
};

class ChargeStore {
 public:
  // The children's rows are appended after all cards, child by child, so a child's rows lie
  // together in stored order.
  explicit ChargeStore(const std::vector<Kid>& kids);
  ~ChargeStore();  // closes every area of the program's workspace

  const std::string& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  static std::string code(int i);  // of the i-th child given

  // Every record of FINANS / KARTON: "*" when marked, then the named fields trimmed, "|" between.
  std::vector<std::string> finans(const std::vector<std::string>& fields) const;
  std::vector<std::string> karton(const std::vector<std::string>& fields) const;
  // True when K_IME, K_GRUPA, K_UPIS and F_VEZA are all there.
  bool indexFilesPresent() const;

 private:
  TempDir dir_;
};

// The twelve months 1 to 12 plus month 0, every one blank: the default account.
std::vector<AccountRow> blankAccount();

}  // namespace kirav::test

namespace kirav::test {

// The family of the run and withdrawal tests, all in group "01":
//   0 "ĐURĐEVIĆ ANA"  J 100 %   month 3 charged 100.00 on 01.03.2026
//   1 "BOJAN ŠARIĆ"   J  50 %   month 3 paid 200.00 on 10.03.2026
//   2 "CECA"          J   0 %   month 3 with dates but no amounts
//   3 "DEJAN"         J 100 %   withdrawn; month 3 charged 500.00, paid 300.00 on 10.03.2026
//   4 "EMA"           O 100 %   month 3 charged 123.45; month 5 marked deleted
//   5 "FILIP"         J 100 %   month 3 charged 400.00, a second month-3 row of 7.77 after
//   6 "GORAN"         J 100 %   no month-3 row
//   7 "HANA"          J   0 %   withdrawn
std::vector<Kid> family();

}  // namespace kirav::test

namespace kirav::test {

// A driver that reads the width of the report viewer's text area and closes the viewer.
ScriptedScreen::Driver readViewerWidth(int* width);
// The width of that text area when NO2 shows a file `columns` characters wide.
int no2Width(int columns);

}  // namespace kirav::test

namespace kirav::test {

// The account fields the charge operations write, with the row's child and month.
inline const std::vector<std::string> kRowFields = {"VEZA",   "MESEC",      "ZADUZENJE",
                                                    "UPLATA", "DAT_ZADUZE", "DAT_UPLATE"};
// Rows read with kRowFields, the first month-m row of each given child replaced by its
// "ZADUZENJE|UPLATA|DAT_ZADUZE|DAT_UPLATE".
std::vector<std::string> changed(std::vector<std::string> rows, int64_t m,
                                 const std::map<int, std::string>& values);
// A name as a report shows IME: 30 characters.
QString name30(const QString& name);
// What every way out of an operation leaves: no temporary table or index in the folder, the
// four index files there, no work area open.
void expectLeftClean(const ChargeStore& store);

}  // namespace kirav::test
