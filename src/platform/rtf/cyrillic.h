#pragma once
// Serbian Latin to Serbian Cyrillic, on Unicode text. Digraphs first, left to right: LJ, NJ,
// DŽ and DJ (so the word "rodjeno" is "рођено"), in every letter case, the first letter
// deciding the case of the Cyrillic one; then the single letters of the Serbian alphabet.
// Q, W, X, Y, other letters, digits, blanks, tabs, line breaks and punctuation stay as they are.
//
// Known limit: where a prefix meets "j" or "ž" ("odjava", "nadživeti") the pair is still taken
// as one letter.
#include <QString>

namespace kirav::rtf {

QString LATIN1250_TO_CYRILIC1251(const QString& latin);

}  // namespace kirav::rtf
