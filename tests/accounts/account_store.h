#pragma once
// A small store for the account tests: KARTON, FINANS and DOSIJE with their index files in a
// temporary folder that becomes the workspace's folder, children added with their thirteen
// account rows, and the register's two work areas as the register window opens them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/workarea.h"
#include "support/tempdir.h"

namespace kirav::test {

struct Child {
  Child(std::string name = {}) : name(std::move(name)) {}
  std::string name;
  int64_t procenat = 100;
  std::string vrsta = "O";
  std::string grupa = "02";
  std::string notes;  // "" leaves the notes row with an empty memo
};

struct Row {
  int64_t mesec = 0;
  int64_t zaduzenje = 0;  // cents
  int64_t uplata = 0;
  Date datZaduze, datUplate;
  int64_t procenat = 100;
  std::string opis, vd;
};

class AccountStore {
 public:
  AccountStore();
  ~AccountStore();

  // Adds the card, its notes row and, unless rows is given, months 0 to 12 with a charge of
  // 690.00 each from month 1. Returns the child code as stored (36 characters).
  std::string addChild(const Child& child);
  std::string addChild(const Child& child, const std::vector<Row>& rows);
  // Appends one more account row for the code; returns its record number.
  uint32_t addRow(const std::string& sifra, const Row& row);

  // The register's areas: KARTON (K_IME, K_GRUPA, K_UPIS) and FINANS (F_VEZA), both shared,
  // KARTON selected and on the card of `sifra`.
  void openRegister(const std::string& sifra);
  xbase::WorkArea& karton();

  // FINANS and DOSIJE read through areas of their own (opened and closed for each call).
  std::string finansText(uint32_t recno, const char* field);
  int64_t finansNumber(uint32_t recno, const char* field);
  uint32_t finansCount();
  std::string notes(const std::string& sifra);

  const std::string& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  int serial_ = 0;
};

}  // namespace kirav::test
