#pragma once
// NTX index files: one B-tree per file in the layout other xBase tools read (1024-byte pages,
// byte offsets as page references, keys in interior pages are real entries).
//
// Promises: every file we write is ordered by (key, record number), with equal keys in
// ascending record order; the offsets table of every page is a full permutation; no interior
// page is left with 0 keys; every update bumps the version counter under the index lock. A
// new index is built by sorting, under a temporary name renamed into place when complete.
// Reading tolerates foreign files (equal keys in any order, pages below half full, permuted
// slots) and turns damage (offsets out of range, cycles, unsupported flags, branch pages without
// keys, pages listed under two parents, keys out of order where navigation meets them) into a
// kirav::Error naming the file: no walk or navigation goes round for ever or past what the
// file's pages hold. Keys compare as unsigned bytes over the key length (CP1250 byte order).
//
// Locks (classic scheme): the share-mode byte 0x7FFFFFFF is held shared or exclusive for the
// life of an open; the index byte 1,000,000,000 is held shared for one read operation (or a
// read run, see IndexReadRun; a long walk likewise) and exclusive for one update. A writer
// kept waiting holds byte 1,000,000,001 meanwhile; runs and walks take no new hold while it is
// held, so runs of several workstations cannot keep a writer out between them. Cached pages
// are dropped when the header's version or root moved; the cache holds the whole file up to a
// memory ceiling, then pages not used lately make room. A walk does not keep the leaves it read.
//
// Needs: sysio (files, OFD locks, fault switch). Knows nothing of tables: keys arrive as bytes.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/date.h"

namespace kirav::xbase {

// ---- Key bytes for each key type ------------------------------------------------------------
namespace ntxkey {
// A C field (or a seek text): blank padded or cut to width.
std::string character(std::string_view bytes, size_t width);
// "YYYYMMDD"; the empty date is 8 blanks and sorts first.
std::string date(const Date& d);
// An N field of width/decimals: the field form with leading blanks as '0', negative numbers
// digit-transformed so that they sort below positives in numeric order. A value that does not
// fit the width gives width '*' (as the field would hold).
std::string number(int64_t value, int width, int decimals);
// The same from the field's stored text (right aligned, blanks for an empty field).
std::string numberFromField(std::string_view field);
// 'T' or 'F'.
std::string logical(bool value);
// STRZERO(value, width): digits with leading zeros, for character keys built from numbers.
std::string strZero(int64_t value, int width);
}  // namespace ntxkey

// ---- Building a new index -------------------------------------------------------------------
struct NtxLayout {
  std::string expression;  // header text, upper case, no blanks ("VEZA", "VRSTA+GRUPA")
  size_t keyLength = 0;    // 1..250
  int decimals = 0;        // of a numeric key
};

// (key, record number) entries in one flat buffer: millions of keys without millions of
// strings. Memory stays under a ceiling: when the entries would pass it, those held are sorted
// and written to a temporary file (a sorted run), and the sorted walk merges the runs.
class NtxKeys {
 public:
  static constexpr size_t kMemoryCeiling = size_t{96} << 20;
  explicit NtxKeys(size_t keyLength, size_t memoryCeiling = kMemoryCeiling);
  ~NtxKeys();
  NtxKeys(const NtxKeys&) = delete;
  NtxKeys& operator=(const NtxKeys&) = delete;
  void reserve(size_t count);
  // Adds an entry and returns its keyLength key bytes (pre-filled with blanks) to fill in.
  char* add(uint32_t recno);
  // Adds an entry with the key blank padded or cut to keyLength.
  void add(std::string_view key, uint32_t recno);

  size_t size() const { return spilled_ + recnos_.size(); }
  size_t keyLength() const { return keyLength_; }
  // The entries held in memory (all of them while nothing went to a run).
  size_t held() const { return recnos_.size(); }
  std::string_view key(size_t i) const { return {keys_.data() + i * keyLength_, keyLength_}; }
  uint32_t recno(size_t i) const { return recnos_[i]; }
  // The held entries ordered by (key, record number); returns their indexes in that order.
  std::vector<uint32_t> sortedOrder() const;
  // Every entry, runs included, in (key, record number) order. Throws Error when a run cannot
  // be read back.
  void forEachSorted(const std::function<void(const char* key, uint32_t recno)>& visit) const;

 private:
  void spill();
  // The held entries ordered by their first 16 key bytes and record number.
  std::vector<uint32_t> headOrder() const;
  // Puts the entries from order[j] on that agree with it in their first 16 key bytes in full
  // (key, record number) order; returns where the next such stretch starts. The entries are
  // read anyway as they are passed on, so the check costs no extra trip to memory.
  size_t settle(std::vector<uint32_t>& order, size_t j) const;

  size_t keyLength_;
  size_t perChunk_;  // entries held at most
  std::string keys_;
  std::vector<uint32_t> recnos_;
  std::vector<std::FILE*> runs_;
  std::vector<size_t> runSizes_;
  size_t spilled_ = 0;
};

// Writes a complete index at path (replacing any file there) from the entries, built bottom-up
// from the sorted list. The file is written under a temporary name in the same folder
// ("<path>.<process id>.tmp"), synced and renamed into place, so a crash leaves the old file,
// the new one, or none (and perhaps that temporary file). The caller holds the table
// exclusively meanwhile. Throws Error.
void buildNtx(const std::string& path, const NtxLayout& desc, const NtxKeys& keys);
// Erases the temporary files that builds of the index at path left when they were cut short
// ("<path>.<process id>.tmp", any letter case). Only for a caller that holds the table
// exclusively: then no other program can be building this index. Returns how many it erased.
int eraseUnfinishedBuilds(const std::string& path);
// The start-up sweep of a data folder: erases the temporary files of index builds
// ("<name>.NTX.<process id>.tmp") that no build is writing any more, on any workstation: a
// build holds its file's share byte while it writes, so a file whose byte is free and that
// has not changed for a minute was left by a build that was cut short. Returns how many.
int eraseAbandonedBuilds(const std::string& folder);

// ---- An open index --------------------------------------------------------------------------
struct NtxEntry {
  std::string key;  // keyLength bytes
  uint32_t recno = 0;
  bool operator==(const NtxEntry&) const = default;
};

struct NtxSeekResult {
  bool found = false;             // the entry's key starts with the whole search value
  std::optional<NtxEntry> entry;  // first entry with key >= value; empty past the end
};

class NtxIndex {
 public:
  enum class Mode { Shared, Exclusive };

  // Opens an existing index; nullptr when the share-mode byte is held in a conflicting mode or
  // another program holds the file (busy). Throws Error for a missing, unreadable or damaged file or unsupported flags.
  static std::unique_ptr<NtxIndex> open(const std::string& path, Mode mode);
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const std::string& path() const;
  const std::string& expression() const;
  size_t keyLength() const;
  int decimals() const;
  bool exclusive() const;
  // False for files whose flags we read but never write (extended locking, unique).
  bool writable() const;

  // Navigation in (key, record number) order. next/prev start from a known entry (which need
  // not be in the index any more) and return the neighbour, empty at the ends. From the entry
  // the last navigation returned, while the index is unchanged, they step without a descent.
  // A neighbour that does not move on (a lower key for next, a higher one for prev, or an
  // entry the file lists twice) throws Error.
  // first, last and seek throw Error for a damaged page on their way down, a page already on
  // that way (a cycle) or a way deeper than any real tree. Where they land, the entry is
  // checked when the entry beside it their way (after it for first and seek, before it for
  // last, be that in a page above) has the same key, or when it sits in a branch page: its own
  // search by (key, record number) must lead to that very place, else Error (the file lists it
  // twice, or keys are out of order around it); along a run of equal keys in another record
  // order, that search refuses a page reached twice. An entry with no equal key beside it is
  // not checked, and disorder elsewhere in the file is not looked for.
  std::optional<NtxEntry> first();
  std::optional<NtxEntry> last();
  std::optional<NtxEntry> next(std::string_view key, uint32_t recno);
  std::optional<NtxEntry> prev(std::string_view key, uint32_t recno);
  // next (direction > 0) or prev in place: key and recno become the neighbour's; false at the
  // ends (both unchanged then).
  bool step(std::string& key, uint32_t& recno, int direction);
  // First entry whose key >= value, comparing only value.size() bytes (a partial key; a value
  // longer than the key is cut).
  NtxSeekResult seek(std::string_view value);
  // Every entry from the first key >= from (from empty: from the start), in order, under the
  // read lock; visit returns false to stop. visit may read this index but not change it. A
  // page or an entry met twice throws Error (after the entries before it were visited); keys
  // out of order are walked as the pages list them. A walk longer than a read run's hold lets a
  // writer in as the run does and goes on after the entry it visited last.
  void walk(std::string_view from,
            const std::function<bool(std::string_view key, uint32_t recno)>& visit);
  uint64_t count();

  // Updates, each under the index write lock with the version counter bumped. Keys are blank
  // padded or cut to the key length. remove returns false when the entry is not there.
  void insert(std::string_view key, uint32_t recno);
  bool remove(std::string_view key, uint32_t recno);
  // remove(oldKey) + insert(newKey) as one update; nothing happens when the keys are equal.
  void update(std::string_view oldKey, std::string_view newKey, uint32_t recno);

  // Walks the whole tree checking the layout (tests, integrity checks); throws Error naming
  // the file at the first fault.
  void verify();

  struct Impl;

 private:
  explicit NtxIndex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A run of index reads (seeks, steps) on this thread: while one lives, each shared index keeps
// its read lock from one operation to the next, so the run pays one lock and one header check
// instead of one per operation. The lock is let go and taken again (the header read again, so
// a change by another workstation is seen then) after 10 ms or 20000 operations, with a pause a
// waiting writer gets in by: a writer elsewhere waits no longer than that, plus the work the
// caller does between two operations. An update through any index of this process first
// releases every run's locks. Runs nest; exclusive opens take no locks anyway.
//
// For loops that seek or skip once per card: make one before the loop; keep the work between
// operations short, or call pause() before slow work (a dialog, a long write elsewhere).
class IndexReadRun {
 public:
  IndexReadRun();
  ~IndexReadRun();
  IndexReadRun(const IndexReadRun&) = delete;
  IndexReadRun& operator=(const IndexReadRun&) = delete;
  // Lets go of the held locks now; the next operation takes its lock again.
  static void pause();
};

}  // namespace kirav::xbase
