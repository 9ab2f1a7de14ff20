/*
 * Builds an NTX index file image in memory: a header page at offset zero, then each given page
 * encoded at ntxPageAt(i) in the given order. Both the header and the pages are written with the
 * ntxpage encoders, using a geometry derived from the key length.
 */
#include "support/ntx_pages.h"

#include "platform/xbase/ntx.h"
#include "platform/xbase/ntx_page.h"

namespace kirav::test {

std::string ntxFile(const std::string& expression, size_t keyLength, uint32_t root,
                    const std::vector<std::vector<NtxItem>>& pages) {
  using namespace xbase::ntxpage;
  Geometry g;
  g.set(keyLength, maxKeysFor(keyLength));
  std::string file((pages.size() + 1) * kPage, '\0');
  auto at = [&](size_t off) { return reinterpret_cast<unsigned char*>(&file[off]); };
  encodeHeader(g, kSignature, 1, root, 0, 0, expression, at(0));
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::vector<NtxItem>& items = pages[i];
    // The last item supplies only the rightmost child, so a page of three items holds two keys.
    size_t n = items.empty() ? 0 : items.size() - 1;
    std::vector<uint32_t> child, recno;
    std::string keys;
    for (size_t j = 0; j < items.size(); ++j) {
      child.push_back(items[j].child);
      if (j == n) break;
      recno.push_back(items[j].recno);
      keys += xbase::ntxkey::character(items[j].key, keyLength);
    }
    // An empty item list still gets one child pointer, 0, for the encoder.
    if (child.empty()) child.push_back(0);
    encodePage(g, n, child.data(), recno.data(), keys.data(), at(ntxPageAt(i)));
  }
  return file;
}

}  // namespace kirav::test
