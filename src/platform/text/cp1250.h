#pragma once
// Table and file text (CP1250 bytes) to QString and back, over the engine's code page tables.
// Every byte has its character, so the round trip of stored text is exact.
#include <QString>
#include <string>
#include <string_view>

namespace kirav {
namespace xbase {
class WorkArea;
}

QString fromCp1250(std::string_view bytes);
// A field of the area's current record as shown: decoded, blanks around it dropped.
QString trimmedText(const xbase::WorkArea& area, std::string_view field);
// False (out untouched) when text holds a character that CP1250 cannot hold; *bad gets it.
bool toCp1250(const QString& text, std::string* out, QChar* bad = nullptr);
// For text that can hold only CP1250 characters (entries refuse the others, fixed texts):
// a character outside the code page becomes '?'.
std::string toCp1250(const QString& text);

}  // namespace kirav
