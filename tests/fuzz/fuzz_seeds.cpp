// Writes the seed corpus of each fuzz target from the small store: fuzz_seeds <folder> makes
// <folder>/dbf, <folder>/ntx and <folder>/finans.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_common.h"

using namespace kirav;

namespace {

// Makes the corpus folder if needed; each seed is named after its table or index.
void seed(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(folder);
  fuzz::writeFile(folder + "/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  // The store lives in the process's scratch folder and goes away at exit.
  const std::string store = fuzz::scratch();
  fuzz::makeSmallStore(store);
  auto file = [&](const char* name) { return fuzz::readFile(store + "/" + name); };
  for (const char* t : {"KARTON", "FINANS", "DOSIJE"}) {
    std::string dbf = file((std::string(t) + ".DBF").c_str());
    // A table without a DBT adds no memo part.
    std::string dbt = std::filesystem::exists(store + "/" + t + ".DBT") ? file((std::string(t) + ".DBT").c_str()) : "";
    // The 4-byte length is laid out the way fuzz_dbf copies it back, so the input splits exactly
    // between table and memo.
    uint32_t n = static_cast<uint32_t>(dbf.size());
    std::string input(reinterpret_cast<const char*>(&n), 4);
    seed(out + "/dbf", t, input + dbf + dbt);
  }
  // fuzz_finans writes its whole input as F_VEZA.NTX, so its corpus holds only that index.
  for (const char* ix : {"K_IME", "K_GRUPA", "K_UPIS", "F_VEZA"})
    seed(out + "/ntx", ix, file((std::string(ix) + ".NTX").c_str()));
  seed(out + "/finans", "F_VEZA", file("F_VEZA.NTX"));
  return 0;
}
