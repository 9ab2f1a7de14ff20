/*
 * Writes the names of two educators into every card of one service type and group in the current
 * work area, driven by a record form. EDIT_VASPITAC binds four blank-padded entry strings to the
 * form. Its `after` hook, on OK, calls updateEducators, which checks the entries, runs
 * assignEducators under the busy indicator, redisplays the browse and reports how many cards were
 * written and how many were refused. The entries are turned into CP1250 bytes before the loop, so
 * a name the code page cannot hold throws before any card is touched.
 */
#include "records/educators.h"

#include <string>

#include "common/record_form.h"
#include "platform/maker/boxes.h"
#include "platform/screen/screen.h"
#include "platform/toolkit/binding.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "common/service_type.h"
#include "platform/text/cp1250.h"

namespace kirav::records {
namespace {

// Throws instead of returning a partial text, so no card is ever given a name that lost
// characters.
std::string bytesOf(const QString& text) {
  std::string bytes;
  if (!toCp1250(text, &bytes))  // the entries take only what the code page holds
    throw Error("", "encode", 0, "Ime vaspitača se ne može upisati u kodnoj strani 1250");
  return bytes;
}

}  // namespace

EducatorUpdate assignEducators(xbase::WorkArea& area, char code, const QString& group,
                               const QString& vasp1, const QString& vasp2) {
  // VRSTA holds the one-letter code, so the card's trimmed VRSTA is compared with a one-character
  // string; for example, 'O' matches a stored "O ".
  const std::string type(1, code);
  // Both sides are trimmed and then compared as whole strings: group " 1" matches a stored "1 ",
  // but never "10".
  const std::string wantedGroup(text::alltrim(bytesOf(group)));
  const std::string v1 = bytesOf(vasp1), v2 = bytesOf(vasp2);
  // Reads the card's current values, so it can be asked again after the lock has reread the
  // record.
  const auto matches = [&](const xbase::WorkArea& a) {
    return text::alltrim(a.getText("VRSTA")) == type &&
           text::alltrim(a.getText("GRUPA")) == wantedGroup;
  };

  EducatorUpdate result;
  for (area.goTop(); !area.eof(); area.skip()) {
    if (!matches(area)) continue;
    const uint32_t recno = area.recNo();
    // A card this area holds already, such as the form's current card, is written under the
    // existing lock and left locked for its holder.
    const bool heldAlready = area.isLocked(recno);
    // A refused lock counts the card and skips it; the loop goes on with the remaining cards.
    if (!heldAlready && !area.lockRecord()) {
      ++result.refused;
      continue;
    }
    try {
      // The lock read the card fresh: another workstation may have moved it meanwhile.
      if (matches(area)) {
        area.putText("VASP_1", v1);
        area.putText("VASP_2", v2);
        ++result.written;
      }
      // Only a lock taken in this loop is given back here.
      if (!heldAlready) area.unlockRecord(recno);
    } catch (...) {
      // A failed write must not leave the card locked for the rest of the register's life.
      if (!heldAlready) area.unlockRecord(recno);
      throw;
    }
  }
  return result;
}

void updateEducators(xbase::WorkArea& area, const QString& xVRSTA, const QString& xGRUPA,
                     const QString& xVASP_1, const QString& xVASP_2,
                     const std::function<void()>& redisplay) {
  // Unknown or blank names give ' '; for example, "OBDANIŠTE" gives 'O' and an empty entry gives '
  // '.
  const char cVRSTA = serviceCode(xVRSTA);
  // The padded group entry of two blanks trims to empty, so an untouched field is rejected here.
  if (cVRSTA == ' ' || xGRUPA.trimmed().isEmpty()) {
    C__GRESKA(QStringLiteral("Moraju se upisati vrsta i grupa"), QStringLiteral("STOP"));
    return;
  }
  EducatorUpdate done;
  {
    BusyIndicator busy;
    // A throw from assignEducators leaves this block, which ends the busy indicator, and no
    // outcome box is shown by this function.
    done = assignEducators(area, cVRSTA, xGRUPA, xVASP_1, xVASP_2);
    // The loop leaves the area at eof; the first record gives the redisplay a valid position.
    area.goTop();
    if (redisplay) redisplay();
    // The redisplayed rows stay in view a moment before the busy indicator goes.
    screen::current().pause(300);
  }
  // "IZMENJENO" also appears when no card matched, because written 0 and refused 0 is not a
  // refusal.
  if (done.refused == 0) {
    C__PORUKA(QStringLiteral("IZMENJENO"), QStringLiteral("OK"));
  } else {
    // The ';' marks split the box into lines; 5 written and 2 refused give "Izmenjeno kartona: 5"
    // and "Nije izmenjeno kartona: 2".
    C__GRESKA(QStringLiteral("NISU IZMENJENI SVI KARTONI;Izmenjeno kartona: %1;"
                             "Nije izmenjeno kartona: %2, jer ih je koristila druga radna "
                             "stanica;Ponovite izmenu kada ih ona oslobodi")
                  .arg(done.written)
                  .arg(done.refused),
              QStringLiteral("STOP"));
  }
}

void EDIT_VASPITAC(const std::function<void()>& redisplay) {
  // The blank widths equal the widths given to bindText below.
  QString xVRSTA(16, u' '), xGRUPA(2, u' '), xVASP_1(30, u' '), xVASP_2(30, u' ');
  common::RecordForm form;
  form.title = QStringLiteral("Dodela vaspitača vrsti usluge i grupi dece");
  form.rows = {
      {"xVRSTA", QStringLiteral("19 Vrsta usluge"),
       QStringLiteral("Vrsta usluge: JASLICE, OBDANIŠTE, ZABAVIŠTE"),
       toolkit::bindText(xVRSTA, 16), {}, {}, {}, true, {}},
      {"xGRUPA", QStringLiteral("16 Grupa dece"), QStringLiteral("Broj grupe dece od 00 do 99"),
       toolkit::bindText(xGRUPA, 2)},
      {"xVASP_1", QStringLiteral("17 Vaspitač br.1"), QStringLiteral("Prezime i ime vaspitača"),
       toolkit::bindText(xVASP_1, 30)},
      {"xVASP_2", QStringLiteral("18 Vaspitač br.2"), QStringLiteral("Prezime i ime vaspitača"),
       toolkit::bindText(xVASP_2, 30)},
  };
  const QStringList help = {
      QStringLiteral("VASPITAČI"),
      QString(50, u' '),
      QStringLiteral("Svaka grupa dece ima svog jednog ili dva vaspitača"),
      QStringLiteral("Grupe se formiraju u oviru vrste usluge odnosno u"),
      QStringLiteral("okviru JASLICA, OBDANIŠTA i ZABAVIŠTA formiraju"),
      QStringLiteral("se grupe dece sa brojevima od 01 do 99.           "),
      QStringLiteral("Ova operacija dodeljuje zadatoj vrsti i grupi ime "),
      QStringLiteral("dva vaspitača koji vode tu grupu."),
      QStringLiteral(" "),
  };
  form.helpText = help.join(u';');
  form.helpTitle = form.title;
  // The area is taken once, when the form is built; if there is none, OK updates nothing and shows
  // no box.
  xbase::WorkArea* area = xbase::workspace().current();
  // `ret` is the form's OK; any other ending skips the update.
  form.after = [&](bool ret) {
    if (ret && area) updateEducators(*area, xVRSTA, xGRUPA, xVASP_1, xVASP_2, redisplay);
  };
  common::runRecordForm(form);
}

}  // namespace kirav::records
