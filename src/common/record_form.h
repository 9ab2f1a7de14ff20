#pragma once
// The single-record form template: a heading, a column of captioned entry rows, a message
// line and a tool bar "OK", gap, "Help" (F1), "Exit" (Esc), run as one modal element-list
// dialog over one record that stays locked while the window is shown.
//
// Promises: the record is taken (locked; a table of the form's own opened shared first)
// before any window is built; when that fails the busy notice is the only thing shown and
// nothing is written. However the window closes, the after-steps run, every work area's
// writes are committed and the lock is released (also when an after-step fails); the form's
// own table is closed and the work area that was current is selected again.
// Entries write straight into their bindings (the locked record's fields or the form's
// values); what a field cannot hold is refused at the entry.
// Needs: the dialog toolkit and an installed screen.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/binding.h"
#include "platform/toolkit/elements.h"

namespace kirav::common {

// One row: caption, message line text and its entry.
struct FormRow {
  QString name;     // element name of the entry (captions are "oCap_" + name)
  QString caption;  // as shown, numbers included where the form numbers its rows
  QString message;
  // What the entry edits: a binding, or (binding left empty) the field of that name of the
  // record the form holds, bound once the record is taken.
  toolkit::BindingPtr binding;
  std::string field = {};
  // A check of the entry's value beyond what the field holds ("" = accepted); a refused value
  // is shown in an error box, not written, and keeps the user at the entry.
  std::function<QString(const toolkit::Value&)> check = {};
  QString picture = {};  // e.g. "@S40": 40 columns of a longer text, scrolling
  // The service-type combo ("JASLICE", "OBDANIŠTE", "ZABAVIŠTE", pick-only) in place of a
  // plain entry; `changed` runs each time its value is stored, then the form is redisplayed.
  bool serviceCombo = false;
  std::function<void()> changed = {};
};

// Which record the form holds.
struct RecordSource {
  // The current record of the current work area; busy notice without a description.
  static RecordSource currentRecord() { return {}; }
  // The first record of a table the form opens shared under its name as alias, and closes.
  static RecordSource firstRecordOf(std::string table, QString busyText) {
    return {std::move(table), std::move(busyText)};
  }
  std::string table;  // "" = the current record
  QString busyText;
};

struct RecordForm {
  QString title;  // heading and window title
  std::vector<FormRow> rows;
  double sirina = 74;  // line width of the message line and the tool bar
  QString helpText, helpTitle;
  RecordSource source = RecordSource::currentRecord();
  // Steps after the dialog, before the commit; `ret` is false when the form was left by
  // "Exit" or Esc.
  std::function<void(bool ret)> after;
};

// The template's resources and fixed values.
QColor formAccentColor();
QCursor buttonPointer();
QCursor captionPointer();
// The service types' names in the combo's order.
QStringList serviceTypeNames();

// Builds the element list of the form; `ret` is the outcome flag "Exit" sets to false.
void buildRecordForm(const RecordForm& form, toolkit::ElementList& list, bool& ret);

// Runs the cycle lock, edit, commit, unlock. False when the record could not be taken (the
// notice has been shown, no window).
bool runRecordForm(const RecordForm& form);

}  // namespace kirav::common
