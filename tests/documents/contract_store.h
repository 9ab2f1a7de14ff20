#pragma once
// A program folder for the contract's tests: SISTEM with the institution's record and KARTON
// in it (also the business-year folder), the register's KARTON area open and current, and
// stand-in word processors "WRITE.EXE" and "mywp" first on PATH, which record their arguments.
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/workarea.h"
#include "support/process.h"
#include "support/rtf_reader.h"
#include "support/tempdir.h"

namespace kirav::test {

// Card fields by name as the user sees them: text, dates "dd.mm.yyyy", numbers as digits.
using CardValues = std::map<std::string, QString>;

class ContractStore {
 public:
  ContractStore();
  ~ContractStore();

  const std::string& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  const std::string& bin() const { return bin_; }
  xbase::WorkArea& karton() { return *karton_; }

  // Appends the card; the register's area is left on it. Returns its record number.
  uint32_t addCard(const CardValues& card);
  // The arguments the stand-in received at its last run (nullopt: it did not run).
  std::optional<std::vector<std::string>> launched(const std::string& program = "WRITE.EXE") const;
  // RTF.INI's text.
  std::string settings() const { return readBytes(file("RTF.INI")); }

 private:
  TempDir dir_;
  std::string bin_;
  std::optional<ScopedPath> path_;
  xbase::WorkArea* karton_ = nullptr;
};

// The document at path read back; a test failure when it is not complete.
RtfDocument readDocument(const std::string& path);

}  // namespace kirav::test
