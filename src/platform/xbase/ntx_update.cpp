// An open NTX index: insertion and removal (page splits, merges and borrowing), page writes,
// the free list and the header's moving part.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/xbase/error.h"
#include "platform/xbase/ntx_tree.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

using namespace ntxpage;
using namespace ntxtree;

// ---- pages and the free list

NtxIndex::Impl::Page& NtxIndex::Impl::mutablePage(uint32_t off) {
  // Every change within one update goes to the same decoded copy, kept in edits until the scope
  // ends; std::unordered_map keeps references valid as entries are added, so callers may hold
  // several pages (rebalance holds four) while asking for more.
  auto it = edits.find(off);
  if (it != edits.end()) return it->second;
  return edits.emplace(off, decoded(off)).first->second;
}

void NtxIndex::Impl::writePage(uint32_t off, const Page& p) {
  unsigned char raw[kPage];
  // Encoding always lays the slots out in physical order, so a page rewritten here loses any other
  // slot order it had in the file.
  encodePage(g, p.n(), p.child.data(), p.recno.data(), p.keys.data(), raw);
  if (sys::pwriteAll(fd, raw, kPage, off) != 0) fail(path, "write", errno, "Indeks se ne može upisati");
  // Pages taken from the file's end were already counted by allocPage; this covers any other write
  // past the known end.
  if (static_cast<off_t>(off) + kPage > fileSize) fileSize = off + kPage;
  Raw* r = cache.find(off);
  // The cached copy is overwritten with the written bytes and its search block rebuilt, so reads
  // later in the same update see the new page without going to the file.
  if (!r) r = cache.put(off, takeRaw());
  std::memcpy(r->b(), raw, kPage);
  fill(*r, p.n(), p.child[0] == 0);
}

uint32_t NtxIndex::Impl::allocPage() {
  // The free chain's link sits in the child field of the slot named by offsets[0], the same place
  // freePage writes it.
  if (freeHead != 0) {
    uint32_t off = freeHead;
    unsigned char raw[kPage];
    if (sys::preadAll(fd, raw, kPage, off) != kPageBytes)
      fail(path, "read", errno, "Indeks se ne može pročitati");
    size_t slot = rd16(raw + 2);
    if (slot + 4 > kPage) damaged("slobodna strana na " + std::to_string(off) + " je neispravna");
    uint32_t next = rd32(raw + slot);
    if (next != 0) checkRef(next, "slobodna strana");
    // A free page that this update already changed or took is still in use.
    if (next == off || edits.count(off) || !taken.insert(off).second)
      damaged("slobodna strana na " + std::to_string(off) + " je u upotrebi");
    freeHead = next;
    forget(off);
    return off;
  }
  // Otherwise a new page starts at the end rounded up to a whole page: a fileSize of 3000 gives
  // end 3072 and a new fileSize of 4096. Nothing is written here; the caller writes the page.
  off_t end = (fileSize + kPage - 1) / kPage * kPage;
  // Page references are 32-bit byte offsets.
  if (end + kPage > off_t{0xFFFFFFFF}) fail(path, "write", EFBIG, "Fajl indeksa je pun");
  fileSize = end + kPage;
  return static_cast<uint32_t>(end);
}

void NtxIndex::Impl::freePage(uint32_t off) {
  unsigned char raw[kPage];
  encodePage(g, 0, nullptr, nullptr, nullptr, raw);
  // An empty encoded page has the identity offsets table, so offsets[0] names g.first and the old
  // head goes into that slot's child field.
  wr32(raw + g.first, freeHead);
  if (sys::pwriteAll(fd, raw, kPage, off) != 0) fail(path, "write", errno, "Indeks se ne može upisati");
  forget(off);
  freeHead = off;
}

// Only the first 12 bytes change; key length, geometry and expression stay as they are. Raising
// the version lets other openers see that the file changed.
void NtxIndex::Impl::writeHeader() {
  unsigned char h[12];
  wr16(h, signature);
  wr16(h + 2, ++version);
  wr32(h + 4, root);
  wr32(h + 8, freeHead);
  if (sys::pwriteAll(fd, h, sizeof h, 0) != 0) fail(path, "write", errno, "Indeks se ne može upisati");
}

// ---- the tree

void NtxIndex::Impl::insertEntry(const std::string& key, uint32_t recno) {
  Path path;
  // Ordering by key, then record number, puts the new item at a leaf position; its child entry is
  // 0 like every other leaf child.
  descend(path, key.data(), g.keyLength, recno, true);
  Page* p = &mutablePage(path.back().page);
  size_t i = path.back().index;
  p->recno.insert(p->recno.begin() + i, recno);
  p->keys.insert(i * g.keyLength, key);
  p->child.insert(p->child.begin() + i, 0);
  // Split upwards while a page overflows.
  for (size_t d = path.size() - 1;; --d) {
    uint32_t off = path[d].page;
    p = &mutablePage(off);
    if (p->n() <= g.M) {
      writePage(off, *p);
      return;
    }
    // With n = 5 (M = 4), mid is 2: items 0 and 1 with children 0 to 2 stay, item 2 goes up, items
    // 3 and 4 with children 3 to 5 move to the new right page.
    const size_t mid = p->n() / 2;
    Page right;
    right.recno.assign(p->recno.begin() + mid + 1, p->recno.end());
    right.keys.assign(p->keys, (mid + 1) * g.keyLength);
    right.child.assign(p->child.begin() + mid + 1, p->child.end());
    uint32_t upRecno = p->recno[mid];
    std::string upKey(p->key(mid, g.keyLength));
    p->recno.resize(mid);
    p->keys.resize(mid * g.keyLength);
    p->child.resize(mid + 1);
    uint32_t rightOff = allocPage();
    writePage(off, *p);
    writePage(rightOff, right);
    // A split root gets a new root above it with one item and the two halves as children; the
    // header takes the new root at commit.
    if (d == 0) {
      Page top;
      top.recno = {upRecno};
      top.keys = upKey;
      top.child = {off, rightOff};
      uint32_t topOff = allocPage();
      writePage(topOff, top);
      root = topOff;
      return;
    }
    Page& parent = mutablePage(path[d - 1].page);
    size_t j = path[d - 1].index;
    // The separator goes in at the index of the child the path came through, and the new right
    // page becomes the child after it.
    parent.recno.insert(parent.recno.begin() + j, upRecno);
    parent.keys.insert(j * g.keyLength, upKey);
    parent.child.insert(parent.child.begin() + j + 1, rightOff);
  }
}

void NtxIndex::Impl::removeAt(Path& path) {
  size_t d = path.size() - 1;
  Page& p = mutablePage(path[d].page);
  size_t i = path[d].index;
  if (p.leaf()) {
    p.recno.erase(p.recno.begin() + i);
    p.keys.erase(i * g.keyLength, g.keyLength);
    p.child.erase(p.child.begin() + i);
    writePage(path[d].page, p);
  } else {
    // Replace by its predecessor, the last item of the leaf reached through child(i).
    uint32_t off = p.child[i];
    for (;;) {
      const Raw& c = enter(path, off);
      path.push_back({off, c.n()});
      if (c.leaf()) break;
      off = c.child(c.n());
    }
    Page& leaf = mutablePage(path.back().page);
    if (leaf.n() == 0) damaged("prazna strana lista na " + std::to_string(path.back().page));
    size_t last = leaf.n() - 1;
    p.recno[i] = leaf.recno[last];
    std::memcpy(p.keys.data() + i * g.keyLength, leaf.keys.data() + last * g.keyLength,
                g.keyLength);
    leaf.recno.pop_back();
    leaf.keys.resize(last * g.keyLength);
    leaf.child.pop_back();
    writePage(path[d].page, p);
    writePage(path.back().page, leaf);
  }
  // Fill is restored from the deepest page touched, the leaf in either case.
  rebalance(path);
}

void NtxIndex::Impl::rebalance(Path& path) {
  for (size_t d = path.size() - 1;; --d) {
    uint32_t off = path[d].page;
    Page& x = mutablePage(off);
    if (d == 0) {
      // A branch root left with no items has one child, which becomes the root; the tree gets one
      // level shorter. An empty leaf root is an empty index.
      if (x.n() == 0 && !x.leaf()) {
        root = x.child[0];
        freePage(off);
      }
      return;
    }
    if (x.n() >= g.half) return;
    Page& q = mutablePage(path[d - 1].page);
    size_t j = path[d - 1].index;
    // The left sibling is used when there is one, else the right: j = 0 pairs child 0 with child 1
    // on separator 0, and j = 3 pairs child 2 with child 3 on separator 2.
    size_t sep = j > 0 ? j - 1 : j;
    uint32_t lOff = q.child[sep], rOff = q.child[sep + 1];
    Page& l = mutablePage(lOff);
    Page& r = mutablePage(rOff);
    checkSiblings(path, d, lOff, rOff, l, r);
    // Merging takes an item out of the parent, so the loop continues one level up to check the
    // parent's fill.
    if (l.n() + r.n() + 1 <= g.M) {
      l.recno.push_back(q.recno[sep]);
      l.keys.append(q.key(sep, g.keyLength));
      l.recno.insert(l.recno.end(), r.recno.begin(), r.recno.end());
      l.keys += r.keys;
      l.child.insert(l.child.end(), r.child.begin(), r.child.end());
      q.recno.erase(q.recno.begin() + sep);
      q.keys.erase(sep * g.keyLength, g.keyLength);
      q.child.erase(q.child.begin() + sep + 1);
      writePage(lOff, l);
      freePage(rOff);
      writePage(path[d - 1].page, q);
      continue;
    }
    // Even out the two pages around a new separator.
    std::vector<uint32_t> recnos(l.recno);
    recnos.push_back(q.recno[sep]);
    recnos.insert(recnos.end(), r.recno.begin(), r.recno.end());
    std::string keys = l.keys;
    keys.append(q.key(sep, g.keyLength));
    keys += r.keys;
    std::vector<uint32_t> children(l.child);
    children.insert(children.end(), r.child.begin(), r.child.end());
    // Of 6 combined items (l 1, separator, r 4), a = 2: two go left, item 2 becomes the separator,
    // three go right. The parent's count is unchanged, so nothing above needs fixing.
    size_t a = (recnos.size() - 1) / 2;
    l.recno.assign(recnos.begin(), recnos.begin() + a);
    l.keys.assign(keys, 0, a * g.keyLength);
    l.child.assign(children.begin(), children.begin() + a + 1);
    q.recno[sep] = recnos[a];
    std::memcpy(q.keys.data() + sep * g.keyLength, keys.data() + a * g.keyLength, g.keyLength);
    r.recno.assign(recnos.begin() + a + 1, recnos.end());
    r.keys.assign(keys, (a + 1) * g.keyLength);
    r.child.assign(children.begin() + a + 1, children.end());
    writePage(lOff, l);
    writePage(rOff, r);
    writePage(path[d - 1].page, q);
    return;
  }
}

void NtxIndex::Impl::checkSiblings(const Path& path, size_t d, uint32_t lOff, uint32_t rOff,
                                   const Page& l, const Page& r) const {
  bool twice = lOff == rOff;
  // Levels above d are the ancestors; either sibling being one of them, or both being one page,
  // means a page listed twice.
  for (size_t k = 0; k < d; ++k) twice = twice || path[k].page == lOff || path[k].page == rOff;
  if (twice) damaged("strana na " + std::to_string(rOff) + " je navedena dva puta");
  if (l.leaf() != r.leaf())
    damaged("listovi su na različitim dubinama ispod strane na " +
            std::to_string(path[d - 1].page));
}

void NtxIndex::Impl::requireWritable() const {
  // Error code 0: no system call failed; the signature read at open allowed reading only.
  if (!writable)
    fail(path, "write", 0,
         "Oznake indeksa " + hex(signature) +
             " dozvoljavaju samo čitanje: indeks treba napraviti ponovo");
}

// ---- updates

void NtxIndex::insert(std::string_view key, uint32_t recno) {
  LockScope lock(*impl_, true);
  impl_->insertEntry(impl_->fullKey(key), recno);
  // Without commit, as when insertEntry throws, the scope's destructor drops the cache and marks
  // the header unknown.
  lock.commit();
}

bool NtxIndex::remove(std::string_view key, uint32_t recno) {
  LockScope lock(*impl_, true);
  Impl::Path path;
  // An entry that is not found also leaves the scope uncommitted, so the cache is dropped in that
  // case too.
  if (!impl_->locate(impl_->fullKey(key), recno, path)) return false;
  impl_->removeAt(path);
  lock.commit();
  return true;
}

void NtxIndex::update(std::string_view oldKey, std::string_view newKey, uint32_t recno) {
  std::string o = ntxkey::character(oldKey, keyLength());
  std::string n = ntxkey::character(newKey, keyLength());
  // Keys are compared in stored form; an equal pair takes no lock and writes nothing.
  if (o == n) return;
  LockScope lock(*impl_, true);
  Impl::Path path;
  // A missing old entry is not an error: the new one is inserted anyway, and both changes share
  // one header write.
  if (impl_->locate(o, recno, path)) impl_->removeAt(path);
  impl_->insertEntry(n, recno);
  lock.commit();
}

}  // namespace kirav::xbase
