#pragma once
// The dialog toolkit: every window but the notes editor is an element list (data) that the
// toolkit turns into Qt widgets and runs as one modal window through the screen seam.
//
// Promises: each element's widget carries the element's name as its objectName; positions
// and sizes are in the toolkit's text rows and columns (fractions allowed); every call from
// Qt into program code (actions, texts, conditions, the browse's rows and footers) runs in
// the error guard; an entry writes its binding only with a value the field can hold.
// Needs: an installed screen (screen::current()) to run windows and show errors.
// Never: keeps program data of its own; elements read and write through their bindings.
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/binding.h"

class QWidget;

namespace kirav::toolkit {

class ListDialog;
class BrowseWidget;
class RowSource;

// Rows from the top, columns from the left, in the toolkit's text units; width and height 0
// take the element's natural size.
struct Place {
  double row = 0, col = 0, width = 0, height = 0;
};

enum class Kind { Label, Entry, Combo, Frame, Picture, Separator, ToolBar, Button, MessageLine,
                  MenuBar, Browse, HotKey };

// Keys that elements bind (the Parts use these).
enum class Key { None, F1, Esc, Enter, Insert, Delete, Tab, F12 };

struct Look {
  std::optional<QFont> font;
  std::optional<QColor> fg, bg;
  std::optional<QCursor> cursor;
  QString message;  // shown in the message line when the element is pointed at or focused
  QString tooltip;
  std::function<bool()> hidden;  // hide condition; the element keeps its place
};

class Element {
 public:
  Element(Kind kind, QString name, Place at) : kind(kind), name(std::move(name)), at(at) {}
  virtual ~Element() = default;
  Kind kind;
  QString name;
  Place at;
  QString inside;  // name of the frame that holds the element ("" = the window)
  Look look;
  QPointer<QWidget> widget;  // while the list runs
};

template <class Self>
class Styled : public Element {
 public:
  using Element::Element;
  Self& font(const QFont& f) { look.font = f; return self(); }
  Self& colors(const QColor& fg, std::optional<QColor> bg = std::nullopt) {
    look.fg = fg;
    look.bg = bg;
    return self();
  }
  Self& cursor(const QCursor& c) { look.cursor = c; return self(); }
  Self& message(const QString& m) { look.message = m; return self(); }
  Self& tooltip(const QString& t) { look.tooltip = t; return self(); }
  Self& hideWhen(std::function<bool()> cond) { look.hidden = std::move(cond); return self(); }
  Self& in(const QString& frame) { inside = frame; return self(); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Label : public Styled<Label> {
 public:
  Label(QString name, Place at, QString text) : Styled(Kind::Label, std::move(name), at),
                                                text(std::move(text)) {}
  // Text worked out again at each redisplay of the list.
  Label& textFrom(std::function<QString()> fn) { textFn = std::move(fn); return *this; }
  // Sets the shown text now (until the next redisplay recomputes a computed text).
  void setText(const QString& t);
  QString text;
  std::function<QString()> textFn;
};

class Entry : public Styled<Entry> {
 public:
  Entry(QString name, Place at, BindingPtr binding)
      : Styled(Kind::Entry, std::move(name), at), binding(std::move(binding)) {}
  Entry& picture(const QString& p) { pic = p; return *this; }
  // Entry condition: false keeps the entry shown but out of reach of input and focus.
  Entry& when(std::function<bool()> cond) { whenFn = std::move(cond); return *this; }
  Entry& readOnly() { return when([] { return false; }); }
  // A caption in front of the entry on the same row; the entry then follows after the
  // window's caption width (or the caption's own width).
  Entry& say(const QString& caption) { sayText = caption; return *this; }
  BindingPtr binding;
  QString pic;
  std::function<bool()> whenFn;
  QString sayText;
};

class Combo : public Styled<Combo> {
 public:
  Combo(QString name, Place at, BindingPtr binding, QStringList items)
      : Styled(Kind::Combo, std::move(name), at), binding(std::move(binding)),
        items(std::move(items)) {}
  // Pick-only: only the listed lines can be chosen, nothing typed.
  Combo& pickOnly(bool on = true) { pick = on; return *this; }
  // Runs each time the value has been stored.
  Combo& onChange(std::function<void()> fn) { changed = std::move(fn); return *this; }
  Combo& listFont(const QFont& f) { dropFont = f; return *this; }
  BindingPtr binding;
  QStringList items;
  bool pick = false;
  std::function<void()> changed;
  std::optional<QFont> dropFont;
};

class Frame : public Styled<Frame> {
 public:
  Frame(QString name, Place at) : Styled(Kind::Frame, std::move(name), at) {}
};

// A picture of the program's resources (shown only when the resource exists).
class Picture : public Styled<Picture> {
 public:
  Picture(QString name, Place at, int resource)
      : Styled(Kind::Picture, std::move(name), at), resource(resource) {}
  int resource;
};

class Separator : public Styled<Separator> {
 public:
  Separator(QString name, Place at) : Styled(Kind::Separator, std::move(name), at) {}
};

class Button : public Styled<Button> {
 public:
  Button(QString name, double width, QString caption, std::function<void()> action)
      : Styled(Kind::Button, std::move(name), Place{0, 0, width, 0}), caption(std::move(caption)),
        action(std::move(action)) {}
  Button& key(Key k) { hotKey = k; return *this; }
  // The toolkit's button style value (8192 on the register's action buttons); kept, no look.
  Button& style(int s) { styleValue = s; return *this; }
  QString caption;  // ";" starts the second line
  std::function<void()> action;
  Key hotKey = Key::None;
  int styleValue = 0;
  bool gap = false;  // an empty, inactive place
};

class ToolBar : public Styled<ToolBar> {
 public:
  ToolBar(QString name, Place at) : Styled(Kind::ToolBar, std::move(name), at) {}
  // Buttons stand left to right, each `width` columns wide and as high as the bar.
  Button& button(const QString& name, double width, const QString& caption,
                 std::function<void()> action);
  Button& gap(const QString& name, double width);
  std::vector<std::unique_ptr<Button>> buttons;
};

class MessageLine : public Styled<MessageLine> {
 public:
  MessageLine(QString name, Place at) : Styled(Kind::MessageLine, std::move(name), at) {}
};

struct MenuItem {
  QString name;
  QString caption;  // "~" marks the mnemonic
  std::function<void()> action;
  QString message;
  bool separator = false;
  MenuItem& withMessage(const QString& m) { message = m; return *this; }
};

struct Menu {
  QString name;
  QString caption;
  std::vector<MenuItem> items;
  MenuItem& item(const QString& caption, std::function<void()> action, QString name = {});
  void separator();
};

class MenuBar : public Element {
 public:
  explicit MenuBar(QString name) : Element(Kind::MenuBar, std::move(name), Place{}) {}
  Menu& menu(const QString& name, const QString& caption);
  // An entry of the bar itself that acts when chosen (no drop-down).
  MenuItem& item(const QString& name, const QString& caption, std::function<void()> action);
  struct BarEntry {
    std::unique_ptr<Menu> menu;  // a drop-down, or
    MenuItem direct;             // an entry that acts itself
  };
  std::vector<BarEntry> entries;
};

struct BrowseColumn {
  QString heading;  // ";" starts the second line
  std::function<QString()> data;  // read while the row's record is current
  BindingPtr field;  // the field shown (and edited when `editable`)
  int widthChars = 0;
  QString pic;
  bool edit = false;
  std::function<QString()> footerFn;  // ";" starts the second line; computed at redisplay
  std::optional<QColor> fg;
  QString tip;
  BrowseColumn& width(int chars) { widthChars = chars; return *this; }
  BrowseColumn& picture(const QString& p) { pic = p; return *this; }
  BrowseColumn& editable(bool on = true) { edit = on; return *this; }
  BrowseColumn& footer(std::function<QString()> fn) { footerFn = std::move(fn); return *this; }
  BrowseColumn& color(const QColor& c) { fg = c; return *this; }
  BrowseColumn& tooltip(const QString& t) { tip = t; return *this; }
};

class Browse : public Styled<Browse> {
 public:
  Browse(QString name, Place at, std::shared_ptr<RowSource> source)
      : Styled(Kind::Browse, std::move(name), at), source(std::move(source)) {}
  BrowseColumn& column(const QString& heading, std::function<QString()> data);
  BrowseColumn& column(const QString& heading, BindingPtr field);
  // A double click or Enter on a row (when the cell under the cursor is not editable).
  Browse& onActivate(std::function<void()> fn) { activate = std::move(fn); return *this; }
  // Enter on an editable cell: runs before the cell opens for entry.
  Browse& onEditOpen(std::function<void()> fn) { editOpen = std::move(fn); return *this; }
  // Runs when a cell entry has ended and its value was stored.
  Browse& afterEdit(std::function<void()> fn) { edited = std::move(fn); return *this; }

  // While the list runs: walk the rows again and redraw them all (oBrowse:refreshAll()).
  void refreshAll();
  // Redraws the rows on screen and the footers, and puts the cursor on the current record.
  void refreshCurrent();
  // Gives the browse the input focus.
  void setFocus();

  std::shared_ptr<RowSource> source;
  std::vector<BrowseColumn> columns;
  std::function<void()> activate, editOpen, edited;
  QPointer<BrowseWidget> live;
};

class HotKey : public Element {
 public:
  HotKey(Key key, std::function<void()> action)
      : Element(Kind::HotKey, QString(), Place{}), key(key), action(std::move(action)) {}
  Key key;
  std::function<void()> action;
};

// GetList: the elements of one window, in the order they are built.
class ElementList {
 public:
  ElementList() = default;
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;

  Label& label(const QString& name, Place at, const QString& text);
  Entry& entry(const QString& name, Place at, BindingPtr binding);
  Combo& combo(const QString& name, Place at, BindingPtr binding, const QStringList& items);
  Frame& frame(const QString& name, Place at);
  Picture& picture(const QString& name, Place at, int resource);
  Separator& separator(const QString& name, Place at);
  ToolBar& toolBar(const QString& name, Place at);
  MessageLine& messageLine(const QString& name, Place at);
  MenuBar& menuBar(const QString& name);
  Browse& browse(const QString& name, Place at, std::shared_ptr<RowSource> source);
  HotKey& hotKey(Key key, std::function<void()> action);

  // The element of that name (buttons included), or nullptr.
  Element* find(const QString& name) const;
  template <class T>
  T* get(const QString& name) const { return dynamic_cast<T*>(find(name)); }

  const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
  // Empties the list (after the window has closed).
  void clear();

  // The running window, if any (oDlg).
  ListDialog* dialog() const;
  void setTitle(const QString& title);

 private:
  friend class ListDialog;
  template <class T>
  T& add(std::unique_ptr<T> e);
  std::vector<std::unique_ptr<Element>> elements_;
  QPointer<ListDialog> dialog_;
};

}  // namespace kirav::toolkit
