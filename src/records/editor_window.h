#pragma once
// The notes editor: a modal plain-text editor on one text file (CP1250, CR LF lines), run
// through the screen seam. Its caller learns from `snimljeno` whether the user saved with
// "Snimi izmene"; only then does the file hold the edit field's whole text.
//
// Promises: the file is read whole when the window opens and written only on "Snimi izmene"
// or "~Save"; a write that fails (or text the code page cannot hold) is reported, nothing is
// written, the window stays open and `snimljeno` keeps its value. The file is never erased.
// A file that cannot be read opens no window (its text would be lost at the next save).
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

#include "platform/screen/screen.h"

namespace kirav::records {

// Runs the editor on cFileName (none: "USER.TXT" in the program folder). The window title is
// "DOSIJE: " + titlePart1 + " " + titlePart2. An empty name or a missing file shows the plain
// box "Naziv fajla mora biti zadat" and returns. Sets snimljeno to true only on "Snimi izmene".
void EDITOR1(const std::optional<QString>& cFileName, const QString& titlePart1,
             const QString& titlePart2, bool& snimljeno);

// The key help of the "Uputstvo" button.
void EDITOR1_HELP();

// Offset that centres `size` within `reference`, halves cut toward zero.
QPoint CENTERPOS(QSize size, QSize reference);

// The window as the screen seam runs it. Object names: "oMLE" (the edit field), "oMenu" (its
// pop-up menu, items "delete", "cut", "copy", "paste", "undo", "save", "clear"), buttons
// "snimi", "stampaj", "tekst", "uputstvo", "exit".
class EditorWindow : public screen::ModalWindow {
 public:
  EditorWindow(QString fileName, QString text, QString title);
  QString kind() const override { return QStringLiteral("editor"); }
  QString title() const override { return title_; }
  QDialog* build(QWidget* parent) override;
  // True once "Snimi izmene" has written the file.
  bool saved() const { return saved_; }

 private:
  // Writes the text into the file; false (after an error box) when it could not.
  bool write(const QString& text);

  QString fileName_;
  QString text_;
  QString title_;
  bool saved_ = false;
};

}  // namespace kirav::records
