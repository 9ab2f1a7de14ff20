#include "platform/toolkit/browse.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <exception>

#include "platform/toolkit/guard.h"
#include "platform/toolkit/validator.h"

namespace kirav::toolkit {
namespace {

const QString kPlaceholder = "###";

QString twoLines(const QString& s) {
  QString t = s;
  t.replace(';', '\n');
  return t;
}

bool rightAligned(const BrowseColumn& c) {
  return c.field && c.field->type().kind == FieldKind::Number;
}

constexpr const char* kCellEditor = "kiravCellEditor";

// The editor of the cell open for entry, or null.
QLineEdit* openCell(const QAbstractItemView* view) {
  auto* edit = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
  return edit && edit->property(kCellEditor).toBool() ? edit : nullptr;
}

// The field cannot hold the text of the cell; `why` says why.
bool cannotHold(const QLineEdit* edit, QString* why = nullptr) {
  const auto* v = dynamic_cast<const EntryValidator*>(edit->validator());
  QString text = edit->text();
  int pos = edit->cursorPosition();
  if (!v || v->validate(text, pos) == QValidator::Acceptable) return false;
  if (why) *why = v->reason();
  return true;
}

class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(Browse& desc, QAbstractItemView* view)
      : QStyledItemDelegate(view), desc_(desc), view_(view) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    const BrowseColumn& c = desc_.columns[static_cast<size_t>(index.column())];
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(desc_.name + "_cell");
    edit->setProperty(kCellEditor, true);
    prepareLineEdit(edit, c.field->type(), {});
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const BrowseColumn& c = desc_.columns[static_cast<size_t>(index.column())];
    QString text;
    guarded([&] { text = toolkit::displayText(c.field->type(), c.field->get()); });
    static_cast<QLineEdit*>(editor)->setText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // A cell left holding the text refused already is given up, as with Esc: the refusal was
    // said once.
    if (givenUp(static_cast<QLineEdit*>(editor))) return;
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

  // Leaves the open cell as a click elsewhere does: what its field can hold is written (an
  // emptied date too) and the cell closes, `hint` saying where the cursor goes then. A text it
  // cannot hold is refused with one box and, unless the window is closing, the cell stays open
  // with the text and the focus back in it (false); left again with that text, the edit is
  // given up.
  bool leave(QLineEdit* edit, bool closing, EndEditHint hint = NoHint) {
    QString why;
    const bool refused = cannotHold(edit, &why);
    if (refused && !givenUp(edit)) {
      if (pending_ == edit) pending_ = nullptr;  // this is its refusal
      refuse(edit, why);
      if (!closing) {
        if (openCell(view_) == edit) edit->setFocus(Qt::OtherFocusReason);
        return false;
      }
    } else if (!refused) {
      emit commitData(edit);
    }
    if (openCell(view_) == edit) emit closeEditor(edit, hint);
    return true;
  }

  // The focus went elsewhere by a click or a move: a text the field cannot hold is refused
  // once that move has finished (shown in the middle of a click, the box would swallow its
  // release), and the cell stays open meanwhile. True when the cell waits for that.
  bool left(QLineEdit* edit) {
    if (leaveable(edit)) return false;
    if (pending_ == edit) return true;
    pending_ = edit;
    later(edit, [this](QLineEdit* edit) {
      // An action started by the same click may have refused it already.
      if (pending_ != edit) return;
      pending_ = nullptr;
      leave(edit, false);
    });
    return true;
  }

  // Qt's delegate would close a cell holding what its field cannot hold without a word, and one
  // whose date was emptied without writing it: the cell is left by the same rule however it is.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit) return QStyledItemDelegate::eventFilter(object, event);
    // A box (the refusal's too), a menu or another window taking the focus is no leaving: Qt's
    // delegate would write and close the cell; it stays open with its text and caret.
    if (focusLent(event)) return false;
    if (event->type() == QEvent::FocusOut) {
      if (!left(edit)) leave(edit, false);
      return false;
    }
    if (event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Refused at Enter as often as it is pressed, the text kept for correction, as an entry
        // does; else written once the cell has taken the key.
        if (QString why; cannotHold(edit, &why)) {
          refuse(edit, why);
          return true;
        }
        later(edit, [this](QLineEdit* edit) { leave(edit, false); });
        return false;
      case Qt::Key_Tab:
        leave(edit, false, EditNextItem);
        return true;
      case Qt::Key_Backtab:
        leave(edit, false, EditPreviousItem);
        return true;
      default:
        return QStyledItemDelegate::eventFilter(object, event);
    }
  }

 private:
  static constexpr const char* kRefused = "kiravRefusedText";

  // Leaving would not be refused: the text fits, or its refusal was said already.
  static bool leaveable(const QLineEdit* edit) { return !cannotHold(edit) || givenUp(edit); }

  static bool givenUp(const QLineEdit* edit) {
    const QVariant refused = edit->property(kRefused);
    return refused.isValid() && refused.toString() == edit->text();
  }

  // Runs `step` on the cell from the event loop, if it is still open then.
  void later(QLineEdit* edit, std::function<void(QLineEdit*)> step) {
    QMetaObject::invokeMethod(
        this,
        [this, edit = QPointer<QLineEdit>(edit), step = std::move(step)] {
          if (edit && openCell(view_) == edit) step(edit);
        },
        Qt::QueuedConnection);
  }

  static void refuse(QLineEdit* edit, const QString& why) {
    edit->setProperty(kRefused, edit->text());
    showRefusal(why);
  }

  Browse& desc_;
  QAbstractItemView* view_;
  QPointer<QLineEdit> pending_;  // left with a refused text; its refusal is still to be shown
};

// The view never picks a row by itself: focus arriving with no cursor row (the record stands
// at the end position, or on a record not in view) leaves the record where the program put it
// until the user chooses a row. A move of the cursor leaves the open cell first; while the cell
// holds a text its field cannot hold, the cursor stays on its row.
class BrowseView : public QTableView {
 public:
  using QTableView::QTableView;

  CellDelegate* cells() const { return static_cast<CellDelegate*>(itemDelegate()); }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    if (currentIndex().isValid()) {
      QTableView::focusInEvent(event);
      return;
    }
    QAbstractScrollArea::focusInEvent(event);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->update();
  }

  // Keys the cell does not take (Up, Down, the pages) reach the view.
  void keyPressEvent(QKeyEvent* event) override {
    if (QLineEdit* edit = openCell(this); edit && movesCursor(event->key()) &&
                                          !cells()->leave(edit, false))
      return;
    QTableView::keyPressEvent(event);
  }

  // The click took the focus from the cell, whose refusal follows.
  void mousePressEvent(QMouseEvent* event) override {
    if (!held()) QTableView::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!held()) QTableView::mouseReleaseEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (!held()) QTableView::mouseDoubleClickEvent(event);
  }

 private:
  static bool movesCursor(int key) {
    switch (key) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        return true;
      default:
        return false;
    }
  }

  // The open cell holds a text to be refused: it is not left.
  bool held() {
    QLineEdit* edit = openCell(this);
    return edit && cells()->left(edit);
  }
};

}  // namespace

bool isCellEditor(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->property(kCellEditor).toBool()) return true;
  return false;
}

BrowseModel::BrowseModel(Browse& desc, QObject* parent)
    : QAbstractTableModel(parent), desc_(desc) {}

int BrowseModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(desc_.columns.size());
}

const QStringList& BrowseModel::rowTexts(int row) const {
  auto it = cache_.find(row);
  if (it != cache_.end()) return *it;
  if (cache_.size() > 1024) cache_.clear();
  QStringList texts;
  RowSource& src = *desc_.source;
  std::exception_ptr failure;
  uint32_t saved = 0;
  bool moved = false;
  try {
    saved = src.recno();
    moved = true;
    src.go(rows_[static_cast<size_t>(row)]);
    for (const BrowseColumn& c : desc_.columns) {
      try {
        texts << (c.data ? c.data() : displayText(c.field->type(), c.field->get(), c.pic));
      } catch (...) {
        if (!failure) failure = std::current_exception();
        texts << kPlaceholder;
      }
    }
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  // Painting a row never moves the current record, also when the row could not be read: the
  // next action works on the record under the cursor.
  if (moved) {
    try {
      src.go(saved);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  while (texts.size() < static_cast<int>(desc_.columns.size())) texts << kPlaceholder;
  if (failure && !reported_) {
    // Reported once, after the paint that asked for the row has ended.
    reported_ = true;
    QMetaObject::invokeMethod(
        qApp, [failure] { guarded([failure] { std::rethrow_exception(failure); }); },
        Qt::QueuedConnection);
  }
  return *cache_.insert(row, texts);
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const BrowseColumn& c = desc_.columns[static_cast<size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return rowTexts(index.row()).value(index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
      return c.fg ? QVariant(*c.fg) : QVariant();
    case Qt::ToolTipRole:
      return c.tip.isEmpty() ? QVariant() : QVariant(c.tip);
    default:
      return {};
  }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const BrowseColumn& c = desc_.columns[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) return twoLines(c.heading);
  if (role == Qt::ToolTipRole && !c.tip.isEmpty()) return c.tip;
  return {};
}

Qt::ItemFlags BrowseModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid()) {
    const BrowseColumn& c = desc_.columns[static_cast<size_t>(index.column())];
    if (c.edit && c.field) f |= Qt::ItemIsEditable;
  }
  return f;
}

bool BrowseModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const BrowseColumn& c = desc_.columns[static_cast<size_t>(index.column())];
  if (!c.edit || !c.field) return false;
  Value v;
  QString why;
  if (!parseEntry(c.field->type(), value.toString(), &v, &why)) {
    if (refused) refused(why);
    return false;
  }
  const bool ok = guarded([&] {
    // The cursor row is the current record; make sure of it before the write.
    RowSource& src = *desc_.source;
    if (src.recno() != recnoAt(index.row())) src.go(recnoAt(index.row()));
    c.field->put(v);
  });
  cache_.remove(index.row());
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  if (ok && stored) stored();
  return ok;
}

void BrowseModel::setRows(std::vector<uint32_t> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  uint32_t maxRec = 0;
  for (uint32_t r : rows_) maxRec = std::max(maxRec, r);
  rowOfRec_.assign(rows_.empty() ? 0 : maxRec + 1, -1);
  for (size_t i = 0; i < rows_.size(); ++i) rowOfRec_[rows_[i]] = static_cast<int32_t>(i);
  cache_.clear();
  reported_ = false;
  endResetModel();
}

void BrowseModel::dropCache() {
  cache_.clear();
  reported_ = false;
  if (!rows_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int BrowseModel::rowOf(uint32_t recno) const {
  return recno < rowOfRec_.size() ? rowOfRec_[recno] : -1;
}

BrowseWidget::BrowseWidget(Browse& desc, QWidget* parent)
    : QWidget(parent), desc_(desc), view_(new BrowseView(this)),
      model_(new BrowseModel(desc, this)) {
  setObjectName(desc.name + "_area");
  view_->setObjectName(desc.name);
  view_->setModel(model_);
  view_->setItemDelegate(new CellDelegate(desc, view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setTabKeyNavigation(false);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  if (desc.look.font) view_->setFont(*desc.look.font);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);

  const bool anyFooter =
      std::any_of(desc.columns.begin(), desc.columns.end(),
                  [](const BrowseColumn& c) { return static_cast<bool>(c.footerFn); });
  if (anyFooter) {
    footerBar_ = new QWidget(this);
    footerBar_->setObjectName(desc.name + "_footers");
    footerBar_->setFixedHeight(2 * view_->fontMetrics().height() + 6);
    for (size_t i = 0; i < desc.columns.size(); ++i) {
      auto* l = new QLabel(footerBar_);
      l->setObjectName(QString("%1_footer_%2").arg(desc.name).arg(i));
      l->setFont(view_->font());
      l->setAlignment((rightAligned(desc.columns[i]) ? Qt::AlignRight : Qt::AlignLeft) |
                      Qt::AlignVCenter);
      footers_.push_back(l);
    }
    layout->addWidget(footerBar_);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeFooters(); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeFooters(); });
  }

  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) { onCursorMoved(now); });
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) { onSelectionChanged(selected); });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& idx) {
    if (!idx.isValid()) return;
    if (desc_.activate) guarded(desc_.activate);
  });
  model_->refused = [](const QString& why) { showRefusal(why); };
  model_->stored = [this] {
    if (desc_.edited) guarded(desc_.edited);
    if (afterCellEdit) afterCellEdit();
  };
}

void BrowseWidget::fitColumns() {
  const int charW = view_->fontMetrics().horizontalAdvance('0');
  for (size_t i = 0; i < desc_.columns.size(); ++i) {
    const BrowseColumn& c = desc_.columns[i];
    int chars = 0;
    for (const QString& line : c.heading.split(';')) chars = std::max<int>(chars, line.size());
    if (c.widthChars > 0) chars = std::max(chars, c.widthChars);
    else if (c.field) chars = std::max(chars, displayWidth(c.field->type(), c.pic));
    else {
      for (int r = 0; r < std::min(model_->rowCount(), 40); ++r)
        chars = std::max<int>(chars, model_->rowTexts(r).value(static_cast<int>(i)).size());
    }
    view_->setColumnWidth(static_cast<int>(i), chars * charW + 10);
  }
  fitted_ = true;
}

void BrowseWidget::refreshAll() {
  guarded([&] {
    RowSource& src = *desc_.source;
    const uint32_t cur = src.recno();
    RowSource::Walk walk = src.walk(cur);
    syncing_ = true;
    model_->setRows(std::move(walk.rows));
    int row = model_->rowOf(cur);
    if (row < 0 && walk.nearest) {
      row = static_cast<int>(*walk.nearest);
      src.go(model_->recnoAt(row));
    } else if (row < 0 && cur != 0) {
      src.go(0);  // nothing in view: the end position, not a record the user cannot see
    }
    if (!fitted_) fitColumns();
    setCursorRow(row);
    syncing_ = false;
  });
  syncing_ = false;
  updateFooters();
}

void BrowseWidget::refreshCurrent() {
  guarded([&] {
    model_->dropCache();
    syncing_ = true;
    const int row = model_->rowOf(desc_.source->recno());
    if (row >= 0) setCursorRow(row);
    else view_->selectionModel()->clear();  // no row of the view is the current record
    syncing_ = false;
  });
  syncing_ = false;
  updateFooters();
}

void BrowseWidget::setCursorRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const int col = std::max(0, view_->currentIndex().column());
  const QModelIndex idx = model_->index(row, col);
  view_->selectionModel()->setCurrentIndex(
      idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(idx);
}

void BrowseWidget::onCursorMoved(const QModelIndex& now) {
  if (syncing_ || !now.isValid()) return;
  guarded([&] { desc_.source->go(model_->recnoAt(now.row())); });
  highlight(now.row());
}

void BrowseWidget::onSelectionChanged(const QItemSelection& selected) {
  if (syncing_) return;
  // A row selected without the cursor (an assistive tool selects through the accessibility
  // interface) takes the cursor and the record there, as a click does; a row left unselected
  // is highlighted again.
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  const int current = view_->currentIndex().row();
  int row = current;
  if (!selected.isEmpty()) row = selected.indexes().constLast().row();
  else if (rows.size() == 1) row = rows.first().row();
  if (row < 0 || row >= model_->rowCount()) return;
  if (row == current) {
    highlight(row);
    return;
  }
  const QModelIndex idx = model_->index(row, std::max(0, view_->currentIndex().column()));
  view_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
  view_->scrollTo(idx);
}

void BrowseWidget::highlight(int row) {
  QItemSelectionModel* selection = view_->selectionModel();
  const QModelIndexList rows = selection->selectedRows();
  if (rows.size() == 1 && rows.first().row() == row) return;
  selection->select(model_->index(row, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void BrowseWidget::focusView() { view_->setFocus(Qt::OtherFocusReason); }

bool BrowseWidget::leaveCell(bool closing) {
  QLineEdit* edit = openCell(view_);
  return !edit || static_cast<BrowseView*>(view_)->cells()->leave(edit, closing);
}

bool BrowseWidget::enter() {
  const QModelIndex idx = view_->currentIndex();
  if (idx.isValid() && (model_->flags(idx) & Qt::ItemIsEditable)) {
    if (desc_.editOpen) guarded(desc_.editOpen);
    view_->edit(view_->currentIndex());
    return true;
  }
  if (desc_.activate) {
    if (idx.isValid() || model_->rowCount() == 0) guarded(desc_.activate);
    return true;
  }
  return false;
}

void BrowseWidget::updateFooters() {
  if (!footerBar_) return;
  for (size_t i = 0; i < desc_.columns.size(); ++i) {
    QString text;
    if (desc_.columns[i].footerFn) {
      if (!guarded([&] { text = twoLines(desc_.columns[i].footerFn()); })) text = kPlaceholder;
    }
    footers_[i]->setText(text);
  }
  placeFooters();
}

QString BrowseWidget::footerText(int column) const {
  if (column < 0 || static_cast<size_t>(column) >= footers_.size()) return {};
  return footers_[static_cast<size_t>(column)]->text();
}

void BrowseWidget::placeFooters() {
  if (!footerBar_) return;
  const QHeaderView* h = view_->horizontalHeader();
  const int x0 = view_->frameWidth();
  for (size_t i = 0; i < footers_.size(); ++i) {
    const int s = static_cast<int>(i);
    footers_[i]->setGeometry(x0 + h->sectionViewportPosition(s) + 4, 0,
                             h->sectionSize(s) - 8, footerBar_->height());
  }
}

}  // namespace kirav::toolkit
