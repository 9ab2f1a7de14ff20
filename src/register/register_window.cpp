/*
 * Builds and runs the register window. It opens KARTON and FINANS shared and then lays out a help
 * menu, a title label, a browse over KARTON and two tool bars. Each button calls a register
 * operation through a RegisterView, a bundle of four callbacks: redraw the rows, redraw the
 * elements, set both titles, close the window. The view's callbacks point back into this object,
 * so they are valid only while run() is in progress. Buttons whose operation may leave the tables
 * closed (card deletion and index repair) close the window when that operation returns false.
 */
#include "register/register_window.h"

#include "accounts/account_window.h"
#include "accounts/statement.h"
#include "charges/types_groups_list.h"
#include "common/browse_window.h"
#include "common/service_type.h"
#include "documents/contract.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/workarea.h"
#include "records/child_card.h"
#include "records/educators.h"
#include "records/notes_card.h"
#include "register/card_add.h"
#include "register/card_delete.h"
#include "register/name_search.h"
#include "register/register_help.h"
#include "register/register_lists.h"
#include "register/register_tables.h"

namespace kirav::registar {
namespace {

using toolkit::Key;
using toolkit::Place;

// Each tool-bar button is a tenth of this width, 12 units, so ten buttons fill one bar.
constexpr double ddd = 120;  // the register's width: browse, tool bars, message line
constexpr int kActionStyle = 8192;

// The stored VRSTA code is shown as its service name through VRSTA(); the column is empty when
// KARTON is not open.
QString serviceName() {
  const xbase::WorkArea* k = xbase::workspace().area("KARTON");
  return k ? VRSTA(k->getText("VRSTA")) : QString();
}

void addColumns(toolkit::Browse& b) {
  const auto field = [](const char* name) { return toolkit::bindField("KARTON", name); };
  b.column(QStringLiteral("PREZIME I IME DETETA          ;"), field("IME"));
  b.column(QStringLiteral("DATUM      ;UPISA"), field("DAT_UPIS"));
  // This column is computed each time a row is drawn rather than bound to a field.
  b.column(QStringLiteral("VRSTA     ;USLUGE"), [] { return serviceName(); });
  b.column(QStringLiteral("GRUPA;DECE"), field("GRUPA"));
  b.column(QStringLiteral("PROC; (%) "), field("PROCENAT"));
  b.column(QStringLiteral("DATUM      ;ISPISA"), field("DAT_ISPIS"));
  b.column(QStringLiteral("IME VASPITAČA 1    ;"), field("VASP_1"));
  b.column(QStringLiteral("IME VASPITAČA 2    ;"), field("VASP_2"));
  b.column(QStringLiteral("STATUS PLAĆANJA    ;"), field("STATUS"));
  b.column(QStringLiteral("BROJ      ;UGOVORA"), field("UGOVOR"));
  b.column(QStringLiteral("PREZIME I IME DETETA                ;"), field("IME"));
}

// The window while it runs: its element list, theme and the view its operations use.
class RegisterWindow {
 public:
  RegisterWindow() : window_(theme_) { toolkit::I2018(theme_); }

  void run() {
    // The window is told to close both aliases when it ends, so a later open starts from a clean
    // workspace.
    window_.closesAreas({"KARTON", "FINANS"});
    // openRegisterTables has already shown the busy notice and left nothing open, so the window is
    // simply not built.
    if (!openRegisterTables()) return;
    build();
    window_.run({.title = NASLOV()});
  }

 private:
  void build() {
    toolkit::ElementList& GetList = window_.list();
    toolkit::Menu& help = GetList.menuBar(QStringLiteral("oMenu"))
                              .menu(QStringLiteral("mHelp"), QStringLiteral("Help"));
    help.separator();
    help.item(QStringLiteral(" Uputstvo za rad "), {}, QStringLiteral("mUputstvo"));
    help.separator();
    // One view is made and copied into every button lambda; its callbacks call back into this
    // window, which lives until run() returns.
    const RegisterView v = view();
    help.item(QStringLiteral(" Grupe po vrsti usluge "), [v] { charges::VRSTE_I_GRUPE(v); },
              QStringLiteral("mGrupe"))
        .withMessage(QStringLiteral(
            "Info Lista sa Vrstama usluga i sa pripadajućim Grupama za svaku vrstu"));

    // naslov_ is kept so the view's title callback can update it. It is set here, before any
    // button can run.
    naslov_ = &GetList.label(QStringLiteral("oNaslov"), Place{-0.6, 6, 0, 0}, NASLOV());
    naslov_->textFrom([] { return NASLOV(); }).font(theme_.of2);
    toolkit::BROWSER_COLOR();
    addColumns(
        window_.browse(QStringLiteral("oBrowse"), Place{1.4, 0.5, ddd, 14}, "KARTON", theme_.of4));

    toolkit::ToolBar& bar1 = GetList.toolBar(QStringLiteral("oBar1"), Place{16, 1, ddd, 3});
    toolkit::ToolBar& bar2 = GetList.toolBar(QStringLiteral("oBar2"), Place{19, 1, ddd, 3});
    bar1.font(theme_.of3);
    bar2.font(theme_.of3);
    action(bar1, "bNovi", "Novi;karton", "Dodavanje novog karton u Registar kartona",
           [v] { CINS(v); });
    action(bar1, "bBrisi", "Briši;karton", "Brisanje izabranog kartona iz Registra kartona",
           [this, v] {
             // A false result means the tables could not be opened again, so the window closes
             // instead of going on without them.
             if (childChosen() && !CDEL(v)) v.exit();
           });
    action(bar1, "bUpis", "Upis;u karton", "Upis podataka u izabrani karton", [this, v] {
      if (childChosen()) CTAB(v);
    });
    action(bar1, "bBeleske", "Beleške;o detetu", "Tekstualne beleške o detetu - Dosije deteta",
           [this] {
             if (childChosen()) BELESKE();
           });
    action(bar1, "bVaspitac", "Izmena;vaspitača",
           "Upis imena vaspitača uz vrstu usluge i grupu dece, u karton svakog deteta", [this, v] {
             // The educator editor is given a callback that redraws the register's rows after it
             // changes the cards.
             if (childChosen()) records::EDIT_VASPITAC([v] { v.rows(); });
           });
    action(bar1, "bTrazi", "Traži;po imenu",
           "Nađi prezime i ime po zadatoj reči koja se sadrži i prezimenu i imenu",
           [v] { NADJI_REC(v); });
    action(bar1, "bJaslice", "Lista za;Jaslice", "Formiraj listu dece za JASLICE",
           [v] { NAPRAVI_FILTER("J", v); });
    action(bar1, "bObdaniste", "Lista za;Obdanište", "Formiraj listu dece za OBDANIŠTE",
           [v] { NAPRAVI_FILTER("O", v); });
    action(bar1, "bZabaviste", "Lista za;Zabavište", "Formiraj listu dece za ZABAVIŠTE",
           [v] { NAPRAVI_FILTER("Z", v); });
    action(bar1, "bSve", "Sve;Vrste",
           "Formiraj listu za svu decu, za: JASLICE, OBDANIŠTE, ZABAVIŠTE",
           [v] { NAPRAVI_FILTER("X", v); });
    action(bar2, "bIndexIme", "Index;po imenu",
           "Formiraj listu indeksiranu (sortiranu) po prezimenu i imenu", [v] { INDEX_IME(v); });
    action(bar2, "bIndexGrupa", "Index;po grupi", "Formiraj listu indeksiranu (sortiranu) po grupi",
           [v] { INDEX_GRUPA(v); });
    action(bar2, "bIndexDatum", "Index;po datumu",
           "Formiraj listu indeksiranu (sortiranu) po datumu upisa", [v] { INDEX_DATUM(v); });
    action(bar2, "bStampaj", "Štampaj;REGISTAR",
           "Štampaj REGISTAR: Štampaj trenutnu listu na koju je podešen Registar kartona dece",
           [v] { STAMPAJ_LISTU(v); });
    action(
        bar2, "bUgovor", "Štampaj;UGOVOR",
        "Štampaj UGOVOR: Štampanje ugovora za izabrano dete na osnovu podataka iz kartona deteta",
        [] { documents::RTF___START(); });
    action(bar2, "bRacun", "RAČUN",
           "RAČUN: Evidencija zaduženja i uplata za mesece od 0 do 12 za izabrano dete",
           [this, v] { RACUN(v); });
    action(bar2, "bStampajRacun", "Štampaj;RAČUN",
           "Štampaj RAČUN: Štampa se Evidencija zaduženja i uplata za mesece od 0 do 12 za "
           "izabrano dete",
           [] { accounts::RACUN_STAMPA(QStringLiteral("pregled")); });
    action(bar2, "bUredi", "Uredi;podatke",
           "Uredi podatke: rekonstrukcija Baze podataka REGISTRA kartona i RAČUNA", [v] {
             // Same rule as for deletion: if the tables could not be opened again after the
             // rebuild, the window closes.
             if (!INDEKSIRAJ_BROWSER(v)) v.exit();
           });
    window_
        .button(bar2, QStringLiteral("bHelp"), ddd / 10, QStringLiteral("Help"),
                [] { HELP_PROGRAMA1(); })
        .key(Key::F1)
        .message(QStringLiteral("Help [F1]"));
    window_.exitButton(bar2, QStringLiteral("bExit"), ddd / 10, QStringLiteral("Exit"))
        .message(QStringLiteral("Izlaz [Esc]"));

    GetList.messageLine(QStringLiteral("oMessage"), Place{22.4, 1, ddd, 2})
        .font(theme_.of3)
        .colors(QColor(0, 100, 0));
    GetList.hotKey(Key::F12, [] {});
  }

  void action(toolkit::ToolBar& bar, const char* name, const char* caption, const char* message,
              std::function<void()> fn) {
    // Button names are taken as Latin-1, while captions and messages are UTF-8 so that Serbian
    // letters survive.
    window_
        .button(bar, QString::fromLatin1(name), ddd / 10, QString::fromUtf8(caption), std::move(fn))
        .message(QString::fromUtf8(message))
        .style(kActionStyle);
  }

  RegisterView view() {
    // The callbacks are, in order: redraw the rows, redraw the elements, set both the window title
    // and the label, and close the window.
    return {[this] { window_.refreshRows(); }, [this] { window_.refreshElements(); },
            [this](const QString& title) {
              window_.setTitle(title);
              naslov_->setText(title);
            },
            [this] { window_.close(); }};
  }

  // The per-child buttons on an empty list say so in the message line rather than nothing.
  bool childChosen() {
    if (childInView()) return true;
    // The message goes to the dialog's message line only when the list has a dialog; otherwise the
    // button just does nothing.
    if (toolkit::ListDialog* d = window_.list().dialog())
      d->showMessage(QStringLiteral("Nije izabrano dete"));
    return false;
  }

  // The card form on the child in view, then the whole window again from its data.
  static void CTAB(const RegisterView& v) {
    // The check is repeated here because CTAB is static and can run without the button's
    // childChosen check.
    if (!childInView()) return;
    records::EDIT_KARTON();
    v.rows();
    v.elements();
  }

  // The account window of the current child, with the register's theme.
  void RACUN(const RegisterView& v) {
    const xbase::WorkArea* k = xbase::workspace().area("KARTON");
    // With KARTON closed, the account window gets an empty code and an empty name.
    const std::string sifra = k ? k->getText("SIFRA") : std::string();
    // IME is stored in code page 1250 and converted for display.
    const QString ime = k ? fromCp1250(k->getText("IME")) : QString();
    accounts::RACUN_BROWSER(sifra, ime, theme_);
    // The rows are redrawn because the account window may have changed data the register shows.
    v.rows();
    toolkit::dropPendingKeys();
  }

  // The notes card of the child in view; the register's area is selected again afterwards.
  static void BELESKE() {
    if (!childInView()) return;
    // The guard restores the earlier selection after the notes card, which may select other areas
    // while it runs.
    xbase::SelectGuard back;
    records::MEMOCARD();
    toolkit::dropPendingKeys();
  }

  toolkit::WindowTheme theme_;  // the register's; the account window gets it by reference
  common::BrowseWindow window_;
  toolkit::Label* naslov_ = nullptr;
};

}  // namespace

void REGISTAR_BROWSER() { RegisterWindow().run(); }

}  // namespace kirav::registar
