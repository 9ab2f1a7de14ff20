/*
 * Builds and runs a modal browse window over one work area and cleans up after it. The constructor
 * records the selected area's number. run shows the dialog, then closingSteps empties the element
 * list, closes the owned areas and reselects the recorded area. The destructor also calls
 * closingSteps, and the closed_ flag turns that second call into a no-op.
 */
#include "common/browse_window.h"

#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/workarea.h"

namespace kirav::common {

BrowseWindow::BrowseWindow(toolkit::WindowTheme& theme)
    : theme_(theme), caller_(xbase::workspace().currentNumber()) {}

BrowseWindow::~BrowseWindow() { closingSteps(); }

toolkit::Browse& BrowseWindow::browse(const QString& name, toolkit::Place at,
                                      const std::string& alias, const QFont& font) {
  browse_ = &GetList_.browse(name, at, std::make_shared<toolkit::WorkAreaSource>(alias));
  browse_->font(font);
  return *browse_;
}

toolkit::Button& BrowseWindow::button(toolkit::ToolBar& bar, const QString& name, double width,
                                      const QString& caption, std::function<void()> action) {
  return bar
      .button(name, width, caption,
              [this, action = std::move(action)] {
                // Focus goes back to the browse only while the dialog is still visible; an action
                // that closed the window gets no focus step.
                if (action) action();
                if (isOpen()) focusBrowse();
              })
      .cursor(theme_.aCUR);
}

toolkit::Button& BrowseWindow::exitButton(toolkit::ToolBar& bar, const QString& name, double width,
                                          const QString& caption) {
  return bar.button(name, width, caption, [this] { close(); })
      .cursor(theme_.aCUR)
      .key(toolkit::Key::Esc);
}

void BrowseWindow::refreshRows() {
  if (browse_) browse_->refreshAll();
}

void BrowseWindow::refreshElements() { toolkit::DC_GETREFRESH(GetList_); }

void BrowseWindow::focusBrowse() {
  if (browse_) browse_->setFocus();
}

void BrowseWindow::setTitle(const QString& title) { GetList_.setTitle(title); }

void BrowseWindow::close() { toolkit::DC_READGUIEVENT(6, GetList_); }

bool BrowseWindow::isOpen() const {
  const toolkit::ListDialog* dlg = GetList_.dialog();
  return dlg && dlg->isVisible();
}

int BrowseWindow::run(toolkit::DialogOptions options) {
  // A focus the caller gave wins; otherwise the browse gets the focus.
  if (browse_ && options.focus.isEmpty()) options.focus = browse_->name;
  const int result = toolkit::DC_READGUI(GetList_, options);
  closingSteps();
  return result;
}

void BrowseWindow::closingSteps() {
  if (closed_) return;
  closed_ = true;
  GetList_.clear();
  // browse_ pointed into the list just cleared; null makes refreshRows and focusBrowse do nothing.
  browse_ = nullptr;
  xbase::Workspace& ws = xbase::workspace();
  for (const std::string& alias : owned_)
    if (xbase::WorkArea* area = ws.area(alias)) ws.close(area);
  ws.select(caller_);
}

}  // namespace kirav::common
