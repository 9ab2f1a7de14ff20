#pragma once
// The enrolment contract of the child chosen in the register: the institution's data from
// SISTEM and the chosen card of the register's KARTON area (neither moved nor locked) become
// an RTF document, "UGOVOR.RTF" in the program folder unless the caller names another path,
// which the word processor named in "RTF.INI" (program folder) then shows; the call returns
// when the word processor has ended. A word processor that does not start is reported together
// with the document's path and the settings file's key that names it.
//
// RTF.INI: [WORDPROCESOR] WORDPROCESOR names the word processor ("WRITE.EXE" is written when
// it is empty; a Windows name that is not installed opens the document in an installed office
// program); [SERBIAN] CYRILIC is set to "YES" at every run and then read into the program-wide
// SERBIANCYRILIC, which turns the contract into Cyrillic. A settings file that cannot be read or
// written is passed over: the run goes on with what could be read.
//
// Only a document written whole in this run is opened: a failed write erases the partial file
// and says so, and a document left from an earlier run is never shown for another child.
#include <QString>
#include <memory>

#include "platform/rtf/rich_text.h"
#include "platform/xbase/date.h"

namespace kirav::documents {

// What the contract's routines share during one run. Texts as stored, trailing blanks kept.
struct ContractValues {
  QString RTF_fajl;      // the document's path
  QString WORDPROCESOR;  // as read from RTF.INI
  QString RTF_program;   // the program started on the document
  QString xUGOVOR;       // the card's contract number
  Date xDAT_UPIS;        // the card's enrolment date
  QString xFIRMA1, xFIRMA2, xDIREKTOR, xMESTO, xADRESA;  // the company record
};

// The whole contract run for the register's current child. path "" = program folder +
// "/UGOVOR.RTF". When SISTEM is held exclusively elsewhere, the table busy notice "SISTEM" is
// shown and nothing else happens.
void RTF___START(const QString& path = {});

// Writes the document at path for the values and tells the user ("Formiran RTF dokument", or
// the error box "Nije Formiran RTF dokument" after which no file of this run is left). True
// when the document was written whole.
bool MAKE_RTF(const QString& path, const ContractValues& values);
// The same for a caller by name: the register's current child and the company record, read as
// the contract run reads them. When SISTEM is held exclusively elsewhere, the table busy notice
// "SISTEM" is shown and false returned.
bool MAKE_RTF(const QString& path);

// The writer on a new file at path with the contract's fonts, sizes and page (A4, margins 1.75
// inch left and right and 1 inch top and bottom, tabs every half inch). Returned also when its
// file cannot be created (hFile() negative, nothing set up).
std::unique_ptr<rtf::RICHTEXT> SETUP_RTF(const QString& path);

}  // namespace kirav::documents
