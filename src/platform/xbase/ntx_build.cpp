// Building an index file bottom-up from sorted entries.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/xbase/filelock.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/ntx_page.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

using namespace ntxpage;

namespace {

// Appends pages to a new file through a large buffer.
class PageWriter {
 public:
  PageWriter(int fd, const std::string& path) : fd_(fd), path_(path) { buf_.reserve(kBatch); }
  uint32_t next() const { return next_; }
  unsigned char* add() {
    if (next_ > 0xFFFFFFFFu - kPage) fail(path_, "write", EFBIG, "Indeks bi prešao 4 GB");
    if (buf_.size() + kPage > kBatch) flush();
    size_t at = buf_.size();
    buf_.resize(at + kPage);
    next_ += kPage;
    return buf_.data() + at;
  }
  void flush() {
    if (buf_.empty()) return;
    if (sys::pwriteAll(fd_, buf_.data(), buf_.size(), written_) != 0)
      fail(path_, "write", errno, "Novi indeks se ne može upisati");
    written_ += static_cast<off_t>(buf_.size());
    buf_.clear();
  }

 private:
  static constexpr size_t kBatch = 1 << 20;
  int fd_;
  const std::string& path_;
  std::vector<unsigned char> buf_;
  off_t written_ = kPage;
  uint32_t next_ = kPage;
};

// Writes the pages of one tree level: N entries (indexes into keys) with N + 1 children (none
// for leaves). When they do not fit one page, they are spread over k pages of nearly equal
// size (each at least M / 2 keys) and the k - 1 entries between pages go up a level.
uint32_t writeLevels(PageWriter& w, const Geometry& g, const NtxKeys& keys,
                     std::vector<uint32_t> entries, std::vector<uint32_t> children) {
  std::vector<uint32_t> recno(g.M + 1);
  std::string keyBytes((g.M + 1) * g.keyLength, ' ');
  auto emit = [&](size_t from, size_t count) {
    for (size_t j = 0; j < count; ++j) {
      recno[j] = keys.recno(entries[from + j]);
      std::memcpy(keyBytes.data() + j * g.keyLength, keys.key(entries[from + j]).data(),
                  g.keyLength);
    }
    uint32_t at = w.next();
    encodePage(g, count, children.empty() ? nullptr : children.data() + from, recno.data(),
               keyBytes.data(), w.add());
    return at;
  };
  for (;;) {
    const size_t n = entries.size();
    if (n <= g.M) return emit(0, n);
    const size_t pages = (n + 1 + g.M) / (g.M + 1);
    const size_t inPages = n - (pages - 1);
    std::vector<uint32_t> upEntries, upChildren;
    upEntries.reserve(pages - 1);
    upChildren.reserve(pages);
    size_t pos = 0;
    for (size_t p = 0; p < pages; ++p) {
      size_t count = inPages / pages + (p < inPages % pages ? 1 : 0);
      upChildren.push_back(emit(pos, count));
      pos += count;
      if (p + 1 < pages) upEntries.push_back(entries[pos++]);
    }
    entries = std::move(upEntries);
    children = std::move(upChildren);
  }
}

// Writes the leaf level from the entries in sorted order as they stream by, with the same
// spread over pages as writeLevels, and the levels above from the entries between leaves (one
// in M + 1: they stay in memory). Returns the root.
uint32_t writeTree(PageWriter& w, const Geometry& g, const NtxKeys& keys) {
  const size_t n = keys.size();
  const size_t pages = n <= g.M ? 1 : (n + 1 + g.M) / (g.M + 1);
  const size_t inPages = n - (pages - 1);
  NtxKeys up(g.keyLength, SIZE_MAX);
  std::vector<uint32_t> upChildren;
  upChildren.reserve(pages);
  std::vector<uint32_t> recno(g.M + 1);
  std::string keyBytes((g.M + 1) * g.keyLength, ' ');
  size_t page = 0, filled = 0;
  auto want = [&] { return inPages / pages + (page < inPages % pages ? 1 : 0); };
  auto emit = [&] {
    upChildren.push_back(w.next());
    encodePage(g, filled, nullptr, recno.data(), keyBytes.data(), w.add());
    ++page;
    filled = 0;
  };
  bool between = false;  // the next entry goes up, between two leaves
  keys.forEachSorted([&](const char* key, uint32_t r) {
    if (between) {
      std::memcpy(up.add(r), key, g.keyLength);
      between = false;
      return;
    }
    recno[filled] = r;
    std::memcpy(keyBytes.data() + filled * g.keyLength, key, g.keyLength);
    if (++filled == want()) {
      emit();
      between = page < pages;
    }
  });
  if (page < pages) emit();  // the empty index: one empty leaf
  if (pages == 1) return upChildren[0];
  std::vector<uint32_t> entries(up.size());
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint32_t>(i);
  return writeLevels(w, g, up, std::move(entries), std::move(upChildren));
}

}  // namespace

void buildNtx(const std::string& path, const NtxLayout& desc, const NtxKeys& keys) {
  if (desc.keyLength == 0 || desc.keyLength > kMaxKeyLength || keys.keyLength() != desc.keyLength)
    fail(path, "create", 0, "Neispravna dužina ključa " + std::to_string(desc.keyLength));
  Geometry g;
  g.set(desc.keyLength, maxKeysFor(desc.keyLength));

  std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
  (void)sys::unlink(tmp);  // a leftover of an earlier run of this process number
  int fd = sys::open(tmp, O_RDWR | O_CREAT | O_EXCL, 0664);
  if (fd < 0)
    fail(path, "create", errno, "Privremeni fajl novog indeksa se ne može napraviti: " + tmp);
  try {
    // Held while the file is written: a sweep leaves the file of a running build alone.
    if (sys::lockRange(fd, F_WRLCK, lockoffset::kShare, 1) != 0)
      fail(path, "lock", errno, "Privremeni fajl novog indeksa se ne može zaključati: " + tmp);
    PageWriter w(fd, path);
    uint32_t root = writeTree(w, g, keys);
    w.flush();
    unsigned char header[kPage];
    encodeHeader(g, kSignature, 1, root, 0, desc.decimals, desc.expression, header);
    if (sys::pwriteAll(fd, header, kPage, 0) != 0)
      fail(path, "write", errno, "Novi indeks se ne može upisati");
    if (sys::fsync(fd) != 0) fail(path, "sync", errno, "Novi indeks se ne može upisati na disk");
    if (sys::close(fd) != 0) {
      fd = -1;
      fail(path, "write", errno, "Novi indeks se ne može upisati");
    }
    fd = -1;
    if (sys::rename(tmp, path) != 0)
      fail(path, "rename", errno, "Novi indeks se ne može staviti na mesto starog");
  } catch (...) {
    if (fd >= 0) sys::close(fd);
    (void)sys::unlink(tmp);
    throw;
  }
}

namespace {

std::string upperName(std::string_view v) {
  std::string r(v);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// "<stem><process id>.TMP" in any letter case: what a build left under its temporary name.
bool isBuildFile(const std::string& upper, std::string_view stem) {
  if (upper.size() <= stem.size() + 4 || upper.compare(0, stem.size(), stem) != 0 ||
      upper.compare(upper.size() - 4, 4, ".TMP") != 0)
    return false;
  std::string_view pid(upper.data() + stem.size(), upper.size() - stem.size() - 4);
  return pid.find_first_not_of("0123456789") == std::string_view::npos;
}

// The names in dir for which keep is true.
template <class F>
std::vector<std::string> namesIn(const std::string& dir, F keep) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d))
    if (keep(std::string(e->d_name))) out.push_back(e->d_name);
  ::closedir(d);
  return out;
}

}  // namespace

int eraseUnfinishedBuilds(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string stem = upperName(slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  int erased = 0;
  for (const std::string& name :
       namesIn(dir, [&](const std::string& n) { return isBuildFile(upperName(n), stem); }))
    erased += sys::unlink(dir + "/" + name) == 0 ? 1 : 0;
  return erased;
}

int eraseAbandonedBuilds(const std::string& folder) {
  const time_t now = ::time(nullptr);
  int erased = 0;
  for (const std::string& name : namesIn(folder, [](const std::string& n) {
         std::string u = upperName(n);
         size_t ntx = u.find(".NTX.");
         return ntx != std::string::npos && isBuildFile(u, std::string_view(u).substr(0, ntx + 5));
       })) {
    const std::string path = folder + "/" + name;
    int fd = sys::open(path, O_RDWR);
    if (fd < 0) continue;
    struct stat st {};
    // A minute old and its lock free: no build of any workstation is writing it.
    if (::fstat(fd, &st) == 0 && now - st.st_mtime > 60 &&
        sys::lockRange(fd, F_WRLCK, lockoffset::kShare, 1) == 0)
      erased += sys::unlink(path) == 0 ? 1 : 0;
    sys::close(fd);
  }
  return erased;
}

}  // namespace kirav::xbase
