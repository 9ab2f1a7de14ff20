#pragma once
// A small RTF reader for the tests, written from the format's published rules and apart from
// the writer: groups with their formatting state, control words with their delimiter (a blank
// after a control word belongs to it, any other character to the text), \uN with the fallback
// characters that \uc says to skip, \'hh (CP1250), the escapes \\ \{ \}, \line (read as LF),
// \tab, \par, \pard, \plain, \qc, \ql, \b, \b0, \f and \fs. The font table is read apart;
// other destinations ({\* ...}) are skipped.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace kirav::test {

struct RtfParagraph {
  QString text;
  int font = 0;         // \f number in force at the \par
  int halfPoints = 24;  // \fs
  bool bold = false;
  bool centred = false;
};

struct RtfDocument {
  QStringList fonts;  // in \f order
  std::vector<RtfParagraph> paragraphs;
  QString trailing;  // text after the last \par
  bool complete = false;  // one outer group, closed at the end, starting with \rtf1
  std::string error;      // what the reader could not take ("" when nothing)
};

RtfDocument readRtf(const std::string& bytes);

}  // namespace kirav::test
