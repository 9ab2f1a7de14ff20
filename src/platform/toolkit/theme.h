#pragma once
// Window theme and the toolkit's presentation values: the eleven theme values a browse window
// obtains once and hands to the windows it opens, the standard colour palette that element
// lists refer to by number, and fonts named in the toolkit's text form ("9.Helv Bold").
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QString>

namespace kirav::toolkit {

// Shared by reference: a window opened from the owner that replaces a value (the row form's
// caption font in of3) replaces it for the rest of the owner's life.
struct WindowTheme {
  QColor co0, co1, co2, co3, co4;
  QFont of1, of2, of3, of4;
  QCursor aCUR, oCUR;
};

// Fills all eleven values. Always succeeds.
bool I2018(WindowTheme& theme);
// The browse presentation is the toolkit's standard one; nothing of the program depends on it.
bool BROWSER_COLOR();

// Colour n (0..15) of the toolkit's standard palette; other numbers give black.
QColor paletteColor(int n);
// "9.Helv Bold", "11.Consolas Bold", "10.Consolas": point size, '.', face, optional styles.
QFont fontFromDescription(const QString& desc);

}  // namespace kirav::toolkit
