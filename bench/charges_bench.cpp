// The monthly charges at the store's size, as the menu runs them without their dialogs: the
// charge run of one service type and its withdrawal, each between its two index rebuilds, and
// the charge-state report. The rows figure is the count of FINANS rows. The program folder is
// a temporary one whose KIRAV.INI sets PAUZA=0, so the rebuilds do not sleep.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_output.h"
#include "charges/charge_run.h"
#include "charges/charge_state.h"
#include "charges/charge_withdraw.h"
#include "data/index_rebuild.h"
#include "platform/xbase/workarea.h"

using kirav::bench::line;
using kirav::bench::timed;

// Runs on the store in `dir`; false when a table is busy or the program folder cannot be made.
bool benchCharges(const std::string& dir) {
  using namespace kirav;
  char tmpl[] = "/tmp/kirav-bench-home-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  const std::string home = tmpl, ini = home + "/KIRAV.INI", report = home + "/report.txt";
  if (FILE* f = std::fopen(ini.c_str(), "w")) {
    std::fputs("[KIRAV]\r\nPAUZA=0\r\n", f);
    std::fclose(f);
  }
  // The caller's program folder comes back at the end: later benchmarks rely on its KIRAV.INI.
  const char* callers = std::getenv("KIRAV_HOME");
  const std::string callersHome = callers ? callers : "";
  setenv("KIRAV_HOME", home.c_str(), 1);
  xbase::Workspace& ws = xbase::workspace();
  ws.setFolder(dir);
  uint64_t rows = 0;
  if (xbase::WorkArea* f = ws.use("FINANS", xbase::OpenMode::Shared)) {
    rows = f->lastRec();
    ws.close(f);
  }

  bool ok = true;
  const auto finished = [&](charges::Outcome o) { ok = ok && o == charges::Outcome::Done; };
  double rebuilds = 0;
  const auto rebuild = [&] { rebuilds += timed([&] { data::INDEKSI(ws); }); };

  int missing = 0;
  charges::ChargeRunCounts run;
  double t = timed([&] {
    rebuild();
    common::ReportFile file(report, 0);
    finished(charges::chargeRun(ws, {"JASLICE", 3, 500000, *Date::fromYmd(2025, 11, 15)}, file,
                                [&](const std::string&, const std::string&) { ++missing; }, &run));
    file.end();
    rebuild();
  });
  line("charge_run", rows, t);
  std::printf("#   J: %d charged, %d withdrawn, %d excluded, %d without a row; rebuilds %.3f s\n",
              run.charged, run.withdrawn, run.excluded, missing, rebuilds);

  rebuilds = 0;
  charges::ChargeWithdrawCounts withdrawn;
  t = timed([&] {
    rebuild();
    common::ReportFile file(report, 0);
    finished(charges::chargeWithdraw(ws, "JASLICE", 3, file, {}, &withdrawn));
    file.end();
    rebuild();
  });
  line("charge_withdraw", rows, t);
  std::printf("#   J: %d cards; rebuilds %.3f s\n", withdrawn.cards, rebuilds);

  missing = 0;
  charges::ChargeStateCounts state;
  t = timed([&] {
    common::ReportFile file(report, 0);
    finished(charges::chargeState(ws, file, [&](const std::string&, int) { ++missing; }, &state));
    file.end();
  });
  line("charge_state", rows, t);
  std::printf("#   %lld rows summed, %d card-months without a row\n", static_cast<long long>(state.rows),
              missing);

  ::unlink(report.c_str());
  ::unlink(ini.c_str());
  ::rmdir(home.c_str());
  if (callersHome.empty())
    unsetenv("KIRAV_HOME");
  else
    setenv("KIRAV_HOME", callersHome.c_str(), 1);
  ws.closeAll();
  return ok;
}
