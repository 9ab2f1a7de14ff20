// A table and its memo file from the input: opened shared, every field of every record read,
// walked to the end and back. Input: 4 bytes (little endian) giving the table's length, the
// table's bytes, then the memo file's bytes.
#include <algorithm>
#include <cstring>

#include "fuzz_common.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

using namespace kirav;

namespace {

void readEveryField(xbase::WorkArea& a) {
  for (int i = 0; i < a.fieldCount(); ++i) {
    const xbase::FieldDef& f = a.field(i);
    a.getText(i);
    switch (f.type) {
      case 'N': a.getNumber(i); break;
      case 'D': a.getDate(f.name); break;
      case 'L': a.getLogical(f.name); break;
      case 'M': a.getMemo(f.name); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t dbfLength = 0;
  std::memcpy(&dbfLength, data, 4);
  size_t n = std::min<size_t>(dbfLength, size - 4);
  const std::string dbf = fuzz::scratchFile("D.DBF");
  fuzz::writeFile(dbf, data + 4, n);
  fuzz::writeFile(fuzz::scratchFile("D.DBT"), data + 4 + n, size - 4 - n);
  xbase::Workspace ws;
  try {
    xbase::WorkArea* a = ws.use(dbf, xbase::OpenMode::Shared);
    if (!a) fuzz::finding("a table nobody holds was busy");
    uint64_t steps = 0, bound = uint64_t{a->lastRec()} + 2;
    for (a->goTop(); !a->eof(); a->skip()) {
      if (++steps > bound) fuzz::finding("walk past the record count");
      readEveryField(*a);
    }
    readEveryField(*a);  // the end position
    steps = 0;
    for (a->goBottom(); !a->bof(); a->skip(-1))
      if (++steps > bound) fuzz::finding("walk back past the record count");
  } catch (const Error&) {
  }
  ws.closeAll();
  return 0;
}
