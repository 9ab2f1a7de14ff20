#pragma once
// The RTF writer of the contract: one complete RTF file of ASCII bytes, written as it is made
// (the header at the creation, then the page, each paragraph, and the closing brace at xEnd).
// Every write goes through kirav::sys, so the fault switch reaches it.
//
// The file: "{\rtf1\ansi\ansicpg1250\deff0\uc1", the font table in the order given (entry n,
// counted from 1, is \f(n-1)), the page (paper, margins, default tab), then the paragraphs.
// Each paragraph starts with \pard\plain, so nothing carries over from the one before; text
// characters above 127 are \uN? (N signed 16-bit), '\', '{', '}' are escaped, CR LF and a
// lone CR or LF are \line, TAB is \tab, other control characters are dropped. No indents or
// spacing are added.
//
// Never throws for a failed write: the first failure is kept, later writes are skipped and
// xEnd reports it. The caller erases an incomplete file.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace kirav::rtf {

// Measures in the writer's unit (twipsPerUnit twips each).
struct Page {
  double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  std::optional<double> paperWidth = {}, paperHeight = {};  // A4 portrait when not given
  double defaultTab = 0;
};

enum class Alignment { Left, Center };

struct ParagraphFormat {
  int font = 0;        // entry of the font table, from 1; 0 = entry 1
  int points = 0;      // 0 = the document's default size
  QString appearance = {};  // RTF control words for the whole paragraph ("\\b", "\\b0"), or ""
  Alignment alignment = Alignment::Left;
};

class RICHTEXT {
 public:
  // Creates the file (a file of that name loses its content) and writes the header with the
  // font table. hFile() is negative when the file cannot be created.
  RICHTEXT(std::string path, const QStringList& fonts, int defaultPoints, int twipsPerUnit);
  // A writer left without xEnd closes its file without the check.
  ~RICHTEXT();
  RICHTEXT(const RICHTEXT&) = delete;
  RICHTEXT& operator=(const RICHTEXT&) = delete;

  // The open file's handle: 0 or more from the creation to xEnd, negative otherwise.
  int hFile() const { return fd_; }
  const std::string& path() const { return path_; }

  // Kept for callers that set it; it trims nothing, since leading blanks and blank runs of
  // a text are its layout.
  bool lTrimSpaces = false;

  void PageSetup(const Page& page);
  // kirav::Error when the appearance is anything but control words (it would change the
  // document's structure).
  void Paragraph(const QString& text, const ParagraphFormat& format = {});
  // Ends the document and closes the file. True when the creation, every write and the close
  // succeeded.
  bool xEnd();

 private:
  void put(const std::string& bytes);
  long twips(double units) const;

  std::string path_;
  int fd_ = -1;
  int defaultPoints_;
  int twipsPerUnit_;
  long long written_ = 0;
  bool failed_ = false;
};

// Text as RTF: the escapes and control words described above, each control word followed by
// its delimiting blank, so a blank of the text that follows stays a blank.
std::string rtfText(const QString& text);

}  // namespace kirav::rtf
