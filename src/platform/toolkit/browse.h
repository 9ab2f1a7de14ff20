#pragma once
// The live browse: a table view over a RowSource. One walk per refresh gives the record
// numbers of the rows (and a map back from record to row); record bytes are read only for the
// rows Qt asks to paint, a screenful at a time. The cursor and the source's current record
// move together both ways, and the highlighted row is always the cursor row, whoever moved
// either (mouse, keys, code, or an assistive tool through the accessibility interface).
// Footers (two lines) are computed at each redisplay. An open cell is written when it is left
// (Enter, Tab, a move of the cursor, a click elsewhere, and by the window before an action and
// at its close). A text its field cannot hold is refused then with one box, and the cell stays
// open on its row with the text and the focus for correction; left again unchanged, its edit
// is given up as with Esc (at Enter it is refused again). An open cell stays open, text and
// caret as they were, while a box, a menu or another window has the focus.
#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>
#include <QWidget>
#include <vector>

#include "platform/toolkit/elements.h"
#include "platform/toolkit/rowsource.h"

class QLabel;

namespace kirav::toolkit {

// The widget is a browse's open cell or lies in one: the cell takes its own keys.
bool isCellEditor(const QWidget* w);

class BrowseModel : public QAbstractTableModel {
 public:
  explicit BrowseModel(Browse& desc, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  void setRows(std::vector<uint32_t> rows);
  void dropCache();
  int rowOf(uint32_t recno) const;
  uint32_t recnoAt(int row) const { return rows_[static_cast<size_t>(row)]; }
  // The texts of one row (read once per redisplay).
  const QStringList& rowTexts(int row) const;
  // Refusal of the last cell entry, for the user.
  std::function<void(const QString&)> refused;
  std::function<void()> stored;

 private:
  Browse& desc_;
  std::vector<uint32_t> rows_;
  std::vector<int32_t> rowOfRec_;
  mutable QHash<int, QStringList> cache_;
  mutable bool reported_ = false;
};

class BrowseWidget : public QWidget {
 public:
  BrowseWidget(Browse& desc, QWidget* parent);
  QTableView* view() const { return view_; }
  BrowseModel* model() const { return model_; }
  void refreshAll();
  void refreshCurrent();
  void focusView();
  // Leaves the open cell as a click elsewhere would: what its field can hold is written and the
  // cell closes. False when its text was refused (one box; the cell stays open with the text
  // and the focus). Closing, a refused text is said and then given up.
  bool leaveCell(bool closing = false);
  // Enter on the browse: opens the cell for entry or activates the row. False when the
  // browse has nothing bound to Enter.
  bool enter();
  // The footer texts of a column ("" when it has none), lines joined by '\n'.
  QString footerText(int column) const;
  // Refreshes the whole window after a cell entry (set by the dialog).
  std::function<void()> afterCellEdit;

 private:
  void setCursorRow(int row);
  void onCursorMoved(const QModelIndex& now);
  void onSelectionChanged(const QItemSelection& selected);
  // Makes `row` the one highlighted row.
  void highlight(int row);
  void updateFooters();
  void placeFooters();
  void fitColumns();

  Browse& desc_;
  QTableView* view_;
  BrowseModel* model_;
  QWidget* footerBar_ = nullptr;
  std::vector<QLabel*> footers_;
  bool syncing_ = false;
  bool fitted_ = false;
};

}  // namespace kirav::toolkit
