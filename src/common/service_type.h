#pragma once
// Service-type names: the one-letter code of a card's VRSTA ("J", "O", "Z") and the name the
// users see ("JASLICE", "OBDANIŠTE", "ZABAVIŠTE"). Every subsystem shows and sets the type
// through these two; they hold no state and open no table.
#include <QString>
#include <functional>
#include <string_view>

namespace kirav {

// The name of a code: "J", "O" and "Z" exactly (case counts); anything else gives "".
QString VRSTA(const QString& code);
// The same for the raw CP1250 bytes of a VRSTA field.
QString VRSTA(std::string_view code);
inline QString VRSTA(const char* code) { return VRSTA(std::string_view(code)); }

// The code of a name: its first three characters after trimming blanks, "JAS" -> 'J',
// "OBD" -> 'O', "ZAB" -> 'Z', anything else (lower case, shorter, empty) -> ' '.
char serviceCode(const QString& name);

// Writes the code of `name` into VRSTA of the current record of the selected work area (the
// caller holds that record's lock), then `refresh` redisplays the caller's form.
void CVRSTA(const QString& name, const std::function<void()>& refresh);

}  // namespace kirav
