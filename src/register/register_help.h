#pragma once
// The register window's help: a fixed text on its tool-bar buttons, written as a CP1250 file
// with CR LF lines into a temporary file and shown in the help viewer.
#include <QStringList>
#include <string>

namespace kirav::registar {

// The help text's lines in order; the first and the last two are empty.
const QStringList& registerHelpLines();
// The file's bytes: every line followed by CR LF, in code page 1250.
std::string registerHelpBytes();

// Writes the text into a new temporary file and shows it ("REGISTAR KARTONA DECE",
// 10-point "Consolas"). A file that cannot be written is an error box naming it.
void HELP_PROGRAMA1();

}  // namespace kirav::registar
