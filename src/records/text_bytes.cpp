/*
 * Converts CP1250 bytes to QString with cp::decode and back with cp::encode, checking every
 * character before any byte is made.
 */
#include "records/text_bytes.h"

#include "platform/xbase/codepage.h"

namespace kirav::records {

QString fromBytes(std::string_view bytes) {
  const std::u16string u = cp::decode(bytes);
  return QString(reinterpret_cast<const QChar*>(u.data()), qsizetype(u.size()));
}

bool toBytes(const QString& text, std::string* out, QChar* bad) {
  for (QChar c : text) {
    // A negative mapping means no byte exists; the first such character stops the check.
    if (cp::fromUnicode(c.unicode()) < 0) {
      if (bad) *bad = c;
      return false;
    }
  }
  std::string bytes;
  cp::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                 size_t(text.size())),
             &bytes);
  *out = std::move(bytes);
  return true;
}

}  // namespace kirav::records
