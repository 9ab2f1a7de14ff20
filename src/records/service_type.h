#pragma once
// Stand-in for the common service-type names until they are on main.
#include <QString>

namespace kirav::records {

inline QString VRSTA(const QString& code) {
  if (code == QLatin1String("O")) return QStringLiteral("OBDANIŠTE");
  if (code == QLatin1String("Z")) return QStringLiteral("ZABAVIŠTE");
  if (code == QLatin1String("J")) return QStringLiteral("JASLICE");
  return {};
}

inline char serviceCode(const QString& name) {
  const QString head = name.trimmed().left(3);
  if (head == QLatin1String("JAS")) return 'J';
  if (head == QLatin1String("OBD")) return 'O';
  if (head == QLatin1String("ZAB")) return 'Z';
  return ' ';
}

}  // namespace kirav::records
