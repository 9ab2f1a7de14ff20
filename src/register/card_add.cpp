#include "register/card_add.h"

#include "common/child_code.h"
#include "common/program_values.h"
#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/password.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace kirav::registar {
namespace {

using xbase::WorkArea;

constexpr std::string_view kNewName = " === NOVI KARTON ===";

// Appends a blank record; false (after the busy notice) when the table refuses it.
bool append(WorkArea& area, const QString& busyText) {
  if (area.appendBlank()) return true;
  S_NET(busyText);
  return false;
}

// Writes the new record's fields to the file and gives its lock back.
void finish(WorkArea& area) {
  area.commit();
  area.unlockRecord(area.recNo());
}

// The account rows and the notes row of a card that exists already. Returns the part that
// could not be made ("" when all are there); `part` names the part being made.
QString addRowsOf(const std::string& code, QString& part) {
  xbase::Workspace& ws = xbase::workspace();
  {
    xbase::SelectGuard back(ws);
    part = QStringLiteral("RAČUN");
    WorkArea& finans = *ws.select("FINANS");
    for (int month = 0; month <= 12; ++month) {
      if (!append(finans, QStringLiteral("RAČUN"))) return QStringLiteral("RAČUN");
      finans.putNumber("MESEC", month);
      finans.putText("VEZA", code);
      finans.putNumber("PROCENAT", 0);
      finish(finans);
    }
  }
  xbase::SelectGuard back(ws);
  part = QStringLiteral("BELEŽNICA");
  // A notes table held elsewhere leaves the card without its notes row, silently: the notes
  // card and the integrity check make it later.
  xbase::OpenedArea dosije(
      data::openStoreTable(data::StoreTable::DOSIJE, xbase::OpenMode::Shared), ws);
  if (!dosije) return {};
  if (!append(*dosije, QStringLiteral("DOSIJE"))) return QStringLiteral("BELEŽNICA");
  dosije->putText("SIFRA", code);
  finish(*dosije);
  dosije.close();  // a failure here is the caller's error box, not a silent loss
  return {};
}

}  // namespace

QString incompleteCardText(const QString& part) {
  return QStringLiteral(
             "NOVI KARTON JE DODAT, ALI NIJE POTPUN (%1);"
             "Dopunite ga sa: Kontrola ispravnosti i ispravka podataka")
      .arg(part);
}

void CINS(const RegisterView& view) {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  if (!C__NEDA(QStringLiteral("DODAVANJE KARTONA U REGISTAR"),
               QStringLiteral("FORMIRANJE NOVOG KARTONA")))
    return;
  if (!C__SIFRA(1)) return;

  WorkArea& karton = *ws.select("KARTON");
  QString missing, part;
  try {
    if (!append(karton, QStringLiteral("KARTON"))) return;
    const std::string code = common::newChildCode();
    karton.putText("SIFRA", code);
    karton.putNumber("PROCENAT", 100);
    karton.putText("IME", kNewName);
    finish(karton);
    ++programValues().BROJ_KARTONA;
    missing = addRowsOf(code, part);
  } catch (const Error& e) {
    missing = part;
    // No lock of a half-made record may stay behind for the register's lifetime.
    guarded([&] {
      karton.unlockAll();
      if (WorkArea* finans = ws.area("FINANS")) finans->unlockAll();
    });
    C__GRESKA(errorText(e));
    // The card itself failed: the error box says so; no box on a card that is not there.
    if (part.isEmpty()) {
      ws.select("KARTON");
      view.rows();
      view.elements();
      return;
    }
  }
  ws.select("KARTON");
  view.rows();
  view.elements();
  if (!missing.isEmpty()) {
    C__GRESKA(incompleteCardText(missing));
    return;
  }
  C__PORUKA(QStringLiteral("DODAT JE NOVI KARTON"), QStringLiteral("OK"));
}

}  // namespace kirav::registar
