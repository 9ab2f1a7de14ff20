/*
 * Converts between QString and CP1250 bytes through cp::decode and cp::encode; trimmedText reads a
 * field's text and drops its blanks first.
 */
#include "platform/text/cp1250.h"

#include "platform/xbase/codepage.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"

namespace kirav {
namespace {

// Views the QString's UTF-16 storage without copying; it is valid only while text lives.
std::u16string_view utf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

}  // namespace

QString fromCp1250(std::string_view bytes) { return QString::fromStdU16String(cp::decode(bytes)); }

QString trimmedText(const xbase::WorkArea& area, std::string_view field) {
  return fromCp1250(text::alltrim(area.getText(field)));
}

// On failure out is left as it was, and bad, when given, gets the first character with no CP1250
// byte.
bool toCp1250(const QString& text, std::string* out, QChar* bad) {
  std::string bytes;
  if (!cp::encode(utf16(text), &bytes)) {
    if (bad) {
      for (QChar c : text) {
        if (cp::fromUnicode(c.unicode()) < 0) {
          *bad = c;
          break;
        }
      }
    }
    return false;
  }
  *out = std::move(bytes);
  return true;
}

// The three-argument form tells whether every character could be encoded.
std::string toCp1250(const QString& text) {
  std::string bytes;
  cp::encode(utf16(text), &bytes);
  return bytes;
}

}  // namespace kirav
