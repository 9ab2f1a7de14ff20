#pragma once
// The text viewers: a text file (CP1250) shown read-only in a fixed-pitch font, in a modal
// window run through the screen seam. The file is read when the viewer opens and never written.
#include <QFont>
#include <QString>
#include <QStringList>
#include <string>

#include "platform/screen/screen.h"

namespace kirav::print {

struct ViewerOptions {
  QString title;
  QString shortTitle;  // the window's icon text
  QFont font;
  int columns = 80;    // width of the text area in characters
  int rows = 30;       // height in lines
  bool full = false;   // the window opens maximised
};

class TextViewerWindow : public screen::ModalWindow {
 public:
  TextViewerWindow(QStringList lines, ViewerOptions options);
  QString kind() const override { return QStringLiteral("viewer"); }
  QString title() const override { return options_.title; }
  // Object names: "text" (the read-only text), "izlaz" (closes).
  QDialog* build(QWidget* parent) override;

 private:
  QStringList lines_;
  ViewerOptions options_;
};

// The viewers by the names the program calls. Each reads the file first (a file that cannot be
// read throws kirav::Error naming it, and no viewer opens) and returns when the user closes it.

// Report viewer: `width` characters wide, `height` lines high (0: the usual height).
void NO2(const std::string& file, int width, int height = 0);
// The statement's viewer; mode "FULL" opens it maximised.
void NOTEPAD2(const std::string& file, const QString& mode, int width);
// The help text viewer, in the caller's font, wide enough for the longest line.
void C_EDIT(const std::string& file, const QString& title, const QString& shortTitle,
            const QFont& font);
// Shows a text file as it is on disk.
void LISTAJ(const std::string& file);

}  // namespace kirav::print
