/*
 * Runs the name search from typed word to chosen child. The word becomes a predicate over IME's
 * bytes, which filters a second open of the card file under the alias LISTA. PickList shows that
 * filtered list in its own window and keeps the SIFRA taken there. goToChild then moves the
 * caller's KARTON area onto the card with that code. NADJI_REC asks for the word, calls
 * SELEKCIJA_SPISAK for everything in between, and redraws the register once the caller's area is
 * selected again.
 */
#include "register/name_search.h"

#include <QWidget>

#include "common/browse_window.h"
#include "platform/maker/boxes.h"
#include "platform/maker/entries.h"
#include "platform/maker/names.h"
#include "platform/screen/qt_screen.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/text.h"

namespace kirav::registar {

// The word is converted and upper-cased once, when the predicate is built. Each record's IME is
// upper-cased on every call. For example, "milic" gives the needle "MILIC", which is found in
// "JOVANOVIĆ MILICA".
xbase::Predicate nameContains(const QString& word) {
  std::string bytes;
  // A word that cannot be converted yields a predicate that rejects every record, so the list
  // comes up empty rather than filtered by a partial word.
  if (!toCp1250(word, &bytes))
    return [](const xbase::WorkArea&) { return false; };
  // The field index starts at -1 because no area is known while the predicate is built. It is
  // looked up on the first call and kept in the mutable capture for the calls after it.
  return [needle = text::upper(bytes), field = -1](const xbase::WorkArea& area) mutable {
    if (field < 0) field = area.fieldIndex("IME");
    return text::upper(area.getText(field)).find(needle) != std::string::npos;
  };
}

// Only the "DEONAZIVA" kind carries a word worth describing. For example, the word "ica" gives:
// Deca čije ime sadrži reč = "ica".
QString selectionDescription(const QString& word, const QString& kind) {
  if (kind != QLatin1String("DEONAZIVA")) return QStringLiteral("Opis selekcije");
  return QStringLiteral("Deca čije ime sadrži reč = \"") + word + QLatin1Char('"');
}

bool goToChild(xbase::WorkArea& area, const std::string& code, uint32_t back) {
  // A blank code is what the Exit button leaves, so it moves nothing and shows no error.
  if (text::isEmpty(code)) return false;
  const int sifra = area.fieldIndex("SIFRA");
  // The match is exact over the whole text, so a code that is only a prefix of another does not
  // match it.
  if (area.locate(
          [&](const xbase::WorkArea& a) { return text::exactEquals(a.getText(sifra), code); }))
    return true;
  // Puts the area back on the record it stood on before the list opened, instead of wherever the
  // search stopped.
  area.goTo(back);
  C__GRESKA(QStringLiteral("Greška u podacima"), QString());
  return false;
}

QString selectionHelpText() {
  static const char16_t* const lines[] = {
      u"Selekcija, odnosno izdvajanje grupe artikala,",
      u"iz spiska artikala objekta na posebnu listu,",
      u"vrši se samo za artikle koji imaju zadatu reč",
      u"ili zadatu sekvencu - grupu znakova u okviru:",
      u" ",
      u" - Naziva artikla",
      u" - Šifre dobavljača",
      u" - Oznake za vezu",
      u" ",
      u"Na ovoj listi izdvojenih artikala vrlo brzo se",
      u"pronalazi traženi artikal, a sa tasterom:",
      u"[Preuzmi] preuzima se odnosno pronalazi se i u",
      u"spisku artikala.",
      u" ",
      u"Reč koja se traži u nazivu artikla zadaje se.",
      u"Šifra dobavljača i Oznaka za vezu koja se traži,",
      u"preuzima se iz podataka selektovanog artikla, i",
      u"formira se lista artikala koji imaju identičnu",
      u"šifru ili oznaku zavezu.",
  };
  // Lines are joined with CR LF, with no separator after the last one.
  QStringList out;
  for (const char16_t* line : lines) out << QString::fromUtf16(line);
  return out.join(QStringLiteral("\r\n"));
}

void SELEKCIJA_UPUTSTVO() { C_PROCITAJ(selectionHelpText(), QStringLiteral("POSEBNA SELEKCIJA")); }

}  // namespace kirav::registar

namespace kirav::registar {
namespace {

using toolkit::Key;
using toolkit::Place;

// One run of the pick list: its window over LISTA and the code taken there.
class PickList {
 public:
  // theme_ is declared before window_, so it exists when window_ is built from it; I2018 then
  // fills it in.
  PickList(const QString& opis) : window_(theme_), opis_selekcije_(opis) {
    toolkit::I2018(theme_);
    of5_ = FONT_CODEPAGE(11, QStringLiteral("Consolas"), false);
    // The window closes LISTA when it ends, so the second open of the card table lasts no longer
    // than the list.
    window_.closesAreas({"LISTA"});
  }

  // Runs the window; returns the code taken ("" for none).
  std::string run() {
    toolkit::BROWSER_COLOR();
    build();
    toolkit::DialogOptions options{.title = QStringLiteral("LISTA IMENA")};
    // The application window is the running modal window (the register), not whichever
    // window the system last activated: without that the list opens wherever the system puts it.
    if (QWidget* app = screen::dialogParent())
      options.position = toolkit::GOREDESNOPOS(QSize(345, 354), app->size(), app->pos());
    window_.run(options);
    // Stays empty unless take() ran; Exit clears it again.
    return sifra_artikla_;
  }

 private:
  void build() {
    toolkit::ElementList& GetList = window_.list();
    GetList
        .label(QStringLiteral("oNaslov"), Place{0, 0, 0, 0}, QStringLiteral("POSEBNA SELEKCIJA "))
        .font(theme_.of2);
    GetList.label(QStringLiteral("oOpis"), Place{1, 0, 0, 0}, opis_selekcije_).font(theme_.of3);
    GetList.frame(QStringLiteral("oFrame"), Place{2, 0, 45, 11.2});
    toolkit::Browse& b =
        window_.browse(QStringLiteral("oBrowse"), Place{0.2, 0.2, 44.6, 10.8}, "LISTA", of5_);
    b.in(QStringLiteral("oFrame"));
    b.column(QStringLiteral("IME I PREZIME"), toolkit::bindField("LISTA", "IME")).width(35);
    // Activating a row takes it, the same as the Uzmi button does.
    b.onActivate([this] { take(); });

    toolkit::ToolBar& bar = GetList.toolBar(QStringLiteral("oBar"), Place{13.6, 0, 45, 3});
    bar.font(theme_.of2);
    bar.button(QStringLiteral("bUzmi"), 15, QStringLiteral("Uzmi;Enter"), [this] { take(); })
        .key(Key::Enter)
        .cursor(theme_.aCUR)
        .colors(theme_.co1, theme_.co2);
    window_
        .button(bar, QStringLiteral("bHelp"), 15, QStringLiteral("Help;F1"),
                [this] {
                  SELEKCIJA_UPUTSTVO();
                  // Keys typed in the help box are dropped so they do not act on the list, and the
                  // elements are redrawn after the box.
                  toolkit::dropPendingKeys();
                  window_.refreshElements();
                })
        .key(Key::F1)
        .colors(theme_.co1, theme_.co0);
    bar.button(QStringLiteral("bExit"), 15, QStringLiteral("Exit;Esc"),
               [this] {
                 sifra_artikla_.clear();
                 window_.close();
               })
        .key(Key::Esc)
        .cursor(theme_.aCUR)
        .colors(theme_.co1, theme_.co0);
  }

  void take() {
    // With no LISTA area open the code is empty, so goToChild moves nothing.
    const xbase::WorkArea* lista = xbase::workspace().area("LISTA");
    sifra_artikla_ = lista ? lista->getText("SIFRA") : std::string();
    window_.close();
  }

  toolkit::WindowTheme theme_;  // the list's own set, not the register's
  common::BrowseWindow window_;
  QFont of5_;
  QString opis_selekcije_;
  std::string sifra_artikla_;
};

}  // namespace

void SELEKCIJA_SPISAK(const QString& selekcija, const QString& kind, const QString& file) {
  xbase::Workspace& ws = xbase::workspace();
  xbase::WorkArea* caller = ws.current();
  // The caller's record number is taken before LISTA is opened; goToChild returns to it when the
  // taken code is not found.
  const uint32_t back = caller ? caller->recNo() : 0;
  PickList list(selectionDescription(selekcija, kind));
  xbase::WorkArea* lista = ws.use(file.toStdString(), xbase::OpenMode::Shared, "LISTA");
  if (!lista) {
    // Selects the caller's area again after the failed open, so the caller keeps working on its
    // own area.
    ws.select(caller ? caller->number() : ws.currentNumber());
    S_NET(QStringLiteral("Filter Spiska artikala"));
    return;
  }
  lista->goTop();
  {
    // The busy indicator lives only in this block, so it is gone before the list window runs.
    BusyIndicator busy(QStringLiteral("Selekcija..."));
    // Only "DEONAZIVA" sets a filter; any other kind lists every record of the file.
    if (kind == QLatin1String("DEONAZIVA")) lista->setFilter(nameContains(selekcija));
    // Moves to the top again after the filter is set, so the list starts on the first record the
    // filter admits.
    lista->goTop();
  }

  const std::string taken = list.run();
  // Without a caller area there is nothing to position, and the taken code is dropped.
  if (caller) goToChild(*caller, taken, back);
  toolkit::dropPendingKeys();
}

void NADJI_REC(const RegisterView& view) {
  {
    // The guard's scope ends before view.rows(), so the redraw runs with the register's area
    // selected again.
    xbase::SelectGuard back;
    // The input defaults to 20 blanks and is trimmed. A word left empty matches every card, so the
    // list then shows them all.
    const QString word =
        ENTER_KEY(QStringLiteral("Traži po delu imena deteta"), QString(20, QLatin1Char(' ')))
            .trimmed();
    SELEKCIJA_SPISAK(word, QStringLiteral("DEONAZIVA"), QStringLiteral("KARTON.DBF"));
  }
  view.rows();
  toolkit::dropPendingKeys();
}

}  // namespace kirav::registar
