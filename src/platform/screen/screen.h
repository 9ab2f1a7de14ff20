#pragma once
// The screen seam: every box, question, entry, password prompt, busy indicator, progress bar,
// print choice and window of the program goes through one Screen, installed once at start-up.
// Production installs the Qt screen; tests install the scripted screen, which answers from a
// script, records every call and never waits on a modal loop.
#include <QString>
#include <memory>

class QDialog;
class QWidget;

namespace kirav::screen {

enum class BoxKind {
  Information,  // C__PORUKA, C_PORUKA
  Error,        // C__GRESKA
  Help,         // C_PROCITAJ: read-only help text
  Plain,        // the platform's plain message box (no ';' line rule, CR breaks lines)
};

enum class PrintChoice { View, Print, Close };

// A window that is more than a box: element-list dialogs, text viewers, the print preview, the
// notes editor. It builds its live Qt dialog on request; the Qt screen runs it modally, the
// scripted screen hands it to the test's driver instead.
class ModalWindow {
 public:
  virtual ~ModalWindow() = default;
  // What kind of window this is ("dialog", "viewer", "preview", "editor", ...) and its title,
  // for the scripted screen's record.
  virtual QString kind() const = 0;
  virtual QString title() const = 0;
  // Makes the live dialog; the caller owns it and deletes it after it has closed.
  virtual QDialog* build(QWidget* parent) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;

  // Boxes wait until closed. For every kind but Plain, ';' in text starts a new line.
  virtual void box(BoxKind kind, const QString& text, const QString& title) = 0;
  // Yes/no; true means yes.
  virtual bool question(const QString& text, const QString& title) = 0;
  virtual PrintChoice printChoice(const QString& title) = 0;
  // Runs the window modally (the newest window owns it) and returns the dialog's result code.
  virtual int run(ModalWindow& window) = 0;
};

// The installed screen. Installing replaces the previous one (not owned).
Screen& current();
void install(Screen* screen);

}  // namespace kirav::screen
