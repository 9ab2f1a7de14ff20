// An index file from the input, alone: read shared (first/next, last/prev, walk, seek, count,
// verify), then changed under an exclusive open (insert, update, remove).
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_common.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"

using namespace kirav;
using xbase::NtxEntry;
using xbase::NtxIndex;

namespace {

// The entries one walk met. The index promises none twice, which also bounds the walk by the
// entries the file holds.
class Met {
 public:
  explicit Met(const char* what) : what_(what) {}
  void meet(std::string_view key, uint32_t recno) {
    if (!entries_.emplace(std::string(key), recno).second) fuzz::finding(what_);
  }

 private:
  const char* what_;
  std::set<std::pair<std::string, uint32_t>> entries_;
};

// Entries met while reading, to seek, update and remove later.
std::vector<NtxEntry> readShared(const std::string& path, uint64_t bound) {
  std::vector<NtxEntry> seen;
  std::unique_ptr<NtxIndex> x;
  try {
    x = NtxIndex::open(path, NtxIndex::Mode::Shared);
    if (!x) fuzz::finding("an index nobody holds was busy");
  } catch (const Error&) {
    return seen;
  }
  auto guarded = [&](auto step) {
    try {
      step();
    } catch (const Error&) {
    }
  };
  guarded([&] {
    Met met("next meets an entry twice");
    for (auto e = x->first(); e; e = x->next(e->key, e->recno)) {
      met.meet(e->key, e->recno);
      if (seen.size() < 8) seen.push_back(*e);
    }
  });
  guarded([&] {
    Met met("prev meets an entry twice");
    for (auto e = x->last(); e; e = x->prev(e->key, e->recno)) met.meet(e->key, e->recno);
  });
  guarded([&] {
    Met met("walk meets an entry twice");
    x->walk({}, [&](std::string_view key, uint32_t recno) {
      met.meet(key, recno);
      return true;
    });
  });
  guarded([&] {
    if (x->count() > bound) fuzz::finding("count beyond what the file can hold");
  });
  guarded([&] {
    for (const NtxEntry& e : seen) x->seek(e.key.substr(0, e.key.size() / 2));
    x->seek("");
    x->seek("M");
    x->seek(std::string(300, '\xFF'));
  });
  guarded([&] { x->next("M", 5); });
  guarded([&] { x->prev("M", 5); });
  guarded([&] { x->verify(); });
  return seen;
}

void changeExclusive(const std::string& path, const std::vector<NtxEntry>& seen) {
  std::unique_ptr<NtxIndex> x;
  try {
    x = NtxIndex::open(path, NtxIndex::Mode::Exclusive);
    if (!x) fuzz::finding("an index nobody holds was busy");
  } catch (const Error&) {
    return;
  }
  if (!x->writable()) return;
  // Each change on its own: one refused must not keep the others from being tried.
  auto guarded = [](auto change) {
    try {
      change();
    } catch (const Error&) {
    }
  };
  for (const NtxEntry& e : seen) {
    guarded([&] { x->update(e.key, "UPDATED" + e.key, e.recno); });
    guarded([&] { x->remove("UPDATED" + e.key, e.recno); });
  }
  for (uint32_t r = 1; r <= 40; ++r)
    guarded([&] { x->insert(std::string(1, static_cast<char>('A' + r % 26)), 1000 + r); });
  for (uint32_t r = 1; r <= 40; r += 2)
    guarded([&] { x->remove(std::string(1, static_cast<char>('A' + r % 26)), 1000 + r); });
  guarded([&] { x->count(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::scratchFile("X.NTX");
  fuzz::writeFile(path, data, size);
  const uint64_t bound = fuzz::entryBound(size + 40 * 1024);
  changeExclusive(path, readShared(path, bound));
  return 0;
}
