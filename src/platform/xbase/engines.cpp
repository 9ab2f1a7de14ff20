/*
 * Keeps a process-wide registry of engine names under one mutex. load admits a known component
 * once, build adds a compound only when its exact table and index pair is loaded, and setDefault
 * accepts only loaded, visible engines. failLoad and reset let tests decide which loads succeed.
 */
#include "platform/xbase/engines.h"

#include <algorithm>
#include <mutex>

namespace kirav::xbase::engines {
namespace {

constexpr std::string_view kComponents[] = {"DBFDBE", "NTXDBE", "FOXDBE", "CDXDBE", "ADSDBE"};
struct Compound {
  std::string_view name, table, index;
};
constexpr Compound kCompounds[] = {{"DBFNTX", "DBFDBE", "NTXDBE"}, {"FOXCDX", "FOXDBE", "CDXDBE"}};

std::mutex gMutex;
std::vector<Engine> gLoaded;
std::vector<std::string> gFailing;
std::string gDefault;

// Callers must hold gMutex. The pointer points into gLoaded and stays valid only until the next
// push_back.
const Engine* find(std::string_view name) {
  for (const Engine& e : gLoaded)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

bool load(std::string_view name, bool hidden) {
  std::lock_guard<std::mutex> g(gMutex);
  if (std::find(std::begin(kComponents), std::end(kComponents), name) == std::end(kComponents))
    return false;
  // A name given to failLoad keeps failing until reset, even when the component was loaded before.
  if (std::find(gFailing.begin(), gFailing.end(), name) != gFailing.end()) return false;
  // Loading again keeps the first entry, so a later call does not change its hidden flag.
  if (!find(name)) gLoaded.push_back({std::string(name), hidden, false});
  return true;
}

bool build(std::string_view compound, std::string_view table, std::string_view index) {
  std::lock_guard<std::mutex> g(gMutex);
  for (const Compound& c : kCompounds) {
    // The arguments must match a table entry exactly; build("DBFNTX", "FOXDBE", "NTXDBE") returns
    // false.
    if (c.name != compound || c.table != table || c.index != index) continue;
    if (!find(table) || !find(index)) return false;
    // Compounds are always visible.
    if (!find(compound)) gLoaded.push_back({std::string(compound), false, true});
    return true;
  }
  return false;
}

bool setDefault(std::string_view name) {
  std::lock_guard<std::mutex> g(gMutex);
  const Engine* e = find(name);
  if (!e || e->hidden) return false;
  gDefault = name;
  return true;
}

std::string defaultEngine() {
  std::lock_guard<std::mutex> g(gMutex);
  return gDefault;
}

std::vector<Engine> loaded() {
  std::lock_guard<std::mutex> g(gMutex);
  // Returns a copy, so callers read it without holding the lock.
  return gLoaded;
}

bool isLoaded(std::string_view name) {
  std::lock_guard<std::mutex> g(gMutex);
  return find(name) != nullptr;
}

bool usable(std::string_view name) {
  std::lock_guard<std::mutex> g(gMutex);
  const Engine* e = find(name);
  return e && !e->hidden;
}

void failLoad(std::string_view name) {
  std::lock_guard<std::mutex> g(gMutex);
  gFailing.emplace_back(name);
}

void reset() {
  std::lock_guard<std::mutex> g(gMutex);
  gLoaded.clear();
  gFailing.clear();
  gDefault.clear();
}

}  // namespace kirav::xbase::engines
