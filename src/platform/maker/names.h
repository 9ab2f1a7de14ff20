#pragma once
// The maker's folders, names, settings files and fonts by their names.
#include <QFont>
#include <QString>
#include <array>

namespace kirav {

// The program folder without a trailing slash (files::programFolder).
QString GDE_EXE();
// A bare name for a temporary table or index in the business-year folder, for a one- or
// two-letter tag; the extension (".DBF", ".NTX") is the caller's, as the same tag serves
// tables and indexes. Creates nothing (files::temporaryTableName).
QString GDE_TMP(const QString& tag, const QString& extension);
// The full name under which a file of this name is kept in the folder "TMP1" of the program
// folder, where it stays after the program ends. Only the name's last part is taken, so the
// file is always inside TMP1.
QString GDE_EXE_TMP1(const QString& fileName);
// The full name of a fresh, empty temporary text file (created exclusively) in this process's
// temporary folder; the caller may overwrite it.
QString CTXT();
// A base file name from a child's code and name: ASCII letters, digits, '_' and '-' only.
QString CPRINTER_FILENAME(const QString& code, const QString& name);
// Empties this process's temporary folder and those of processes that have ended.
void TMP_ISPRAZNI();

// The four display pictures; the fourth shows amounts of N 15.2 fields.
std::array<QString, 4> PICTURE__DECIMALI();

// A key of an INI file as text ("" when the file, section or key is missing).
QString INI_READ(const QString& section, const QString& key, const QString& path);
// Stores the key, creating the file and the section when missing (files::iniWrite).
void INI_WRITE(const QString& section, const QString& key, const QString& value,
               const QString& path);

// A font of the size in points, face and weight. The faces "Archivo Narrow" and "Consolas"
// are Liberation Sans Narrow and Liberation Mono here; Qt fonts carry every code page, so the
// original's character set argument has nothing to select.
QFont FONT_CODEPAGE(int points, const QString& face, bool bold);

}  // namespace kirav
