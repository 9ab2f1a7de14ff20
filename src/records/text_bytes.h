#pragma once
// Table and file text (CP1250 bytes) to QString and back. Every byte has its character, so
// the round trip of stored text is exact; a character the code page lacks is reported.
#include <QString>
#include <string>
#include <string_view>

namespace kirav::records {

QString fromBytes(std::string_view bytes);
// False (out untouched) when text holds a character that CP1250 cannot hold; *bad gets it.
bool toBytes(const QString& text, std::string* out, QChar* bad = nullptr);

}  // namespace kirav::records
