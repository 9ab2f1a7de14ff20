#pragma once
// A business-year folder for the register's tests: KARTON, FINANS and DOSIJE with their index
// files, filled with the given children (each with its account rows and notes row), the
// program's workspace pointed at it and the operator password of level 1 set to kPassword.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "common/register_view.h"
#include "platform/xbase/workarea.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::test {

inline const QString kPassword = QStringLiteral("lozinka-1");

struct Child {
  QString name;
  std::string type;           // VRSTA
  std::string group;          // GRUPA
  std::string enrolled = {};  // DAT_UPIS "YYYYMMDD" or "" (empty date)
  int rows = 13;              // account rows, months 0 upwards
  bool deleted = false;       // the card marked deleted
  bool notes = true;          // a DOSIJE row
};

class RegisterStore {
 public:
  explicit RegisterStore(const std::vector<Child>& children = {});
  ~RegisterStore();  // closes every area of the program's workspace

  const std::string& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  // The code of the i-th child given (36 characters).
  static std::string code(int i);

 private:
  TempDir dir_;
};

// What the register's operations asked of their window.
struct ViewRecorder {
  int rows = 0, elements = 0, closed = 0;
  QStringList titles;
  common::RegisterView view() {
    return {[this] { ++rows; }, [this] { ++elements; }, [this](const QString& t) { titles << t; },
            [this] { ++closed; }};
  }
};

// Trimmed text of CP1250 bytes.
QString text(std::string_view bytes);

}  // namespace kirav::test
