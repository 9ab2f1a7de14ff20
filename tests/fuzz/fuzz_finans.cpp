// A sound FINANS.DBF of the small store with its F_VEZA.NTX from the input, driven through a
// work area: walked both ways, under a filter, searched, then its keys changed and a row added
// under an exclusive open.
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

using namespace kirav;

namespace {

// Copied once at start-up and written back before each input, so one run's exclusive changes never
// reach the next.
std::string finansBytes;

// Counts steps both ways, so an index that sends skip round in circles aborts as a finding instead
// of hanging.
void walk(xbase::WorkArea& a, uint64_t bound) {
  uint64_t n = 0;
  for (a.goTop(); !a.eof(); a.skip())
    if (++n > bound) fuzz::finding("skip goes on past what the index can hold");
  n = 0;
  for (a.goBottom(); !a.bof(); a.skip(-1))
    if (++n > bound) fuzz::finding("skip back goes on past what the index can hold");
}

// Swallows only Error, which a damaged index may raise; any other exception and sanitizer reports
// still surface.
template <class F>
void guarded(F step) {
  try {
    step();
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::makeSmallStore(fuzz::scratch());
  finansBytes = fuzz::readFile(fuzz::scratchFile("FINANS.DBF"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dbf = fuzz::scratchFile("FINANS.DBF"), ntx = fuzz::scratchFile("F_VEZA.NTX");
  fuzz::writeFile(dbf, reinterpret_cast<const uint8_t*>(finansBytes.data()), finansBytes.size());
  fuzz::writeFile(ntx, data, size);
  // An empty input still allows (40960/1024 + 1) * 100 = 4100 steps.
  const uint64_t bound = fuzz::entryBound(size + 40 * 1024);
  xbase::Workspace ws;
  guarded([&] {
    xbase::WorkArea* a = ws.use(dbf, xbase::OpenMode::Shared);
    // Nothing else has the file open, so a refused openIndex is a finding.
    if (!a->openIndex(ntx)) fuzz::finding("an index nobody holds was busy");
    guarded([&] { walk(*a, bound); });
    guarded([&] {
      a->setFilter([](const xbase::WorkArea& w) { return w.getNumber("MESEC") == 2; });
      walk(*a, bound);
      a->locate([](const xbase::WorkArea& w) { return w.getNumber("UPLATA") < -1000; });
      a->clearFilter();
    });
    guarded([&] {
      // An exact code from the small store (child 7), then a prefix and a key past every code,
      // both with the second argument.
      a->seek("00000000-0000-4000-8000-000000000007");
      a->seek("00000000-0000-4000-8000-0000000000", true);
      a->seek("ZZZ", true);
    });
  });
  // The shared open is closed first, so the exclusive open that follows does not meet it.
  ws.closeAll();
  guarded([&] {
    xbase::WorkArea* a = ws.use(dbf, xbase::OpenMode::Exclusive);
    if (!a->openIndex(ntx)) fuzz::finding("an index nobody holds was busy");
    // Record 60 is the last FINANS row; each change is committed before the next goTo.
    for (uint32_t r : {1u, 7u, 30u, 60u}) {
      a->goTo(r);
      a->putText("VEZA", "CHANGED-" + std::to_string(r));
      a->commit();
    }
    a->appendBlank();
    a->putText("VEZA", "00000000-0000-4000-8000-000000000003");
    a->commit();
    a->seek("CHANGED");
    walk(*a, bound);
  });
  ws.closeAll();
  return 0;
}
