// Timing of a browse refresh at 100000 rows (run by hand:
//   build/bin/test_platform --gtest_also_run_disabled_tests --gtest_filter='*RefreshAt100000*').
#include <gtest/gtest.h>

#include <QTableView>
#include <chrono>
#include <cstdio>

#include "../support/tempdir.h"
#include "platform/toolkit/browse.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/driver.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/workarea.h"
#include "support/scripted_screen.h"

namespace kirav::toolkit {
namespace {

using Clock = std::chrono::steady_clock;

// Returns the milliseconds from t to now as a double, so that short steps still print with a
// decimal place.
double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Disabled, so it runs only when asked for. It asserts just the row count and prints the time of
// each browse step.
TEST(ToolkitBrowseBench, DISABLED_RefreshAt100000Rows) {
  constexpr int kRows = 100000;
  test::TempDir dir;
  xbase::Workspace ws;
  ws.setFolder(dir.path());
  // A card as wide as KARTON's (434 bytes), names in random order.
  xbase::Table::create(dir.file("KARTON.DBF"),
                       {{"IME", 'C', 30}, {"VRSTA", 'C', 1}, {"OSTALO", 'C', 250},
                        {"OSTALO2", 'C', 152}});
  xbase::WorkArea* a = ws.use("KARTON", xbase::OpenMode::Exclusive);
  uint32_t seed = 12345;
  for (int i = 0; i < kRows; ++i) {
    // This linear congruential step makes every run from seed 12345 build the same table. The name
    // comes from seed % 1000000, so names can repeat. The kind is one of three letters, picked by
    // seed % 3.
    seed = seed * 1103515245u + 12345u;
    a->appendBlank();
    a->putText("IME", "IME " + std::to_string(seed % 1000000));
    a->putText("VRSTA", std::string(1, "JOZ"[seed % 3]));
  }
  a->createIndex("K_IME", "IME");
  // The index is built while the table is exclusive, then the table is reopened shared for the
  // browse.
  ws.closeAll();
  a = ws.use("KARTON", xbase::OpenMode::Shared);
  a->openIndex("K_IME");
  a->goTop();

  ElementList GetList;
  auto& b = GetList.browse("oBrowse", {0, 0, 60, 20},
                           std::make_shared<WorkAreaSource>("KARTON", ws));
  b.column("PREZIME I IME DETETA          ;", bindField("KARTON", "IME", ws));
  b.column("VRSTA", bindField("KARTON", "VRSTA", ws));
  GetList.hotKey(Key::Esc, [&] { DC_READGUIEVENT(6, GetList); });

  test::ScriptedScreen screen;
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    auto time = [&](const char* what, const std::function<void()>& fn) {
      const auto t = Clock::now();
      fn();
      std::printf("%-40s %8.1f ms\n", what, msSince(t));
    };
    time("refresh, name order", [&] { b.refreshAll(); });
    // The unfiltered name order must show every record.
    EXPECT_EQ(d.rows("oBrowse"), kRows);
    time("refresh, name order again", [&] { b.refreshAll(); });
    // Only records of kind O pass, which is about one in three since the kind comes from seed % 3.
    a->setFilter([](const xbase::WorkArea& w) { return w.getText("VRSTA") == "O"; });
    time("refresh, name order, filter 1 in 3", [&] { b.refreshAll(); });
    a->clearFilter();
    a->setOrder(0);
    time("refresh, record order", [&] { b.refreshAll(); });
    // This goes back to order 1, the name index. The untimed refresh restores that order before
    // the scroll is timed.
    a->setOrder(1);
    b.refreshAll();
    time("scroll to the last row and paint", [&] {
      d.pick("oBrowse", kRows - 1);
      dlg.grab();
    });
    time("one screen of rows read", [&] {
      b.refreshCurrent();
      // Twenty rows are one screen at the browse's height of 20.
      for (int r = kRows - 20; r < kRows; ++r) d.cell("oBrowse", r, 0);
    });
    // Esc runs the hot key, which raises event 6 and ends the DC_READGUI below.
    d.key(Key::Esc);
  });
  const auto t = Clock::now();
  // The driver above runs inside this call, so the total includes every step.
  DC_READGUI(GetList, {.title = "KARTON", .focus = "oBrowse"});
  std::printf("%-40s %8.1f ms\n", "open, refresh, scroll, close", msSince(t));
}

}  // namespace
}  // namespace kirav::toolkit
