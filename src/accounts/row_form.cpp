/*
 * Shows the row form for the current RACUN row. The card fields, the percentage and the month are
 * read-only, while the charge, payment, dates and document fields are bound to the work row for
 * editing. The percentage entry is bound to a local copy of the card's percentage, which PROCENAT
 * updates through the RowFormLink before the form is redisplayed. The two correction buttons call
 * PROCENAT and OBRACUN, and Help shows the row help in a read box.
 */
#include "accounts/row_form.h"

#include <QStringList>

#include "accounts/percentage.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/workarea.h"

namespace kirav::accounts {

using namespace toolkit;

namespace {

QStringList rowFormHelp() {
  return {
      "Ovo je režim upisa stavke računa kroz obrazac same stavke,",
      "koji prikazuje sve podatke jedne stavke.",
      "Kroz stavku računa evidentiraju se sledeće promene:",
      "",
      "1. Zaduženje kupca usluge neplaćenim iznosom iz prethodne godine",
      "   (preneto stanje koje je upisano u polje: mesec 00)",
      "",
      "2. Zaduženje kupca usluge mesečnom naknadom za mesece 01 do 12",
      "",
      "3. Procenat umanjenja mesečne naknade za propisane slučajeve dece.",
      "",
      "4. Uplata mesečne naknade od strane kupca usluge za mesece 01 do 12",
      "",
      "Podaci stavke su:",
      "- datum zaduženja: datum računa, obračuna ili rešenja datog kupcu,",
      "- zaduženje u dinarima, umanjeno ili uvećano za dati procenat,",
      "- uplata i datum uplate, iz izvoda banke ili blagajne,",
      "- broj dokumenta: broj izvoda banke ili blagajničkog dokumenta,",
      "- vrsta dokumenta.",
      "Vrsta dokumenta je interna oznaka i samo je obavezna oznaka PS",
      "za preneto stanje iz prethodne godine u mesecu 00.",
      "",
      "Procenat je od 0 do 100 % i primenjuje se na upisani propisani",
      "mesečni iznos zaduženja kako bi se dobio iznos zaduženja za kupca",
      "usluge.",
      "",
  };
}

}  // namespace

// Shows the help as one CRLF-joined text and discards key presses still pending when the box
// closes.
void HELP_ZA_UPIS_U_STAVKU() {
  QString text;
  for (const QString& line : rowFormHelp()) text += line + QStringLiteral("\r\n");
  C__PROCITAJ(text, QStringLiteral("UPIS STAVKE U RAČUN"));
  dropPendingKeys();
}

void UPIS_U_STAVKU(WindowTheme& theme) {
  // The caller's selected area is put back when the form returns.
  xbase::SelectGuard keep;
  // Stays 0 when KARTON is not open.
  int64_t xprocenat = 0;
  if (xbase::WorkArea* karton = xbase::workspace().area("KARTON"))
    xprocenat = karton->getNumber("PROCENAT");

  ElementList GetList;
  // Adds one entry at row r with its caption padded to pad characters; passing editable as false
  // makes the entry read-only.
  const auto row = [&GetList](double r, const QString& caption, int pad, BindingPtr binding,
                              bool editable, double width, const QString& name) -> Entry& {
    Entry& e = GetList.entry(name, {r, 1, width, 0}, std::move(binding)).say(caption.leftJustified(pad));
    if (!editable) e.readOnly();
    return e;
  };
  row(1, QStringLiteral("Ime"), 40, bindField("KARTON", "IME"), false, 0, "ime");
  row(2, QStringLiteral("Mesto"), 40, bindField("KARTON", "MESTO"), false, 0, "mesto");
  row(3, QStringLiteral("Vrsta usluge"), 40, bindField("KARTON", "VRSTA"), false, 0, "vrsta");
  row(4, QStringLiteral("Grupa dece"), 40, bindField("KARTON", "GRUPA"), false, 0, "grupa");
  // Bound to xprocenat rather than the card, so it shows the percentage as read when the form
  // opened until PROCENAT writes the new one through the link.
  row(5, QStringLiteral("Procenat naknade"), 40, bindNumber(xprocenat, 3, 0), false, 0, "procenat")
      .picture(QStringLiteral("999"));
  row(7, QStringLiteral("Zaduženje i uplata za mesec"), 40, bindField("RACUN", "MESEC"), false, 16,
      "mesec");
  row(8, QStringLiteral("Datum zaduženja mesečnom naknadom"), 40, bindField("RACUN", "DAT_ZADUZE"),
      true, 13, "dat_zaduze");
  row(9, QStringLiteral("ZADUŽENJE mesečnom naknadom"), 40, bindField("RACUN", "ZADUZENJE"), true, 25,
      "zaduzenje");
  row(11, QStringLiteral("UPLATA mesečne naknade"), 39, bindField("RACUN", "UPLATA"), true, 25,
      "uplata");
  row(12, QStringLiteral("Datum uplate"), 39, bindField("RACUN", "DAT_UPLATE"), true, 13, "dat_uplate");
  row(14, QStringLiteral("Broj dokumenta koji se knjiži"), 39, bindField("RACUN", "OPIS"), true, 16,
      "opis");
  row(15, QStringLiteral("Vrsta dokumenta koji se knjiži"), 39, bindField("RACUN", "VD"), true, 25,
      "vd");

  // The link points at this function's xprocenat and GetList, so it is valid only while DC_READGUI
  // runs; the buttons hold copies of it.
  const RowFormLink link{&xprocenat, [&GetList] { DC_GETREFRESH(GetList); }};
  // Splits the bar's 79 columns into seven equal slots of about 11.29 each: two buttons, a
  // three-slot gap, Help and Exit.
  const double w = 79.0 / 7;
  auto& bar = GetList.toolBar("oToolBar", {16.6, 2, 79, 3});
  const QCursor pointer(Qt::PointingHandCursor);  // the system's hand, pointer 114
  const auto style = [&theme, &pointer](Button& b) -> Button& {
    return b.font(theme.of2).colors(theme.co1, theme.co2).cursor(pointer);
  };
  style(bar.button("korekcija_procenta", w, QStringLiteral("Korekcija;procenta"),
                   [link] { PROCENAT(link); }));
  style(bar.button("korekcija_zaduzenja", w, QStringLiteral("Korekcija;zaduženja"),
                   [link] { OBRACUN(link); }));
  bar.gap("razmak", 3 * w);
  style(bar.button("help", w, QStringLiteral("Help"), [] { HELP_ZA_UPIS_U_STAVKU(); })).key(Key::F1);
  style(bar.button("exit", w, QStringLiteral("Exit"), [&GetList] { DC_READGUIEVENT(6, GetList); }))
      .key(Key::Esc);

  // theme is the caller's, so this font stays in its of3 after the form closes.
  theme.of3 = FONT_CODEPAGE(11, QStringLiteral("Archivo Narrow"), false);
  DialogOptions options;
  options.title = QStringLiteral("STAVKA NA RAČUNU");
  options.captionWidthPx = 230;
  options.labelFont = theme.of3;
  options.entryFont = fontFromDescription(QStringLiteral("11.Consolas Bold"));
  DC_READGUI(GetList, options);
  GetList.clear();
  // Key presses still pending when the form closes are discarded before the account window
  // resumes.
  dropPendingKeys();
}

}  // namespace kirav::accounts
