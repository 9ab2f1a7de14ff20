#pragma once
// The test driver: given the live dialog of an element list, acts on it by element name as a
// user would (types into entries character by character, presses buttons and keys, chooses
// menu items, moves and edits the browse) and reads back what the window shows. No timers,
// no waiting: every act runs to its end before the call returns.
#include <QDialog>
#include <QString>
#include <stdexcept>

#include "platform/toolkit/elements.h"

class QAbstractButton;
class QAction;

namespace kirav::toolkit {

class ListDialog;
class BrowseWidget;

class Driver {
 public:
  explicit Driver(QDialog* dialog);

  // The widget of an element; throws std::runtime_error when there is none.
  QWidget* widget(const QString& name) const;
  bool exists(const QString& name) const;

  // Focuses the entry, replaces its text by typing `text` (any Unicode) and presses Enter.
  // Returns the text the entry holds afterwards.
  QString fill(const QString& name, const QString& text);
  // Types into the focused widget without Enter.
  void type(const QString& text);
  // Presses a tool-bar button as a click (it must be shown and enabled).
  void press(const QString& name);
  // A key into the focused widget (the window when nothing has the focus).
  void key(Key k);
  // Moves the focus to the element as a click would; the element left is told it lost it.
  void focus(const QString& name);
  // A click on the element: the focus moves to it as the mouse press gives it, then a button
  // acts on the release; what the window left for after the click runs last.
  void click(const QString& name);
  // The mouse pointer moves onto the element.
  void hover(const QString& name);
  // Chooses a menu item or a menu-bar entry by its element name.
  void choose(const QString& itemName);
  QAction* action(const QString& itemName) const;
  // Chooses line `index` of a combo list.
  void pickLine(const QString& combo, int index);
  // Closes the window by its frame's close control.
  void closeWindow();

  // Browse.
  int rows(const QString& browse) const;
  int currentRow(const QString& browse) const;
  void pick(const QString& browse, int row, int column = 0);
  // Selects a row as an assistive tool does: through the view's accessibility interface (its
  // table interface), which selects without moving the cursor itself.
  void selectAccessibly(const QString& browse, int row);
  QString cell(const QString& browse, int row, int column) const;
  QString heading(const QString& browse, int column) const;
  QString footer(const QString& browse, int column) const;
  // Enter on the cell, types the value, Enter. Returns what the cell shows afterwards.
  QString editCell(const QString& browse, int row, int column, const QString& text);

  // What an element shows: label or message line text, entry text, button caption.
  QString text(const QString& name) const;
  // The message line's text.
  QString message() const;
  bool shown(const QString& name) const;  // not hidden by its hide condition
  bool isOpen() const { return dialog_->isVisible(); }

 private:
  BrowseWidget* browse(const QString& name) const;
  void sendKey(QWidget* to, int qtKey, const QString& text = {});
  void moveFocus(QWidget* to, Qt::FocusReason reason);
  // Clicks a button that is shown and enabled; throws otherwise.
  void clickButton(QAbstractButton* b, const QString& name);
  void settle();
  QDialog* dialog_;
};

}  // namespace kirav::toolkit
