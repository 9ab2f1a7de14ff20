#pragma once
// A business-year folder with the store's KARTON and DOSIJE in a temporary folder, the
// program's workspace pointed at it, and the register's KARTON work area open and current.
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "data/store_tables.h"
#include "platform/xbase/workarea.h"
#include "support/tempdir.h"

namespace kirav::test {

// Field values by name, as the user sees them: text (stored in CP1250, blank padded),
// dates "dd.mm.yyyy", numbers as digits.
using Card = std::map<std::string, QString>;

class Store {
 public:
  Store();
  ~Store();

  const TempDir& dir() const { return dir_; }
  // The register's KARTON area (alias KARTON), current.
  xbase::WorkArea& karton() { return *karton_; }

  // Appends a card with a fresh code (SIFRA unless given); returns its record number. The
  // register's area is left on it.
  uint32_t addCard(const Card& card);
  // A DOSIJE row with that code and memo (CP1250 bytes); returns its record number.
  uint32_t addNotes(const std::string& code, const std::string& memo);
  // Reads a field of record recno of a table through an area of its own.
  std::string field(const std::string& table, uint32_t recno, const std::string& name) const;
  uint32_t count(const std::string& table) const;

 private:
  TempDir dir_;
  xbase::WorkArea* karton_ = nullptr;
};


}  // namespace kirav::test
