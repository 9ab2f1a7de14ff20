/*
 * Writes an RTF file as it is made: the constructor writes the header and font table, PageSetup
 * and Paragraph append their parts, and xEnd closes the outer group and the file. Every piece goes
 * through put, which writes at the offset written_ and skips everything after the first failure,
 * so xEnd can report it. Bytes appear in call order, so the calls must come in that sequence.
 */
#include "platform/rtf/rich_text.h"

#include <fcntl.h>

#include <QRegularExpression>
#include <cmath>

#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::rtf {
namespace {

constexpr long kA4Width = 11906;  // 210 mm in twips
constexpr long kA4Height = 16838;  // 297 mm

void appendControl(std::string& out, const char* word) {
  out += word;
  // The blank ends the control word and is swallowed by readers, so the next character is text.
  out += ' ';
}

}  // namespace

std::string rtfText(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()) + 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r') {
      // CR LF counts as one break and gives a single \line.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      appendControl(out, "\\line");
    } else if (c == u'\n') {
      appendControl(out, "\\line");
    } else if (c == u'\t') {
      appendControl(out, "\\tab");
    } else if (c < 0x20 || c == 0x7F) {
      // Other control characters have no place in a document.
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c > 127) {
      out += "\\u" + std::to_string(static_cast<int16_t>(c)) + '?';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

RICHTEXT::RICHTEXT(std::string path, const QStringList& fonts, int defaultPoints,
                   int twipsPerUnit)
    : path_(std::move(path)), defaultPoints_(defaultPoints), twipsPerUnit_(twipsPerUnit) {
  // A failed open leaves failed_ set, so every put is skipped and xEnd returns false.
  fd_ = sys::open(path_, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd_ < 0) {
    failed_ = true;
    return;
  }
  std::string head = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\r\n{\\fonttbl";
  for (qsizetype i = 0; i < fonts.size(); ++i) {
    head += "{\\f" + std::to_string(i) + "\\fnil " + rtfText(fonts[i]) + ";}";
  }
  head += "}\r\n";
  put(head);
}

RICHTEXT::~RICHTEXT() {
  if (fd_ >= 0) sys::close(fd_);
}

long RICHTEXT::twips(double units) const { return std::lround(units * twipsPerUnit_); }

void RICHTEXT::put(const std::string& bytes) {
  if (failed_ || fd_ < 0) return;
  // Each write lands at written_, which only grows after a full success.
  if (sys::pwriteAll(fd_, bytes.data(), bytes.size(), static_cast<off_t>(written_)) != 0) {
    failed_ = true;
    return;
  }
  written_ += static_cast<long long>(bytes.size());
}

void RICHTEXT::PageSetup(const Page& page) {
  // Nothing centres the page vertically: the contract reads from the top.
  put("\\paperw" + std::to_string(page.paperWidth ? twips(*page.paperWidth) : kA4Width) +
      "\\paperh" + std::to_string(page.paperHeight ? twips(*page.paperHeight) : kA4Height) +
      "\\margl" + std::to_string(twips(page.marginLeft)) + "\\margr" +
      std::to_string(twips(page.marginRight)) + "\\margt" + std::to_string(twips(page.marginTop)) +
      "\\margb" + std::to_string(twips(page.marginBottom)) + "\\deftab" +
      std::to_string(twips(page.defaultTab)) + "\r\n");
}

void RICHTEXT::Paragraph(const QString& text, const ParagraphFormat& format) {
  // Accepts only a run of backslash words, each with an optional signed number, e.g. "\\b\\fs24",
  // or an empty string; braces or text are refused.
  static const QRegularExpression controlWords(QStringLiteral("^(\\\\[a-z]{1,32}(-?[0-9]{1,10})?)*$"));
  if (!controlWords.match(format.appearance).hasMatch()) {
    throw Error(path_, "paragraph", 0, "Izgled nije zadat RTF kontrolnim rečima");
  }
  std::string p = "\\pard\\plain";
  if (format.alignment == Alignment::Center) p += "\\qc";
  // Callers count fonts from 1; both 0 and 1 select \f0.
  p += "\\f" + std::to_string(format.font > 0 ? format.font - 1 : 0);
  // \fs is in half-points, so 11 points gives \fs22.
  p += "\\fs" + std::to_string(2 * (format.points > 0 ? format.points : defaultPoints_));
  p += format.appearance.toStdString();
  // The blank ends the control words; the text's own leading blanks follow it.
  p += ' ';
  p += rtfText(text);
  p += "\\par\r\n";
  put(p);
}

bool RICHTEXT::xEnd() {
  put("}\r\n");
  if (fd_ >= 0) {
    // A network share may report a failed write only at the close.
    if (sys::close(fd_) != 0) failed_ = true;
    fd_ = -1;
  }
  return !failed_;
}

}  // namespace kirav::rtf
