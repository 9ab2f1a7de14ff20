// The institution data form: its rows and entries offscreen, what every way of closing keeps,
// and the record held by another workstation.
#include "admin/institution_form.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "platform/text/cp1250.h"
#include "platform/toolkit/driver.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "upkeep_store.h"

namespace kirav::admin {
namespace {

using test::ScriptedScreen;
using toolkit::Driver;

// The twelve SISTEM fields the form edits, in the order of its rows; the first test pairs each one
// with its caption by index.
const char* kFields[] = {"FIRMA1", "FIRMA2", "ADRESA",  "MESTO",   "PBROJ",    "TEL1",
                         "TEL2",   "EMAIL",  "WEBSITE", "ZRACUN", "DIREKTOR", "DRZAVA"};

// SISTEM's record with a date of its own, which the form never touches.
void withDate(test::UpkeepStore& store) {
  // A workspace of its own, opened exclusive and closed again, so the date and old name are on
  // disk before the form opens the table.
  xbase::Workspace ws;
  ws.setFolder(store.folder());
  xbase::WorkArea* s = ws.use("SISTEM", xbase::OpenMode::Exclusive);
  s->goTo(1);
  s->putDate("DATUM_S", *Date::fromYmd(2025, 1, 2));
  s->putText("FIRMA1", "STARO");
  ws.closeAll();
}

TEST(InstitutionForm, TwelveUnnumberedRowsAndTheLongFieldsScroll) {
  test::UpkeepStore store;
  withDate(store);
  // 60 + 1 + 39 makes 100 characters, exactly what EMAIL accepts, so a fill that returns it whole
  // proves nothing was cut.
  const QString mail = QString(60, 'm') + "@" + QString(39, 'x');
  ScriptedScreen screen;
  screen.drive([&](QDialog& dialog) {
    Driver d(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "OZNAKE FIRME KOJA KORISTI PROGRAM");
    const QStringList captions = {"Uvodni naziv ustanove", "Naziv ustanove", "Adresa", "Mesto",
                                  "Poštanski broj", "Telefon stacionarni", "Telefon mobilni",
                                  "eMail", "WEBsite", "Tekući račun", "Direktor", "Država"};
    // The first edit's width is the yardstick: all twelve must match it, including the
    // 100-character ones, which scroll instead of growing.
    const int width = d.widget("FIRMA1")->width();
    for (int i = 0; i < 12; ++i) {
      const QString field = kFields[i];
      EXPECT_EQ(d.text("oCap_" + field), captions[i]);
      auto* edit = qobject_cast<QLineEdit*>(d.widget(field));
      ASSERT_NE(edit, nullptr) << field.toStdString();
      const bool scrolls = field == "EMAIL" || field == "WEBSITE";
      EXPECT_EQ(edit->maxLength(), scrolls ? 100 : 40) << field.toStdString();
      EXPECT_EQ(edit->width(), width) << field.toStdString();  // 40 columns each
    }
    // The driver's fill returns what the edit ends up holding.
    EXPECT_EQ(d.fill("EMAIL", mail), mail);
    d.fill("ZRACUN", "160-123-45");
    d.press("bOK");
  });
  admin::FIRMA();
  EXPECT_EQ(screen.kinds(), "window:dialog");
  EXPECT_EQ(test::storedText(store.folder(), "SISTEM", 1, "EMAIL"), mail.toStdString());
  // Stored text is padded with spaces to the 40-character field width.
  EXPECT_EQ(test::storedText(store.folder(), "SISTEM", 1, "ZRACUN"),
            QString("160-123-45").leftJustified(40).toStdString());
}

TEST(InstitutionForm, EscKeepsWhatWasTypedAndReleasesTheRecord) {
  test::UpkeepStore store;
  withDate(store);
  const common::RecordForm form = institutionForm();
  EXPECT_EQ(form.helpTitle, "OZNAKE FIRME");
  const QStringList help = form.helpText.split(';');
  ASSERT_EQ(help.size(), 7);
  EXPECT_EQ(help[0], "OZNAKE FIRME");
  // Of the seven ';'-separated help parts, the four middle lines must be 48 or 49 characters long.
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(help[i].size() == 48 || help[i].size() == 49) << i;

  ScriptedScreen screen;
  screen.drive([&](QDialog& dialog) {
    Driver d(&dialog);
    d.fill("FIRMA1", "Vrtić Sunce");
    d.fill("MESTO", "Čačak");
    // Leaving with Esc still writes the entries, as the checks below show.
    d.key(toolkit::Key::Esc);
  });
  admin::FIRMA();
  const auto stored = [&](const char* f) { return test::storedText(store.folder(), "SISTEM", 1, f); };
  // The accented letters are compared as the code-page 1250 bytes that the table holds.
  EXPECT_EQ(stored("FIRMA1"), toCp1250(QString("Vrtić Sunce").leftJustified(40)));
  EXPECT_EQ(stored("MESTO"), toCp1250(QString("Čačak").leftJustified(40)));
  // The date set by withDate survives, because the form never writes DATUM_S.
  EXPECT_EQ(stored("DATUM_S"), "20250102");
  // Another workstation taking record 1 proves the form let go of its lock.
  test::LockHolder other({"record", store.file("SISTEM.DBF"), "1"});
  EXPECT_TRUE(other.ready());
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

TEST(InstitutionForm, ARecordHeldElsewhereGivesTheNoticeAndNoWindow) {
  test::UpkeepStore store;
  withDate(store);
  test::LockHolder other({"record", store.file("SISTEM.DBF"), "1"});
  ASSERT_TRUE(other.ready());
  ScriptedScreen screen;
  admin::FIRMA();
  EXPECT_EQ(screen.kinds(), "table-busy");
  // The notice names the held table, and no dialog kind is recorded before or after it.
  EXPECT_EQ(screen.calls()[0].text, "SISTEM");
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

}  // namespace
}  // namespace kirav::admin
