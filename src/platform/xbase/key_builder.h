#pragma once
// Index keys from record bytes, chosen by the key expression text stored in the index.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/table.h"

namespace kirav::xbase {

// The key of an index, built from the fields its expression names: a field ("IME"), fields
// joined by '+' ("VRSTA+GRUPA"), and STRZERO(numeric field, width) inside a join
// ("VEZA+STRZERO(MESEC,2)"). A single N field gives a numeric key.
class KeyBuilder {
 public:
  // Throws kirav::Error naming `path` when a part is not a field of the table or the
  // expression is not of the forms above.
  KeyBuilder(std::string_view expression, const std::vector<FieldDef>& fields,
             const std::string& path);
  const std::string& expression() const { return expression_; }
  size_t keyLength() const { return keyLength_; }
  int decimals() const { return decimals_; }
  bool numeric() const { return numeric_; }
  bool dateKey() const { return date_; }
  // Appends the key of the record bytes (deletion mark at 0) to out (exactly keyLength bytes).
  void build(const char* record, char* out) const;
  std::string build(const char* record) const;

 private:
  struct Part {
    int offset;
    int width;
    char type;
    int zeroWidth;  // > 0: STRZERO(field, zeroWidth)
  };
  std::string expression_;
  std::vector<Part> parts_;
  size_t keyLength_ = 0;
  int decimals_ = 0;
  bool numeric_ = false;
  bool date_ = false;
};

}  // namespace kirav::xbase
