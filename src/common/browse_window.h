#pragma once
// The browse window template: the layout the register window, the account window and the
// name pick list share. One modal window made from an element list (GetList): a heading in the
// theme's title font, one browse over a work area addressed by its alias (in the area's order
// and under its filter), one or two tool bars of two-line buttons with the theme's pointer,
// F1 on the help button and Esc on the exit button, and optionally a message line.
//
// Every button action that leaves the window open gives the keyboard focus back to the
// browse. When the window has closed, its element list is emptied, the areas it was given to
// close are closed (each only when open) and the area selected at construction is selected
// again. The theme is the caller's and is used by reference: a window opened from this one
// that replaces a value replaces it for this window's remaining life.
#include <QFont>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/dialog.h"
#include "platform/toolkit/elements.h"
#include "platform/toolkit/theme.h"

namespace kirav::common {

class BrowseWindow {
 public:
  // Notes the selected work area.
  explicit BrowseWindow(toolkit::WindowTheme& theme);
  ~BrowseWindow();
  BrowseWindow(const BrowseWindow&) = delete;
  BrowseWindow& operator=(const BrowseWindow&) = delete;

  toolkit::ElementList& list() { return GetList_; }  // GetList
  toolkit::WindowTheme& theme() { return theme_; }

  // The browse (oBrowse) over the area with that alias; its font is set once it exists.
  toolkit::Browse& browse(const QString& name, toolkit::Place at, const std::string& alias,
                          const QFont& font);
  toolkit::Browse* browse() const { return browse_; }

  // A tool-bar button with the theme's pointer; its action is followed by the focus step.
  toolkit::Button& button(toolkit::ToolBar& bar, const QString& name, double width,
                          const QString& caption, std::function<void()> action);
  // The exit button: Esc, closes the window, no focus step.
  toolkit::Button& exitButton(toolkit::ToolBar& bar, const QString& name, double width,
                              const QString& caption);

  // What the actions ask of the running window.
  void refreshRows();      // the browse walks its rows again and redraws them
  void refreshElements();  // DC_GETREFRESH
  void focusBrowse();
  void setTitle(const QString& title);  // the window's title bar
  void close();                         // DC_READGUIEVENT(6)
  bool isOpen() const;

  // Areas (by alias) that the closing step closes.
  void closesAreas(std::vector<std::string> aliases) { owned_ = std::move(aliases); }

  // Runs the window modally with the browse focused; then the closing steps. Returns the
  // dialog's result code.
  int run(toolkit::DialogOptions options);

 private:
  void closingSteps();

  toolkit::WindowTheme& theme_;
  toolkit::ElementList GetList_;
  toolkit::Browse* browse_ = nullptr;
  std::vector<std::string> owned_;
  int caller_;
  bool closed_ = false;
};

}  // namespace kirav::common
