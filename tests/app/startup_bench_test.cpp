// Start-up to the main window on a large store (not part of the pass/fail run): build a store
// with build/bench/kirav_bench --children N --dir DIR, then run
//   KIRAV_BENCH_STORE=DIR build/bin/test_app --gtest_also_run_disabled_tests
//     --gtest_filter='*StartupBench*'
// It prints the time from the process entry's start-up routines to the main window, with the
// store complete and with one index file missing (the full rebuild at start-up, no pauses).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <chrono>
#include <cstdio>

#include "app/program_run.h"
#include "app/startup.h"
#include "common/program_values.h"
#include "platform/maker/quit.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::app {
namespace {

double secondsToTheMainWindow() {
  programValues() = ProgramValues{};
  years::reset();
  xbase::engines::reset();
  test::ScriptedScreen screen;
  auto start = std::chrono::steady_clock::now();
  double seconds = -1;
  screen.drive([&](QDialog& d) {
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    d.reject();
  });
  runProcess({});
  return seconds;
}

TEST(StartupBench, DISABLED_StartupToTheMainWindow) {
  const QByteArray store = qgetenv("KIRAV_BENCH_STORE");
  if (store.isEmpty()) GTEST_SKIP() << "KIRAV_BENCH_STORE not set";
  test::TempDir program;
  test::writeBytes(program.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=0\r\n");
  test::writeBytes(program.file("ADSNO"), "");
  ASSERT_EQ(::mkdir(program.file("FIRME").c_str(), 0775), 0);
  ASSERT_EQ(::mkdir(program.file("FIRME/FIRMA-01").c_str(), 0775), 0);
  ASSERT_EQ(::symlink(store.constData(), program.file("FIRME/FIRMA-01/2001").c_str()), 0);
  qputenv("KIRAV_HOME", QByteArray::fromStdString(program.path()));
  test::TempDir config;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
  setProgramEnd([](int) { runExitHooks(); });

  const double complete = secondsToTheMainWindow();
  ASSERT_EQ(::unlink((store.toStdString() + "/K_UPIS.NTX").c_str()), 0);
  const double rebuild = secondsToTheMainWindow();
  std::printf("startup_complete %.3f s\nstartup_with_index_rebuild %.3f s\n", complete, rebuild);
  setProgramEnd({});
}

}  // namespace
}  // namespace kirav::app
