#pragma once
// The screen of the running program: Qt dialogs, run modally. Every dialog it shows passes
// through one runner, which is QDialog::exec() in the program; a widget test gives a runner
// that inspects the live dialog and presses its buttons, so no test waits on a modal loop.
//
// Object names, for tests and accessibility: boxes have "text" (the lines) and buttons "ok",
// "yes", "no"; the print choice "view", "print", "close"; entries "prompt", "field0".., "message"
// (the refusal of a value), "ok", "cancel"; the password prompt "password" (and "prompt",
// "ok", "cancel").
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/screen/screen.h"

class QLabel;
class QProgressBar;

namespace kirav::screen {

class QtScreen : public Screen {
 public:
  using Runner = std::function<int(QDialog&)>;
  explicit QtScreen(Runner runner = {});
  ~QtScreen() override;

  void box(BoxKind kind, const QString& text, const QString& title) override;
  bool question(const QString& text, const QString& title) override;
  PrintChoice printChoice(const QString& title) override;
  int run(ModalWindow& window) override;
  std::optional<QStringList> entry(const Entry& entry) override;
  std::optional<QString> password(const QString& prompt, const QString& title) override;
  void busyOn(const QString& caption) override;
  void busyOff(const QString& caption) override;
  void progressOpen(long long total) override;
  void progressStep(const QString& text) override;
  void progressClose() override;
  void beep(int hertz) override;
  void pause(int milliseconds) override;

 private:
  int exec(QDialog& dialog);
  void waitCursor(bool on);

  Runner runner_;
  int busyDepth_ = 0;
  bool waitCursor_ = false;
  std::unique_ptr<QWidget> busy_;
  QPointer<QLabel> busyLabel_;
  std::unique_ptr<QWidget> progress_;
  QPointer<QProgressBar> progressBar_;
  QPointer<QLabel> progressLabel_;
  long long progressDone_ = 0;
  QElapsedTimer progressPainted_;
};

// The window that owns a new dialog: the active modal window, else the active window.
QWidget* dialogParent();

// The room a window's contents may take on its screen (the primary one when the window has
// none yet): the screen's area that the desktop's panels leave, less the window's title bar
// and frame. A platform that reports no panels (the offscreen one, some window managers) is
// taken to have the usual ones.
QSize windowRoom(const QWidget* window = nullptr);

}  // namespace kirav::screen
