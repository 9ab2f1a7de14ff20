/*
 * Implements a screen for tests that records every call in calls_ and answers from a queue of
 * scripted answers. The builder methods append answers to script_. Each screen method first
 * records its call; take() then pops the front answer only if its kind fits, otherwise it reports
 * a test failure and the method falls back to no, Close or nullopt. A window is built and shown,
 * then handed to a queued driver or rejected at once. The free helpers send focus, popup and wheel
 * events the way a desktop does.
 */
#include "scripted_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QMenu>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include "platform/screen/entry.h"
#include "platform/xbase/error.h"

namespace kirav::test {
namespace {

// The previously installed screen, or null when none was.
screen::Screen* installedScreen() {
  // If current() throws kirav::Error, that is taken as no screen being installed, so previous_
  // becomes null and the destructor installs null again.
  try {
    return &screen::current();
  } catch (const Error&) {
    return nullptr;
  }
}

// Maps each box kind to the kind string that is recorded; the final return covers values outside
// the listed enumerators.
QString boxKindName(screen::BoxKind kind) {
  switch (kind) {
    case screen::BoxKind::Information: return QStringLiteral("information");
    case screen::BoxKind::Error: return QStringLiteral("error");
    case screen::BoxKind::Help: return QStringLiteral("help");
    case screen::BoxKind::Plain: return QStringLiteral("plain");
    case screen::BoxKind::PlainStop: return QStringLiteral("plain-stop");
    case screen::BoxKind::TableBusy: return QStringLiteral("table-busy");
  }
  return QStringLiteral("box");
}

}  // namespace

// previous_ is read before install(this) so that the destructor can put it back.
ScriptedScreen::ScriptedScreen() : previous_(installedScreen()) { screen::install(this); }

ScriptedScreen::~ScriptedScreen() {
  screen::install(previous_);
  // The destructor adds a failure for any answers left unused.
  if (!script_.empty())
    ADD_FAILURE() << "scripted screen: " << script_.size() << " answer(s) left unused";
}

ScriptedScreen& ScriptedScreen::yes() {
  script_.push_back({Kind::Yes, {}, {}, {}});
  return *this;
}
ScriptedScreen& ScriptedScreen::yes(std::function<void()> action) {
  script_.push_back({Kind::Yes, {}, {}, {}, std::move(action)});
  return *this;
}
ScriptedScreen& ScriptedScreen::no() {
  script_.push_back({Kind::No, {}, {}, {}});
  return *this;
}
ScriptedScreen& ScriptedScreen::enter(const QStringList& values) {
  script_.push_back({Kind::Enter, values, {}, {}});
  return *this;
}
ScriptedScreen& ScriptedScreen::password(const QString& text) {
  // The password is kept as the only element of values; password() reads it back with value(0).
  script_.push_back({Kind::Password, {text}, {}, {}});
  return *this;
}
ScriptedScreen& ScriptedScreen::choose(screen::PrintChoice choice) {
  script_.push_back({Kind::Choose, {}, choice, {}});
  return *this;
}
ScriptedScreen& ScriptedScreen::cancel() {
  script_.push_back({Kind::Cancel, {}, {}, {}});
  return *this;
}
ScriptedScreen& ScriptedScreen::drive(Driver driver) {
  script_.push_back({Kind::Drive, {}, {}, std::move(driver)});
  return *this;
}

ScriptedScreen& ScriptedScreen::drive(std::function<void(toolkit::Driver&)> act) {
  // Wraps the callback in a dialog Driver that builds a toolkit::Driver on the live dialog each
  // time it runs.
  return drive(Driver([act = std::move(act)](QDialog& dialog) {
    toolkit::Driver d(&dialog);
    act(d);
  }));
}

std::vector<ScreenCall> ScriptedScreen::callsOf(const QString& kind) const {
  std::vector<ScreenCall> out;
  for (const auto& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

QString ScriptedScreen::kinds() const {
  QStringList k;
  for (const auto& c : calls_) k << c.kind;
  // Example: a question answered and then an information box give "question information".
  return k.join(u' ');
}

void ScriptedScreen::record(const QString& kind, const QString& text, const QString& title) {
  calls_.push_back({kind, text, title});
}

// Only the front answer is examined, so a fitting answer further back is never reached; the script
// must follow the exact order of the calls.
bool ScriptedScreen::take(const QString& what, std::initializer_list<Kind> fits, Answer* out) {
  if (!script_.empty()) {
    for (Kind k : fits) {
      if (script_.front().kind == k) {
        *out = std::move(script_.front());
        script_.pop_front();
        return true;
      }
    }
  }
  // The message quotes calls_.back(), which each caller records just before calling take().
  ADD_FAILURE() << "scripted screen: unexpected " << what.toStdString() << " (call "
                << calls_.size() << ": \"" << calls_.back().text.toStdString() << "\" / \""
                << calls_.back().title.toStdString() << "\")"
                << (script_.empty() ? ", script is empty" : ", next answer is of another kind");
  return false;
}

void ScriptedScreen::box(screen::BoxKind kind, const QString& text, const QString& title) {
  record(boxKindName(kind), text, title);
}

bool ScriptedScreen::question(const QString& text, const QString& title) {
  record(QStringLiteral("question"), text, title);
  Answer a;
  if (!take(QStringLiteral("question"), {Kind::Yes, Kind::No, Kind::Cancel}, &a)) return false;
  // The action runs while the question is pending, before its answer is returned; a No or Cancel
  // answer gives false.
  if (a.action) a.action();
  return a.kind == Kind::Yes;
}

screen::PrintChoice ScriptedScreen::printChoice(const QString& title) {
  record(QStringLiteral("print-choice"), {}, title);
  Answer a;
  if (!take(QStringLiteral("print choice"), {Kind::Choose, Kind::Cancel}, &a))
    return screen::PrintChoice::Close;
  // A Cancel answer maps to PrintChoice::Close, as does a missing or unfitting answer.
  return a.kind == Kind::Choose ? a.choice : screen::PrintChoice::Close;
}

int ScriptedScreen::run(screen::ModalWindow& window) {
  record(QStringLiteral("window:") + window.kind(), {}, window.title());
  Driver driver;
  // Only a Drive answer is consumed here; any other front answer stays queued for the next call,
  // and the window is then rejected.
  if (!script_.empty() && script_.front().kind == Kind::Drive) {
    driver = std::move(script_.front().driver);
    script_.pop_front();
  }
  std::unique_ptr<QDialog> dialog(window.build(nullptr));
  // The unique_ptr owns the dialog, so closing the dialog must not also delete it.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);  // owned here
  dialog->show();
  if (driver) {
    driver(*dialog);
    // A driver that leaves the dialog visible is a failure, and the dialog is then rejected so
    // that it ends as cancelled.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "scripted screen: the driver left window \""
                    << window.title().toStdString() << "\" open";
      dialog->reject();
    }
  } else {
    dialog->reject();
  }
  return dialog->result();
}

std::optional<QStringList> ScriptedScreen::entry(const screen::Entry& entry) {
  record(QStringLiteral("entry"), entry.prompt, entry.title);
  // The loop makes a refused value record a "refused" call, after which the next scripted answer
  // is tried on the same entry.
  for (;;) {
    Answer a;
    if (!take(QStringLiteral("entry"), {Kind::Enter, Kind::Cancel}, &a)) return std::nullopt;
    if (a.kind == Kind::Cancel) return std::nullopt;
    // The number of answer values must equal the number of fields; a mismatch fails and cancels
    // instead of looping.
    if (a.values.size() != qsizetype(entry.fields.size())) {
      ADD_FAILURE() << "scripted screen: entry \"" << entry.title.toStdString() << "\" has "
                    << entry.fields.size() << " field(s), the answer " << a.values.size();
      return std::nullopt;
    }
    QStringList values;
    QString refusal;
    // Fields are checked in order and checking stops at the first refusal. For example, with three
    // fields and the second refused, values holds two items and refusal holds the second field's
    // message.
    for (size_t i = 0; i < entry.fields.size() && refusal.isEmpty(); ++i) {
      const screen::FieldCheck check = screen::checkEntryField(entry.fields[i], a.values[qsizetype(i)]);
      values << check.value;
      refusal = check.error;
    }
    if (refusal.isEmpty()) return values;
    record(QStringLiteral("refused"), refusal, entry.title);
  }
}

std::optional<QString> ScriptedScreen::password(const QString& prompt, const QString& title) {
  record(QStringLiteral("password"), prompt, title);
  Answer a;
  if (!take(QStringLiteral("password prompt"), {Kind::Password, Kind::Cancel}, &a))
    return std::nullopt;
  if (a.kind == Kind::Cancel) return std::nullopt;
  // value(0) gives an empty string when no text was stored.
  return a.values.value(0);
}

void ScriptedScreen::busyOn(const QString& caption) {
  record(QStringLiteral("busy-on"), caption, {});
}
void ScriptedScreen::busyOff(const QString& caption) {
  record(QStringLiteral("busy-off"), caption, {});
}
void ScriptedScreen::progressOpen(long long total) {
  // Calls that need no answer only record; numbers are stored as decimal text, so pause(250)
  // records kind "pause" with text "250" and does not wait.
  record(QStringLiteral("progress-open"), QString::number(total), {});
}
void ScriptedScreen::progressStep(const QString& text) {
  record(QStringLiteral("progress-step"), text, {});
}
void ScriptedScreen::progressClose() { record(QStringLiteral("progress-close"), {}, {}); }
void ScriptedScreen::beep(int hertz) { record(QStringLiteral("beep"), QString::number(hertz), {}); }
void ScriptedScreen::pause(int milliseconds) {
  record(QStringLiteral("pause"), QString::number(milliseconds), {});
}

void FocusTakingScreen::box(screen::BoxKind kind, const QString& text, const QString& title) {
  // When the application has no focus widget, the focus widget of the first visible top-level
  // window that has one is used instead.
  QWidget* had = QApplication::focusWidget();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!had && w->isVisible() && w->focusWidget()) had = w->focusWidget();
  if (had) {
    // FocusOut is sent before the box is recorded and FocusIn after it, both with the reason a
    // window switch gives.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(had, &out);
  }
  ScriptedScreen::box(kind, text, title);
  if (had) {
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(had, &in);
  }
}

namespace {

void activate(QWidget* window) {
  window->activateWindow();
  // Events are processed before the check so that the activation request has been handled when
  // activeWindow() is read.
  QCoreApplication::processEvents();
  if (QApplication::activeWindow() != window)
    ADD_FAILURE() << "the window " << window->objectName().toStdString() << " is not active";
}

}  // namespace

void toAnotherWindowAndBack(QWidget* window) {
  activate(window);
  // A temporary top-level window takes activation and then closes, so that window loses activation
  // and gets it back.
  QWidget other;
  other.setObjectName("another program");
  other.resize(200, 100);
  other.show();
  activate(&other);
  other.close();
  activate(window);
}

void popupMenuAndBack(QWidget* window) {
  activate(window);
  QMenu menu(window);
  menu.addAction("Kopiraj");
  // The menu opens 10 pixels inside window, and events are processed so that it can become the
  // active popup before the check.
  menu.popup(window->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::processEvents();
  if (QApplication::activePopupWidget() != &menu) ADD_FAILURE() << "the menu did not open";
  menu.close();
  QCoreApplication::processEvents();
}

void wheelOver(QWidget* widget, int notches) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  // Each notch is 120 eighths of a degree; notches -2 gives an angle delta y of -240. The event is
  // aimed at the widget's centre.
  QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // The event is marked spontaneous so that Qt handles it as one coming from the window system
  // rather than from the program.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::sendEvent(widget, &wheel);
}

}  // namespace kirav::test
