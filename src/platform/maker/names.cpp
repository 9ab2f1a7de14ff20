/*
 * These wrappers route folder, temporary-file, settings and font requests to the files and screen
 * layers, adding checks at the edge. GDE_EXE_TMP1 keeps only the last component of the name and
 * rejects empty or dot names. INI_READ and INI_WRITE convert between Qt text and CP1250 bytes in
 * each direction.
 */
#include "platform/maker/names.h"

#include <QFileInfo>

#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/files/names.h"
#include "platform/files/tempfolder.h"
#include "platform/screen/fonts.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"

namespace kirav {

QString GDE_EXE() { return files::programFolder(); }

QString GDE_TMP(const QString& tag, const QString& extension) {
  return files::temporaryTableName(tag, extension);
}

QString GDE_EXE_TMP1(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  // "." and ".." would name the folder itself or its parent. A name ending in '/' yields an empty
  // last part and is refused too.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    throw Error(fileName.toStdString(), "create", 0, "Naziv fajla nije zadat");
  return files::persistentFolder() + u'/' + name;
}

QString CTXT() { return files::newTempFile(QStringLiteral(".txt")); }

QString CPRINTER_FILENAME(const QString& code, const QString& name) {
  // Name and code are trimmed and joined by one space before safeFileName filters the result; "
  // Ana " and "12" give "Ana 12".
  return files::safeFileName(name.trimmed() + u' ' + code.trimmed());
}

void TMP_ISPRAZNI() { files::emptyTempFolders(); }

std::array<QString, 4> PICTURE__DECIMALI() {
  // The entries are in the order 0, 1, 3, 2 decimals, so the two-decimal picture is last.
  return {QStringLiteral("999,999,999,999"), QStringLiteral("999,999,999,999.9"),
          QStringLiteral("999,999,999,999.999"), QStringLiteral("999,999,999,999.99")};
}

QString INI_READ(const QString& section, const QString& key, const QString& path) {
  const std::string value = files::iniRead(path.toStdString(), section.toStdString(), key.toStdString());
  return fromCp1250(value);
}

void INI_WRITE(const QString& section, const QString& key, const QString& value,
               const QString& path) {
  std::string s, k, v;
  // All three texts must convert. If any character is outside code page 1250, the write is refused
  // before the file is touched.
  const bool ok = toCp1250(section, &s) && toCp1250(key, &k) && toCp1250(value, &v);
  if (!ok) throw Error(path.toStdString(), "write", 0, "Tekst je van kodne strane 1250");
  files::iniWrite(path.toStdString(), s, k, v);
}

QFont FONT_CODEPAGE(int points, const QString& face, bool bold) {
  return screen::makeFont(points, face, bold);
}

}  // namespace kirav
