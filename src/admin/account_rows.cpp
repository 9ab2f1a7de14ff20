/*
 * Reads and rewrites FINANS records as raw bytes, without going through a work area. AccountFields
 * looks up each field's definition once and throws when any field is missing. It then reads and
 * writes field bytes directly in a record buffer. rewriteRecords walks the table in blocks of
 * about one megabyte and writes a block back only when visit reports a change in it. sumAmounts
 * uses it without changing anything.
 */
#include "admin/account_rows.h"

#include <algorithm>
#include <vector>

#include "platform/xbase/error.h"

namespace kirav::admin {
namespace {

const xbase::FieldDef& fieldOf(const xbase::Table& t, const char* name) {
  const int i = t.fieldIndex(name);
  if (i < 0) throw Error(t.path(), "field", 0, std::string("Polje ") + name + " ne postoji u tabeli");
  return t.fields()[static_cast<size_t>(i)];
}

}  // namespace

AccountFields::AccountFields(const xbase::Table& t)
    : path(t.path()),
      VEZA(fieldOf(t, "VEZA")),
      MESEC(fieldOf(t, "MESEC")),
      ZADUZENJE(fieldOf(t, "ZADUZENJE")),
      UPLATA(fieldOf(t, "UPLATA")),
      DAT_ZADUZE(fieldOf(t, "DAT_ZADUZE")),
      DAT_UPLATE(fieldOf(t, "DAT_UPLATE")),
      PROCENAT(fieldOf(t, "PROCENAT")),
      STATUS(fieldOf(t, "STATUS")),
      OPIS(fieldOf(t, "OPIS")),
      VD(fieldOf(t, "VD")) {}

// Parses with the field's decimals. A text that does not parse counts as 0.
int64_t AccountFields::number(const char* rec, const xbase::FieldDef& f) {
  // As the work area reads it: blanks and garbage are 0.
  return parseNumber(raw(rec, f), f.decimals).value_or(0);
}

void AccountFields::putNumber(char* rec, const xbase::FieldDef& f, int64_t value) const {
  // formatField gives nothing when the value is too wide, so the error is thrown before any byte
  // changes.
  const auto text = formatField(value, f.width, f.decimals);
  if (!text) throw Error(path, "write", 0, "Vrednost ne staje u polje " + f.name);
  std::copy(text->begin(), text->end(), rec + f.offset);
}

void AccountFields::putText(char* rec, const xbase::FieldDef& f, std::string_view text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(f.width));
  // Pads with blanks and cuts at the field width. An empty text leaves the field all blanks, which
  // is how clearAmounts empties the dates.
  std::fill_n(rec + f.offset, f.width, ' ');
  std::copy_n(text.begin(), n, rec + f.offset);
}

void AccountFields::clearAmounts(char* rec) const {
  putNumber(rec, ZADUZENJE, 0);
  putNumber(rec, UPLATA, 0);
  putText(rec, DAT_ZADUZE, "");
  putText(rec, DAT_UPLATE, "");
}

void rewriteRecords(xbase::Table& table, const std::function<bool(char*, uint32_t)>& visit) {
  const size_t len = static_cast<size_t>(table.recordLength());
  // Records per block: 1 MiB divided by the record length, at least 1. A 100-byte record gives
  // 10485 per block. A record over 1 MiB gives 1.
  const uint32_t per = static_cast<uint32_t>(std::max<size_t>(1, (1 << 20) / len));
  std::vector<char> buf(per * len);
  const uint32_t count = table.count();
  for (uint32_t first = 1; first <= count; first += per) {
    // The last block asks only for the remaining count - first + 1 records.
    const uint32_t n = table.readRecords(first, std::min(per, count - first + 1), buf.data());
    bool changed = false;
    // visit is placed before the ||, so it still runs on every record after one has changed.
    for (uint32_t j = 0; j < n; ++j) changed = visit(buf.data() + j * len, first + j) || changed;
    if (changed) table.writeRecords(first, n, buf.data());
  }
}

AmountSums sumAmounts(xbase::Table& finans, bool month0Only) {
  const AccountFields f(finans);
  AmountSums s;
  rewriteRecords(finans, [&](char* rec, uint32_t) {
    if (month0Only && !f.month0(rec)) return false;
    s.zaduzenje += AccountFields::number(rec, f.ZADUZENJE);
    s.uplata += AccountFields::number(rec, f.UPLATA);
    return false;
  });
  return s;
}

}  // namespace kirav::admin
