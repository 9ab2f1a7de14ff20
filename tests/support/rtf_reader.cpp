/*
 * Parses RTF bytes in one left-to-right pass into paragraphs (with font, size, bold and centring)
 * and into the font table. Reader pushes a copy of the current State at each '{' and restores it
 * at '}', so formatting and destination changes end with their group. Control words go through
 * control() to apply(). Plain characters reach text(), which routes them by destination into the
 * paragraph buffer, into the font name buffer or nowhere. endParagraph() takes a snapshot of the
 * state at each \par, and read() finally sets completeness, the first error and any trailing text.
 */
#include "rtf_reader.h"

#include <cctype>

#include "platform/text/cp1250.h"

namespace kirav::test {
namespace {

// The formatting and destination in force inside one group; the whole struct is copied onto the
// stack at '{'.
struct State {
  int font = 0;
  // These defaults are the values \plain restores: font 0, 24 half-points (12 pt), not bold.
  int halfPoints = 24;
  bool bold = false;
  bool centred = false;
  int skipAfterUnicode = 1;  // \uc
  enum class Dest { Text, FontTable, Skip } dest = Dest::Text;
};

class Reader {
 public:
  explicit Reader(const std::string& bytes) : s_(bytes) {}

  RtfDocument read() {
    if (s_.rfind("{\\rtf1", 0) != 0) return fail("no {\\rtf1 at the start");
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '{') {
        stack_.push_back(st_);
      } else if (c == '}') {
        if (stack_.empty()) return fail("unbalanced }");
        // A font entry that ends at '}' without a ';' is still stored before the font table's
        // state is dropped.
        if (st_.dest == State::Dest::FontTable && !font_.isEmpty()) flushFont();
        st_ = stack_.back();
        stack_.pop_back();
        // Back at depth zero means the outer group has closed; only CR and LF may follow it, and
        // anything else is an error.
        if (stack_.empty()) {
          depth1Closed_ = true;
          while (pos_ < s_.size() && (s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
          if (pos_ != s_.size()) return fail("bytes after the document");
        }
      } else if (c == '\\') {
        // control() returns false only after bad() has set the error, so the partial document is
        // returned as it stands.
        if (!control()) return doc_;
      } else if (c == '\r' || c == '\n') {
        // Line ends in the stream are not text.
      } else {
        text(QChar(static_cast<unsigned char>(c)));
      }
    }
    // complete needs the outer group closed, no open groups and no error; for example, a missing
    // final '}' leaves depth1Closed_ false, and the next line then sets the error.
    doc_.complete = depth1Closed_ && stack_.empty() && doc_.error.empty();
    if (!depth1Closed_) doc_.error = "the document is not closed";
    doc_.trailing = para_;
    return doc_;
  }

 private:
  RtfDocument fail(const std::string& why) {
    bad(why);
    return doc_;
  }
  // The error records the offset pos_ has reached, marks the document incomplete and returns false
  // so that control() can pass the failure up.
  bool bad(const std::string& why) {
    doc_.error = why + " at byte " + std::to_string(pos_);
    doc_.complete = false;
    return false;
  }

  // After a backslash; false on an error.
  bool control() {
    if (pos_ >= s_.size()) return bad("backslash at the end");
    const char c = s_[pos_];
    // A non-letter after the backslash is a control symbol: one character, with no parameter and
    // no delimiter.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      if (c == '\\' || c == '{' || c == '}') {
        text(QChar(c));
      } else if (c == '\'') {
        if (pos_ + 2 > s_.size()) return bad("short \\'hh");
        // The two hex digits become one byte, which is decoded through CP1250 to a single
        // character.
        const char byte = static_cast<char>(std::stoi(s_.substr(pos_, 2), nullptr, 16));
        pos_ += 2;
        text(fromCp1250(std::string(1, byte))[0]);
      } else if (c == '*') {
        // \* turns the enclosing group into a skipped destination; the earlier destination comes
        // back at that group's '}'.
        st_.dest = State::Dest::Skip;
      } else if (c == '\r' || c == '\n') {
        endParagraph();  // a backslash before a line end is \par
      }
      // Other control symbols carry nothing the tests look at.
      return true;
    }
    std::string word;
    while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) word += s_[pos_++];
    bool hasParam = false;
    int param = 0;
    const size_t numberAt = pos_;
    if (pos_ < s_.size() && (s_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
      ++pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      param = std::stoi(s_.substr(numberAt, pos_ - numberAt));
      hasParam = true;
    }
    // The delimiter: one blank belongs to the control word.
    if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    apply(word, hasParam, param);
    return true;
  }

  void apply(const std::string& w, bool hasParam, int p) {
    if (w == "fonttbl") {
      st_.dest = State::Dest::FontTable;
    } else if (w == "par") {
      endParagraph();
    } else if (w == "pard") {
      st_.centred = false;
    } else if (w == "plain") {
      st_.font = 0;
      st_.halfPoints = 24;
      st_.bold = false;
    } else if (w == "qc") {
      st_.centred = true;
    } else if (w == "ql") {
      st_.centred = false;
    } else if (w == "b") {
      // \b and \b1 turn bold on; \b0 turns it off.
      st_.bold = !hasParam || p != 0;
    } else if (w == "f") {
      // Inside the font table, \fN names the entry being read; elsewhere it selects the current
      // font.
      if (st_.dest == State::Dest::FontTable) {
        fontNumber_ = p;
      } else {
        st_.font = p;
      }
    } else if (w == "fs") {
      st_.halfPoints = p;
    } else if (w == "line") {
      text(QChar(u'\n'));
    } else if (w == "tab") {
      text(QChar(u'\t'));
    } else if (w == "uc") {
      st_.skipAfterUnicode = p;
    } else if (w == "u") {
      text(QChar(static_cast<char16_t>(static_cast<uint16_t>(p))));
      skipFallback();
    }
  }

  // The fallback after \uN: as many characters as \uc says (an escape counts as one).
  void skipFallback() {
    // Skipping stops at a brace so that it never crosses a group boundary; a \'hh escape takes
    // four bytes and any other escape takes two.
    for (int i = 0; i < st_.skipAfterUnicode && pos_ < s_.size(); ++i) {
      if (s_[pos_] == '}' || s_[pos_] == '{') return;
      if (s_[pos_] == '\\') {
        pos_ += s_.compare(pos_, 2, "\\'") == 0 ? 4 : 2;
      } else {
        ++pos_;
      }
    }
  }

  void text(QChar c) {
    switch (st_.dest) {
      case State::Dest::Text:
        para_ += c;
        break;
      case State::Dest::FontTable:
        // In the font table, ';' ends an entry, and the name gathered so far is stored under
        // fontNumber_.
        if (c == u';') {
          flushFont();
        } else {
          font_ += c;
        }
        break;
      case State::Dest::Skip:
        break;
    }
  }

  void flushFont() {
    // The list grows so that each entry lands at its \f number; any numbers skipped in between
    // stay as empty entries.
    if (doc_.fonts.size() <= fontNumber_) doc_.fonts.resize(fontNumber_ + 1);
    doc_.fonts[fontNumber_] = font_.trimmed();
    font_.clear();
  }

  void endParagraph() {
    // Only paragraphs in the text destination are recorded.
    if (st_.dest != State::Dest::Text) return;
    // The paragraph's formatting is what stands at its \par.
    doc_.paragraphs.push_back({para_, st_.font, st_.halfPoints, st_.bold, st_.centred});
    para_.clear();
  }

  // This is held by reference, so the bytes passed to readRtf must outlive the Reader; they do,
  // because read() runs within the same expression.
  const std::string& s_;
  size_t pos_ = 0;
  State st_;
  std::vector<State> stack_;
  bool depth1Closed_ = false;
  QString para_;
  QString font_;
  int fontNumber_ = 0;
  RtfDocument doc_;
};

}  // namespace

RtfDocument readRtf(const std::string& bytes) { return Reader(bytes).read(); }

}  // namespace kirav::test
