/*
 * Shows one child's account work copy in a full-screen browse window and keeps the window up until
 * the write-back succeeds or is given up. RACUN_BROWSER reads the card's name, parent, type, group
 * and educators from KARTON, opens an AccountSession, selects RACUN and builds the element list.
 * That list holds ten columns over RACUN, footers computed by XXSAL over the selected area, and a
 * toolbar whose actions redisplay the list and refocus the browse. The dialog is shown again each
 * time AccountSession::close returns false, and at the end the caller's work area is selected
 * again.
 */
#include "accounts/account_window.h"

#include <QStringList>

#include "accounts/account_session.h"
#include "accounts/percentage.h"
#include "accounts/row_form.h"
#include "accounts/work_copy.h"
#include "common/report_columns.h"
#include "common/service_type.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/print/viewer.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/error.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::accounts {

using namespace toolkit;
using xbase::WorkArea;
using xbase::workspace;

namespace {

using common::amount18;

// Gives empty text when the area is missing, so the heading labels still build when KARTON is not
// open.
QString trimmedField(const WorkArea* a, const char* field) {
  return a ? trimmedText(*a, field) : QString();
}

// PROCENAT of the work row in its cell: a whole number 0 to 999.
BindingPtr bindRowPercentage() {
  // The getter shows 0 when RACUN is not open. The setter refuses a negative value with an error
  // box and leaves the field as it was; any other value is written to the current work row.
  return bindFunctions(
      FieldType{FieldKind::Number, 3, 0},
      [] {
        WorkArea* r = workspace().area("RACUN");
        return Value(r ? r->getNumber("PROCENAT") : int64_t{0});
      },
      [](const Value& v) {
        const int64_t p = std::get<int64_t>(v);
        if (p < 0) {
          C__GRESKA(QStringLiteral("Procenat je ceo broj od 0 do 999"), QStringLiteral("STOP"));
          return;
        }
        if (WorkArea* r = workspace().area("RACUN")) r->putNumber("PROCENAT", p);
      });
}

// These are the lines of the account help, each written out in CP1250 with CRLF by
// HELP_ZA_UPIS_U_RACUN.
QStringList accountHelp() {
  return {
      "",
      "  R A Č U N  D E T E T A",
      "",
      "  Svaka promena zaduženja i uplate knjiži se na račun deteta, po datumu i",
      "  iznosu, uz broj dokumenta i vrstu dokumenta po kome se knjiži.",
      "",
      "  Račun ima po jednu stavku za svaki kalendarski mesec, koja prima",
      "  zaduženje i uplatu za taj mesec.",
      "  Za jedan kalendarski mesec može postojati samo jedna stavka računa na koju",
      "  se upisuju zaduženje i uplata, pa račun ima najviše dvanaest mesečnih",
      "  stavki, označenih brojevima od 01 do 12.",
      "  Pored njih postoji i trinaesta stavka, sa mesecom 00, u kojoj je dug ili",
      "  pretplata prenet iz prethodne godine (preneto stanje).",
      "",
      "  PROCENAT UMANJENJA NAKNADE",
      "",
      "  Svaka stavka ima procenat umanjenja naknade od 0 do 100, koji se uzima iz",
      "  kartona deteta. Procenat se menja dugmetom \"Izmeni\", a zatim u obrascu",
      "  stavke dugmetom \"Korekcija procenta\".",
      "  Procenat 100 ostavlja zaduženje onako kako je upisano; svaki drugi",
      "  procenat traži da se zaduženje preračuna dugmetom \"Korekcija zaduženja\".",
      "  Preračunati iznos zaduženja dobija se tako što se upisani iznos podeli",
      "  sa 100 i pomnoži procentom, na primer za zaduženje od 690,00:",
      "  - preračunati iznos zaduženja = (690:100) x 60 = 6,9 x 60 = 414,00",
      "  - preračunati iznos zaduženja = (690:100) x 160 = 6,9 x 160 = 1.104,00",
      "  - preračunati iznos zaduženja = (690:100) x 100 = 6,9 x 100 = 690,00",
      "  Preračunavanje se radi na isti način, u ista dva koraka.",
      "",
      "  VOĐENJE I ODRŽAVANJE RAČUNA",
      "",
      "  Račun se otvara prazan, sa 13 stavki, kada se karton deteta upiše u",
      "  registar.",
      "  U račun se ne može dodati nova stavka niti se iz računa može obrisati",
      "  postojeća stavka. Račun se briše iz baze podataka kada se izvrši brisanje",
      "  kartona deteta: tada se zajedno brišu karton, račun i beleške o detetu.",
      "",
      "  Kada se prozor računa zatvori, sve stavke se upisuju u arhivu računa.",
      "  Ako upis ne uspe, program pita da li se izlazi bez upisa; odgovor \"Ne\"",
      "  ostavlja račun otvoren sa svim izmenama, da se upis ponovi kasnije.",
      "",
      "  UPIS PODATAKA U STAVKU RAČUNA",
      "",
      "  Podatak se menja u samoj tabeli: stane se na polje, pritisne Enter da se",
      "  pojavi kursor za upis, upiše nova vrednost i potvrdi tasterom Enter.",
      "  Mesec i broj stavke u arhivi ne mogu se menjati.",
      "  Dugme \"Izmeni\" (taster Tab) otvara obrazac izabrane stavke.",
      "",
      "  Kroz stavku računa evidentiraju se sledeće promene:",
      "",
      "  1. Zaduženje kupca usluge neplaćenim iznosom iz prethodne godine",
      "     (preneto stanje koje je upisano u polje: mesec 00)",
      "",
      "  2. Zaduženje kupca usluge mesečnom naknadom za mesece 01 do 12",
      "",
      "  3. Procenat umanjenja mesečne naknade za propisane slučajeve dece.",
      "",
      "  4. Uplata mesečne naknade od strane kupca usluge za mesece 01 do 12",
      "",
      "  Podaci stavke su:",
      "  - datum zaduženja: datum računa, obračuna ili rešenja datog kupcu,",
      "  - zaduženje u dinarima, umanjeno ili uvećano za dati procenat,",
      "  - uplata i datum uplate, iz izvoda banke ili blagajne,",
      "  - broj dokumenta: broj izvoda banke ili blagajničkog dokumenta,",
      "  - vrsta dokumenta.",
      "  Vrsta dokumenta je interna oznaka i samo je obavezna oznaka PS",
      "  za preneto stanje iz prethodne godine u mesecu 00.",
      "",
      "  Procenat je od 0 do 100 % i primenjuje se na upisani propisani",
      "  mesečni iznos zaduženja kako bi se dobio iznos zaduženja za kupca",
      "  usluge. Procenat veći od 100 upisuje se kada se naknada uvećava.",
      "",
      "  ZBIR I STANJE RAČUNA",
      "",
      "  Ispod kolona zaduženja i uplate prikazan je zbir svih stavki, a ispod",
      "  njega stanje računa:",
      "  - DUGUJE: zaduženja su veća od uplata, ispod zbira zaduženja je dug,",
      "  - PRETPLATA: uplate su veće od zaduženja, ispod zbira uplata je",
      "    pretplata sa znakom minus,",
      "  - ZATVOREN: zaduženja i uplate su jednaki, ispod zbira uplata je 0.00.",
      "  Zbir i stanje se računaju ponovo posle svake izmene u tabeli.",
      "",
      "  Izmene ostaju u radnoj kopiji računa dok se prozor računa ne zatvori.",
      "",
      "  Taster F1 prikazuje ovo uputstvo, a taster Esc zatvara račun.",
      "",
  };
}

}  // namespace

// Sums ZADUZENJE and UPLATA over every row of the currently selected area, which in the account
// window is RACUN, so each footer repeats the whole walk on every redisplay.
QString XXSAL(int n) {
  WorkArea* a = workspace().current();
  int64_t D = 0, P = 0;
  if (a) {
    const uint32_t saved = a->recNo();
    for (a->goTop(); !a->eof(); a->skip()) {
      D += a->getNumber("ZADUZENJE");
      P += a->getNumber("UPLATA");
    }
    // The walk leaves the pointer at end of file; going back to the saved record keeps the browse
    // on the row it showed.
    a->goTo(saved);
  }
  // Example: charges of 100000 cents and payments of 60000 give S = 40000, so footer 1 shows the
  // charges over 40000, footer 2 the payments over a blank, and footer 0 DUGUJE. With no area both
  // sums are 0 and the verdict is ZATVOREN.
  const int64_t S = D - P;  // whole cents: already at two decimals
  // The part after ';' is the footer's second line, as in the column headings. An S of exactly 0
  // takes case 2's second branch, so the payments footer then shows the amount 0 while the charges
  // footer shows a blank.
  switch (n) {
    case 1: return amount18(D) + u';' + (S > 0 ? amount18(S) : QStringLiteral(" "));
    case 2: return amount18(P) + u';' + (S > 0 ? QStringLiteral(" ") : amount18(S));
    default:
      return QStringLiteral("KUPAC").leftJustified(10) + u';' +
             (S > 0 ? QStringLiteral("DUGUJE") : S < 0 ? QStringLiteral("PRETPLATA")
                                                        : QStringLiteral("ZATVOREN"))
                 .leftJustified(10);
  }
}

// Shows the error box for the refused row operations; the three refusals below route here.
void NEMOZE() { C__GRESKA(QStringLiteral("Operacija nije dozvoljena"), QStringLiteral("STOP")); }
void DODAJ_STAVKU() { NEMOZE(); }
void BRISI_STAVKU() { NEMOZE(); }
void BRISI_SVE_STAVKE() { NEMOZE(); }
// Runs after each in-cell edit, before the element list is redisplayed.
void POSLE_EDIT() {}

// Writes the help as CP1250 lines ending in CRLF to the file named by CTXT() through
// writeFileAtomic, then opens that file in the viewer in 10-point Consolas.
void HELP_ZA_UPIS_U_RACUN() {
  std::string bytes;
  for (const QString& line : accountHelp()) bytes += toCp1250(line) + "\r\n";
  const std::string file = CTXT().toStdString();
  // A failed write throws Error with the file, the operation and errno, so the viewer is not
  // opened on that failure.
  if (!sys::writeFileAtomic(file, bytes))
    throw Error(file, "write", errno, "Tekst uputstva se ne može upisati");
  print::C_EDIT(file, QStringLiteral("RAČUN ZA ZADUŽENJA I UPLATE NAKNADE"), QStringLiteral("RAČUN"),
                FONT_CODEPAGE(10, QStringLiteral("Consolas"), false));
  // Discards key presses still queued when the viewer returns, before control goes back to the
  // account window.
  dropPendingKeys();
}

void RACUN_BROWSER(const std::string& xsifraIn, const QString& ime, WindowTheme& theme) {
  xbase::Workspace& ws = workspace();
  // This is the caller's area number; every way out, including a failed open, selects it again.
  const int remembered = ws.currentNumber();
  // An empty code is opened as "0001".
  const std::string xsifra = xsifraIn.empty() ? std::string("0001") : xsifraIn;
  (void)ime;  // the card's own name is shown

  const WorkArea* card = ws.area("KARTON");
  const QString name = trimmedField(card, "IME");
  // Uses IME_O when it is non-empty, else IME_M.
  QString parent = trimmedField(card, "IME_O");
  if (parent.isEmpty()) parent = trimmedField(card, "IME_M");
  const QString typeAndGroup = VRSTA(card ? card->getText("VRSTA") : std::string()) +
                               QStringLiteral(" grupa ") +
                               (card ? fromCp1250(card->getText("GRUPA")) : QString());
  const QString educators = trimmedField(card, "VASP_1") + u' ' + trimmedField(card, "VASP_2");

  // The session lives for the whole window; if an exception leaves this function, its destructor
  // releases the claim and leaves the work file in place.
  AccountSession session;
  // A failed open has already shown its box and holds no claim, so only the selection needs
  // restoring.
  if (!session.open(xsifra)) {
    ws.select(remembered);
    return;
  }
  // The footers read workspace().current(), so RACUN must be the selected area while the dialog
  // runs.
  ws.select("RACUN");
  ws.area("RACUN")->goTop();

  ElementList GetList;
  // Recomputes every element, which reruns XXSAL for the three footers, then puts focus back on
  // the browse.
  auto refresh = [&GetList] {
    DC_GETREFRESH(GetList);
    if (Browse* b = GetList.get<Browse>("oBrowse")) b->setFocus();
  };
  // Every action but Exit ends with the window redisplayed and the browse focused.
  auto act = [refresh](std::function<void()> action) {
    return [action = std::move(action), refresh] {
      action();
      refresh();
    };
  };

  GetList.label("naslov", {0, 2, 0, 0},
                QStringLiteral("RAČUN :: ") + name + QStringLiteral("  ( ") + parent + QStringLiteral(" )"))
      .font(theme.of2);
  GetList.label("vrsta", {1, 2, 0, 0}, typeAndGroup).font(theme.of2).colors(paletteColor(10));
  GetList.label("vaspitaci", {2, 2, 0, 0}, QStringLiteral("Vaspitači: ") + educators)
      .font(theme.of3)
      .colors(paletteColor(8));
  GetList.frame("okvir", {3, 2, 84, 20});
  const QString columnPicture = PICTURE__DECIMALI()[3];
  // The browse reads RACUN through its own WorkAreaSource, and the editable columns bound with
  // bindField change the RACUN work copy.
  auto& b = GetList.browse("oBrowse", {0.1, 0.5, 83, 19.8}, std::make_shared<WorkAreaSource>("RACUN"))
                .in("okvir")
                .font(fontFromDescription(QStringLiteral("10.Consolas")));
  // MESEC is computed text, zero-padded to two digits (month 0 shows 00), and has no edit flag, so
  // the month cannot be changed here.
  b.column(QStringLiteral("MESEC;"),
           [] {
             WorkArea* r = workspace().area("RACUN");
             return QString::number(r ? r->getNumber("MESEC") : 0).rightJustified(2, u'0');
           })
      .width(6)
      .color(paletteColor(10))
      .footer([] { return QStringLiteral("ZBIR"); });
  b.column(QStringLiteral("DATUM     ;ZADUŽENJA"), bindField("RACUN", "DAT_ZADUZE"))
      .width(10)
      .editable()
      .footer([] { return XXSAL(0); });
  b.column(QStringLiteral("ZADUŽENJE;za mesec"), bindField("RACUN", "ZADUZENJE"))
      .width(19)
      .picture(columnPicture)
      .editable()
      .footer([] { return XXSAL(1); });
  b.column(QStringLiteral("UPLATA;za mesec"), bindField("RACUN", "UPLATA"))
      .width(19)
      .picture(columnPicture)
      .editable()
      .footer([] { return XXSAL(2); });
  b.column(QStringLiteral("DATUM     ;UPLATE"), bindField("RACUN", "DAT_UPLATE")).width(10).editable();
  b.column(QStringLiteral("PROCENAT;NAKNADE"), bindRowPercentage()).width(8).editable();
  b.column(QStringLiteral("BROJ;DOKUMENTA"), bindField("RACUN", "OPIS")).width(13).editable();
  b.column(QStringLiteral("VD;"), bindField("RACUN", "VD")).width(13).editable();
  b.column(QStringLiteral("STATUS"), bindField("RACUN", "STATUS"))
      .width(12)
      .editable()
      .tooltip(QStringLiteral(" Grupa dokumenta "));
  // REC has no edit flag, so the row's record number in the archive stays read-only.
  b.column(QStringLiteral("RECORD"), bindField("RACUN", "REC"))
      .width(7)
      .tooltip(QStringLiteral(" Broj stavke u arhivi"));
  // Opening an edit sounds a tone and redisplays; closing one redisplays again so the totals and
  // the verdict follow the new value.
  b.onEditOpen([&GetList] {
     tone(300);
     DC_GETREFRESH(GetList);
   })
      .afterEdit([&GetList] {
        POSLE_EDIT();
        DC_GETREFRESH(GetList);
      });

  GetList.separator("linija", {23.5, 0, 88, 0});
  auto& bar = GetList.toolBar("oToolBar", {24, 2, 84, 3}).font(theme.of2);
  const auto style = [&theme](Button& button, const QColor& bg, const QString& message) {
    button.font(theme.of2).cursor(theme.aCUR).colors(theme.co1, bg).message(message);
    return &button;
  };
  // Always returns true; it is the hideWhen condition of the add, delete and clear buttons, whose
  // actions only show NEMOZE's box.
  const auto never = [] { return true; };
  style(bar.button("izmeni", 14, QStringLiteral("Izmeni"), act([&theme] { UPIS_U_STAVKU(theme); })),
        theme.co0, QStringLiteral(" Izmeni podatke u izabranoj stavci u računu [Tab] "))
      ->key(Key::Tab);
  style(bar.button("dodaj", 14, QStringLiteral("Dodaj"), act(DODAJ_STAVKU)), theme.co2,
        QStringLiteral(" Dodaj novu stavku u račun [Insert] "))
      ->key(Key::Insert)
      .hideWhen(never);
  style(bar.button("brisi", 14, QStringLiteral("Briši"), act(BRISI_STAVKU)), theme.co2,
        QStringLiteral(" Briši stavku iz računa [Delete] "))
      ->key(Key::Delete)
      .hideWhen(never);
  style(bar.button("prazni", 14, QStringLiteral("Prazni"), act(BRISI_SVE_STAVKE)), theme.co2,
        QStringLiteral(" Pražnjenje računa ( analitičke kartice ) "))
      ->hideWhen(never);
  style(bar.button("help", 14, QStringLiteral("Help"), act(HELP_ZA_UPIS_U_RACUN)), theme.co2,
        QStringLiteral(" Help [F1] "))
      ->key(Key::F1);
  // Exit is not wrapped in act, so no redisplay follows the event it posts to the element list.
  style(bar.button("exit", 14, QStringLiteral("Exit"), [&GetList] { DC_READGUIEVENT(6, GetList); }),
        theme.co2, QStringLiteral(" Kraj [Esc] "))
      ->key(Key::Esc);
  GetList.messageLine("poruka", {27, 2, 84, 1.2}).font(theme.of3).colors(theme.co2);

  DialogOptions options;
  options.title = QStringLiteral("RAČUN");
  options.rowPx = lineHeight(theme.of2);  // rows of its headings' font: fits a 768-pixel screen
  options.focus = QStringLiteral("oBrowse");
  // The window is made full-screen as the dialog is created.
  options.onCreate = [&GetList](ListDialog& dlg) { FULLSCREEN(&dlg, GetList, QStringLiteral("POSTAVI")); };
  // A write-back that failed and was not given up shows the window again, edits kept.
  do {
    // Each pass shows the dialog until Exit. close() then writes back; on a refused leave it
    // returns false with RACUN still open and selected, so the same elements show again with every
    // edit kept.
    DC_READGUI(GetList, options);
  } while (!session.close());
  // The elements are cleared before the caller's area is reselected; the session's destructor then
  // runs with the claim already released by close().
  GetList.clear();
  ws.select(remembered);
}

}  // namespace kirav::accounts
