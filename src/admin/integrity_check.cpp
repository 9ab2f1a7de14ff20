#include "admin/integrity_check.h"

#include <chrono>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "admin/held_tables.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/xbase/tableops.h"

namespace kirav::admin {
namespace {

using data::StoreTable;
using xbase::WorkArea;

constexpr int kMonths = 13;  // 0 (the carried balance) to 12

// Runs each() on every record in record order, deleted ones included.
template <class F>
void eachRecord(WorkArea& area, F each) {
  area.setOrder(0);
  for (area.goTop(); !area.eof(); area.skip()) each();
}

std::unordered_set<std::string> codesOf(WorkArea& area, const char* field) {
  std::unordered_set<std::string> codes;
  codes.reserve(area.lastRec());
  const int f = area.fieldIndex(field);
  eachRecord(area, [&] { codes.insert(area.getText(f)); });
  return codes;
}

}  // namespace

uint32_t removeOrphanRows(WorkArea& karton, WorkArea& finans) {
  const std::unordered_set<std::string> cards = codesOf(karton, "SIFRA");
  const int veza = finans.fieldIndex("VEZA"), opis = finans.fieldIndex("OPIS");
  uint32_t marked = 0;
  eachRecord(finans, [&] {
    if (cards.count(finans.getText(veza))) return;
    finans.putText(opis, "************");
    finans.deleteRecord();
    ++marked;
  });
  finans.commit();
  dropIndexFiles(StoreTable::FINANS, finans);
  xbase::pack(finans);
  buildIndexFiles(StoreTable::FINANS, finans);
  return marked;
}

uint32_t addMissingMonths(WorkArea& karton, WorkArea& finans) {
  // The months each code has a row for, one bit per month.
  std::unordered_map<std::string, uint16_t> months;
  months.reserve(karton.lastRec());
  const int veza = finans.fieldIndex("VEZA"), mesec = finans.fieldIndex("MESEC");
  eachRecord(finans, [&] {
    const int64_t m = finans.getNumber(mesec);
    if (m >= 0 && m < kMonths) months[finans.getText(veza)] |= static_cast<uint16_t>(1u << m);
  });
  dropIndexFiles(StoreTable::FINANS, finans);
  const int sifra = karton.fieldIndex("SIFRA");
  uint32_t appended = 0;
  eachRecord(karton, [&] {
    const std::string code = karton.getText(sifra);
    uint16_t& have = months[code];
    for (int m = 0; m < kMonths; ++m) {
      if (have & (1u << m)) continue;
      appendRow(finans);
      finans.putNumber(mesec, m);
      finans.putText(veza, code);
      finans.putNumber("PROCENAT", 0);
      have |= static_cast<uint16_t>(1u << m);
      ++appended;
    }
  });
  finans.commit();
  buildIndexFiles(StoreTable::FINANS, finans);
  return appended;
}

uint32_t addMissingNotes(WorkArea& karton, WorkArea& dosije) {
  std::unordered_set<std::string> noted = codesOf(dosije, "SIFRA");
  const int sifra = karton.fieldIndex("SIFRA"), dSifra = dosije.fieldIndex("SIFRA");
  uint32_t appended = 0;
  eachRecord(karton, [&] {
    std::string code = karton.getText(sifra);
    if (!noted.insert(code).second) return;
    appendRow(dosije);
    dosije.putText(dSifra, code);
    ++appended;
  });
  dosije.commit();
  return appended;
}

bool KONTROLA(xbase::Workspace& ws) {
  xbase::SelectGuard back(ws);
  const QString title = QStringLiteral("KONTROLA I ISPRAVKA PODATAKA");
  bool held = false;
  // A failing pack, append or index build ends in the error box naming the file (the guard);
  // the held tables are closed on the way out and no "OK" follows.
  const bool ran = guarded([&] {
    HeldTables tables(ws);
    if (!tables.hold(StoreTable::KARTON, QStringLiteral("KONTROLA KARTON")) ||
        !tables.hold(StoreTable::FINANS, QStringLiteral("KONTROLA FINANS")) ||
        !tables.hold(StoreTable::DOSIJE, QStringLiteral("BELEŽNICA")))
      return;
    held = true;
    WorkArea& karton = tables[StoreTable::KARTON];
    WorkArea& finans = tables[StoreTable::FINANS];
    WorkArea& dosije = tables[StoreTable::DOSIJE];

    C__PORUKA(QStringLiteral("KONTROLA DA LI RAČUN IMA SVOJ KARTON"), title);
    {
      BusyIndicator busy(QStringLiteral("Kontrola RAČUN-KARTON"));
      removeOrphanRows(karton, finans);
    }
    C__PORUKA(QStringLiteral("KONTROLA DA LI KARTON IMA ISPRAVAN RAČUN"), title);
    {
      BusyIndicator busy(QStringLiteral("Kontrola KARTON-RAČUN"));
      addMissingMonths(karton, finans);
    }
    C__PORUKA(QStringLiteral("Kontrola da li KARTON ima svoju BELEŽNICU"), title);
    {
      BusyIndicator busy;
      addMissingNotes(karton, dosije);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    tables.close();
  });
  if (!ran || !held) return false;
  C__PORUKA(QStringLiteral("OK"), title);
  return true;
}

}  // namespace kirav::admin
