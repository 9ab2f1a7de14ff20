#pragma once
// Runs an element list as one modal window: DC_READGUI builds the Qt dialog from the list
// (every widget named as its element) and hands it to the screen seam, which runs it (Qt) or
// gives it to the test's driver (scripted). The running window keeps hot keys, the message
// line and the entries' writes (an entry writes when it is left or at Enter; what its field
// cannot hold is refused then with one box, the typed text kept and the focus back in it, also
// at the window's close box). A browse's open cell is left, written or refused the same way,
// before an action runs and when the window closes (Exit, the close box, event 6). A box, a
// menu or another window taking the focus leaves the entry in place: what fits is written, its
// text and caret stay. Enter in an entry or on a closed combo moves to the next entry or combo;
// the wheel turns only a combo that has the focus. DC_GETREFRESH redisplays it from the data
// and DC_READGUIEVENT(6) closes it.
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <optional>

#include "platform/screen/screen.h"
#include "platform/toolkit/elements.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QScrollArea;

namespace kirav::toolkit {

class BrowseWidget;

// Pixels of one text column and one text row of the toolkit's grid.
inline constexpr int kColumnPx = 8;
inline constexpr int kRowPx = 24;

// Pixels a one-line element (a label, an entry with its frame) in that font needs.
int lineHeight(const QFont& font);

struct DialogOptions {
  QString title = {};
  QSize size = {};                    // pixels; empty: as large as the elements need
  // Pixels of one text row (0: kRowPx). A window whose rows would leave a small screen takes
  // the line its font needs (lineHeight); a one-line element is never lower than its font needs.
  double rowPx = 0;
  std::optional<QPoint> position = {};  // pixels on the screen; none: the platform's choice
  int background = 0;              // picture resource under the elements (0: none)
  int icon = 0;                    // icon resource (0: the default of DC_ICONDEFAULT)
  std::optional<QFont> labelFont = {}, entryFont = {};
  int captionWidthPx = 0;          // entries with a caption start this far right of it
  // Element focused when the window opens; none: the first entry or combo, in element order,
  // that takes the focus.
  QString focus = {};
  // Runs as soon as the window exists (before it is shown).
  std::function<void(class ListDialog&)> onCreate = {};
};

class ListDialog : public QDialog {
 public:
  ListDialog(ElementList& list, DialogOptions options, QWidget* parent);
  ~ListDialog() override;

  ElementList& list() { return list_; }
  // DC_GETREFRESH: every element again from its data (texts, entries, hide conditions,
  // the browse's rows on screen and footers).
  void refresh();
  // DC_READGUIEVENT(6): closes the window.
  void exitEvent();
  // Writes every changed entry, and a browse's open cell, to its binding. False when one was
  // refused (shown).
  bool commitEntries();
  // Shows a text in the message line (nothing when the window has none), on one line: the
  // lines of a two-line text (";" or a line break between them) joined by " - ".
  void showMessage(const QString& text);
  QString messageText() const;
  BrowseWidget* browseWidget(const QString& name) const;
  // Runs program code from the window: entries first written, then the action in the guard.
  void runAction(const std::function<void()>& action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct EntryState {
    Entry* desc = nullptr;
    QLineEdit* edit = nullptr;
    QString shown;  // the text whose value the binding holds, as the entry showed it
    // Set while the entry holds a value written as the user left it (a box, a menu or another
    // window took the focus): how the binding would show that value. The entry is shown anew
    // when it is left.
    std::optional<QString> keptAs;
  };
  struct ComboState {
    Combo* desc = nullptr;
    QComboBox* box = nullptr;
  };

  void build();
  // Puts the elements in a scrolled area when the window would not fit on the screen.
  void fitToScreen();
  QWidget* parentFor(const Element& e);
  QRect rectOf(const Place& at, bool topLevel) const;
  // Height of a one-line element in that font: a text row, or more when the font needs it.
  int oneLine(const QFont& font) const;
  void applyLook(QWidget* w, const Element& e);
  void buildMenuBar(MenuBar& bar);
  void buildToolBar(ToolBar& bar, QWidget* parent);
  void buildEntry(Entry& e, QWidget* parent);
  void buildCombo(Combo& c, QWidget* parent);
  void loadEntry(EntryState& s);
  EntryState* entryOf(QObject* edit);
  // Writes the entry when its text changed; false when refused, which is shown unless quiet.
  // An entry that keeps its place (keep) is written as it is: its text and caret stay.
  bool commitEntry(EntryState& s, bool quiet = false, bool keep = false);
  // The entry was left (Tab, a click elsewhere): what it cannot hold is refused once the move
  // has finished, and the focus goes back to it.
  void entryLeft(EntryState& s);
  void loadCombo(ComboState& s);
  void updateHidden();
  bool handleKey(QWidget* target, QKeyEvent* key);
  // Enter: the focus moves to the next entry or combo, in element order, that takes it.
  void focusNext(QWidget* from);

  ElementList& list_;
  DialogOptions options_;
  QWidget* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;  // set when the elements do not fit on the screen
  QLabel* messageLine_ = nullptr;
  double originRow_ = 0;
  double rowPx_ = kRowPx;
  std::vector<EntryState> entries_;
  std::vector<ComboState> combos_;
  QHash<QObject*, QString> messages_;
  QHash<int, std::function<void()>> hotKeys_;
  std::vector<std::pair<Element*, QWidget*>> hideable_;
  bool closing_ = false;
  QPointer<QLineEdit> returning_;  // left with a refused text; its refusal is still to be shown
};

// The dialog toolkit's calls as the program makes them.
int DC_READGUI(ElementList& list, const DialogOptions& options);
void DC_READGUIEVENT(int event, ElementList& list);
void DC_GETREFRESH(ElementList& list);
// Icon resource every window shows unless it names its own.
void DC_ICONDEFAULT(int resource);
// The developer command window is not offered: the call is accepted and binds nothing.
void DC_DOTHOTKEY(int keyCode);
// The drop-down button of a combo shows the standard arrow (the "u" of "10.Marlett" is that
// arrow); accepted for the callers that set it.
void DC_GETPOPUPCAPTION(const QString& font, const QString& caption, int mode);
// Set-up of a newly created window: centred on its screen.
void FULLSCREEN(QWidget* window, ElementList& list, const QString& mode);
// Position that puts a window of `size` at the top right of the reference window.
QPoint GOREDESNOPOS(QSize size, QSize refSize, QPoint refPos);

// Drops the keystrokes still waiting (after a child window has closed).
void dropPendingKeys();

// The program's resources by number (":/kirav/icon-<n>.png", ":/kirav/bitmap-<n>.png");
// null when there is no such resource.
QIcon iconResource(int number);
QPixmap pictureResource(int number);

// The seam's view of one element-list window.
class ListWindow : public screen::ModalWindow {
 public:
  ListWindow(ElementList& list, DialogOptions options)
      : list_(list), options_(std::move(options)) {}
  QString kind() const override { return "dialog"; }
  QString title() const override { return options_.title; }
  QDialog* build(QWidget* parent) override;

 private:
  ElementList& list_;
  DialogOptions options_;
};

}  // namespace kirav::toolkit
