#pragma once
// The work-area functions published by name for components that know only the names; nothing
// in the program calls them. None of them opens, closes, selects or moves anything.
#include <QString>

namespace kirav::documents {

// The structure of the table in the current work area, one "NAME,T,len,dec;" per field in
// stored order; "" when no table is open there.
QString FNDBSTRUCT();
// True when a table engine of exactly this name (case and blanks count) is loaded, hidden
// components and compounds included.
bool CHECKDBELOADED(const QString& name);
void DONOTHING();

}  // namespace kirav::documents
