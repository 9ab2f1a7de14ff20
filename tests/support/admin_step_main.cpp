// Test helper that runs one step of a year-end operation in a process of its own, so a test can
// kill it midway. It says "ready" right before the step and "done" after it; "busy" (exit 1)
// when a table is held, "error: <text>" (exit 2) on any other failure.
//   kirav_admin_step purge FOLDER   (the purge's removal of every withdrawn child of FOLDER)
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "admin/purge_withdrawn.h"
#include "data/store_tables.h"

namespace {

int say(const std::string& line, int code) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return code;
}

int run(int argc, char** argv) {
  using namespace kirav;
  if (argc < 3 || std::string(argv[1]) != "purge") return say("error: usage", 2);
  xbase::Workspace ws;
  ws.setFolder(argv[2]);
  std::vector<xbase::WorkArea*> areas;
  for (data::StoreTable t : {data::StoreTable::KARTON, data::StoreTable::FINANS, data::StoreTable::DOSIJE}) {
    areas.push_back(data::openStoreTable(t, xbase::OpenMode::Exclusive, {}, ws));
    if (!areas.back() || !data::openStoreIndexes(t, *areas.back())) return say("busy", 1);
  }
  areas[0]->setOrder("K_GRUPA");
  const admin::WithdrawnList list = admin::listWithdrawn(*areas[0]);
  say("ready", 0);
  admin::removeWithdrawn(*areas[0], *areas[1], *areas[2], list);
  return say("done", 0);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    return say(std::string("error: ") + e.what(), 2);
  }
}
