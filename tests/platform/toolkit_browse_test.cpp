// The browse over a work area of a fixture table, driven offscreen: rows in each order and
// under a filter, cursor and current record in step, the nearest row when the current record
// left the filter, footers computed at redisplay, in-cell edit, rows other workstations add.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include "../support/process.h"
#include "../support/tempdir.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/driver.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "support/scripted_screen.h"

namespace kirav::toolkit {
namespace {

using test::ScriptedScreen;
using test::TempDir;
using xbase::OpenMode;
using xbase::WorkArea;
using xbase::Workspace;

// Record numbers 1..5; "\xC6" is Ć in CP1250 and sorts after the ASCII letters.
struct Row {
  const char* ime;
  const char* vrsta;
  int64_t iznos;
};
const Row kRows[] = {{"Zoran", "O", 10000}, {"Ana", "J", 5000}, {"Marko", "O", 2500},
                     {"\xC6ira", "Z", 1000}, {"Bojan", "O", 500}};

struct Fixture {
  TempDir dir;
  Workspace ws;
  WorkArea* a = nullptr;
  ElementList GetList;
  int activated = 0, edited = 0;

  explicit Fixture(OpenMode mode = OpenMode::Exclusive, bool footers = true,
                   bool dateColumn = false) {
    const std::string path = dir.file("DECA.DBF");
    xbase::Table::create(
        path, {{"IME", 'C', 12}, {"VRSTA", 'C', 1}, {"IZNOS", 'N', 10, 2}, {"DATUM", 'D', 8}});
    ws.setFolder(dir.path());
    a = ws.use("DECA", OpenMode::Exclusive);
    for (const Row& r : kRows) {
      a->appendBlank();
      a->putText("IME", r.ime);
      a->putText("VRSTA", r.vrsta);
      a->putNumber("IZNOS", r.iznos);
      a->putDate("DATUM", *Date::fromYmd(2026, 3, 1));
    }
    a->createIndex("D_IME", "IME");
    a->createIndex("D_VRSTA", "VRSTA+IME");
    ws.closeAll();
    a = ws.use("DECA", mode);
    a->openIndex("D_IME");
    a->openIndex("D_VRSTA");
    a->setOrder(0);
    a->goTop();

    auto& b = GetList.browse("oBrowse", {0, 0, 60, 10},
                             std::make_shared<WorkAreaSource>("DECA", ws));
    b.column("IME I PREZIME;DETETA", bindField("DECA", "IME", ws));
    b.column("VRSTA", [this] {
      WorkArea* d = ws.area("DECA");
      return d ? fromCp1250(d->getText("VRSTA")) : QString();
    });
    auto& iznos = b.column("IZNOS;za mesec", bindField("DECA", "IZNOS", ws))
                      .picture("999,999.99")
                      .editable();
    if (footers) iznos.footer([this] { return "ZBIR;" + QString::fromStdString(sum()); });
    if (dateColumn) b.column("DATUM", bindField("DECA", "DATUM", ws)).editable();
    b.onActivate([this] { ++activated; }).afterEdit([this] { ++edited; });
    GetList.hotKey(Key::Esc, [this] { DC_READGUIEVENT(6, GetList); });
  }

  // The footer's way: sums the whole area and stands on the same record again.
  std::string sum() {
    WorkArea* a = ws.area("DECA");  // by alias: the table may have been closed meanwhile
    if (!a) return {};
    const uint32_t saved = a->recNo();
    int64_t s = 0;
    for (a->goTop(); !a->eof(); a->skip()) s += a->getNumber("IZNOS");
    a->goTo(saved);
    return formatPicture(s, 2, "999,999.99");
  }

  QStringList names(Driver& d) {
    QStringList out;
    for (int r = 0; r < d.rows("oBrowse"); ++r) out << d.cell("oBrowse", r, 0);
    return out;
  }

  void run(ScriptedScreen& s, std::function<void(Driver&)> act) {
    s.drive([act](Driver& d) {
      act(d);
      if (d.isOpen()) d.key(Key::Esc);
    });
    DC_READGUI(GetList, {.title = "DECA", .focus = "oBrowse"});
  }
  Browse& browse() { return *GetList.get<Browse>("oBrowse"); }

  // The cell opened with Enter and emptied, in the window made active as on a desktop; null
  // when it did not open.
  QLineEdit* openEmptied(Driver& d, int row, int column) {
    auto* view = qobject_cast<QTableView*>(d.widget("oBrowse"));
    view->window()->activateWindow();
    QCoreApplication::processEvents();
    d.pick("oBrowse", row, column);
    d.key(Key::Enter);
    auto* edit = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    if (edit) {
      edit->selectAll();
      edit->del();
    }
    return edit;
  }
};

TEST(ToolkitBrowse, RowsInEachOrderAndUnderAFilter) {
  struct Case {
    const char* order;
    const char* vrsta;  // filter, "" none
    QStringList names;
  };
  const Case cases[] = {
      {"", "", {"Zoran", "Ana", "Marko", "Ćira", "Bojan"}},
      {"D_IME", "", {"Ana", "Bojan", "Marko", "Zoran", "Ćira"}},
      {"D_VRSTA", "", {"Ana", "Bojan", "Marko", "Zoran", "Ćira"}},
      {"D_IME", "O", {"Bojan", "Marko", "Zoran"}},
      {"", "O", {"Zoran", "Marko", "Bojan"}},
      {"D_VRSTA", "Z", {"Ćira"}},
      {"D_IME", "X", {}},
  };
  ScriptedScreen screen;
  Fixture f;
  f.run(screen, [&](Driver& d) {
    EXPECT_EQ(d.heading("oBrowse", 0), "IME I PREZIME\nDETETA");
    for (const Case& c : cases) {
      if (*c.order) f.a->setOrder(c.order);
      else f.a->setOrder(0);
      const std::string code = c.vrsta;
      if (code.empty()) f.a->clearFilter();
      else f.a->setFilter([code](const WorkArea& w) { return w.getText("VRSTA") == code; });
      f.a->goTop();
      f.browse().refreshAll();
      EXPECT_EQ(f.names(d), c.names) << c.order << " " << c.vrsta;
      if (!c.names.isEmpty()) {
        EXPECT_EQ(d.currentRow("oBrowse"), 0);
        EXPECT_EQ(fromCp1250(f.a->getText("IME")).trimmed(),
                  c.names[0]);
      }
    }
  });
}

TEST(ToolkitBrowse, CursorAndCurrentRecordMoveTogether) {
  ScriptedScreen screen;
  Fixture f;
  f.a->setOrder("D_IME");
  f.a->goTop();
  f.run(screen, [&](Driver& d) {
    d.pick("oBrowse", 2);
    EXPECT_EQ(f.a->recNo(), 3u);  // Marko
    f.a->goTo(1);                 // the program moves the area: Zoran
    f.browse().refreshCurrent();
    EXPECT_EQ(d.currentRow("oBrowse"), 3);
    // Under a filter, a current record that no longer passes gives way to the next row in
    // order, or to the previous one when it was the last.
    f.a->setFilter([](const WorkArea& w) { return w.getText("VRSTA") == "O"; });
    f.a->goTo(3);
    f.browse().refreshAll();
    EXPECT_EQ(f.names(d), (QStringList{"Bojan", "Marko", "Zoran"}));
    f.a->putText("VRSTA", "J");
    f.browse().refreshAll();
    EXPECT_EQ(f.names(d), (QStringList{"Bojan", "Zoran"}));
    EXPECT_EQ(f.a->recNo(), 1u);
    EXPECT_EQ(d.currentRow("oBrowse"), 1);
    f.a->putText("VRSTA", "J");
    f.browse().refreshAll();
    EXPECT_EQ(f.a->recNo(), 5u);
    EXPECT_EQ(d.currentRow("oBrowse"), 0);
    // Painting rows leaves the current record alone.
    EXPECT_EQ(d.cell("oBrowse", 0, 0), "Bojan");
    EXPECT_EQ(f.a->recNo(), 5u);
  });
}

// The highlighted row, the cursor and the current record are one, whichever of them is moved:
// a row selected through the accessibility interface (as a screen reader does), a cell of it
// toggled there, the cursor moved alone, a row unselected.
TEST(ToolkitBrowse, TheHighlightedRowIsTheCurrentRecordFromAnySource) {
  ScriptedScreen screen;
  Fixture f;
  f.a->setOrder("D_IME");  // Ana 2, Bojan 5, Marko 3, Zoran 1, Ćira 4
  f.a->goTop();
  f.run(screen, [&](Driver& d) {
    auto* view = static_cast<QTableView*>(d.widget("oBrowse"));
    QItemSelectionModel* selection = view->selectionModel();
    const auto highlighted = [&] {
      QList<int> rows;
      for (const QModelIndex& i : selection->selectedRows()) rows << i.row();
      return rows;
    };
    const struct {
      const char* how;
      std::function<void()> move;
      int row;
      uint32_t recno;
    } cases[] = {
        {"row selected accessibly", [&] { d.selectAccessibly("oBrowse", 2); }, 2, 3},
        {"cell toggled accessibly",
         [&] {
           QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
           QAccessibleInterface* cell = table->tableInterface()->cellAt(4, 1);
           cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         },
         4, 4},
        {"cursor moved alone",
         [&] {
           selection->setCurrentIndex(view->model()->index(1, 0), QItemSelectionModel::NoUpdate);
         },
         1, 5},
        {"row unselected", [&] { selection->clearSelection(); }, 1, 5},
        {"picked", [&] { d.pick("oBrowse", 3); }, 3, 1},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.how);
      c.move();
      EXPECT_EQ(d.currentRow("oBrowse"), c.row);
      EXPECT_EQ(highlighted(), QList<int>{c.row});
      EXPECT_EQ(f.a->recNo(), c.recno);
    }
    d.key(Key::Enter);
    EXPECT_EQ(f.activated, 1);
  });
}

// The program moved the area to its end position (a search that found nothing) and redisplayed
// the window: no row stays highlighted, the focus arriving or the cursor cleared moves the
// record nowhere, and the row highlighted before is taken again by a click.
TEST(ToolkitBrowse, AtTheEndPositionNoRowIsHighlightedUntilOneIsChosen) {
  ScriptedScreen screen;
  Fixture f;
  f.a->setOrder("D_IME");  // Ana 2, Bojan 5, Marko 3, Zoran 1, Ćira 4
  f.a->goTop();
  f.run(screen, [&](Driver& d) {
    auto* view = static_cast<QTableView*>(d.widget("oBrowse"));
    d.pick("oBrowse", 2);
    f.browse().refreshAll();  // as the window stands after a redisplay of its rows
    ASSERT_EQ(f.a->recNo(), 3u);
    f.a->goBottom();
    f.a->skip();
    ASSERT_TRUE(f.a->eof());
    const uint32_t end = f.a->recNo();
    f.browse().refreshCurrent();
    EXPECT_EQ(d.currentRow("oBrowse"), -1);
    EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty());
    view->selectionModel()->clearCurrentIndex();
    view->selectionModel()->clearSelection();
    d.focus("oBrowse");
    EXPECT_EQ(f.a->recNo(), end);
    EXPECT_EQ(d.currentRow("oBrowse"), -1);
    d.pick("oBrowse", 2);
    EXPECT_EQ(f.a->recNo(), 3u);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
  });
}

TEST(ToolkitBrowse, FootersAndInCellEdit) {
  ScriptedScreen screen;
  Fixture f;
  f.run(screen, [&](Driver& d) {
    EXPECT_EQ(d.footer("oBrowse", 2), "ZBIR\n    190.00");
    EXPECT_EQ(d.cell("oBrowse", 0, 2), "100.00");
    // Enter opens the amount cell; the value goes into the field and the footers follow.
    EXPECT_EQ(d.editCell("oBrowse", 0, 2, "1234.5"), "1,234.50");
    EXPECT_EQ(f.a->getNumber("IZNOS"), 123450);
    EXPECT_EQ(f.edited, 1);
    EXPECT_EQ(d.footer("oBrowse", 2), "ZBIR\n  1,324.50");
    // What the field cannot hold is refused with a message and nothing changes.
    EXPECT_EQ(d.editCell("oBrowse", 1, 2, "99999999.99"), "50.00");
    EXPECT_EQ(f.edited, 1);
    // Enter on a column that is not editable activates the row.
    d.pick("oBrowse", 1, 0);
    d.key(Key::Enter);
    EXPECT_EQ(f.activated, 1);
  });
  // Said on Enter only: the cell left holding the refused text gives the edit up.
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  for (const auto& error : screen.callsOf("error")) EXPECT_NE(error.text.indexOf("prevelik"), -1);
}

// An amount cell reads a decimal comma as decimals and the program's grouping as grouping;
// any other comma is refused on Enter with the entry's message, the text stays in the cell
// for correction and the field keeps its amount.
TEST(ToolkitBrowse, AnAmountCellNeverScalesWhatWasTyped) {
  constexpr int64_t kRefused = -1;
  const struct {
    const char* typed;
    int64_t cents;
  } cases[] = {
      {"690,50", 69050},    {"500,5", 50050},     {"1500,00", 150000}, {"1,500.00", 150000},
      {"1,500", 150000},    {"1.500,50", kRefused}, {"1,50,0", kRefused}, {"5,0,0", kRefused},
      {"1,5000", kRefused}, {",50", kRefused},
  };
  ScriptedScreen screen;
  Fixture f;
  f.run(screen, [&](Driver& d) {
    auto* view = qobject_cast<QTableView*>(d.widget("oBrowse"));
    const auto openCell = [view] {
      return qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    };
    int64_t stored = 10000;
    for (const auto& c : cases) {
      const size_t errors = screen.callsOf("error").size();
      const QString shown = d.editCell("oBrowse", 0, 2, c.typed);
      const bool refused = c.cents == kRefused;
      if (!refused) stored = c.cents;
      EXPECT_EQ(f.a->getNumber("IZNOS"), stored) << c.typed;
      EXPECT_EQ(shown, QString::fromStdString(formatPicture(stored, 2, "999,999.99")).trimmed())
          << c.typed;
      const auto shownErrors = screen.callsOf("error");
      ASSERT_EQ(shownErrors.size(), errors + (refused ? 1 : 0)) << c.typed;
      if (refused) {
        EXPECT_EQ(shownErrors.back().text, QStringLiteral("Neispravan broj: ") + c.typed);
        ASSERT_TRUE(openCell()) << c.typed;
        EXPECT_EQ(openCell()->text(), c.typed);
        d.key(Key::Esc);  // gives up the correction: the cell closes unchanged
        EXPECT_FALSE(openCell()) << c.typed;
        d.focus("oBrowse");  // offscreen the window is not active to hand it back itself
      }
    }
  });
}

// The refusal at Enter leaves the cell open with the typed text for correction, also when the
// box took the focus; left unchanged, the cell is given up without a second box.
TEST(ToolkitBrowse, ARefusedCellIsKeptForCorrectionAndGivenUpWhenLeft) {
  test::FocusTakingScreen screen;
  Fixture f;
  f.run(screen, [&](Driver& d) {
    auto* view = qobject_cast<QTableView*>(d.widget("oBrowse"));
    const auto cellEdit = [view](int row) {
      return qobject_cast<QLineEdit*>(view->indexWidget(view->model()->index(row, 2)));
    };
    const auto enter = [&d] {
      d.key(Key::Enter);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    // Corrected after the refusal: Enter stores the new text.
    EXPECT_EQ(d.editCell("oBrowse", 0, 2, "1,50,0"), "100.00");
    ASSERT_TRUE(cellEdit(0));
    EXPECT_EQ(cellEdit(0)->text(), "1,50,0");
    cellEdit(0)->clear();
    d.type("150,5");
    enter();
    EXPECT_FALSE(cellEdit(0));
    EXPECT_EQ(f.a->getNumber("IZNOS"), 15050);
    // Refused twice at Enter, then left unchanged: given up, as with Esc.
    EXPECT_EQ(d.editCell("oBrowse", 1, 2, "5,0,0"), "50.00");
    enter();
    ASSERT_TRUE(cellEdit(1));
    d.pick("oBrowse", 2, 2);
    EXPECT_FALSE(cellEdit(1));
    EXPECT_EQ(d.cell("oBrowse", 1, 2), "50.00");
    EXPECT_EQ(f.edited, 1);
  });
  const auto errors = screen.callsOf("error");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text, "Neispravan broj: 1,50,0");
  EXPECT_EQ(errors[2].text, "Neispravan broj: 5,0,0");
}

// An open cell stays open with its text and caret while a menu or another window has the
// focus: what is typed after coming back goes on in it.
TEST(ToolkitBrowse, AnOpenCellKeepsItsTextWhileTheWindowIsAway) {
  const struct {
    const char* how;
    void (*interrupt)(QWidget*);
  } ways[] = {{"a popup menu", test::popupMenuAndBack},
              {"another window", test::toAnotherWindowAndBack}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ScriptedScreen screen;
    Fixture f;
    f.run(screen, [&](Driver& d) {
      auto* view = qobject_cast<QTableView*>(d.widget("oBrowse"));
      QLineEdit* edit = f.openEmptied(d, 0, 2);
      ASSERT_TRUE(edit);
      d.type("1");
      way.interrupt(view->window());
      ASSERT_EQ(view->indexWidget(view->currentIndex()), edit);
      EXPECT_EQ(QApplication::focusWidget(), edit);
      EXPECT_EQ(edit->text(), "1");
      d.type("50");
      d.key(Key::Enter);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
      EXPECT_EQ(d.cell("oBrowse", 0, 2), "150.00");
    });
    EXPECT_EQ(f.a->getNumber("IZNOS"), 15000);
    EXPECT_EQ(f.edited, 1);
  }
}

// However an open cell is left or its window closed, what it holds is written as a click
// elsewhere writes it; a text its field cannot hold is refused with one box, and the cell stays
// open on its row with the text and the focus (the window too, unless the program closes it).
TEST(ToolkitBrowse, AnOpenCellIsWrittenOrRefusedHoweverItIsLeft) {
  const auto clickCell = [](QTableView* view, int row) {
    view->setFocus(Qt::MouseFocusReason);  // as the press gives it
    const QPoint at = view->visualRect(view->model()->index(row, 2)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &e);
    }
  };
  const struct {
    const char* how;
    std::function<void(Driver&, Fixture&)> leave;
    bool closes;  // the window closes with a text that fits
  } ways[] = {
      {"a click on another row",
       [&](Driver& d, Fixture&) {
         clickCell(qobject_cast<QTableView*>(d.widget("oBrowse")), 2);
         QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
       },
       false},
      {"Tab", [](Driver& d, Fixture&) { d.key(Key::Tab); }, false},
      {"Down",
       [](Driver&, Fixture&) {
         QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
         QApplication::sendEvent(QApplication::focusWidget(), &down);
       },
       false},
      {"a click on Exit", [](Driver& d, Fixture&) { d.click("exit"); }, true},
      {"Exit pressed without a focus change", [](Driver& d, Fixture&) { d.press("exit"); }, true},
      {"the close box", [](Driver& d, Fixture&) { d.closeWindow(); }, true},
      {"event 6", [](Driver&, Fixture& f) { DC_READGUIEVENT(6, f.GetList); }, true},
  };
  const struct {
    const char* typed;
    int64_t stored;  // cents in row 0 afterwards; -1: refused
  } texts[] = {{"99", 9900}, {"1,50,0", -1}};
  for (const auto& way : ways) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(way.how) + " with " + t.typed);
      const bool refused = t.stored < 0;
      test::FocusTakingScreen screen;
      Fixture f;
      f.GetList.toolBar("bar", {11, 0, 20, 2}).button("exit", 10, "Exit", [&f] {
        DC_READGUIEVENT(6, f.GetList);
      });
      bool openAfter = false;
      f.run(screen, [&](Driver& d) {
        auto* view = qobject_cast<QTableView*>(d.widget("oBrowse"));
        const auto cellEdit = [view] {
          return qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        };
        QLineEdit* edit = f.openEmptied(d, 0, 2);
        ASSERT_TRUE(edit);
        d.type(t.typed);
        way.leave(d, f);
        openAfter = d.isOpen();
        if (!refused || !openAfter) return;
        // Kept for correction on its own row, the focus back in it.
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_EQ(f.a->recNo(), 1u);
        ASSERT_EQ(cellEdit(), edit);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), t.typed);
        edit->selectAll();
        edit->del();
        d.type("75");
        d.key(Key::Enter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_FALSE(cellEdit());
        EXPECT_EQ(d.cell("oBrowse", 0, 2), "75.00");
      });
      const bool programCloses = std::string(way.how) == "event 6";
      EXPECT_EQ(openAfter, !((way.closes && !refused) || programCloses));
      EXPECT_EQ(screen.callsOf("error").size(), refused ? 1u : 0u);
      f.a->goTo(1);
      const int64_t expected = !refused ? t.stored : programCloses ? 10000 : 7500;
      EXPECT_EQ(f.a->getNumber("IZNOS"), expected);
      f.a->goTo(3);
      EXPECT_EQ(f.a->getNumber("IZNOS"), 2500);  // the row clicked or moved to is untouched
    }
  }
}

// A date emptied in its cell is written however the cell is left, as an entry writes it.
TEST(ToolkitBrowse, AnEmptiedDateCellIsWritten) {
  const struct {
    const char* how;
    std::function<void(Driver&)> leave;
  } ways[] = {
      {"Enter", [](Driver& d) { d.key(Key::Enter); }},
      {"Tab", [](Driver& d) { d.key(Key::Tab); }},
      {"a click on another row", [](Driver& d) { d.pick("oBrowse", 2, 3); }},
      {"the close box", [](Driver& d) { d.closeWindow(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ScriptedScreen screen;
    Fixture f(OpenMode::Exclusive, true, true);
    f.run(screen, [&](Driver& d) {
      ASSERT_TRUE(f.openEmptied(d, 0, 3));
      way.leave(d);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    });
    EXPECT_TRUE(screen.callsOf("error").empty());
    f.a->goTo(1);
    EXPECT_TRUE(f.a->getDate("DATUM").empty());
    f.a->goTo(3);
    EXPECT_EQ(f.a->getDate("DATUM"), *Date::fromYmd(2026, 3, 1));
  }
}

TEST(ToolkitBrowse, RowsOtherWorkstationsAddAppearAtTheNextRefresh) {
  ScriptedScreen screen;
  Fixture f(OpenMode::Shared);
  f.run(screen, [&](Driver& d) {
    ASSERT_EQ(d.rows("oBrowse"), 5);
    // Another process appends in record order.
    test::LockHolder other({"append", f.dir.file("DECA.DBF")});
    ASSERT_TRUE(other.ready()) << other.reply();
    other.release();
    EXPECT_EQ(d.rows("oBrowse"), 5);
    f.browse().refreshAll();
    EXPECT_EQ(d.rows("oBrowse"), 6);
    EXPECT_EQ(d.cell("oBrowse", 5, 0), "6");
    // Another workstation adds a card through its indexes; the name order shows it in place.
    f.a->setOrder("D_IME");
    {
      Workspace other2;
      other2.setFolder(f.dir.path());
      WorkArea* o = other2.use("DECA", OpenMode::Shared);
      ASSERT_TRUE(o->openIndex("D_IME"));
      ASSERT_TRUE(o->openIndex("D_VRSTA"));
      ASSERT_TRUE(o->appendBlank());
      o->putText("IME", "Aca");
      o->commit();
      other2.closeAll();
    }
    f.browse().refreshAll();
    // (The record the lock holder appended has no key: it wrote without the indexes.)
    EXPECT_EQ(f.names(d).mid(0, 3), (QStringList{"Aca", "Ana", "Bojan"}));
    // Tables closed under the open window (a reopen that failed): an empty browse.
    f.ws.closeAll();
    f.browse().refreshAll();
    EXPECT_EQ(d.rows("oBrowse"), 0);
  });
}

TEST(ToolkitBrowse, ARowThatCannotBeReadShowsAPlaceholderReportedOnce) {
  ScriptedScreen screen;
  Fixture f(OpenMode::Shared, false);
  f.run(screen, [&](Driver& d) {
    d.pick("oBrowse", 2);
    ASSERT_EQ(f.a->recNo(), 3u);
    faults::failOn(faults::Op::Read, "DECA.DBF");
    f.browse().refreshCurrent();
    EXPECT_EQ(d.cell("oBrowse", 0, 0), "###");
    EXPECT_EQ(d.cell("oBrowse", 1, 0), "###");
    faults::clear();
    // The rows it could not read did not take the current record away from the cursor's.
    EXPECT_EQ(f.a->recNo(), 3u);
    QCoreApplication::processEvents();
  });
  faults::clear();
  ASSERT_EQ(screen.callsOf("error").size(), 1u);
  EXPECT_NE(screen.callsOf("error")[0].text.indexOf("DECA.DBF"), -1);
}

TEST(ToolkitBrowse, AFilteredWalkThatFailsKeepsTheAreasOrderAndRecord) {
  ScriptedScreen screen;
  Fixture f(OpenMode::Shared, false);
  ASSERT_TRUE(f.a->setOrder("D_IME"));
  const int byName = f.a->order();
  f.a->setFilter([](const WorkArea& w) { return w.getText("VRSTA") == "O"; });
  f.a->goTo(3);
  f.run(screen, [&](Driver& d) {
    ASSERT_EQ(d.rows("oBrowse"), 3);
    // The read fails at each point of the refresh in turn.
    for (int skip = 0; skip < 12; ++skip) {
      faults::failOn(faults::Op::Read, "DECA.DBF", EIO, -1, skip);
      f.browse().refreshAll();
      faults::clear();
      EXPECT_EQ(f.a->order(), byName) << "read " << skip;
      EXPECT_EQ(f.a->recNo(), 3u) << "read " << skip;
    }
    f.browse().refreshAll();
    EXPECT_EQ(f.names(d), (QStringList{"Bojan", "Marko", "Zoran"}));
  });
  faults::clear();
  EXPECT_FALSE(screen.callsOf("error").empty());
}

}  // namespace
}  // namespace kirav::toolkit
