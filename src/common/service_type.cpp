/*
 * Converts between the one-letter VRSTA codes and the service names, and writes a name's code into
 * the current record.
 */
#include "common/service_type.h"

#include "platform/xbase/workarea.h"

namespace kirav {

QString VRSTA(const QString& code) {
  if (code == QLatin1String("O")) return QStringLiteral("OBDANIŠTE");
  if (code == QLatin1String("Z")) return QStringLiteral("ZABAVIŠTE");
  if (code == QLatin1String("J")) return QStringLiteral("JASLICE");
  return {};
}

QString VRSTA(std::string_view code) {
  // Only the three ASCII codes have a name, so the bytes need no code page here.
  return code.size() == 1 ? VRSTA(QString(QLatin1Char(code[0]))) : QString();
}

char serviceCode(const QString& name) {
  // Only blanks are trimmed: "  OBDANIŠTE " gives the head "OBD" and the code 'O'.
  qsizetype from = 0, to = name.size();
  while (from < to && name[from] == QLatin1Char(' ')) ++from;
  while (to > from && name[to - 1] == QLatin1Char(' ')) --to;
  // A trimmed name shorter than three characters keeps its length, so "JA" matches nothing and
  // gives ' '.
  const QString head = name.mid(from, std::min<qsizetype>(3, to - from));
  if (head == QLatin1String("JAS")) return 'J';
  if (head == QLatin1String("OBD")) return 'O';
  if (head == QLatin1String("ZAB")) return 'Z';
  return ' ';
}

void CVRSTA(const QString& name, const std::function<void()>& refresh) {
  // When no work area is current, nothing is written, but refresh still runs.
  if (xbase::WorkArea* area = xbase::workspace().current())
    area->putText("VRSTA", std::string(1, serviceCode(name)));
  if (refresh) refresh();
}

}  // namespace kirav
