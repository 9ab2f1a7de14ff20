/*
 * Finds the program folder from KIRAV_HOME, the running application or the executable's link, in
 * that order. It also holds the data location in one file-level value, which setDataLocation
 * stores and dataLocation returns by reference.
 */
#include "platform/files/location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kirav::files {
namespace {
DataLocation gWhere;

QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}
}  // namespace

QString programFolder() {
  const QString home = qEnvironmentVariable("KIRAV_HOME");
  if (!home.isEmpty()) return withoutTrailingSlash(QDir::cleanPath(home));
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Drops the last path part: "/opt/k/bin/kirav" gives "/opt/k/bin".
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

void setDataLocation(const DataLocation& where) {
  gWhere = {withoutTrailingSlash(where.dataRoot), withoutTrailingSlash(where.yearFolder)};
}

const DataLocation& dataLocation() { return gWhere; }

}  // namespace kirav::files
