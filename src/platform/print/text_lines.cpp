/*
 * Turns raw CP1250 file bytes into decoded lines and widens tabs for fixed-pitch output;
 * readTextLines reads through kirav::sys and hands the bytes to splitTextLines.
 */
#include "platform/print/text_lines.h"

#include <cerrno>

#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::print {

QStringList splitTextLines(std::string_view bytes) {
  QStringList lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // next steps past the LF, or to the end for a last line without one, so a trailing line end
    // adds no empty line and empty input gives no lines.
    size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines << fromCp1250(line);
    start = next;
  }
  return lines;
}

QStringList readTextLines(const std::string& path) {
  std::string bytes;
  if (!sys::readFile(path, &bytes)) throw Error(path, "read", errno, "Tekst fajl se ne može pročitati.");
  return splitTextLines(bytes);
}

QString expandTabs(const QString& line) {
  if (!line.contains(QLatin1Char('\t'))) return line;
  QString out;
  for (QChar c : line) {
    if (c == QLatin1Char('\t')) {
      // Pads to the next multiple of eight of the already expanded width: "ab\t" gets six blanks
      // and reaches column 8.
      out += QString(8 - out.size() % 8, QLatin1Char(' '));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kirav::print
