/*
 * Builds element lists: each ElementList factory creates an element, keeps it in elements_ in
 * build order and returns a reference for chained setup. Those references stay valid because the
 * vector holds unique_ptrs, so growing it moves pointers, not elements. Tool bars own their
 * buttons, menus and the menu bar own their items, and browses their columns. find searches
 * top-level elements and tool-bar buttons by name. Label::setText and Browse's refresh and focus
 * calls reach widgets only through QPointers, which turn null once the widget is gone.
 */
#include "platform/toolkit/elements.h"

#include <QLabel>

#include "platform/toolkit/browse.h"
#include "platform/toolkit/dialog.h"

namespace kirav::toolkit {

// The text is stored whether or not a widget exists; the QLabel is updated, and sized to its text
// only when the element has no set width.
void Label::setText(const QString& t) {
  text = t;
  if (auto* l = qobject_cast<QLabel*>(widget.data())) {
    l->setText(t);
    if (at.width <= 0) l->adjustSize();
  }
}

Button& ToolBar::button(const QString& name, double width, const QString& caption,
                        std::function<void()> action) {
  buttons.push_back(std::make_unique<Button>(name, width, caption, std::move(action)));
  // Recording the bar's name in inside marks the button as placed within the bar.
  buttons.back()->inside = this->name;
  return *buttons.back();
}

Button& ToolBar::gap(const QString& name, double width) {
  // A gap is a button with a single-space caption and no action.
  Button& b = button(name, width, " ", {});
  b.gap = true;
  return b;
}

MenuItem& Menu::item(const QString& caption, std::function<void()> action, QString name) {
  // Default names count items from 1 by position, separators included: in menu "file" holding two
  // items, the next unnamed one becomes "file_2" only if one of those was removed, otherwise
  // "file_3".
  if (name.isEmpty()) name = QString("%1_%2").arg(this->name).arg(items.size() + 1);
  items.push_back(MenuItem{name, caption, std::move(action), {}, false});
  return items.back();
}

void Menu::separator() {
  // Separators take a generated name too, so later default names keep counting by position.
  items.push_back(MenuItem{QString("%1_%2").arg(name).arg(items.size() + 1), {}, {}, {}, true});
}

Menu& MenuBar::menu(const QString& name, const QString& caption) {
  // The menu is held by unique_ptr, so the returned reference survives later entries growing the
  // vector.
  entries.push_back(BarEntry{std::make_unique<Menu>(Menu{name, caption, {}}), {}});
  return *entries.back().menu;
}

MenuItem& MenuBar::item(const QString& name, const QString& caption,
                        std::function<void()> action) {
  // A null menu marks the entry as one that acts itself.
  entries.push_back(BarEntry{nullptr, MenuItem{name, caption, std::move(action), {}, false}});
  return entries.back().direct;
}

BrowseColumn& Browse::column(const QString& heading, std::function<QString()> data) {
  // A column built here has computed data and no field; the overload below sets the field and no
  // data.
  columns.push_back(BrowseColumn{});
  columns.back().heading = heading;
  columns.back().data = std::move(data);
  return columns.back();
}

BrowseColumn& Browse::column(const QString& heading, BindingPtr field) {
  columns.push_back(BrowseColumn{});
  columns.back().heading = heading;
  columns.back().field = std::move(field);
  return columns.back();
}

void Browse::refreshAll() {
  // Without a live widget (the list is not running) these calls do nothing.
  if (live) live->refreshAll();
}

void Browse::refreshCurrent() {
  if (live) live->refreshCurrent();
}

void Browse::setFocus() {
  if (live) live->focusView();
}

template <class T>
T& ElementList::add(std::unique_ptr<T> e) {
  // The reference is taken before the move empties e; the element itself stays put, so the
  // reference holds until clear().
  T& ref = *e;
  elements_.push_back(std::move(e));
  return ref;
}

Label& ElementList::label(const QString& name, Place at, const QString& text) {
  return add(std::make_unique<Label>(name, at, text));
}
Entry& ElementList::entry(const QString& name, Place at, BindingPtr binding) {
  return add(std::make_unique<Entry>(name, at, std::move(binding)));
}
Combo& ElementList::combo(const QString& name, Place at, BindingPtr binding,
                          const QStringList& items) {
  return add(std::make_unique<Combo>(name, at, std::move(binding), items));
}
Frame& ElementList::frame(const QString& name, Place at) {
  return add(std::make_unique<Frame>(name, at));
}
Picture& ElementList::picture(const QString& name, Place at, int resource) {
  return add(std::make_unique<Picture>(name, at, resource));
}
Separator& ElementList::separator(const QString& name, Place at) {
  return add(std::make_unique<Separator>(name, at));
}
ToolBar& ElementList::toolBar(const QString& name, Place at) {
  return add(std::make_unique<ToolBar>(name, at));
}
MessageLine& ElementList::messageLine(const QString& name, Place at) {
  return add(std::make_unique<MessageLine>(name, at));
}
MenuBar& ElementList::menuBar(const QString& name) {
  return add(std::make_unique<MenuBar>(name));
}
Browse& ElementList::browse(const QString& name, Place at, std::shared_ptr<RowSource> source) {
  return add(std::make_unique<Browse>(name, at, std::move(source)));
}
HotKey& ElementList::hotKey(Key key, std::function<void()> action) {
  return add(std::make_unique<HotKey>(key, std::move(action)));
}

// Searches in build order, checking each bar's buttons right after the bar, so with duplicate
// names the first found wins; menu items are not searched.
Element* ElementList::find(const QString& name) const {
  for (const auto& e : elements_) {
    if (e->name == name) return e.get();
    if (e->kind == Kind::ToolBar) {
      for (const auto& b : static_cast<ToolBar&>(*e).buttons)
        if (b->name == name) return b.get();
    }
  }
  return nullptr;
}

ListDialog* ElementList::dialog() const { return dialog_.data(); }

// Destroys every element, so references and pointers handed out earlier no longer point to live
// elements.
void ElementList::clear() { elements_.clear(); }

void ElementList::setTitle(const QString& title) {
  // Without a running dialog the title is not kept anywhere.
  if (dialog_) dialog_->setWindowTitle(screen::titleLine(title));
}

}  // namespace kirav::toolkit
