#pragma once
// A business-year folder for the administration's tests: the four tables with their index
// files and SISTEM's one record, the program folder and the program's workspace pointed at it,
// no pause in the index rebuild, and the operator password of level 3 set to kUpkeepPassword.
#include <QString>
#include <functional>
#include <string>

#include "platform/xbase/workarea.h"
#include "support/tempdir.h"

namespace kirav::test {

inline const QString kUpkeepPassword = QStringLiteral("lozinka-3");

class UpkeepStore {
 public:
  UpkeepStore();
  ~UpkeepStore();  // closes every area of the program's workspace

  const std::string& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Runs fill on KARTON, FINANS and DOSIJE opened exclusively without indexes, then makes the
  // index files anew.
  using Fill = std::function<void(xbase::WorkArea& karton, xbase::WorkArea& finans,
                                  xbase::WorkArea& dosije)>;
  void fill(const Fill& fill);

  // The bytes of every table, memo and index file, for "nothing changed".
  std::string snapshot() const;

 private:
  TempDir dir_;
};

// An account row of the child as a fixture writes it: VEZA and MESEC.
void appendAccountRow(xbase::WorkArea& finans, const std::string& code, int month);

}  // namespace kirav::test
