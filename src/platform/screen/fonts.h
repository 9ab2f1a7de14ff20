#pragma once
// The program's fonts on Linux: the faces it names do not exist here, so "Archivo Narrow" and
// "Consolas" are substituted by Liberation Sans Narrow and Liberation Mono (fonts-liberation;
// both cover Serbian Latin and Cyrillic).
#include <QFont>
#include <QString>

namespace kirav::screen {

// Installs the substitutions once; every font made afterwards by that face name gets them.
void installFontSubstitutions();

// A font of the given size in points, face and weight (substitutions installed first).
QFont makeFont(int points, const QString& face, bool bold);

}  // namespace kirav::screen
