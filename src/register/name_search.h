#pragma once
// The name search: the user types a word, the name pick list ("LISTA IMENA") shows every card
// whose name contains it, whatever the letter case, and the child taken there becomes the
// current record of the register's KARTON area.
//
// The word is only data for a predicate over the name's bytes; it never becomes part of an
// expression. The pick list reads its own open of the card table (alias LISTA, shared, in
// stored order) and writes nothing. Codes are compared exactly over their full width.
#include <QString>
#include <string>

#include "common/register_view.h"
#include "platform/xbase/workarea.h"

namespace kirav::registar {

using common::RegisterView;

// The pick list's filter: IME contains word, both in upper case (Serbian letters included),
// blanks inside the word counting. A word that code page 1250 cannot hold matches nothing;
// an empty word matches every card.
xbase::Predicate nameContains(const QString& word);

// The description line under the pick list's heading.
QString selectionDescription(const QString& word, const QString& kind);

// After the pick list: moves `area` (the caller's KARTON area) to the first record, in its
// order and under its filter, whose SIFRA is exactly `code`. A blank code is no choice and
// moves nothing. When none is found the area goes back to `back` and the error box
// "Greška u podacima" is shown. True when the area stands on the child.
bool goToChild(xbase::WorkArea& area, const std::string& code, uint32_t back);

// The name pick list over `file` (a table with IME and SIFRA), filtered by `selekcija` when
// `kind` is "DEONAZIVA". The selected area must be the register's KARTON area; it ends on the
// taken child, or where it stood. "Filter Spiska artikala" when the file cannot be opened.
void SELEKCIJA_SPISAK(const QString& selekcija = QStringLiteral("A"),
                      const QString& kind = QStringLiteral("DEONAZIVA"), const QString& file = {});

// Asks for the word ("Traži po delu imena deteta"), runs the pick list over KARTON.DBF and
// redraws the register.
void NADJI_REC(const RegisterView& view);

// The pick list's help box ("POSEBNA SELEKCIJA").
void SELEKCIJA_UPUTSTVO();
QString selectionHelpText();

}  // namespace kirav::registar
