// Adding a child card: the card, its thirteen account rows and its notes row, the questions
// before it, and what a refused or failed append leaves.
#include "register/card_add.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/program_values.h"
#include "platform/screen/guard.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/text.h"
#include "register/register_tables.h"
#include "register_store.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::LockHolder;
using test::RegisterStore;
using test::rowsOf;
using test::ScriptedScreen;

using Recorder = test::ViewRecorder;

class CardAdd : public ::testing::Test {
 protected:
  CardAdd() : store({{"PETROVIĆ ANA", "J", "01"}}) {
    test::ScriptedScreen quiet;
    EXPECT_TRUE(openRegisterTables());
  }
  std::vector<std::string> cards() {
    return rowsOf(store.folder(), "KARTON",
                  {"IME", "SIFRA", "PROCENAT", "VRSTA", "GRUPA", "DAT_UPIS"});
  }
  std::vector<std::string> accounts() {
    return rowsOf(store.folder(), "FINANS",
                  {"VEZA", "MESEC", "PROCENAT", "ZADUZENJE", "DAT_ZADUZE", "VD"});
  }
  std::vector<std::string> notes() {
    return rowsOf(store.folder(), "DOSIJE", {"SIFRA", "NAME", "DATUM"});
  }

  RegisterStore store;
  Recorder rec;
};

TEST_F(CardAdd, CardRowsAndNotesRowWithANewCode) {
  xbase::Workspace& ws = xbase::workspace();
  const int before = programValues().BROJ_KARTONA;
  std::string codes[2];
  for (std::string& code : codes) {
    ScriptedScreen screen;
    screen.yes().password(test::kPassword);
    CINS(rec.view());
    EXPECT_EQ(screen.kinds(), "question password information");
    EXPECT_EQ(screen.calls()[0].text, "DODAVANJE KARTONA U REGISTAR");
    EXPECT_EQ(screen.calls()[0].title, "FORMIRANJE NOVOG KARTONA");
    EXPECT_EQ(screen.calls()[2].text, "DODAT JE NOVI KARTON");
    EXPECT_EQ(screen.calls()[2].title, "OK");
    // The register's area stays selected, on the new card.
    ASSERT_EQ(ws.current()->alias(), "KARTON");
    code = ws.current()->getText("SIFRA");
    EXPECT_EQ(ws.current()->getText("IME"), text::padRight(toCp1250(" === NOVI KARTON ==="), 30));
  }
  EXPECT_EQ(rec.rows, 2);
  EXPECT_EQ(rec.elements, 2);
  EXPECT_EQ(programValues().BROJ_KARTONA, before + 2);
  EXPECT_NE(codes[0], codes[1]);
  const QRegularExpression uuid(
      "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  for (const std::string& code : codes)
    EXPECT_TRUE(uuid.match(QString::fromStdString(code)).hasMatch()) << code;

  const auto k = cards();
  ASSERT_EQ(k.size(), 3u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(k[1 + i], "=== NOVI KARTON ===|" + codes[i] + "|100|||");
  const auto f = accounts();
  ASSERT_EQ(f.size(), 13u * 3);
  for (int i = 0; i < 2; ++i)
    for (int m = 0; m <= 12; ++m)
      EXPECT_EQ(f[13 * (i + 1) + m], codes[i] + "|" + std::to_string(m) + "|0|||");
  EXPECT_EQ(f[0].substr(0, 36), RegisterStore::code(0));  // the other child's rows are untouched
  const auto d = notes();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1], codes[0] + "||");
  EXPECT_EQ(d[2], codes[1] + "||");

  // Every order knows the new cards: by name they come first (their name begins with a blank).
  xbase::WorkArea& karton = *ws.area("KARTON");
  karton.goTop();
  EXPECT_EQ(karton.getText("SIFRA"), codes[0]);
  karton.setOrder("K_GRUPA");
  karton.goTop();
  EXPECT_EQ(karton.getText("SIFRA"), codes[0]);
  karton.setOrder("K_IME");

  // Another workstation can work on the new child at once: its card and rows are not held.
  for (const auto& [file, recno] :
       {std::pair{"KARTON.DBF", 3}, {"FINANS.DBF", 27}, {"FINANS.DBF", 39}, {"DOSIJE.DBF", 3}}) {
    LockHolder other({"record", store.file(file), std::to_string(recno)});
    EXPECT_TRUE(other.ready()) << file << " " << recno << ": " << other.reply();
  }
  LockHolder whole({"flock", store.file("FINANS.DBF")});
  EXPECT_TRUE(whole.ready()) << whole.reply();
}

TEST_F(CardAdd, DeclinedOrRefusedChangesNothing) {
  const auto k = cards(), f = accounts(), d = notes();
  {
    ScriptedScreen screen;
    screen.no();
    CINS(rec.view());
    EXPECT_EQ(screen.kinds(), "question");
  }
  {
    ScriptedScreen screen;
    screen.yes().password("pogrešna");
    CINS(rec.view());
    EXPECT_EQ(screen.kinds(), "question password error");
  }
  {
    ScriptedScreen screen;
    screen.yes().cancel();
    CINS(rec.view());
    EXPECT_EQ(screen.kinds(), "question password");
  }
  EXPECT_EQ(cards(), k);
  EXPECT_EQ(accounts(), f);
  EXPECT_EQ(notes(), d);
  EXPECT_EQ(rec.rows + rec.elements, 0);
}

// A table that refuses the append: its busy notice, no field written in its place. Once the
// card exists the box says it is incomplete and names the repair; no success is reported.
TEST_F(CardAdd, RefusedAppends) {
  const auto k = cards(), f = accounts(), d = notes();
  {
    LockHolder other({"flock", store.file("KARTON.DBF")});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    screen.yes().password(test::kPassword);
    CINS(rec.view());
    EXPECT_EQ(screen.kinds(), "question password table-busy");
    EXPECT_EQ(screen.calls()[2].text, "KARTON");
  }
  EXPECT_EQ(cards(), k);
  EXPECT_EQ(accounts(), f);
  EXPECT_EQ(rec.rows, 0);

  const struct {
    const char* file;
    const char* notice;
    const char* part;
    size_t accounts, notes;
  } cases[] = {{"FINANS.DBF", "RAČUN", "RAČUN", 13, 1},
               {"DOSIJE.DBF", "DOSIJE", "BELEŽNICA", 26, 1}};
  size_t cardsNow = k.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    LockHolder other({"flock", store.file(c.file)});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    screen.yes().password(test::kPassword);
    CINS(rec.view());
    EXPECT_EQ(screen.kinds(), "question password table-busy error");
    EXPECT_EQ(screen.calls()[2].text, c.notice);
    EXPECT_EQ(screen.calls()[3].text, incompleteCardText(c.part));
    EXPECT_TRUE(screen.calls()[3].text.contains("Kontrola ispravnosti i ispravka podataka"));
    EXPECT_EQ(cards().size(), ++cardsNow);
    EXPECT_EQ(accounts().size(), c.accounts);
    EXPECT_EQ(notes().size(), c.notes);
    EXPECT_EQ(xbase::workspace().current()->alias(), "KARTON");
  }
  EXPECT_EQ(rec.rows, 2);  // the browse shows the added card
}

// DOSIJE held elsewhere: the card and its rows are made, silently without the notes row.
TEST_F(CardAdd, NotesTableHeldElsewhere) {
  LockHolder other({"open", store.file("DOSIJE.DBF"), "exclusive"});
  ASSERT_TRUE(other.ready());
  ScriptedScreen screen;
  screen.yes().password(test::kPassword);
  CINS(rec.view());
  EXPECT_EQ(screen.kinds(), "question password information");
  EXPECT_EQ(cards().size(), 2u);
  EXPECT_EQ(accounts().size(), 26u);
  other.release();
  EXPECT_EQ(notes().size(), 1u);
}

// A write that fails on the disk: the error box, then the incomplete-card box; no lock of the
// account table stays behind.
TEST_F(CardAdd, DiskErrorOnTheAccountRows) {
  ScriptedScreen screen;
  screen.yes().password(test::kPassword);
  faults::failOn(faults::Op::Write, "FINANS.DBF", ENOSPC, -1, 3);
  CINS(rec.view());
  faults::clear();
  EXPECT_EQ(screen.kinds(), "question password error error");
  EXPECT_EQ(screen.calls()[3].text, incompleteCardText("RAČUN"));
  LockHolder other({"flock", store.file("FINANS.DBF")});
  EXPECT_TRUE(other.ready()) << other.reply();
}

// A write of the card itself that fails on the disk (on the append, or on the card's fields
// after the append): the error box and nothing more; the table holds no lock of it afterwards.
TEST_F(CardAdd, DiskErrorOnTheCard) {
  for (int skip : {0, 2}) {
    SCOPED_TRACE(skip);
    ScriptedScreen screen;
    screen.yes().password(test::kPassword);
    faults::failOn(faults::Op::Write, "KARTON.DBF", ENOSPC, -1, skip);
    guarded([&] { CINS(rec.view()); });
    faults::clear();
    EXPECT_EQ(screen.kinds(), "question password error");
    EXPECT_EQ(accounts().size(), 13u);
    EXPECT_EQ(xbase::workspace().current()->alias(), "KARTON");
    LockHolder other({"flock", store.file("KARTON.DBF")});
    EXPECT_TRUE(other.ready()) << other.reply();
  }
}

}  // namespace
}  // namespace kirav::registar
