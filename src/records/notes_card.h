#pragma once
// The notes card: one free-text memo per child (NOTES of the child's DOSIJE row), edited in
// the editor window. Every opening rebuilds the memo's header from the card and keeps the
// user's text below it; the edited text is stored only after "Snimi izmene".
//
// Memo layout: 20 labelled header lines ending in CR LF, a closing line of 47 "=" without a
// line end, then the user's text (typed notes and the percentage correction's dated lines).
//
// Promises beyond the plain cycle:
// - The header ends at the first line that begins with a run of exactly 47 "="; so an "="
//   typed in the notes never moves the header's end. Only a memo without such a line falls
//   back to the last "=".
// - A save never loses what another workstation stored meanwhile: lines only appended at the
//   end (a percentage correction) are appended to the saved text again; any other change is
//   kept after the saved text under a marked line.
// - A save that cannot be written shows an error box, never "SNIMLJENO".
#include <QString>

#include "platform/xbase/workarea.h"

namespace kirav::records {

// The closing line of the header.
extern const QString kNotesClosingLine;

// The notes header built from the current record of a KARTON work area, exactly as the first
// opening writes it (line 1 begins with two blanks when IME is empty).
QString notesHeader(const xbase::WorkArea& card);

// The user's text of a stored memo (what follows the header); "" when there is none.
QString notesUserText(const QString& memo);

// The memo an opening writes: the header alone for an empty memo, else the trimmed header
// followed by the stored memo's user text.
QString rebuiltNotes(const QString& header, const QString& stored);

// The text a save stores. `opened` is what the editor was given, `stored` what the row holds
// now, `edited` what the user saved.
QString mergedNotes(const QString& edited, const QString& opened, const QString& stored);

// The line that separates the saved text from another workstation's version.
extern const QString kOtherVersionLine;

// The notes card of the current record of the current work area (the register's KARTON).
void MEMOCARD();

}  // namespace kirav::records
