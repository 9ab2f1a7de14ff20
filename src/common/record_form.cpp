/*
 * Builds and runs the single-record form. runRecordForm takes the record first: it opens the
 * form's own table shared when one is named, or else uses the current work area, and locks the
 * record. It then binds empty rows to the record's fields, and buildRecordForm lays out the
 * heading, caption and entry rows, message line and tool bar into an ElementList that DC_READGUI
 * shows. HeldRecord ties the lock and the own table to the scope. The after-step and commitAll run
 * before finish() releases them.
 */
#include "common/record_form.h"

#include <cstdio>
#include <exception>

#include "platform/maker/boxes.h"
#include "platform/screen/fonts.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/theme.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/workarea.h"

namespace kirav::common {
namespace {

using toolkit::paletteColor;

// Positions are in rows and columns. The heading sits at row 2 and each field row 1.2 below the
// one before, so the third field row is at 2 + 3 * 1.2 = 5.6.
constexpr double kTop = 2;        // heading row, start of the current row
constexpr double kStep = 1.2;     // row step
constexpr double kCaptionCol = 2;
constexpr double kCaptionWidth = 30;
constexpr double kEntryCol = 33;

QFont headingFont() { return screen::makeFont(14, QStringLiteral("Archivo Narrow"), true); }
QFont captionFont() { return screen::makeFont(11, QStringLiteral("Archivo Narrow"), true); }
QFont entryFont() { return screen::makeFont(12, QStringLiteral("Consolas"), true); }

// Passes type, reading and writing to the wrapped binding. Only refusal() is replaced, by the
// row's check, where a non-empty text refuses the value.
class CheckedBinding : public toolkit::Binding {
 public:
  CheckedBinding(toolkit::BindingPtr inner, std::function<QString(const toolkit::Value&)> check)
      : inner_(std::move(inner)), check_(std::move(check)) {}
  toolkit::FieldType type() const override { return inner_->type(); }
  toolkit::Value get() const override { return inner_->get(); }
  void put(const toolkit::Value& v) override { inner_->put(v); }
  QString refusal(const toolkit::Value& v) const override { return check_(v); }

 private:
  toolkit::BindingPtr inner_;
  std::function<QString(const toolkit::Value&)> check_;
};

// Releases the form's lock and table however the cycle ends; on the normal path finish()
// lets failures of the commit through.
class HeldRecord {
 public:
  // `own` is null when the form edits the current record of the current area, so finish() then
  // closes nothing.
  HeldRecord(xbase::WorkArea* area, uint32_t recno, xbase::OpenedArea* own)
      : area_(area), recno_(recno), own_(own) {}
  // Runs the unlock only when finish() was not reached, printing failures instead of throwing. The
  // own table is closed by its OpenedArea's destructor.
  ~HeldRecord() {
    if (!area_) return;
    try {
      area_->unlockRecord(recno_);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kirav: zaključavanje zapisa se ne može otpustiti: %s\n", e.what());
    }
  }
  // area_ is cleared first, so the destructor does nothing even when the unlock or close below
  // throws. Those failures reach runRecordForm's caller.
  void finish() {
    xbase::WorkArea* area = area_;
    area_ = nullptr;
    area->unlockRecord(recno_);
    if (own_) own_->close();
  }

 private:
  xbase::WorkArea* area_;
  uint32_t recno_;
  xbase::OpenedArea* own_;
};

}  // namespace

QColor formAccentColor() { return QColor(100, 30, 50); }
QCursor buttonPointer() { return QCursor(Qt::PointingHandCursor); }
QCursor captionPointer() { return QCursor(Qt::WhatsThisCursor); }

QStringList serviceTypeNames() {
  return {QStringLiteral("JASLICE"), QStringLiteral("OBDANIŠTE"), QStringLiteral("ZABAVIŠTE")};
}

void buildRecordForm(const RecordForm& form, toolkit::ElementList& list, bool& ret) {
  using toolkit::Place;
  const QColor accent = formAccentColor();
  const QFont comboFont = toolkit::fontFromDescription(QStringLiteral("11.Consolas Bold"));
  toolkit::DC_GETPOPUPCAPTION(QStringLiteral("10.Marlett"), QStringLiteral("u"), 1);

  double row = kTop;
  list.label(QStringLiteral("oNaslov"), {row, kCaptionCol}, form.title)
      .font(headingFont())
      .colors(paletteColor(12));
  for (const FormRow& r : form.rows) {
    row += kStep;
    list.label(QStringLiteral("oCap_") + r.name, {row, kCaptionCol, kCaptionWidth, 0}, r.caption)
        .colors(paletteColor(1), paletteColor(0))
        .cursor(captionPointer())
        .message(r.message);
    if (r.serviceCombo) {
      toolkit::DC_GETPOPUPCAPTION(QStringLiteral("10.Marlett"), QStringLiteral("u"), 1);
      // The handler keeps its own copy of the row's step. `list` is captured by reference and must
      // outlive the dialog.
      auto changed = r.changed;
      list.combo(r.name, {row, kEntryCol, 16, 1}, r.binding, serviceTypeNames())
          .pickOnly()
          .listFont(comboFont)
          .onChange([changed, &list] {
            if (changed) changed();
            // Redisplays every element after the row's step, so values the step changed become
            // visible.
            toolkit::DC_GETREFRESH(list);
          })
          .font(comboFont)
          .colors(paletteColor(10))
          .cursor(buttonPointer())
          .tooltip(QStringLiteral(" Izaberi pa ENTER "))
          .message(r.message);
    } else {
      toolkit::BindingPtr binding = r.binding;
      // Only plain entries take the row's check, wrapped around their binding.
      if (r.check) binding = std::make_shared<CheckedBinding>(binding, r.check);
      list.entry(r.name, {row, kEntryCol}, binding).picture(r.picture).message(r.message);
    }
  }

  const double messageRow = row + kStep + 0.5;
  list.messageLine(QStringLiteral("oPoruka"), {messageRow, 0, form.sirina, 1.7})
      .font(toolkit::fontFromDescription(QStringLiteral("9.Helv Bold")))
      .colors(accent);
  const double ts = form.sirina;
  // Five equal slots: OK, a two-slot gap, Help and Exit. At the default width 74, each slot is
  // 14.8 columns.
  const double bs = ts / 5;
  auto& bar = list.toolBar(QStringLiteral("oAlati"), {messageRow + 2, 0, ts, 3}).font(captionFont());
  bar.button(QStringLiteral("bOK"), bs, QStringLiteral("OK"),
             [&list] { toolkit::DC_READGUIEVENT(6, list); })
      .colors(paletteColor(0), paletteColor(12))
      .cursor(buttonPointer());
  bar.gap(QStringLiteral("bRazmak"), 2 * bs);
  // Copied so the Help handler holds its own texts rather than references into the form.
  const QString helpText = form.helpText, helpTitle = form.helpTitle;
  bar.button(QStringLiteral("bHelp"), bs, QStringLiteral("Help"),
             [helpText, helpTitle] { C__PROCITAJ(helpText, helpTitle); })
      .key(toolkit::Key::F1)
      .colors(paletteColor(0), accent)
      .cursor(buttonPointer());
  bar.button(QStringLiteral("bExit"), bs, QStringLiteral("Exit"),
             [&list, &ret] {
               // A false ret tells the after-step that the form was left by Exit or Esc.
               ret = false;
               toolkit::DC_READGUIEVENT(6, list);
             })
      .key(toolkit::Key::Esc)
      .colors(paletteColor(0), accent)
      .cursor(buttonPointer());
}

bool runRecordForm(const RecordForm& form) {
  xbase::Workspace& ws = xbase::workspace();
  // Restores the previously selected work area on every return, including the early ones.
  xbase::SelectGuard back(ws);

  // Take the record before anything is shown.
  const bool ownTable = !form.source.table.empty();
  // A null result from use() means the table could not be taken shared; that case shows only the
  // busy notice.
  xbase::OpenedArea own(
      ownTable ? ws.use(form.source.table, xbase::OpenMode::Shared, form.source.table) : nullptr,
      ws);
  xbase::WorkArea* area = ownTable ? own.get() : ws.current();
  if (ownTable && !own) {
    S_NET(form.source.busyText);
    return false;
  }
  // Only the own table is moved to its first record; a current-record form keeps the area's
  // position.
  if (ownTable) area->goTop();
  // A work area at its end has no record to hold: nothing to edit.
  if (!area || area->eof()) {
    // Only an own table gets this error box; an empty or missing current area returns false
    // silently.
    if (ownTable)
      C__GRESKA(QStringLiteral("U tabeli %1 nema nijednog zapisa")
                    .arg(QString::fromStdString(form.source.table)));
    return false;
  }
  if (!area->lockRecord()) {
    // Any own table opened above is still closed on this return, by `own`'s destructor.
    S_NET(form.source.busyText);
    return false;
  }
  // From here on, every exit unlocks the record: finish() on the normal path, the destructor if
  // anything throws.
  HeldRecord held(area, area->recNo(), ownTable ? &own : nullptr);

  // Field rows are bound now that the record's area is open (the binding takes its type).
  RecordForm bound = form;
  for (FormRow& r : bound.rows)
    if (!r.binding) r.binding = toolkit::bindField(area->alias(), r.field, ws);

  toolkit::ElementList list;
  bool ret = true;
  buildRecordForm(bound, list, ret);
  toolkit::DialogOptions options;
  options.title = form.title;
  options.labelFont = captionFont();
  options.entryFont = entryFont();
  // Rows one entry line apart (the row step is 1.2 rows): 22 rows, the message line and the
  // tool bar stay within a 768-pixel screen.
  options.rowPx = toolkit::lineHeight(entryFont()) / kStep;
  toolkit::DC_READGUI(list, options);
  // Drops the elements and their bindings before the after-step and the commit.
  list.clear();

  // If the after-step throws, the lines below are skipped and HeldRecord's destructor still
  // releases the lock.
  if (form.after) form.after(ret);
  // Commits while the record is still locked, then unlocks it.
  ws.commitAll();
  held.finish();
  return true;
}

}  // namespace kirav::common
