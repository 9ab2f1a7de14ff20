#include "support/store_builder.h"

#include <cstdio>

#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace kirav::test {

void createStoreTables(const std::string& folder, const std::vector<data::StoreTable>& tables,
                       bool withIndexes) {
  for (data::StoreTable t : tables) {
    const data::TableDef& def = data::storeTable(t);
    const std::string path = folder + "/" + def.name + ".DBF";
    if (xbase::Table::create(path, def.fields) != xbase::LockResult::Ok)
      throw Error(path, "create", 0, "test store");
  }
  if (withIndexes) indexStoreTables(folder, tables);
}

void indexStoreTables(const std::string& folder, const std::vector<data::StoreTable>& tables) {
  xbase::Workspace ws;
  ws.setFolder(folder);
  for (data::StoreTable t : tables) {
    const data::TableDef& def = data::storeTable(t);
    if (def.indexes.empty()) continue;
    xbase::WorkArea* a = ws.use(def.name, xbase::OpenMode::Exclusive);
    if (!a) throw Error(def.name, "open", 0, "test store");
    for (const data::IndexDef& ix : def.indexes) a->createIndex(ix.name, ix.expression);
    ws.close(a);
  }
}

std::string childCode(int n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", n);
  return buf;
}

}  // namespace kirav::test
