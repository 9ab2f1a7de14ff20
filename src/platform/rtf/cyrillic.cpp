/*
 * Transliterates Serbian Latin to Cyrillic in one left-to-right pass: at each position a digraph
 * is tried against the next two characters, otherwise single maps the letter through the
 * index-paired kLatin and kCyrillic tables.
 */
#include "platform/rtf/cyrillic.h"

#include <iterator>

namespace kirav::rtf {
namespace {

struct Digraph {
  char16_t first, second;  // lower case
  char16_t lower, upper;
};

constexpr Digraph kDigraphs[] = {
    {u'l', u'j', u'љ', u'Љ'},
    {u'n', u'j', u'њ', u'Њ'},
    {u'd', u'ž', u'џ', u'Џ'},
    {u'd', u'j', u'ђ', u'Ђ'},
};

constexpr char16_t kLatin[] = u"abvgdđežzijklmnoprstćufhcčš";
constexpr char16_t kCyrillic[] = u"абвгдђежзијклмнопрстћуфхцчш";
// The tables pair letters by index, so both must keep the same order and length.
static_assert(std::size(kLatin) == std::size(kCyrillic));

char16_t single(QChar c) {
  const char16_t lower = c.toLower().unicode();
  // i + 1 stops before the terminating null that both arrays carry.
  for (size_t i = 0; i + 1 < std::size(kLatin); ++i) {
    if (kLatin[i] == lower) {
      // The case comes from the input letter; an upper-case one is upper-cased in Cyrillic by Qt.
      return c.isUpper() ? QChar(kCyrillic[i]).toUpper().unicode() : kCyrillic[i];
    }
  }
  return c.unicode();
}

}  // namespace

QString LATIN1250_TO_CYRILIC1251(const QString& latin) {
  QString out;
  out.reserve(latin.size());
  for (qsizetype i = 0; i < latin.size(); ++i) {
    const QChar c = latin[i];
    bool pair = false;
    if (i + 1 < latin.size()) {
      const char16_t a = c.toLower().unicode();
      const char16_t b = latin[i + 1].toLower().unicode();
      for (const Digraph& d : kDigraphs) {
        if (d.first == a && d.second == b) {
          out += QChar(c.isUpper() ? d.upper : d.lower);
          ++i;
          pair = true;
          break;
        }
      }
    }
    if (!pair) out += QChar(single(c));
  }
  return out;
}

}  // namespace kirav::rtf
