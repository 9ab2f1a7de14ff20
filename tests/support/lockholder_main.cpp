// Test helper standing in for another workstation. It takes what the command names, prints
// "ready" (for append: "ready <record number>"), and holds it until its standard input closes;
// "busy" (exit 1) when a lock or open conflicts, "error: <text>" (exit 2) on any other failure.
//   kirav_lockholder open FILE shared|exclusive
//   kirav_lockholder record FILE N       (shared open, record N locked)
//   kirav_lockholder flock FILE          (shared open, table lock)
//   kirav_lockholder append FILE [N]     (shared open, N blank records appended, the last one
//                                         locked; each carries its number in its first field)
//   kirav_lockholder byte FILE N         (byte N through a descriptor of its own)
//   kirav_lockholder churn FILE N SEED INDEX..  (shared open with the indexes; N random appends
//                                         and locked rewrites of fields 1 and 2 (C and N);
//                                         says "ready" when done)
//   kirav_lockholder pack FILE [INDEX..] (exclusive open with the indexes; says "ready", packs,
//                                         says "packed"; for tests that kill it midway)
//   kirav_lockholder keys FILE.NTX MS    (shared open of the index; says "ready", then for MS
//                                         milliseconds adds keys "W000001", "W000002" ... with
//                                         record numbers 1, 2 ...; says "added <count> <longest
//                                         addition in microseconds>")
//   kirav_lockholder seeks FILE.NTX MS   (shared open of the index; says "ready", then for MS
//                                         milliseconds seeks random keys "K000001".."K000999"
//                                         in one read run; says "seeked <count>")
//   kirav_lockholder replaceset FROM TO TABLE[:INDEX=KEY..]..  (the tables of folder FROM held
//                                         shared, those of TO that exist exclusively; says
//                                         "ready", replaces the set, says "replaced")
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "platform/xbase/filelock.h"
#include "platform/xbase/tableops.h"
#include "platform/xbase/workarea.h"

namespace {

int say(const std::string& line, int code) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return code;
}

void holdUntilInputCloses() {
  char buf[256];
  while (read(0, buf, sizeof buf) > 0) {
  }
}

int run(int argc, char** argv) {
  using namespace kirav::xbase;
  if (argc < 3) return say("error: usage", 2);
  std::string cmd = argv[1], file = argv[2];
  std::string reply = "ready";
  ByteHold hold;
  Workspace ws;
  if (cmd == "byte") {
    if (argc < 4) return say("error: usage", 2);
    if (hold.hold(file, std::atoll(argv[3])) != LockResult::Ok) return say("busy", 1);
  } else if (cmd == "churn") {
    if (argc < 5) return say("error: usage", 2);
    WorkArea* area = ws.use(file, OpenMode::Shared);
    if (!area) return say("busy", 1);
    for (int i = 5; i < argc; ++i)
      if (!area->openIndex(argv[i])) return say("busy", 1);
    long n = std::atol(argv[3]);
    std::mt19937 rng(static_cast<unsigned>(std::atol(argv[4])));
    for (long i = 0; i < n; ++i) {
      bool fresh = rng() % 3 == 0 || area->lastRec() == 0;
      if (fresh) {
        if (!area->appendBlank()) continue;
      } else {
        area->goTo(1 + rng() % area->lastRec());
        if (!area->lockRecord()) continue;
      }
      area->putText(0, std::string(1, static_cast<char>('A' + rng() % 20)));
      area->putNumber(1, static_cast<int64_t>(rng() % 1000) - 500);
      area->unlockAll();
    }
  } else if (cmd == "keys" || cmd == "seeks") {
    if (argc < 4) return say("error: usage", 2);
    auto index = NtxIndex::open(file, NtxIndex::Mode::Shared);
    if (!index) return say("busy", 1);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(std::atol(argv[3]));
    say("ready", 0);
    long count = 0;
    char key[24];
    if (cmd == "seeks") {
      std::mt19937 rng(static_cast<unsigned>(getpid()));
      IndexReadRun run;
      for (; Clock::now() < end; ++count) {
        std::snprintf(key, sizeof key, "K%06ld", 1 + static_cast<long>(rng() % 999));
        (void)index->seek(key);
      }
      reply = "seeked " + std::to_string(count);
    } else {
      Clock::duration longest{};
      while (Clock::now() < end) {
        ++count;
        std::snprintf(key, sizeof key, "W%06ld", count);
        const auto t0 = Clock::now();
        index->insert(key, static_cast<uint32_t>(count));
        longest = std::max(longest, Clock::now() - t0);
      }
      reply = "added " + std::to_string(count) + " " +
              std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(longest).count());
    }
  } else if (cmd == "replaceset") {
    if (argc < 5) return say("error: usage", 2);
    const std::string to = argv[3];
    std::vector<SetMember> set;
    for (int i = 4; i < argc; ++i) {
      std::string member = argv[i];
      SetMember m;
      size_t colon = member.find(':');
      const std::string name = member.substr(0, colon);
      while (colon != std::string::npos) {
        const size_t next = member.find(':', colon + 1);
        const std::string idx = member.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        const size_t eq = idx.find('=');
        m.indexes.emplace_back(to + "/" + idx.substr(0, eq) + ".NTX", idx.substr(eq + 1));
        colon = next;
      }
      m.source = ws.use(file + "/" + name, OpenMode::Shared, "S" + std::to_string(i));
      if (!m.source) return say("busy", 1);
      m.target = to + "/" + name;
      m.alias = "T" + std::to_string(i);
      if (access(m.target.c_str(), F_OK) == 0) {
        m.held = ws.use(m.target, OpenMode::Exclusive, m.alias);
        if (!m.held) return say("busy", 1);
      }
      set.push_back(std::move(m));
    }
    say("ready", 0);
    replaceSet(set, ws);
    reply = "replaced";
  } else if (cmd == "pack") {
    WorkArea* area = ws.use(file, OpenMode::Exclusive);
    if (!area) return say("busy", 1);
    for (int i = 3; i < argc; ++i)
      if (!area->openIndex(argv[i])) return say("busy", 1);
    say("ready", 0);
    pack(*area);
    reply = "packed";
  } else {
    OpenMode mode = cmd == "open" && argc > 3 && std::strcmp(argv[3], "exclusive") == 0
                        ? OpenMode::Exclusive
                        : OpenMode::Shared;
    WorkArea* area = ws.use(file, mode);
    if (!area) return say("busy", 1);
    if (cmd == "record") {
      if (argc < 4 || !area->lockRecord(static_cast<uint32_t>(std::atol(argv[3])))) return say("busy", 1);
    } else if (cmd == "flock") {
      if (!area->lockTable()) return say("busy", 1);
    } else if (cmd == "append") {
      long n = argc > 3 ? std::atol(argv[3]) : 1;
      for (long i = 0; i < n; ++i) {
        area->unlockAll();
        if (!area->appendBlank()) return say("busy", 1);
        area->putText(0, std::to_string(area->recNo()));
      }
      area->commit();
      reply += " " + std::to_string(area->recNo());
    } else if (cmd != "open") {
      return say("error: unknown command " + cmd, 2);
    }
  }
  say(reply, 0);
  holdUntilInputCloses();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    return say(std::string("error: ") + e.what(), 2);
  }
}
