#pragma once
// The text files that viewers and the printed page show: CP1250 bytes, lines ended by CR LF (a
// lone LF is taken too). A line end closes its line, so "a\r\nb\r\n" is two lines and a file
// that begins with CR LF begins with an empty line.
#include <QStringList>
#include <string>
#include <string_view>

namespace kirav::print {

QStringList splitTextLines(std::string_view bytes);

// Reads and decodes a whole file; throws kirav::Error naming the file when it cannot be read.
QStringList readTextLines(const std::string& path);

// Tabs to blanks at stops of eight, so a fixed-pitch page keeps the columns a viewer shows.
QString expandTabs(const QString& line);

}  // namespace kirav::print
