#pragma once
// File names the program makes: from user data (a child's name), for temporary tables and
// indexes in the business-year folder, and for files kept in the program folder's "TMP1".
#include <QString>

namespace kirav::files {

// A file name made from any text: Serbian letters transliterated (Č Ć -> C, Đ -> DJ/Dj, Š -> S,
// Ž -> Z, other accented letters lose their marks), then only ASCII letters, digits, '_' and
// '-'; any other run of characters becomes one '_'. Never empty, never starts with '-' or '.',
// at most 100 characters. Join it under a fixed folder; it never names another folder.
QString safeFileName(const QString& text);

// This host's name reduced to letters, digits and '-'.
QString hostTag();

// A bare name for a temporary table or index in the business-year folder, unique among the
// workstations that share the folder: "TMP_<tag>_<host>_<pid>_<n>" + extension (n counts the
// names this process has taken). Creates nothing: the engine creates the file exclusively and
// the operation that made it erases it.
QString temporaryTableName(const QString& tag, const QString& extension);

// Erases, in folder, the temporary tables and indexes of this host whose process no longer
// runs, with what their rewrites and index builds left beside them ("X.NTX.<pid>.tmp").
// Returns how many were erased.
int removeStaleTemporaryTables(const QString& folder);

// The persistent folder "TMP1" of the program folder, made when missing.
QString persistentFolder();

}  // namespace kirav::files
