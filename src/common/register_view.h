#pragma once
// What the register's operations ask of the register window while they run: re-walk and
// redraw the browse, redisplay every element from its data, set the window title and the
// title line, close the window. The window fills these in; tests record them. A missing one
// does nothing.
#include <QString>
#include <functional>

namespace kirav::common {

struct RegisterView {
  std::function<void()> refreshRows;             // oBrowse:refreshAll()
  std::function<void()> refreshElements;         // DC_GETREFRESH(GetList)
  std::function<void(const QString&)> setTitle;  // oDlg and oNaslov
  std::function<void()> close;                   // DC_READGUIEVENT(6, GetList)

  void rows() const {
    if (refreshRows) refreshRows();
  }
  void elements() const {
    if (refreshElements) refreshElements();
  }
  void title(const QString& text) const {
    if (setTitle) setTitle(text);
  }
  void exit() const {
    if (close) close();
  }
};

}  // namespace kirav::common
