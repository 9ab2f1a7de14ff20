#include "platform/toolkit/theme.h"

#include <QStringList>

#include "platform/screen/fonts.h"

namespace kirav::toolkit {

using screen::makeFont;

bool I2018(WindowTheme& theme) {
  theme.co0 = QColor(0, 64, 128);     // emphasised button face
  theme.co1 = QColor(255, 255, 255);  // button text
  theme.co2 = QColor(0, 100, 0);      // button face, message text
  theme.co3 = QColor(220, 230, 240);  // light edge of a button
  theme.co4 = QColor(90, 110, 130);   // dark edge of a button
  theme.of1 = makeFont(8, "Archivo Narrow", false);
  theme.of2 = makeFont(12, "Archivo Narrow", true);
  theme.of3 = makeFont(9, "Archivo Narrow", true);
  theme.of4 = makeFont(10, "Consolas", false);
  theme.aCUR = QCursor(Qt::PointingHandCursor);
  theme.oCUR = QCursor(Qt::ArrowCursor);
  return true;
}

bool BROWSER_COLOR() { return true; }

QColor paletteColor(int n) {
  // The windowing palette the element lists are written for: white and black first, then the
  // six bright colours, dark grey, the six dark ones and pale grey. The forms pair them as
  // black captions on white (1 on 0) and white text on dark buttons (0 on 12).
  static const QRgb kPalette[16] = {
      0xFFFFFF, 0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
      0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xC0C0C0};
  if (n < 0 || n > 15) return QColor(Qt::black);
  return QColor(kPalette[n]);
}

QFont fontFromDescription(const QString& desc) {
  const int dot = desc.indexOf('.');
  bool ok = false;
  const int points = dot > 0 ? desc.left(dot).toInt(&ok) : 0;
  QStringList words = desc.mid(dot + 1).split(' ', Qt::SkipEmptyParts);
  bool bold = false, italic = false;
  while (!words.isEmpty()) {
    const QString w = words.last().toLower();
    if (w == "bold") bold = true;
    else if (w == "italic") italic = true;
    else break;
    words.removeLast();
  }
  QFont f = makeFont(ok ? points : 10, words.join(' '), bold);
  f.setItalic(italic);
  return f;
}

}  // namespace kirav::toolkit
