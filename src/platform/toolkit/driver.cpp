/*
 * Lets tests drive a live QDialog by finding widgets through their objectName among the dialog's
 * descendants and feeding them events or direct widget calls. Every lookup goes through widget(),
 * action() or browse(), which throw std::runtime_error on a missing name, so a wrong name fails
 * loudly instead of acting on nothing. Keys go as press and release pairs through
 * QApplication::sendEvent, so they are handled before the call returns. focus, click, press and
 * key then call settle() to deliver calls queued for the dialog. Browse calls climb from the named
 * widget to the enclosing BrowseWidget and use its view and model.
 */
#include "platform/toolkit/driver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "platform/toolkit/browse.h"
#include "platform/toolkit/dialog.h"

namespace kirav::toolkit {
namespace {

// Key::None maps to 0, which key() then sends as a key event with no known key.
int qtKeyOf(Key k) {
  switch (k) {
    case Key::F1: return Qt::Key_F1;
    case Key::Esc: return Qt::Key_Escape;
    case Key::Enter: return Qt::Key_Return;
    case Key::Insert: return Qt::Key_Insert;
    case Key::Delete: return Qt::Key_Delete;
    case Key::Tab: return Qt::Key_Tab;
    case Key::F12: return Qt::Key_F12;
    case Key::None: break;
  }
  return 0;
}

}  // namespace

// Throwing here lets every other method use dialog_ without a null check.
Driver::Driver(QDialog* dialog) : dialog_(dialog) {
  if (!dialog_) throw std::runtime_error("no dialog");
}

bool Driver::exists(const QString& name) const {
  return dialog_->findChild<QWidget*>(name) != nullptr;
}

// findChild searches all descendants; when several share a name, Qt picks one of them.
QWidget* Driver::widget(const QString& name) const {
  auto* w = dialog_->findChild<QWidget*>(name);
  if (!w) throw std::runtime_error("no element " + name.toStdString());
  return w;
}

// The character travels in the event text, so a QLineEdit inserts it even when the key code is
// Key_unknown.
void Driver::sendKey(QWidget* to, int qtKey, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
  QApplication::sendEvent(to, &release);
}

void Driver::moveFocus(QWidget* w, Qt::FocusReason reason) {
  // Read before setFocus, which replaces the dialog's focus widget.
  QWidget* before = dialog_->focusWidget();
  const bool active = dialog_->isActiveWindow();
  w->setFocus(reason);
  // The window may not be active offscreen: tell the element left and the element itself.
  if (!active && before && before != w) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(before, &out);
  }
  QFocusEvent in(QEvent::FocusIn, reason);
  QApplication::sendEvent(w, &in);
}

void Driver::focus(const QString& name) {
  moveFocus(widget(name), Qt::OtherFocusReason);
  settle();
}

void Driver::click(const QString& name) {
  QWidget* w = widget(name);
  // Only widgets that accept click focus take it, as under a real mouse press; a widget that is
  // not a button gets just this focus move and settle().
  if (w->focusPolicy() & Qt::ClickFocus) moveFocus(w, Qt::MouseFocusReason);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) clickButton(b, name);
  settle();
}

void Driver::clickButton(QAbstractButton* b, const QString& name) {
  // QAbstractButton::click() does nothing on a disabled button, so refusing here stops a test from
  // passing on a click that never acted.
  if (b->isHidden() || !b->isEnabled())
    throw std::runtime_error("button not available: " + name.toStdString());
  b->click();
}

void Driver::settle() {
  // What the window left for after the act (a refusal shown once a move has finished).
  QCoreApplication::sendPostedEvents(dialog_, QEvent::MetaCall);
}

// Letters go as Key_A and everything else as Key_unknown: typing "a1" sends Key_A with "a", then
// Key_unknown with "1".
void Driver::type(const QString& text) {
  QWidget* to = dialog_->focusWidget() ? dialog_->focusWidget() : dialog_;
  for (QChar ch : text) sendKey(to, ch.isLetter() ? Qt::Key_A : Qt::Key_unknown, QString(ch));
}

QString Driver::fill(const QString& name, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(widget(name));
  if (!edit) throw std::runtime_error("not an entry: " + name.toStdString());
  focus(name);
  edit->selectAll();
  // del() removes the selection as an edit; when nothing got selected, clear() empties the entry
  // instead.
  if (edit->hasSelectedText()) edit->del();
  else edit->clear();
  edit->setCursorPosition(0);
  for (QChar ch : text) sendKey(edit, Qt::Key_unknown, QString(ch));
  sendKey(edit, Qt::Key_Return);
  // Read after Enter, so the result shows any change that Enter's handling made to the text; no
  // settle() runs here.
  return edit->text();
}

// Unlike click(), this moves no focus, so focus handlers of the button do not run.
void Driver::press(const QString& name) {
  auto* b = qobject_cast<QAbstractButton*>(widget(name));
  if (!b) throw std::runtime_error("not a button: " + name.toStdString());
  clickButton(b, name);
  settle();
}

void Driver::key(Key k) {
  QWidget* to = dialog_->focusWidget() ? dialog_->focusWidget() : dialog_;
  sendKey(to, qtKeyOf(k));
  settle();
}

void Driver::hover(const QString& name) {
  QWidget* w = widget(name);
  // Only an Enter event, with local, window and screen position all at (1,1); no Leave event
  // follows.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(w, &enter);
}

QAction* Driver::action(const QString& itemName) const {
  auto* a = dialog_->findChild<QAction*>(itemName);
  if (!a) throw std::runtime_error("no menu item " + itemName.toStdString());
  return a;
}

void Driver::choose(const QString& itemName) {
  QAction* a = action(itemName);
  // hovered is emitted first so its handlers run before the action, as when the pointer reaches
  // the item before the click; no settle() follows.
  emit a->hovered();
  a->trigger();
}

void Driver::pickLine(const QString& combo, int index) {
  auto* box = qobject_cast<QComboBox*>(widget(combo));
  if (!box) throw std::runtime_error("not a combo: " + combo.toStdString());
  box->setCurrentIndex(index);
  // setCurrentIndex emits currentIndexChanged only when the index changes; activated, the
  // user-choice signal, is emitted by hand here every time.
  emit box->activated(index);
}

void Driver::closeWindow() { dialog_->close(); }

BrowseWidget* Driver::browse(const QString& name) const {
  // The name may be that of the BrowseWidget itself or of any widget inside it, such as its view.
  for (QWidget* w = widget(name); w; w = w->parentWidget())
    if (auto* b = dynamic_cast<BrowseWidget*>(w)) return b;
  throw std::runtime_error("not a browse: " + name.toStdString());
}

int Driver::rows(const QString& b) const { return browse(b)->model()->rowCount(); }

// -1 when the view has no current index.
int Driver::currentRow(const QString& b) const { return browse(b)->view()->currentIndex().row(); }

void Driver::pick(const QString& b, int row, int column) {
  QTableView* v = browse(b)->view();
  // Plain setFocus, without the focus events that moveFocus adds for an inactive window.
  v->setFocus(Qt::OtherFocusReason);
  // A row or column out of range gives an invalid index, which leaves the view with no current
  // index.
  v->setCurrentIndex(v->model()->index(row, column));
}

void Driver::selectAccessibly(const QString& b, int row) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(browse(b)->view());
  if (!table || !table->tableInterface())
    throw std::runtime_error("no accessible table: " + b.toStdString());
  // selectRow returns false when the table refuses the row, for example one out of range.
  if (!table->tableInterface()->selectRow(row))
    throw std::runtime_error("row not selectable: " + b.toStdString());
}

QString Driver::cell(const QString& b, int row, int column) const {
  auto* m = browse(b)->model();
  // An index out of range yields an invalid QVariant, read as an empty string.
  return m->data(m->index(row, column), Qt::DisplayRole).toString();
}

QString Driver::heading(const QString& b, int column) const {
  return browse(b)->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString Driver::footer(const QString& b, int column) const {
  return browse(b)->footerText(column);
}

QString Driver::editCell(const QString& b, int row, int column, const QString& text) {
  pick(b, row, column);
  QTableView* v = browse(b)->view();
  sendKey(v, Qt::Key_Return);
  // indexWidget returns the editor the delegate opened; when Enter opened none, or not a
  // QLineEdit, nothing is typed and the cell's unchanged text is returned.
  auto* edit = qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
  if (edit) {
    edit->selectAll();
    edit->del();
    edit->setCursorPosition(0);
    for (QChar ch : text) sendKey(edit, Qt::Key_unknown, QString(ch));
    sendKey(edit, Qt::Key_Return);
    // The item delegate commits Enter through a queued call: deliver it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  return cell(b, row, column);
}

QString Driver::text(const QString& name) const {
  // Checked in the order label, entry, combo, button; any other widget gives an empty string.
  QWidget* w = widget(name);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return {};
}

QString Driver::message() const {
  auto* d = dynamic_cast<ListDialog*>(dialog_);
  // Empty when the dialog is not a ListDialog.
  return d ? d->messageText() : QString();
}

// isHidden reports the widget's own hide flag, not whether a hidden parent keeps it out of sight.
bool Driver::shown(const QString& name) const { return !widget(name)->isHidden(); }

}  // namespace kirav::toolkit
