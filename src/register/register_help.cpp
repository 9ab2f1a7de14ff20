/*
 * Builds and shows the register's help text. The text is kept as UTF-16 literals and turned once
 * into a list of lines, with each "-" line replaced by a rule. The lines are then encoded to code
 * page 1250 with CR LF after each one and written to the file named by CTXT(). HELP_PROGRAMA1
 * writes that file and opens it in the viewer, and the list and the bytes can also be read on
 * their own.
 */
#include "register/register_help.h"

#include <cerrno>

#include "platform/maker/names.h"
#include "platform/print/viewer.h"
#include "platform/toolkit/dialog.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::registar {
namespace {

// The rule is two blanks and 78 dashes, 80 characters in all, indented by the same two blanks as
// the text around it.
const QString kRule = QStringLiteral("  ") + QString(78, QLatin1Char('-'));

// Every line with its own indentation; "-" stands for the rule.
const char16_t* const kText[] = {
    u"",
    u"  R E G I S T A R  D E C E",
    u"  (REGISTAR KARTONA DECE)",
    u"",
    u"  Komandna dugmad i operacije koje se njima obavljaju:",
    u"",
    u"  [Novi karton]",
    u"",
    u"  Dodaje novi karton u registar, u koji treba upisati osnovne podatke o detetu.",
    u"  Istovremeno otvara beležnicu deteta i račun deteta sa stavkom za preneto stanje",
    u"  i sa 12 stavki za 12 meseci tekuće poslovne godine.",
    u"",
    u"  [Briši karton]",
    u"",
    u"  Trajno iz registra kartona briše (uklanja) KARTON i njegovu BELEŽNICU i RAČUN.",
    u"  Obrisani podaci se ne mogu vratiti. Zato pre brisanja kartona čiji su podaci još",
    u"  potrebni treba arhivirati podatke kao rezervnu kopiju na spoljni medij,",
    u"  na primer na USB disk.",
    u"",
    u"  [Upis u karton]",
    u"",
    u"  Upis ili izmena osnovnih podataka o detetu u novom ili postojećem kartonu.",
    u"",
    u"",
    u"  [Beleške o detetu]",
    u"",
    u"  BELEŽNICA",
    u"  Beležnica sadrži slobodan tekst korisnika o detetu. U svoj zaglavni deo",
    u"  preuzima osnovne podatke o detetu iz kartona i uvek ih osvežava najnovijim",
    u"  podacima iz kartona, a ostalo korisnik piše kao običan tekst.",
    u"",
    u"",
    u"  [Izmena vaspitača]",
    u"",
    u"  Svaka vrsta usluge (JASLICE, OBDANIŠTE ili ZABAVIŠTE) ima decu podeljenu u grupe",
    u"  od 01 do 99. Svaka grupa ima svoje vaspitače, najčešće dva, čija imena stoje",
    u"  u kartonu svakog deteta te grupe. Kada se vaspitači grupe promene, ova operacija",
    u"  upisuje oba imena u karton svakog deteta te grupe.",
    u"",
    u"",
    u"  [Traži po imenu]",
    u"",
    u"  Traženje po imenu deteta (prezime i ime): dovoljno je zadati prva slova prezimena",
    u"  ili bilo koju reč koja se sadrži u prezimenu i imenu.",
    u"  na primer: za ime JOVANOVIĆ MILICA može se zadati reč:",
    u"        - JOVANOVIĆ",
    u"        - Jovanović",
    u"        - jovanović",
    u"        - milica",
    u"        - milic",
    u"        - ica",
    u"        - jova...",
    u"  Dobija se lista svih imena koja sadrže zadatu reč, iz koje se brzo pronalazi",
    u"  traženo ime.",
    u"",
    u"  [Lista za Jaslice]",
    u"",
    u"  Kada se otvori, registar prikazuje svu decu sve tri vrste usluga",
    u"  po abecednom redu imena.",
    u"  Ova operacija zamenjuje tu listu spiskom dece iz JASLICA.",
    u"",
    u"  [Lista za Obdanište]",
    u"",
    u"  Kada se otvori, registar prikazuje svu decu sve tri vrste usluga",
    u"  po abecednom redu imena.",
    u"  Ova operacija zamenjuje tu listu spiskom dece iz OBDANIŠTA.",
    u"",
    u"  [Lista za Zabavište]",
    u"",
    u"  Kada se otvori, registar prikazuje svu decu sve tri vrste usluga",
    u"  po abecednom redu imena.",
    u"  Ova operacija zamenjuje tu listu spiskom dece iz ZABAVIŠTA.",
    u"",
    u"  [Lista za sve vrste]",
    u"",
    u"  Zamenjuje trenutnu listu spiskom sve dece sve tri vrste usluga.",
    u"",
    u"  [index po imenu]",
    u"",
    u"  Kada se otvori, registar prikazuje svu decu sve tri vrste usluga",
    u"  po abecednom redu imena.",
    u"",
    u"  [index po grupi]",
    u"",
    u"  Kada se otvori, registar prikazuje svu decu sve tri vrste usluga",
    u"  po abecednom redu imena.",
    u"  Ova operacija zamenjuje tu listu listom sortiranim po GRUPI.",
    u"",
    u"  [Index po datumu]",
    u"",
    u"  Kada se otvori, registar prikazuje svu decu sve tri vrste usluga",
    u"  po abecednom redu imena.",
    u"  Ova operacija zamenjuje tu listu listom sortiranim po DATUMU UPISA.",
    u"",
    u"  [Štampaj REGISTAR]",
    u"",
    u"  Štampa registar dece na papiru ili u PDF fajl. Za svako dete registar sadrži",
    u"  podatke iz njegovog kartona.",
    u"",
    u"  [Štampaj UGOVOR]",
    u"",
    u"  Štampa ugovor između ustanove, deteta i roditelja (USTANOVA-DETE-RODITELJ)",
    u"  na papiru ili u PDF fajl. Program pravi tekst ugovora po svom obrascu: podaci",
    u"  o detetu i roditeljima dolaze iz kartona deteta, a naziv, adresa, direktor",
    u"  i ostali podaci ustanove iz podataka o ustanovi. Ugovor se štampa ćirilicom",
    u"  na laserskom štampaču na papiru A4, može se izvesti u PDF fajl i može se",
    u"  odštampati kao PDF fajl na \"Microsoft Print to PDF\" ili drugom PDF štampaču.",
    u"",
    u"",
    u"  [RAČUN]",
    u"",
    u"  Svaki karton ima račun zaduženja i uplata mesečne naknade,",
    u"  račun sa fiksnih 13 stavki:",
    u"   mesec 00: dug ili pretplata preneti iz prethodne poslovne godine,",
    u"   mesec 01: zaduženje i uplata za januar,",
    u"   ... do ...",
    u"   mesec 12: zaduženje i uplata za decembar.",
    u"  Iz računa se za poslovnu godinu dobijaju tri izveštaja:",
    u"      - Zaduženja i uplate po vrstama usluga i grupama",
    u"      - Zaduženja i uplate po mesecima",
    u"      - Lista dužnika",
    u"",
    u"",
    u"  [Štampaj RAČUN]",
    u"",
    u"  Račun svakog deteta može se odštampati, radi usaglašavanja stanja",
    u"  sa knjigovodstvom i obaveštavanja roditelja.",
    u"",
    u"-",
    u"",
    u"   Važno:",
    u"",
    u"   Izborom [Štampaj] u dijalogu izbora [Vidi][Štampaj][Izlaz] otvara se",
    u"   FastReport generator forma za pregled teksta. Iz njenog menija tekst se može",
    u"   odštampati na izabranom Windows laserskom ili PDF štampaču ili izvesti u PDF,",
    u"   RTF, BMP, GIF, JPG, HTML, TXT i EXCEL fajl. Dijalog Save As za izvoz otvara",
    u"   folder",
    u"       Documents",
    u"   u kome na nekim Windows sistemima izvoz ne uspeva, uz poruku o grešci:",
    u"      C:\\Users\\USERNAME\\Documents\\TXT-P.pdf",
    u"      File not found",
    u"      Check the fila name and try again",
    u"   a Windows defender javlja:",
    u"      UNAUTORIZED CHANGES BLOCKED",
    u"   Rešenje: u tom dijalogu prvo izaberite drugi folder, pa zatim zadajte",
    u"   ili potvrdite ponuđeno ime fajla.",
    u"",
    u"-",
    u"",
    u"",
    u"",
    u"  [Uredi podatke]",
    u"",
    u"  Podaci su u početku uređeni. Nestanak struje dok program radi, oštećenje diska,",
    u"  virusi i zlonamerni programi mogu ih dovesti u nered, tako da se podaci za koje",
    u"  se zna da postoje više ne mogu pronaći, a sortiranje registra je poremećeno jer",
    u"  je registar izgubio svoje indekse.",
    u"  Ova operacija vrši ponovno uređenje podataka REGISTRA, BELEŽNICE i RAČUNA.",
    u"",
    u"  AKO SU PODACI I POSLE OVE OPERACIJE U NEREDU, BAZA PODATAKA JE TRAJNO OŠTEĆENA",
    u"  I ISPRAVNE PODATKE TREBA VRATITI IZ ZADNJE ARHIVE PODATAKA.",
    u"",
    u"",
};

}  // namespace

const QStringList& registerHelpLines() {
  // The list is built on the first call only, as a function-local static. Every later call returns
  // that same list without rebuilding it.
  static const QStringList lines = [] {
    QStringList out;
    for (const char16_t* line : kText) {
      const QString s = QString::fromUtf16(line);
      // Only a line that is exactly "-" becomes the rule. A line such as "        - JOVANOVIĆ"
      // stays as written, because it holds more than the dash.
      out << (s == QLatin1String("-") ? kRule : s);
    }
    return out;
  }();
  return lines;
}

// Each line is encoded on its own and followed by CR LF, so the last line ends in CR LF too. This
// differs from selectionHelpText, which puts nothing after its last line.
std::string registerHelpBytes() {
  std::string out;
  for (const QString& line : registerHelpLines()) {
    // Uses the one-argument toCp1250, which returns the bytes directly; the name search uses the
    // two-argument form, whose result is checked.
    out += toCp1250(line);
    out += "\r\n";
  }
  return out;
}

void HELP_PROGRAMA1() {
  // The file name is whatever CTXT() returns; it is converted to a std::string once and used both
  // for writing and for the viewer.
  const std::string file = CTXT().toStdString();
  // The file is written whole through writeFileAtomic before the viewer opens it, so the viewer
  // never reads a half-written file.
  if (!sys::writeFileAtomic(file, registerHelpBytes()))
    throw Error(file, "write", errno, "Tekst uputstva registra se ne može upisati");
  // Opens the file with its window title, its heading and a 10-point fixed-pitch font, so the
  // dashed rules and the indentation line up.
  print::C_EDIT(file, QStringLiteral("REGISTAR KARTONA DECE"), QStringLiteral("REGISTAR DECE"),
                FONT_CODEPAGE(10, QStringLiteral("Consolas"), false));
  toolkit::dropPendingKeys();  // keys typed in the viewer must not act in the register
}

}  // namespace kirav::registar
