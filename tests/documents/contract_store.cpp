/*
 * Builds a temporary program folder for the contract tests and points the program at it. The
 * folder holds KARTON and SISTEM, with SISTEM filled with the institution's record. KARTON is
 * opened with its indexes in the global workspace, and two recording programs are placed in a bin
 * folder that is put first on PATH. Tests add cards with addCard, run the contract, then read back
 * the launched arguments and the document. The destructor clears injected faults and closes every
 * area.
 */
#include "contract_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/program_values.h"
#include "data/store_tables.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "support/store_builder.h"

namespace kirav::test {

using data::StoreTable;

ContractStore::ContractStore() {
  createStoreTables(dir_.path(), {StoreTable::KARTON, StoreTable::SISTEM});
  {
    // SISTEM is filled through a workspace of its own and closed again, so the global workspace
    // starts with KARTON only.
    xbase::Workspace ws;
    ws.setFolder(dir_.path());
    xbase::WorkArea* s = ws.use("SISTEM", xbase::OpenMode::Exclusive);
    s->appendBlank();
    s->putText("FIRMA1", toCp1250(QStringLiteral("PU")));
    s->putText("FIRMA2", toCp1250(QStringLiteral("Radost")));
    s->putText("MESTO", toCp1250(QStringLiteral("Tavrin")));
    s->putText("ADRESA", toCp1250(QStringLiteral("Cara Dušana 5")));
    s->putText("DIREKTOR", toCp1250(QStringLiteral("Milena Ilić")));
    ws.closeAll();
  }
  // KIRAV_HOME and the global workspace's folder both point at the temporary folder, so the
  // settings file and the documents are placed there.
  qputenv("KIRAV_HOME", QByteArray::fromStdString(dir_.path()));
  xbase::workspace().setFolder(dir_.path());
  karton_ = data::openStoreTable(StoreTable::KARTON, xbase::OpenMode::Shared, "KARTON");
  // Both the open and the index open must succeed, or the store cannot serve any test and
  // construction throws.
  if (!karton_ || !data::openStoreIndexes(StoreTable::KARTON, *karton_))
    throw Error("KARTON", "open", 0, "test store");

  bin_ = dir_.file("bin");
  sys::mkdir(bin_);
  writeRecordingProgram(bin_, "WRITE.EXE");
  writeRecordingProgram(bin_, "mywp");
  const char* path = std::getenv("PATH");
  // The bin folder goes first in the colon-separated PATH, so its recording programs are found
  // ahead of any real ones.
  path_.emplace(bin_ + ":" + (path ? path : ""));
  // The Cyrillic setting starts empty, so each test sees only what its own run sets.
  programValues().SERBIANCYRILIC.clear();
}

ContractStore::~ContractStore() {
  faults::clear();
  xbase::workspace().closeAll();
}

uint32_t ContractStore::addCard(const CardValues& card) {
  // The counter is static, so card codes stay distinct across every store built during the run.
  static int next = 0;
  xbase::WorkArea& k = *karton_;
  appendCard(k, {.code = childCode(++next), .enrolled = {}});
  const uint32_t recno = k.recNo();
  k.lockRecord();
  for (const auto& [name, value] : card) {
    // The field's type picks the conversion. A 'D' value must parse as a date, because the result
    // is dereferenced without a check. Any other type is written as CP1250 text.
    switch (k.field(k.fieldIndex(name)).type) {
      case 'D': k.putDate(name, *Date::parse(value.toStdString())); break;
      case 'N': k.putNumber(name, value.toLongLong()); break;
      default: k.putText(name, toCp1250(value));
    }
  }
  k.unlockAll();
  // The record is repositioned after the writes, so the area is left on the new card.
  k.goTo(recno);
  return recno;
}

std::optional<std::vector<std::string>> ContractStore::launched(const std::string& program) const {
  return recordedArguments(bin_, program);
}

RtfDocument readDocument(const std::string& path) {
  RtfDocument doc = readRtf(readBytes(path));
  // The check is non-fatal: an incomplete document is still returned after the failure is
  // recorded.
  EXPECT_TRUE(doc.complete) << path << ": " << doc.error;
  return doc;
}

}  // namespace kirav::test
