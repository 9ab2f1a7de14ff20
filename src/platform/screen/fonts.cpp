/*
 * Registers font substitutions once per process and builds QFonts that rely on them, so "Consolas"
 * and "Archivo Narrow" resolve to Liberation faces.
 */
#include "platform/screen/fonts.h"

namespace kirav::screen {

void installFontSubstitutions() {
  // The static initialiser runs the insertions only on the first call, even when several threads
  // call at once.
  static const bool done = [] {
    QFont::insertSubstitution(QStringLiteral("Archivo Narrow"),
                              QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"));
    return true;
  }();
  (void)done;
}

QFont makeFont(int points, const QString& face, bool bold) {
  installFontSubstitutions();
  QFont font(face, points, bold ? QFont::Bold : QFont::Normal);
  if (face == QLatin1String("Consolas")) font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace kirav::screen
