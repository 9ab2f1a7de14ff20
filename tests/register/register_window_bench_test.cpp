// The register window at 100000 children, offscreen with the real toolkit: opening, scrolling,
// order changes and filters. Disabled in the test run; run it by hand:
//   build/bin/test_register --gtest_also_run_disabled_tests --gtest_filter='*Bench*'
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <cstdio>

#include "platform/toolkit/driver.h"
#include "register/register_window.h"
#include "register_store.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

// Builds n children. Names are "DETE" plus (i*7919) % n and i, so i=1 gives "DETE 7919 1". Types
// cycle J, O, Z. Group is i%12+1, two digits. Every twentieth child (i%20 == 0) has an empty date;
// the others enroll on the 15th of that month in 2025. For example, i=13 gives group "02" and date
// "20250215".
TEST(RegisterWindowBench, DISABLED_At100000Children) {
  const int n = 100000;
  const char* types[] = {"J", "O", "Z"};
  std::vector<test::Child> kids;
  kids.reserve(n);
  for (int i = 0; i < n; ++i)
    kids.push_back(
        {QStringLiteral("DETE %1 %2").arg((i * 7919) % n).arg(i), types[i % 3],
         QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).toStdString(),
         i % 20 ? "2025" +
                      QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).toStdString() +
                      "15"
                : "",
         13, false, true});
  test::RegisterStore store(kids);
  test::ScriptedScreen screen;
  QElapsedTimer clock;
  // Reads the nanoseconds since the clock's last start or restart, converted to milliseconds.
  const auto ms = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
  screen.drive([&](QDialog& dlg) {
    std::printf("register_window_open %d %.1f ms\n", n, ms());
    toolkit::Driver d(&dlg);
    EXPECT_EQ(d.rows("oBrowse"), n);
    const struct {
      const char* op;
      const char* button;
      int rows;
    } steps[] = {{"order_K_GRUPA", "bIndexGrupa", n}, {"order_K_UPIS", "bIndexDatum", n},
                 {"filter_O", "bObdaniste", n / 3},   {"order_K_IME_filtered", "bIndexIme", n / 3},
                 {"filter_all", "bSve", n},           {"order_K_IME", "bIndexIme", n}};
    for (const auto& s : steps) {
      clock.restart();
      d.press(s.button);
      std::printf("register_%s %d %.1f ms\n", s.op, n, ms());
      // Only children with i%3 == 1 are O, which is 33333 of 100000, and n/3 is also 33333. The
      // tolerance of one row covers the other types, whose count can be one higher.
      EXPECT_NEAR(d.rows("oBrowse"), s.rows, 1);
    }
    clock.restart();
    // Four jumps, to the middle row, the last, the first and the row at one third, timed together.
    for (int row : {n / 2, n - 1, 0, n / 3}) d.pick("oBrowse", row);
    std::printf("register_scroll_4_jumps %d %.1f ms\n", n, ms());
    d.key(toolkit::Key::Esc);
  });
  // Started just before the register opens, so the first print inside the driver measures opening
  // the window.
  clock.start();
  REGISTAR_BROWSER();
}

}  // namespace
}  // namespace kirav::registar
