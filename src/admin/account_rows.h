#pragma once
// The account rows (FINANS) as the year-end operations read and write them in bulk: the
// fields' places in a record and the sums of the amounts, read in large blocks in record
// order. The amounts are whole hundredths.
#include <functional>
#include <string>
#include <string_view>

#include "platform/xbase/number.h"
#include "platform/xbase/table.h"

namespace kirav::admin {

struct AccountFields {
  explicit AccountFields(const xbase::Table& finans);
  // A field's bytes in a record (deletion mark at 0).
  static std::string_view raw(const char* rec, const xbase::FieldDef& f) {
    return {rec + f.offset, static_cast<size_t>(f.width)};
  }
  static int64_t number(const char* rec, const xbase::FieldDef& f);
  // Writes value into the field; kirav::Error naming the table when it does not fit.
  void putNumber(char* rec, const xbase::FieldDef& f, int64_t value) const;
  static void putText(char* rec, const xbase::FieldDef& f, std::string_view text);
  bool month0(const char* rec) const { return number(rec, MESEC) == 0; }
  // ZADUZENJE and UPLATA 0, both dates empty.
  void clearAmounts(char* rec) const;

  std::string path;
  xbase::FieldDef VEZA, MESEC, ZADUZENJE, UPLATA, DAT_ZADUZE, DAT_UPLATE, PROCENAT, STATUS, OPIS, VD;
};

struct AmountSums {
  Cents zaduzenje = 0, uplata = 0;
};
// ZADUZENJE and UPLATA over every record of the table (deleted ones too), or over the rows
// with MESEC 0 only.
AmountSums sumAmounts(xbase::Table& finans, bool month0Only);

// Runs visit(record, recno) over every record in blocks; when visit returns true the block is
// written back (exclusive opens).
void rewriteRecords(xbase::Table& table, const std::function<bool(char*, uint32_t)>& visit);

}  // namespace kirav::admin
