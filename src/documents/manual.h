#pragma once
// The built-in user manual: the whole manual, headed by the program's file name and version,
// written into a fresh temporary text file (CP1250, CR LF before every line) and shown in the
// help viewer. Opens no table; the file stays until the temporary folder is emptied.
namespace kirav::documents {

// Shows the manual; returns when the viewer has closed, keys typed meanwhile dropped. When the
// file cannot be written whole, the error box names it and no viewer opens.
void TEKST1();

}  // namespace kirav::documents
