/*
 * Describes the child card form over a card work area and starts it on the current record.
 * childCardForm builds one form row per card field from a fixed table. The VRSTA row is a service
 * combo bound to the caller's xVRSTA, and each change there calls CVRSTA; PROCENAT gets a range
 * check; an after-hook fills an empty VRSTA with "Z". EDIT_KARTON turns the current card's stored
 * VRSTA code into its name, pads it to the combo width and runs the form with that string.
 */
#include "records/child_card.h"

#include <string>

#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"
#include "common/service_type.h"
#include "platform/text/cp1250.h"

namespace kirav::records {
namespace {

// Only an int64_t alternative from 0 to 999 passes; any other alternative of the value, such as
// text or empty, gets the message.
QString procenatCheck(const toolkit::Value& v) {
  const auto* n = std::get_if<int64_t>(&v);
  if (n && *n >= 0 && *n <= 999) return {};
  return QStringLiteral("Procenat plaćanja je ceo broj od 0 do 999");
}

}  // namespace

common::RecordForm childCardForm(const std::string& alias, QString& xVRSTA) {
  struct Row {
    const char* field;
    const char* caption;
    const char* message;
  };
  // The table's order is the form's row order; the captions carry their numbers 1 to 22
  // themselves.
  static const Row rows[] = {
      {"IME", "1  Prezime i ime ", "Prezime i ime deteta"},
      {"RODJENJE", "2  Datum rođenja ", "Datum rođenja deteta"},
      {"IME_O", "3  Prezime i ime oca", "Prezime i ime oca deteta"},
      {"RO_O", "4  Firma oca", "Firma u kojoj radi otac deteta"},
      {"ZAN_O", "5  Zanimanje oca", "Naziv zanimanja ili delatnosti oca deteta"},
      {"TEL_PO", "6  Telefon oca", "Telefon fiksni ili mobilni oca deteta"},
      {"IME_M", "7  Prezime i ime majke", "Prezime i ime majke deteta"},
      {"RO_M", "8  Firma majke", "Firma u kojoj radi majka deteta"},
      {"ZAN_M", "9  Zanimanje majke", "Naziv zanimanja ili delatnosti majke deteta"},
      {"TEL_PM", "10 Telefon majke", "Telefon fiksni ili mobilni majke deteta"},
      {"PORODICA", "11 Članovi porodice", "Broj članova porodice deteta 1 do 9"},
      {"ADRESA", "12 Adresa stanovanja", "Adresa stanovanja deteta - Ulica i broj"},
      {"MESTO", "13 Mesto stanovanja", "Mesto stanovanja deteta"},
      {"TEL", "14 Telefon", "Telefon fiksni ili mobilni na adresi stanovanja"},
      {"UGOVOR", "15 Broj ugovora", "Broj ugovora ustanova-roditelj"},
      {"GRUPA", "16 Grupa dece", "Broj grupe dece od 00 do 99"},
      {"VASP_1", "17 Vaspitač br.1", "Prezime i ime vaspitača kome je dete dodeljeno"},
      {"VASP_2", "18 Vaspitač br.2", "Prezime i ime vaspitača kome je dete dodeljeno"},
      {"VRSTA", "19 Vrsta usluge", "Vrsta usluge: JASLICE, OBDANIŠTE, ZABAVIŠTE"},
      {"DAT_UPIS", "20 Datum upisa", "Datum upisa deteta u ustanovu"},
      {"DAT_ISPIS", "21 Datum ispisa", "Datum upisa deteta iz ustanove"},
      {"PROCENAT", "22 Procenat plaćanja",
       "Procenat plaćanja mesečne naknade u odnosu na propisanu pun iznos"},
  };
  common::RecordForm form;
  form.title = QStringLiteral("Upis podataka u karton deteta - Podaci o detetu");
  for (const Row& r : rows) {
    // The Latin-1 field name keys the row; captions and messages are UTF-8 because they hold
    // Serbian letters.
    common::FormRow row{QString::fromLatin1(r.field), QString::fromUtf8(r.caption),
                        QString::fromUtf8(r.message), {}, r.field};
    const std::string field = r.field;
    if (field == "VRSTA") {
      row.serviceCombo = true;
      // Width 16 matches the padding EDIT_KARTON gives xVRSTA.
      row.binding = toolkit::bindText(xVRSTA, 16);
      // The chosen name's code goes into the card at once; the template redisplays.
      row.changed = [&xVRSTA] { CVRSTA(xVRSTA, {}); };
    } else if (field == "PROCENAT") {
      row.check = procenatCheck;
    }
    form.rows.push_back(std::move(row));
  }
  // The first lines are padded to 34 or 47 characters, so the help box lines up; join makes one
  // ';'-separated text of them.
  const QStringList help = {
      QStringLiteral("UPIS PODATAKA U KARTON DETETA").leftJustified(34, u' '),
      QString(34, u' '),
      QStringLiteral("Za dobijanje ispravnih i potpunih izveštaja").leftJustified(47, u' '),
      QStringLiteral("treba upisati sve podatke navedene u kartonu.").leftJustified(47, u' '),
      QStringLiteral("Program će raditi i bez upisanih svih podataka.").leftJustified(47, u' '),
      QStringLiteral(" "),
      QStringLiteral("Prezime i ime deteta upisujte velikim slovima,"),
      QStringLiteral("da bi sortiranje i pretraga po abecedi radila."),
      QStringLiteral(" "),
  };
  form.helpText = help.join(u';');
  form.helpTitle = QStringLiteral("Upis podataka u karton deteta");
  // The alias is captured by value and the area looked up again at closing, so an area closed
  // meanwhile is skipped; the bool argument is ignored. A VRSTA that is blank or only spaces
  // becomes "Z".
  form.after = [alias](bool) {
    xbase::WorkArea* card = xbase::workspace().area(alias);
    if (card && text::alltrim(card->getText("VRSTA")).empty()) card->putText("VRSTA", "Z");
  };
  return form;
}

void EDIT_KARTON() {
  xbase::WorkArea* card = xbase::workspace().current();
  // With no current work area the form is not opened.
  if (!card) return;
  const std::string code = card->getText("VRSTA");
  // The stored code is CP1250 bytes: trimmed, decoded, mapped to its service name by VRSTA and
  // padded to the combo's 16 characters.
  QString xVRSTA = VRSTA(fromCp1250(text::alltrim(code))).leftJustified(16, u' ');
  common::runRecordForm(childCardForm(card->alias(), xVRSTA));
}

}  // namespace kirav::records
