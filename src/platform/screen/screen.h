#pragma once
// The screen seam: every box, question, entry, password prompt, busy indicator, progress bar,
// print choice, window and visible wait of the program goes through one Screen, installed once
// at start-up. Production installs the Qt screen; tests install the scripted screen, which
// answers from a script, records every call and never waits on a modal loop or a pause.
//
// The seam carries what the user sees and answers, nothing more: the program's own rules (which
// password is right, what a number entry's value means) live above it, so both screens run the
// same rules. Entry values are checked by checkEntryField (entry.h) in both screens.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace kirav::screen {

enum class BoxKind {
  Information,  // C__PORUKA, C_PORUKA, STOP
  Error,        // C__GRESKA
  Help,         // C_PROCITAJ: read-only help text
  Plain,        // the platform's plain box (no ';' line rule, CR breaks lines): a notice
  PlainStop,    // the plain box with the critical icon: errors (damaged data, fatal failures)
  TableBusy,    // S_NET: text is the table's short description ("" for none)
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

// One field of an entry box.
enum class FieldType { Text, Number, Date };

struct EntryField {
  FieldType type = FieldType::Text;
  QString label;    // caption beside the field ("" for none)
  QString initial;  // as shown: Number as entryNumberText gives it, Date "dd.mm.yyyy"
  int width = 0;    // Text: most characters (0: no limit)
  QString picture;  // Number: "99", "999,999,999,999.99", ...; its decimals are the value's
};

// An entry box: a title, a prompt (';' and CR start new lines) and one or more fields, confirmed
// or cancelled as a whole.
struct Entry {
  QString title;
  QString prompt;
  std::vector<EntryField> fields;
};

class Screen {
 public:
  virtual ~Screen() = default;

  // Boxes wait until closed. For every kind but the plain ones, ';' in text starts a new line;
  // for every kind a CR, LF or CR LF does too. Each kind shows its desktop icon: errors the
  // critical one, the table busy notice the warning, information and the plain notice the
  // information icon, questions the question icon; the help text none.
  virtual void box(BoxKind kind, const QString& text, const QString& title) = 0;
  // Yes/no; true means yes. ';' starts a new line.
  virtual bool question(const QString& text, const QString& title) = 0;
  virtual PrintChoice printChoice(const QString& title) = 0;
  // Runs the window modally (the newest window owns it) and returns the dialog's result code.
  virtual int run(ModalWindow& window) = 0;

  // Shows the entry box until it is confirmed with values every field accepts
  // (checkEntryField) or cancelled. Returns the checked values, one per field in order
  // (text in NFC, numbers trimmed, dates "dd.mm.yyyy" or "  .  .    "), or nullopt on cancel.
  virtual std::optional<QStringList> entry(const Entry& entry) = 0;
  // Masked one-line entry. The text is never recorded, logged or shown. nullopt on cancel.
  virtual std::optional<QString> password(const QString& prompt, const QString& title) = 0;

  // Non-blocking busy indicator: shown by busyOn, removed by busyOff. The program goes on
  // working between them; they nest like brackets but only one indicator shows.
  virtual void busyOn(const QString& caption) = 0;
  virtual void busyOff(const QString& caption) = 0;
  // Non-blocking progress bar over a known count: opened with the total, advanced one step at a
  // time with a short text, closed.
  virtual void progressOpen(long long total) = 0;
  virtual void progressStep(const QString& text) = 0;
  virtual void progressClose() = 0;

  // A short tone of the given pitch: the system bell, or nothing where there is none.
  virtual void beep(int hertz) = 0;
  // A wait the user is meant to see: the windows stay painted, keys and clicks wait until it
  // has passed. The scripted screen records it and goes on at once.
  virtual void pause(int milliseconds) = 0;
};

// The installed screen. Installing replaces the previous one (not owned).
Screen& current();
void install(Screen* screen);

// The lines a box shows for text: split at ';' (not for the plain boxes) and at CR LF, CR or LF.
QStringList boxLines(BoxKind kind, const QString& text);

// A window title made from a text: each line break (CR LF, CR or LF) is one blank, as window
// managers cut a title at its first break.
QString titleLine(const QString& text);

}  // namespace kirav::screen
