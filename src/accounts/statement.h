#pragma once
// The account statement of the child on which the register's KARTON area stands: a text
// report of the child's FINANS rows as last written back (head, column header, one line per
// row, totals and the verdict on the balance), written through the text report print path
// into the statement file named after the child and kept in the folder TMP1 of the program
// folder, then offered under the title "RACUN". It changes no table.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace kirav::accounts {

void RACUN_STAMPA(const QString& printMode = QStringLiteral("pregled"));

// The statement's full file name for a child's code and name as stored.
std::string statementFile(const std::string& sifra, const std::string& ime);

}  // namespace kirav::accounts
