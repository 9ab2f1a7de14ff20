#pragma once
// The screen of the tests: answers from a script, records every call, never waits.
//
// The script is one queue of answers in the order the program will ask: yes()/no() for
// questions, enter() for entry boxes, password() for password prompts, choose() for the print
// choice, cancel() for any of them, drive() for a window. Boxes, busy indicators, progress bars,
// tones and pauses need no answer; they are recorded only (a pause does not wait). A question,
// entry, password or print choice whose next answer does not fit records a test failure and is
// answered no/cancel. A window whose next answer is not drive() is recorded and closed as
// cancelled.
//
// An entry answer runs through the same field checks as the Qt screen: a refused value is
// recorded as a "refused" call (text: the message) and the next answer is taken for the same
// box, as a user would type again.
//
// Constructing a ScriptedScreen installs it; destroying it puts back the screen that was
// installed before and records a failure for every answer left unused.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/toolkit/driver.h"
#include "support/qt_print.h"


namespace kirav::test {

// One recorded call. kind: "information", "error", "help", "plain", "plain-stop", "table-busy",
// "question", "print-choice", "entry", "refused", "password", "busy-on", "busy-off",
// "progress-open", "progress-step", "progress-close", "beep", "pause", or "window:" + the
// window's kind. text: the box's text as passed; for an entry the prompt; for a window "";
// for progress-open the total; for beep the pitch; for pause the milliseconds. title: the title as passed.
struct ScreenCall {
  QString kind;
  QString text;
  QString title;
};

class ScriptedScreen : public screen::Screen {
 public:
  using Driver = std::function<void(QDialog&)>;

  ScriptedScreen();
  ~ScriptedScreen() override;
  ScriptedScreen(const ScriptedScreen&) = delete;
  ScriptedScreen& operator=(const ScriptedScreen&) = delete;

  ScriptedScreen& yes();
  // Yes, after running action while the question waits (another workstation's try, say).
  ScriptedScreen& yes(std::function<void()> action);
  ScriptedScreen& no();
  ScriptedScreen& enter(const QStringList& values);
  ScriptedScreen& enter(const QString& value) { return enter(QStringList{value}); }
  ScriptedScreen& password(const QString& text);
  ScriptedScreen& choose(screen::PrintChoice choice);
  ScriptedScreen& cancel();
  // The driver receives the live dialog (shown, offscreen), acts on it by objectName and closes
  // it (accept, reject, done or its own exit button); a dialog left open is a test failure.
  ScriptedScreen& drive(Driver driver);
  // The same through a toolkit::Driver made on the dialog.
  ScriptedScreen& drive(std::function<void(toolkit::Driver&)> act);

  const std::vector<ScreenCall>& calls() const { return calls_; }
  // The calls of one kind, in order.
  std::vector<ScreenCall> callsOf(const QString& kind) const;
  // Kinds of all calls joined by " " (a compact picture of a run for EXPECT_EQ).
  QString kinds() const;
  bool scriptDone() const { return script_.empty(); }
  void clearCalls() { calls_.clear(); }

  // screen::Screen
  void box(screen::BoxKind kind, const QString& text, const QString& title) override;
  bool question(const QString& text, const QString& title) override;
  screen::PrintChoice printChoice(const QString& title) override;
  int run(screen::ModalWindow& window) override;
  std::optional<QStringList> entry(const screen::Entry& entry) override;
  std::optional<QString> password(const QString& prompt, const QString& title) override;
  void busyOn(const QString& caption) override;
  void busyOff(const QString& caption) override;
  void progressOpen(long long total) override;
  void progressStep(const QString& text) override;
  void progressClose() override;
  void beep(int hertz) override;
  void pause(int milliseconds) override;

 private:
  enum class Kind { Yes, No, Enter, Password, Choose, Cancel, Drive };
  struct Answer {
    Kind kind;
    QStringList values;
    screen::PrintChoice choice = screen::PrintChoice::Close;
    Driver driver;
    std::function<void()> action = {};
  };
  // Takes the next answer if it is one of `fits`; else records a failure and returns false.
  bool take(const QString& what, std::initializer_list<Kind> fits, Answer* out);
  void record(const QString& kind, const QString& text, const QString& title);

  std::deque<Answer> script_;
  std::vector<ScreenCall> calls_;
  screen::Screen* previous_ = nullptr;
};

// A scripted screen whose boxes take the focus while they are shown, as the desktop's do: the
// widget that had it is told it lost it to another window, and gets it back when the box goes.
class FocusTakingScreen : public ScriptedScreen {
 public:
  void box(screen::BoxKind kind, const QString& text, const QString& title) override;
};

// What a desktop does to the focus in the middle of typing in `window` (made active first):
// another program's window comes to the front and goes; a popup menu opens and closes.
void toAnotherWindowAndBack(QWidget* window);
void popupMenuAndBack(QWidget* window);
// The mouse wheel turned `notches` (down when negative) with the pointer over `widget`, as the
// window system delivers it: focus by the widget's policy, on to its parent while ignored.
void wheelOver(QWidget* widget, int notches);

}  // namespace kirav::test
