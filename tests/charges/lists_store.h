#pragma once
// A business-year folder for the summary lists' tests: the four tables with their index files,
// cards with the fields the lists read, account rows as given, the institution record, the
// program's workspace pointed at it. support/report_files.h finds the report a list wrote.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/report_files.h"
#include "support/tempdir.h"

namespace kirav::test {

struct ListCard {
  int child = 0;  // the card's code is childCode(child)
  QString IME;
  std::string VRSTA, GRUPA;
  int64_t PROCENAT = 100;
  std::string DAT_UPIS{}, DAT_ISPIS{};  // "YYYYMMDD" or "" (empty)
  QString VASP_1{}, VASP_2{};
  QString IME_O{}, IME_M{}, ADRESA{}, MESTO{}, TEL{}, TEL_PO{}, TEL_PM{};
  bool deleted = false;
};

struct ListRow {
  int child = 0;  // VEZA = childCode(child)
  int64_t MESEC = 0;
  int64_t ZADUZENJE = 0, UPLATA = 0;  // cents
  bool deleted = false;
};

class ListsStore {
 public:
  ListsStore(const std::vector<ListCard>& cards, const std::vector<ListRow>& rows);
  ~ListsStore();  // closes every area of the program's workspace

  const std::string& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  // Files of the folder (names), to see that no temporary one is left.
  std::set<std::string> files() const;

 private:
  TempDir dir_;
};

}  // namespace kirav::test
