/*
 * Repairs the links between KARTON, FINANS and DOSIJE in three passes, which KONTROLA runs in a
 * fixed order over the three tables held exclusively. Each pass builds a CodeTable from one full
 * walk of one table, then walks the other table and looks up each code there. Each pass therefore
 * costs a few walks in record order rather than one search per row. Pass 1 marks and packs
 * orphaned account rows, pass 2 appends missing months and pass 3 appends missing notes. The first
 * two passes drop and build FINANS's index files themselves.
 */
#include "admin/integrity_check.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "admin/held_tables.h"
#include "common/code_table.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/xbase/tableops.h"

namespace kirav::admin {
namespace {

using common::CodeRun;
using common::CodeTable;
using data::StoreTable;
using xbase::WorkArea;

constexpr int kMonths = 13;  // 0 (the carried balance) to 12

// Runs each() on every record in record order, deleted ones included.
template <class F>
void eachRecord(WorkArea& area, F each) {
  area.setOrder(0);
  for (area.goTop(); !area.eof(); area.skip()) each();
}

CodeTable codesOf(WorkArea& area, const char* field) {
  CodeTable codes(area.lastRec());
  const int f = area.fieldNumber(field);
  std::string code;
  eachRecord(area, [&] {
    common::fieldText(area, f, code);
    codes.insert(code);
  });
  return codes;
}

// CodeRun's fetch step, which none of these passes needs: the value pushed with each code (a
// record number or a month) is all that done receives.
const auto kNoFetch = [](uint32_t, const auto&) {};

}  // namespace

uint32_t removeOrphanRows(WorkArea& karton, WorkArea& finans) {
  const CodeTable cards = codesOf(karton, "SIFRA");
  const int veza = finans.fieldNumber("VEZA"), opis = finans.fieldNumber("OPIS");
  // The rows whose code has no card, found a few rows behind the walk, then marked.
  std::vector<uint32_t> orphans;
  CodeRun<uint32_t> run(cards);
  const auto done = [&](std::string_view code, uint64_t h, uint32_t recno) {
    if (cards.find(code, h) == CodeTable::kNone) orphans.push_back(recno);
  };
  // Each row's code is pushed with its record number; done may fire for earlier rows, and finish
  // flushes the rest after the walk, so every row is judged.
  eachRecord(finans, [&] { run.push(finans, veza, finans.recNo(), kNoFetch, done); });
  run.finish(done);
  // Marking waits until the walk is over, so moving the record pointer with goTo never disturbs
  // the walk.
  for (const uint32_t recno : orphans) {
    finans.goTo(recno);
    finans.putText(opis, "************");
    finans.deleteRecord();
  }
  // This counts only the rows marked here; rows that carried a deletion mark before also vanish in
  // the pack but are not counted.
  const auto marked = static_cast<uint32_t>(orphans.size());
  finans.commit();
  // The index files are dropped before the pack and built after it, so the moved records never sit
  // under stale index files.
  dropIndexFiles(StoreTable::FINANS, finans);
  xbase::pack(finans);
  buildIndexFiles(StoreTable::FINANS, finans);
  return marked;
}

uint32_t addMissingMonths(WorkArea& karton, WorkArea& finans) {
  // The months each code has a row for, one bit per month, by the code's number.
  CodeTable codes(karton.lastRec());
  std::vector<uint16_t> months;
  const int veza = finans.fieldNumber("VEZA"), mesec = finans.fieldNumber("MESEC");
  CodeRun<int64_t> run(codes);
  const auto done = [&](std::string_view code, uint64_t h, int64_t m) {
    // The code's number indexes months; a number equal to the vector's size marks a code seen for
    // the first time, so an empty mask is added before its bit is set.
    const uint32_t n = codes.insert(code, h).number;
    if (n == months.size()) months.push_back(0);
    // Month m sets bit m: months 0, 3 and 12 give the mask 0x1009 (1 + 8 + 4096), and all 13 bits
    // fit in uint16_t.
    months[n] |= static_cast<uint16_t>(1u << m);
  };
  eachRecord(finans, [&] {
    const int64_t m = finans.getNumber(mesec);
    // Rows whose month lies outside 0 to 12 are skipped, so they count as no month and the shift
    // never goes past bit 12.
    if (m >= 0 && m < kMonths) run.push(finans, veza, m, kNoFetch, done);
  });
  run.finish(done);
  dropIndexFiles(StoreTable::FINANS, finans);
  const int sifra = karton.fieldNumber("SIFRA");
  uint32_t appended = 0;
  std::string code;
  eachRecord(karton, [&] {
    common::fieldText(karton, sifra, code);
    // The same table now also numbers cards that have no account row at all; their mask starts at
    // 0, so all 13 months are appended for them.
    const uint32_t n = codes.insert(code).number;
    if (n == months.size()) months.push_back(0);
    for (int m = 0; m < kMonths; ++m) {
      if (months[n] & (1u << m)) continue;
      appendRow(finans);
      finans.putNumber(mesec, m);
      finans.putText(veza, code);
      finans.putNumber("PROCENAT", 0);
      // Setting the bit means a code that appears on two cards gets each month only once.
      months[n] |= static_cast<uint16_t>(1u << m);
      ++appended;
    }
  });
  finans.commit();
  buildIndexFiles(StoreTable::FINANS, finans);
  return appended;
}

uint32_t addMissingNotes(WorkArea& karton, WorkArea& dosije) {
  CodeTable noted = codesOf(dosije, "SIFRA");
  const int sifra = karton.fieldNumber("SIFRA"), dSifra = dosije.fieldNumber("SIFRA");
  uint32_t appended = 0;
  std::string code;
  eachRecord(karton, [&] {
    common::fieldText(karton, sifra, code);
    // added is false for a code that already has a note or was given one earlier in this walk, so
    // duplicate cards get a single note.
    if (!noted.insert(code).added) return;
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
    // The tables are taken in this order; when one is busy, hold releases those already held, so
    // either all three are held or none is.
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
    // Closing inside the guard means a failing final commit reaches the error box, and no OK
    // follows it.
    tables.close();
  });
  // held stays false when a busy table ended the lambda without an exception, a case that ran
  // alone cannot tell apart.
  if (!ran || !held) return false;
  C__PORUKA(QStringLiteral("OK"), title);
  return true;
}

}  // namespace kirav::admin
