// An open NTX index: opening, the header, locks and read runs. Pages and the descent are in
// ntx_walk.cpp, navigation and its checks in ntx_navigate.cpp, updates in ntx_update.cpp; what
// they share is in ntx_tree.h.
#include "platform/xbase/ntx.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/xbase/error.h"
#include "platform/xbase/filelock.h"
#include "platform/xbase/ntx_tree.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

using namespace ntxtree;

namespace {

constexpr off_t kIndexLockByte = lockoffset::kHeader;
constexpr off_t kShareByte = lockoffset::kShare;
// Held by a writer while it waits for the index byte (an index file has no record bytes).
constexpr off_t kWriterWaitsByte = kIndexLockByte + 1;
// Another writer holds the index byte only for one update (or a read run for kRunHoldNs): wait
// a while, looking often so that a run's short pause is not missed, then give up.
constexpr int64_t kLockWaitNs = 3'000'000'000;
constexpr long kLockPollNs = 100'000;
// A read run holds the index byte at most kRunHoldNs or this many operations, then leaves it
// free for kRunPauseNs (a few polls of a waiting writer) before it takes it again.
constexpr uint32_t kRunOps = 20000;
constexpr long kRunPauseNs = 300'000;

// The index byte, retried for a while: another writer holds it only for one update. A writer
// kept waiting holds kWriterWaitsByte meanwhile: read runs of other workstations stand back
// from their next hold until it got in (their holds overlapping could keep it out for good).
void lockIndexByte(int fd, const std::string& path, bool write) {
  int64_t deadline = 0;
  bool announced = false;
  auto giveUp = [&](int err) {
    if (announced) (void)sys::lockRange(fd, F_UNLCK, kWriterWaitsByte, 1);
    fail(path, "lock", err, "Indeks se ne može zaključati");
  };
  for (;;) {
    if (sys::lockRange(fd, write ? F_WRLCK : F_RDLCK, kIndexLockByte, 1) == 0) {
      if (announced) (void)sys::lockRange(fd, F_UNLCK, kWriterWaitsByte, 1);
      return;
    }
    if (errno != EAGAIN && errno != EACCES) giveUp(errno);
    const int err = errno;
    if (write && !announced)
      announced = sys::lockRange(fd, F_WRLCK, kWriterWaitsByte, 1) == 0;
    int64_t now = nowNs();
    if (deadline == 0) deadline = now + kLockWaitNs;
    if (now >= deadline) giveUp(err);
    sleepNs(kLockPollNs);
  }
}

// True when a writer elsewhere waits for the index byte (it holds kWriterWaitsByte).
bool writerWaits(int fd) {
  if (sys::lockRange(fd, F_RDLCK, kWriterWaitsByte, 1) == 0) {
    (void)sys::lockRange(fd, F_UNLCK, kWriterWaitsByte, 1);
    return false;
  }
  return errno == EAGAIN || errno == EACCES;
}

// The shared indexes of this thread whose read run holds the index byte between operations.
struct RunState {
  int depth = 0;
  std::vector<NtxIndex::Impl*> held;
};
thread_local RunState runs;

}  // namespace

// ---- An open index ----------------------------------------------------------------------------

NtxIndex::Impl::~Impl() {
  if (runHeld) std::erase(runs.held, this);
  if (fd >= 0) sys::close(fd);
}

void NtxIndex::Impl::damaged(const std::string& what) const {
  fail(path, "read", 0, "Indeks je oštećen: " + what);
}

void NtxIndex::Impl::readHeader(bool full) {
  unsigned char h[kPage];
  ssize_t got = sys::preadAll(fd, h, full ? kPage : 12, 0);
  if (got < 0) fail(path, "read", errno, "Zaglavlje indeksa se ne može pročitati");
  if (static_cast<size_t>(got) < (full ? kPage : 12)) damaged("fajl je kraći od svog zaglavlja");
  uint16_t sig = rd16(h);
  uint16_t ver = rd16(h + 2);
  uint32_t r = rd32(h + 4);
  uint32_t fr = rd32(h + 8);
  if (full) {
    signature = sig;
    uint16_t base = sig & 0x0007;
    if ((base != 0x0003 && base != 0x0006 && base != 0x0007) || (sig & 0xFFE0) != 0)
      fail(path, "open", 0, "Oznake indeksa " + hex(sig) + " nisu podržane");
    if (h[280] != 0) fail(path, "open", 0, "Opadajući indeksi nisu podržani");
    writable = (sig & 0x0010) == 0 && h[278] == 0;
    size_t item = rd16(h + 12), kl = rd16(h + 14), m = rd16(h + 18);
    if (kl == 0 || kl > kMaxKeyLength || item != kl + 8 || m < 2 ||
        2 * (m + 2) + (m + 1) * item > kPage)
      damaged("dužina ključa " + std::to_string(kl) + ", veličina stavke " +
              std::to_string(item) + " i broj ključeva po strani " + std::to_string(m) +
              " se ne slažu");
    g.set(kl, m);
    if (const RawLayout want(kl, m); !(want == layout)) {
      // Cached pages of another shape go, and the memory they sat in.
      cache.clear(spare);
      spare.clear();
      slabs.clear();
      lastRead = 0;
      ++gen;
      layout = want;
    }
    decimals = rd16(h + 16);
    const char* e = reinterpret_cast<const char*>(h + 22);
    expression.assign(e, strnlen(e, 256));
  } else if (sig != signature) {
    dropCache();
    readHeader(true);
    return;
  }
  // The size only changes with the version: measured again when that moved.
  if (full || !headerKnown || ver != version || r != root || fr != freeHead) {
    dropCache();
    if (sys::fstatSize(fd, &fileSize) != 0) fail(path, "read", errno, "Indeks se ne može pročitati");
  }
  version = ver;
  root = r;
  freeHead = fr;
  checkRef(root, "korena strana");
  if (freeHead != 0) checkRef(freeHead, "slobodna strana");
  headerKnown = true;
}

void NtxIndex::Impl::checkRef(uint32_t off, const char* what) const {
  if (off < kPage || off % kPage != 0 || static_cast<off_t>(off) + kPage > fileSize)
    damaged(std::string(what) + " na " + std::to_string(off) + " je van opsega");
}

void NtxIndex::Impl::lock(bool write) {
  if (!exclusive && !runs.held.empty()) {
    if (write) {
      // Our own runs would keep this update (through any open of the file) waiting.
      releaseRuns();
    } else if (runHeld && lockDepth == 1 &&
               (++runOps >= kRunOps || nowNs() - runSince >= kRunHoldNs)) {
      // Held long enough: a writer elsewhere gets its turn before the next hold.
      releaseRun();
      sleepNs(kRunPauseNs);
    }
  }
  if (lockDepth++ > 0) return;
  try {
    if (!exclusive && !write && runs.depth > 0) standBackForWriter();
    if (!exclusive) lockIndexByte(fd, path, write);
    if (!exclusive || !headerKnown) readHeader(false);
  } catch (...) {
    unlock();
    throw;
  }
  if (!write && !exclusive && runs.depth > 0) {
    runHeld = true;
    ++lockDepth;
    runSince = nowNs();
    runOps = 0;
    runs.held.push_back(this);
  }
}

void NtxIndex::Impl::standBackForWriter() {
  if (!writerWaits(fd)) return;
  releaseRuns();
  for (int64_t deadline = nowNs() + kLockWaitNs; writerWaits(fd) && nowNs() < deadline;)
    sleepNs(kLockPollNs);
}

void NtxIndex::Impl::releaseRun() {
  if (!runHeld) return;
  runHeld = false;
  std::erase(runs.held, this);
  unlock();
}

bool NtxIndex::Impl::yieldLock() {
  if (exclusive || lockDepth != 1 + (runHeld ? 1 : 0)) return false;
  releaseRun();
  unlock();
  sleepNs(kRunPauseNs);
  try {
    standBackForWriter();
    lock(false);
  } catch (...) {
    lockDepth = 1;  // the caller's scope lets go of it
    throw;
  }
  return true;
}

void NtxIndex::Impl::releaseRuns() {
  while (!runs.held.empty()) runs.held.back()->releaseRun();
}

void NtxIndex::Impl::unlock() {
  if (--lockDepth > 0) return;
  if (!exclusive) (void)sys::lockRange(fd, F_UNLCK, kIndexLockByte, 1);
}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, Mode mode) {
  auto m = std::make_unique<Impl>();
  m->path = path;
  m->exclusive = mode == Mode::Exclusive;
  m->fd = sys::open(path, O_RDWR);
  if (m->fd < 0 && openRefusedAsBusy(errno)) return nullptr;
  if (m->fd < 0) fail(path, "open", errno, "Indeks se ne može otvoriti");
  if (sys::lockRange(m->fd, m->exclusive ? F_WRLCK : F_RDLCK, kShareByte, 1) != 0) {
    if (errno == EAGAIN || errno == EACCES) return nullptr;
    fail(path, "lock", errno, "Indeks se ne može zaključati");
  }
  // The header's fixed part is read once; the moving part (version, root, free) per lock.
  if (!m->exclusive) lockIndexByte(m->fd, path, false);
  try {
    m->readHeader(true);
  } catch (...) {
    if (!m->exclusive) (void)sys::lockRange(m->fd, F_UNLCK, kIndexLockByte, 1);
    throw;
  }
  if (!m->exclusive) (void)sys::lockRange(m->fd, F_UNLCK, kIndexLockByte, 1);
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(m)));
}

NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NtxIndex::~NtxIndex() = default;
const std::string& NtxIndex::path() const { return impl_->path; }
const std::string& NtxIndex::expression() const { return impl_->expression; }
size_t NtxIndex::keyLength() const { return impl_->g.keyLength; }
int NtxIndex::decimals() const { return impl_->decimals; }
bool NtxIndex::exclusive() const { return impl_->exclusive; }
bool NtxIndex::writable() const { return impl_->writable; }

IndexReadRun::IndexReadRun() { ++runs.depth; }

IndexReadRun::~IndexReadRun() {
  if (--runs.depth == 0) NtxIndex::Impl::releaseRuns();
}

void IndexReadRun::pause() { NtxIndex::Impl::releaseRuns(); }

}  // namespace kirav::xbase
