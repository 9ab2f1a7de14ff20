#include "platform/toolkit/dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/screen/entry.h"
#include "platform/screen/qt_screen.h"
#include "platform/toolkit/browse.h"
#include "platform/toolkit/guard.h"
#include "platform/toolkit/validator.h"

namespace kirav::toolkit {
namespace {

int gDefaultIcon = 0;
constexpr int kMarginPx = 8;

// "~" marks the mnemonic; a literal "&" must not become one.
QString menuText(const QString& caption) {
  QString t = caption;
  t.replace('&', "&&");
  t.replace('~', '&');
  return t;
}

QString buttonText(const QString& caption) {
  QString t = caption;
  t.replace('&', "&&");
  t.replace(';', '\n');
  return t;
}

Key keyOf(const QKeyEvent* k) {
  if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return Key::None;
  switch (k->key()) {
    case Qt::Key_F1: return Key::F1;
    case Qt::Key_Escape: return Key::Esc;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Tab: return k->modifiers() & Qt::ShiftModifier ? Key::None : Key::Tab;
    case Qt::Key_F12: return Key::F12;
    default: return Key::None;
  }
}

QString colorCss(const QColor& c) { return c.name(QColor::HexRgb); }

// The text an entry shows its binding's value in.
QString bindingText(const Entry& e) {
  const FieldType type = e.binding->type();
  const QString pic =
      type.kind == FieldKind::Number ? screen::entryPicture(e.pic, type.decimals) : e.pic;
  QString text;
  guarded([&] { text = displayText(type, e.binding->get(), pic); });
  return text;
}

BrowseWidget* browseAbove(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* b = dynamic_cast<BrowseWidget*>(w)) return b;
  return nullptr;
}

}  // namespace

ListDialog::ListDialog(ElementList& list, DialogOptions options, QWidget* parent)
    : QDialog(parent), list_(list), options_(std::move(options)),
      rowPx_(options_.rowPx > 0 ? options_.rowPx : kRowPx) {
  setModal(true);
  setWindowTitle(screen::titleLine(options_.title));
  const QIcon icon = iconResource(options_.icon ? options_.icon : gDefaultIcon);
  if (!icon.isNull()) setWindowIcon(icon);
  list_.dialog_ = this;
  build();
  qApp->installEventFilter(this);
  if (options_.onCreate) guarded([&] { options_.onCreate(*this); });
}

ListDialog::~ListDialog() { qApp->removeEventFilter(this); }

QRect ListDialog::rectOf(const Place& at, bool topLevel) const {
  const double row = topLevel ? at.row - originRow_ : at.row;
  const int margin = topLevel ? kMarginPx : 0;
  return QRect(margin + qRound(at.col * kColumnPx), margin + qRound(row * rowPx_),
               qRound(at.width * kColumnPx), qRound(at.height * rowPx_));
}

int ListDialog::oneLine(const QFont& font) const {
  return std::max(qRound(rowPx_), lineHeight(font));
}

QWidget* ListDialog::parentFor(const Element& e) {
  if (!e.inside.isEmpty()) {
    if (Element* f = list_.find(e.inside); f && f->widget) return f->widget;
  }
  return canvas_;
}

void ListDialog::applyLook(QWidget* w, const Element& e) {
  w->setObjectName(e.name);
  if (e.look.font) w->setFont(*e.look.font);
  if (e.look.cursor) w->setCursor(*e.look.cursor);
  if (!e.look.tooltip.isEmpty()) w->setToolTip(e.look.tooltip);
  if (!e.look.message.isEmpty()) messages_.insert(w, e.look.message);
  if (e.look.hidden) hideable_.emplace_back(const_cast<Element*>(&e), w);
}

void ListDialog::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  canvas_ = new QWidget(this);
  canvas_->setObjectName("canvas");
  layout->addWidget(canvas_, 1);

  // The window starts at its topmost element: rows above it would be an empty band.
  bool first = true;
  for (const auto& e : list_.elements()) {
    if (!e->inside.isEmpty() || e->kind == Kind::MenuBar || e->kind == Kind::HotKey) continue;
    originRow_ = first ? e->at.row : std::min(originRow_, e->at.row);
    first = false;
  }

  for (const auto& ep : list_.elements()) {
    Element& e = *ep;
    QWidget* parent = parentFor(e);
    const bool top = parent == canvas_;
    const QRect r = rectOf(e.at, top);
    switch (e.kind) {
      case Kind::Label: {
        auto& desc = static_cast<Label&>(e);
        auto* l = new QLabel(parent);
        applyLook(l, e);
        if (!e.look.font && options_.labelFont) l->setFont(*options_.labelFont);
        if (e.look.fg || e.look.bg) {
          QString css;
          if (e.look.fg) css += "color:" + colorCss(*e.look.fg) + ";";
          if (e.look.bg) css += "background-color:" + colorCss(*e.look.bg) + ";";
          l->setStyleSheet(css);
        }
        QString text = desc.text;
        if (desc.textFn) guarded([&] { text = desc.textFn(); });
        desc.text = text;
        l->setText(text);
        l->move(r.topLeft());
        if (r.width() > 0) l->resize(r.width(), std::max(r.height(), oneLine(l->font())));
        else l->adjustSize();
        e.widget = l;
        break;
      }
      case Kind::Entry:
        buildEntry(static_cast<Entry&>(e), parent);
        break;
      case Kind::Combo:
        buildCombo(static_cast<Combo&>(e), parent);
        break;
      case Kind::Frame: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        applyLook(f, e);
        f->setGeometry(r);
        e.widget = f;
        break;
      }
      case Kind::Picture: {
        auto* l = new QLabel(parent);
        applyLook(l, e);
        const QPixmap pm = pictureResource(static_cast<Picture&>(e).resource);
        if (!pm.isNull()) l->setPixmap(pm);
        l->move(r.topLeft());
        l->adjustSize();
        e.widget = l;
        break;
      }
      case Kind::Separator: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        applyLook(f, e);
        f->setGeometry(r.x(), r.y(), r.width(), std::max(r.height(), 3));
        e.widget = f;
        break;
      }
      case Kind::ToolBar:
        buildToolBar(static_cast<ToolBar&>(e), parent);
        break;
      case Kind::MessageLine: {
        auto* l = new QLabel(parent);
        applyLook(l, e);
        if (e.look.fg) l->setStyleSheet("color:" + colorCss(*e.look.fg) + ";");
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setGeometry(r.x(), r.y(), r.width(), std::max(r.height(), oneLine(l->font())));
        if (!messageLine_) messageLine_ = l;
        e.widget = l;
        break;
      }
      case Kind::MenuBar:
        buildMenuBar(static_cast<MenuBar&>(e));
        break;
      case Kind::Browse: {
        auto& desc = static_cast<Browse&>(e);
        auto* b = new BrowseWidget(desc, parent);
        if (!e.look.message.isEmpty()) messages_.insert(b->view(), e.look.message);
        if (e.look.hidden) hideable_.emplace_back(&e, b);
        b->setGeometry(r);
        b->afterCellEdit = [this] { refresh(); };
        desc.live = b;
        e.widget = b;
        b->refreshAll();
        break;
      }
      case Kind::HotKey: {
        auto& hk = static_cast<HotKey&>(e);
        hotKeys_.insert(static_cast<int>(hk.key), hk.action);
        break;
      }
      case Kind::Button:
        break;  // buttons stand in tool bars
    }
  }

  QRect extent;
  for (QWidget* w : canvas_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    extent |= w->geometry();
  if (options_.size.isValid()) {
    canvas_->setFixedSize(options_.size);
  } else {
    canvas_->setMinimumSize(extent.right() + 1 + kMarginPx, extent.bottom() + 1 + kMarginPx);
  }
  if (options_.background) {
    const QPixmap pm = pictureResource(options_.background);
    if (!pm.isNull()) {
      QPalette pal = canvas_->palette();
      pal.setBrush(QPalette::Window,
                   QBrush(pm.scaled(canvas_->minimumSize().expandedTo(options_.size))));
      canvas_->setPalette(pal);
      canvas_->setAutoFillBackground(true);
    }
  }
  fitToScreen();
  adjustSize();
  if (options_.position) move(*options_.position);
  updateHidden();

  QWidget* focus = nullptr;
  if (!options_.focus.isEmpty()) {
    if (Element* f = list_.find(options_.focus); f && f->widget) {
      if (auto* b = dynamic_cast<BrowseWidget*>(f->widget.data())) focus = b->view();
      else focus = f->widget;
    }
  }
  if (!focus) {
    // The first entry or combo in element order, which is the focus order: a form whose first
    // row is a combo starts there.
    for (const auto& ep : list_.elements()) {
      if ((ep->kind != Kind::Entry && ep->kind != Kind::Combo) || !ep->widget) continue;
      QWidget* w = ep->widget;
      if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->isHidden()) {
        focus = w;
        break;
      }
    }
  }
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void ListDialog::fitToScreen() {
  const QSize room = screen::windowRoom(this);
  const int menuHeight = layout()->menuBar() ? layout()->menuBar()->sizeHint().height() : 0;
  const QSize need = canvas_->minimumSize().expandedTo(options_.size);
  if (need.width() <= room.width() && need.height() + menuHeight <= room.height()) return;
  // The elements keep their places and the window scrolls, rather than leaving the lower ones
  // (a form's buttons) beyond the screen's edge.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("canvas_scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  layout()->removeWidget(canvas_);
  canvas_->resize(need);
  scroll->setWidget(canvas_);
  static_cast<QVBoxLayout*>(layout())->addWidget(scroll, 1);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  scroll->setMinimumSize(std::min(need.width() + bar, room.width()),
                         std::min(need.height() + bar, room.height() - menuHeight));
  scroll_ = scroll;
}

void ListDialog::buildEntry(Entry& e, QWidget* parent) {
  const bool top = parent == canvas_;
  QRect r = rectOf(e.at, top);
  const FieldType type = e.binding->type();
  QLabel* sayLabel = nullptr;
  if (!e.sayText.isEmpty()) {
    auto* say = new QLabel(e.sayText, parent);
    say->setObjectName(e.name + "_say");
    if (options_.labelFont) say->setFont(*options_.labelFont);
    say->move(r.topLeft());
    say->adjustSize();
    if (!e.look.message.isEmpty()) messages_.insert(say, e.look.message);
    sayLabel = say;
    r.moveLeft(r.left() + (options_.captionWidthPx ? options_.captionWidthPx : say->width() + 8));
  }
  auto* edit = new QLineEdit(parent);
  applyLook(edit, e);
  if (!e.look.font && options_.entryFont) edit->setFont(*options_.entryFont);
  prepareLineEdit(edit, type, e.pic);
  if (sayLabel) {
    sayLabel->setBuddy(edit);
    edit->setAccessibleName(e.sayText.trimmed());
  }
  if (type.kind == FieldKind::Text && e.pic.startsWith("@S")) edit->setMaxLength(type.width);
  const int chars = e.at.width > 0 ? qRound(e.at.width) : displayWidth(type, e.pic);
  const int w = edit->fontMetrics().horizontalAdvance('0') * chars + 12;
  edit->setGeometry(r.x(), r.y(), w, std::max(r.height(), oneLine(edit->font())));
  e.widget = edit;
  entries_.push_back(EntryState{&e, edit, {}, {}});
  connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
    if (auto* v = dynamic_cast<const EntryValidator*>(edit->validator())) {
      showMessage(v->reason());
      // A tooltip holds several lines: the reason's ";" break stands as a line break there.
      edit->setToolTip(screen::boxLines(screen::BoxKind::Information, v->reason()).join(u'\n'));
    }
    QApplication::beep();
  });
  loadEntry(entries_.back());
}

void ListDialog::loadEntry(EntryState& s) {
  const QString text = bindingText(*s.desc);
  // An entry written as the user left it keeps its text and caret while the binding still
  // holds that value: typing goes on where it stopped.
  if (!s.keptAs || *s.keptAs != text || s.edit->text() != s.shown) {
    s.keptAs.reset();
    s.edit->setText(text);
    s.edit->setCursorPosition(0);
    // As the widget gives it back (an input mask may drop the blanks of an empty date).
    s.shown = s.edit->text();
  }
  bool enabled = true;
  if (s.desc->whenFn) guarded([&] { enabled = s.desc->whenFn(); });
  s.edit->setReadOnly(!enabled);
  s.edit->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
}

ListDialog::EntryState* ListDialog::entryOf(QObject* edit) {
  for (EntryState& s : entries_)
    if (s.edit == edit) return &s;
  return nullptr;
}

bool ListDialog::commitEntry(EntryState& s, bool quiet, bool keep) {
  if (s.edit->isReadOnly()) return true;
  const QString typed = s.edit->text();
  if (typed == s.shown) {
    // Written already as the user left it; leaving it shows it as the binding has it.
    if (s.keptAs && !keep) {
      s.keptAs.reset();
      loadEntry(s);
    }
    return true;
  }
  Value v;
  QString why;
  if (!parseEntry(s.desc->binding->type(), typed, &v, &why) ||
      !(why = s.desc->binding->refusal(v)).isEmpty()) {
    if (!quiet) {
      if (s.edit == returning_) returning_ = nullptr;  // this is its refusal
      showMessage(why);
      showRefusal(why);
    }
    return false;
  }
  const bool ok = guarded([&] { s.desc->binding->put(v); });
  if (keep && ok) {
    s.shown = typed;
    s.keptAs = bindingText(*s.desc);
    return true;
  }
  s.keptAs.reset();
  loadEntry(s);
  return ok;
}

void ListDialog::entryLeft(EntryState& s) {
  if (closing_ || s.edit == returning_ || commitEntry(s, true)) return;
  // The box waits until the move that left the entry has finished: shown in the middle of a
  // click it would swallow the button's release, and the focus would stay where it went.
  returning_ = s.edit;
  QMetaObject::invokeMethod(
      this,
      [this, edit = s.edit] {
        // An action started by the same click may have refused it already.
        if (returning_ != edit || closing_) return;
        returning_ = nullptr;
        EntryState* again = entryOf(edit);
        if (again && !commitEntry(*again)) edit->setFocus(Qt::OtherFocusReason);
      },
      Qt::QueuedConnection);
}

bool ListDialog::commitEntries() {
  bool ok = true;
  for (EntryState& s : entries_) {
    // The entry being typed in keeps its place through an action started from it (a hot
    // key, a menu): the action reads its value, the user's text and caret stay.
    if (!commitEntry(s, false, !closing_ && s.edit == focusWidget())) {
      ok = false;
      if (!closing_) {
        s.edit->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  // An open cell of a browse is left as a click elsewhere leaves it.
  for (const auto& ep : list_.elements()) {
    if (!ok && !closing_) break;
    if (ep->kind != Kind::Browse) continue;
    BrowseWidget* b = static_cast<Browse&>(*ep).live;
    if (b && !b->leaveCell(closing_)) ok = false;
  }
  for (ComboState& c : combos_) {
    if (c.desc->pick || !c.box->isEditable()) continue;
    const QString typed = c.box->currentText();
    Value v;
    QString why;
    if (!parseEntry(c.desc->binding->type(), typed, &v, &why)) continue;
    guarded([&] {
      if (displayText(c.desc->binding->type(), c.desc->binding->get()) != typed)
        c.desc->binding->put(v);
    });
  }
  return ok;
}

void ListDialog::buildCombo(Combo& c, QWidget* parent) {
  const QRect r = rectOf(c.at, parent == canvas_);
  auto* box = new QComboBox(parent);
  applyLook(box, c);
  if (!c.look.font && options_.entryFont) box->setFont(*options_.entryFont);
  if (c.look.fg) box->setStyleSheet("color:" + colorCss(*c.look.fg) + ";");
  box->setEditable(!c.pick);
  // Not the wheel's focus: a wheel over it would take the focus from the entry being typed in.
  box->setFocusPolicy(Qt::StrongFocus);
  box->addItems(c.items);
  if (c.dropFont) box->view()->setFont(*c.dropFont);
  const int chars = c.at.width > 0 ? qRound(c.at.width) : c.binding->type().width;
  box->setGeometry(r.x(), r.y(), box->fontMetrics().horizontalAdvance('0') * chars + 30,
                   std::max(r.height(), oneLine(box->font())));
  c.widget = box;
  combos_.push_back(ComboState{&c, box});
  connect(box, &QComboBox::activated, this, [this, &c](int index) {
    if (index < 0 || index >= c.items.size()) return;
    Value v;
    QString why;
    if (!parseEntry(c.binding->type(), c.items[index], &v, &why)) {
      showRefusal(why);
      return;
    }
    if (!guarded([&] { c.binding->put(v); })) return;
    if (c.changed) guarded(c.changed);
  });
  loadCombo(combos_.back());
}

void ListDialog::loadCombo(ComboState& s) {
  QString value;
  guarded([&] { value = displayText(s.desc->binding->type(), s.desc->binding->get()); });
  const int at = s.desc->items.indexOf(value);
  if (at < 0) {
    // Compare as the list shows the lines: without trailing blanks.
    for (int i = 0; i < s.desc->items.size(); ++i)
      if (s.desc->items[i].trimmed() == value.trimmed()) { s.box->setCurrentIndex(i); return; }
    s.box->setCurrentIndex(-1);
    if (s.box->isEditable()) s.box->setEditText(value);
  } else {
    s.box->setCurrentIndex(at);
  }
}

void ListDialog::buildToolBar(ToolBar& bar, QWidget* parent) {
  const QRect r = rectOf(bar.at, parent == canvas_);
  auto* frame = new QFrame(parent);
  applyLook(frame, bar);
  frame->setGeometry(r);
  bar.widget = frame;
  double col = 0;
  for (auto& bp : bar.buttons) {
    Button& b = *bp;
    const QRect br(qRound(col * kColumnPx), 0, qRound(b.at.width * kColumnPx), r.height());
    col += b.at.width;
    if (b.gap) {
      auto* gap = new QWidget(frame);
      gap->setObjectName(b.name);
      gap->setGeometry(br);
      gap->setFocusPolicy(Qt::NoFocus);
      b.widget = gap;
      continue;
    }
    auto* pb = new QPushButton(buttonText(b.caption), frame);
    applyLook(pb, b);
    if (!b.look.font && bar.look.font) pb->setFont(*bar.look.font);
    if (b.look.fg || b.look.bg) {
      QString css;
      if (b.look.fg) css += "color:" + colorCss(*b.look.fg) + ";";
      if (b.look.bg) css += "background-color:" + colorCss(*b.look.bg) + ";";
      pb->setStyleSheet(css);
    }
    pb->setAutoDefault(false);
    pb->setDefault(false);
    pb->setAccessibleName(b.caption.split(';').join(' ').trimmed());
    pb->setGeometry(br);
    b.widget = pb;
    Button* desc = &b;
    connect(pb, &QPushButton::clicked, this, [this, desc] {
      if (desc->action) runAction(desc->action);
    });
    if (b.hotKey != Key::None && b.action) hotKeys_.insert(static_cast<int>(b.hotKey), b.action);
  }
}

void ListDialog::buildMenuBar(MenuBar& bar) {
  auto* mb = new QMenuBar(this);
  mb->setObjectName(bar.name);
  bar.widget = mb;
  static_cast<QVBoxLayout*>(layout())->setMenuBar(mb);
  auto addItem = [this](QWidget* owner, const MenuItem& item) -> QAction* {
    auto* a = new QAction(menuText(item.caption), owner);
    a->setObjectName(item.name);
    a->setStatusTip(item.message);
    auto action = item.action;
    connect(a, &QAction::triggered, this, [this, action] {
      if (action) runAction(action);
    });
    return a;
  };
  for (auto& entry : bar.entries) {
    if (!entry.menu) {
      mb->addAction(addItem(mb, entry.direct));
      continue;
    }
    auto* m = new QMenu(menuText(entry.menu->caption), mb);
    m->setObjectName(entry.menu->name);
    m->menuAction()->setObjectName(entry.menu->name + "_entry");
    // Separators stand where the definition puts them, at the top and bottom too.
    m->setSeparatorsCollapsible(false);
    for (const MenuItem& item : entry.menu->items) {
      if (item.separator) m->addSeparator()->setObjectName(item.name);
      else m->addAction(addItem(m, item));
    }
    connect(m, &QMenu::hovered, this, [this](QAction* a) { showMessage(a->statusTip()); });
    mb->addMenu(m);
  }
}

void ListDialog::updateHidden() {
  for (auto& [e, w] : hideable_) {
    bool hide = false;
    guarded([&] { hide = e->look.hidden(); });
    // Only the widget goes; its place in the bar stays empty.
    w->setVisible(!hide);
  }
}

void ListDialog::refresh() {
  for (const auto& ep : list_.elements()) {
    if (ep->kind == Kind::Label) {
      auto& l = static_cast<Label&>(*ep);
      if (l.textFn) {
        QString text;
        if (guarded([&] { text = l.textFn(); })) l.setText(text);
      }
    } else if (ep->kind == Kind::Browse) {
      static_cast<Browse&>(*ep).refreshCurrent();
    }
  }
  for (EntryState& s : entries_) loadEntry(s);
  for (ComboState& c : combos_) loadCombo(c);
  updateHidden();
}

void ListDialog::exitEvent() {
  closing_ = true;
  commitEntries();
  done(QDialog::Rejected);
}

void ListDialog::closeEvent(QCloseEvent* event) {
  // The close box is refused as Exit is: a refused entry keeps the window open, with one box
  // and the focus back in the entry.
  if (!closing_ && !commitEntries()) {
    event->ignore();
    return;
  }
  closing_ = true;
  QDialog::closeEvent(event);
}

void ListDialog::runAction(const std::function<void()>& action) {
  if (!commitEntries()) return;
  guarded(action);
}

void ListDialog::showMessage(const QString& text) {
  // Some message lines hold a single row, so the lines of a two-line text (";" or a break
  // between them, as in a box) stand on one, joined by a dash.
  if (messageLine_)
    messageLine_->setText(
        screen::boxLines(screen::BoxKind::Information, text).join(QStringLiteral(" - ")));
}

QString ListDialog::messageText() const { return messageLine_ ? messageLine_->text() : QString(); }

BrowseWidget* ListDialog::browseWidget(const QString& name) const {
  auto* b = list_.get<Browse>(name);
  return b ? b->live.data() : nullptr;
}

void ListDialog::focusNext(QWidget* from) {
  const auto& all = list_.elements();
  auto it = std::find_if(all.begin(), all.end(), [from](const auto& e) { return e->widget == from; });
  if (it == all.end()) return;
  for (++it; it != all.end(); ++it) {
    const Element& e = **it;
    if ((e.kind != Kind::Entry && e.kind != Kind::Combo) || !e.widget) continue;
    QWidget* w = e.widget;
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(this)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool ListDialog::handleKey(QWidget* target, QKeyEvent* k) {
  const Key key = keyOf(k);
  if (key == Key::None) return false;
  const bool inEntry = qobject_cast<QLineEdit*>(target) || qobject_cast<QComboBox*>(target);
  if (inEntry && (key == Key::Insert || key == Key::Delete)) return false;
  if (key == Key::Enter) {
    if (BrowseWidget* b = browseAbove(target); b && b->enter()) return true;
    if (EntryState* s = entryOf(target)) {
      if (commitEntry(*s)) focusNext(s->edit);
      return true;
    }
    // A combo's list takes its own keys; on the closed combo (or its edit line) Enter moves on.
    QWidget* combo = qobject_cast<QComboBox*>(target) ? target : target->parentWidget();
    if (auto* box = qobject_cast<QComboBox*>(combo); box && !box->view()->isVisible()) {
      focusNext(box);
      return true;
    }
    if (auto* pb = qobject_cast<QPushButton*>(target)) {
      pb->click();
      return true;
    }
  }
  if (auto it = hotKeys_.find(static_cast<int>(key)); it != hotKeys_.end()) {
    runAction(*it);
    return true;
  }
  // No window closes on Esc without an exit key, and Enter presses no default button.
  return key == Key::Esc || key == Key::Enter;
}

bool ListDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || w->window() != this || isCellEditor(w)) return false;
      // Only the first receiver decides; a key its widget did not take travels up unhandled.
      if (QWidget* fw = focusWidget(); fw && w != fw && w->isAncestorOf(fw)) return false;
      return handleKey(w, static_cast<QKeyEvent*>(event));
    }
    case QEvent::Enter:
    case QEvent::FocusIn: {
      if (auto* w = qobject_cast<QWidget*>(watched);
          event->type() == QEvent::FocusIn && w && scroll_ && canvas_->isAncestorOf(w))
        scroll_->ensureWidgetVisible(w);
      auto it = messages_.find(watched);
      if (it != messages_.end()) showMessage(*it);
      return false;
    }
    case QEvent::Wheel: {
      // The wheel turns only the combo that has the focus: one merely under the pointer would
      // change its value unseen. The wheel goes on to what lies under it (a scrolled form).
      auto* box = qobject_cast<QComboBox*>(watched);
      if (!box || box->window() != this || box->hasFocus()) return false;
      event->ignore();
      return true;
    }
    case QEvent::FocusOut: {
      // Leaving an entry commits it. A box, a menu or another window taking the focus is no
      // leaving: what the entry holds is written as it stands, its text and caret kept, and a
      // refusal waits until the entry is left.
      EntryState* s = closing_ ? nullptr : entryOf(watched);
      if (!s) return false;
      if (!focusLent(event)) entryLeft(*s);
      else if (s->edit->hasAcceptableInput()) commitEntry(*s, true, true);
      return false;
    }
    default:
      return false;
  }
}

void ListDialog::keyPressEvent(QKeyEvent* event) {
  // Hot keys were handled at the first receiver; the window itself closes on no Esc and
  // presses no default button on Enter.
  const Key k = keyOf(event);
  if (k == Key::Esc || k == Key::Enter) return;
  QDialog::keyPressEvent(event);
}

QDialog* ListWindow::build(QWidget* parent) { return new ListDialog(list_, options_, parent); }

int DC_READGUI(ElementList& list, const DialogOptions& options) {
  ListWindow window(list, options);
  return screen::current().run(window);
}

void DC_READGUIEVENT(int event, ElementList& list) {
  if (event == 6 && list.dialog()) list.dialog()->exitEvent();
}

void DC_GETREFRESH(ElementList& list) {
  if (list.dialog()) list.dialog()->refresh();
}

void DC_ICONDEFAULT(int resource) { gDefaultIcon = resource; }

void DC_DOTHOTKEY(int) {}

void DC_GETPOPUPCAPTION(const QString&, const QString&, int) {}

void FULLSCREEN(QWidget* window, ElementList&, const QString&) {
  if (!window) return;
  QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  QRect r = window->frameGeometry();
  r.moveCenter(s->availableGeometry().center());
  window->move(r.topLeft());
}

QPoint GOREDESNOPOS(QSize size, QSize refSize, QPoint refPos) {
  return QPoint(refPos.x() + refSize.width() - size.width(), refPos.y());
}

void dropPendingKeys() {
  struct Dropper : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
             e->type() == QEvent::ShortcutOverride;
    }
  } dropper;
  qApp->installEventFilter(&dropper);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  qApp->removeEventFilter(&dropper);
}

int lineHeight(const QFont& font) { return QFontMetrics(font).height() + 4; }

QIcon iconResource(int number) {
  const QString path = QString(":/kirav/icon-%1.png").arg(number);
  return number > 0 && QFile::exists(path) ? QIcon(path) : QIcon();
}

QPixmap pictureResource(int number) {
  const QString path = QString(":/kirav/bitmap-%1.png").arg(number);
  return number > 0 && QFile::exists(path) ? QPixmap(path) : QPixmap();
}

}  // namespace kirav::toolkit
