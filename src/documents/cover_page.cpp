/*
 * Builds the texts of the contract body and writes them as paragraphs into an open writer. Card
 * reads the register's current KARTON card and replaces each empty value with underscores.
 * childBlock joins those values into the child block, and contractArticles joins the fixed article
 * lines. COVER_PAGE collects six texts in a fixed order, converts them to Cyrillic when
 * SERBIANCYRILIC asks for it, and writes them with empty paragraphs between them. The withdrawn
 * line is built apart from the six texts, so the conversion never reaches it.
 */
#include "documents/cover_page.h"

#include <QStringList>

#include "common/program_values.h"
#include "platform/rtf/cyrillic.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/workarea.h"

namespace kirav::documents {
namespace {

using rtf::Alignment;
using rtf::ParagraphFormat;

// Every line break in these texts is CR LF, including the one after each article line and after
// the last line of the child block.
const QString kCrLf = QStringLiteral("\r\n");

// The articles as they stand on paper: a heading of four tabs, sentences opening with a tab,
// items with "- ", an end line of one blank. The blanks and tabs line up in the fixed-width
// face the articles are written in.
const char16_t* const kArticles[] = {
    u"\t\t\t\tČlan 1.",
    u" ",
    u" \tVrtić se obavezuje da detetu obezbedi:",
    u"- boravak, čuvanje, negu, ishranu i vaspitanje od",
    u"  5,30-15,30 časova;",
    u"- tri obroka dnevno;",
    u"- obračun troškova boravka deteta najmanje jednom",
    u"  godišnje, kao i na svaki dan promene cena.",
    u" ",
    u"\t\t\t\tČlan 2.",
    u"\tRoditelj se obavezuje:",
    u"- da dete dovodi između 5,30 i 7,30 časova i predaje ga",
    u"  vaspitaču ili medicinskoj sestri (dete ne dolazi samo);",
    u"- da pri prijemu donese uverenje lekara deteta o zdravlju",
    u"  i da vaspitača redovno obaveštava o zdravlju deteta;",
    u"- da pre predaje presvuče dete, a za dete u jaslicama",
    u"  svakog dana donese rezervni veš;",
    u"- da dete preuzme na vreme, prema kućnom redu, najkasnije",
    u"  do 15,30 časova;",
    u"- da utvrđenu cenu za tekući mesec uplati do 20. u mesecu;",
    u"  za svaki dan zakašnjenja plaća se kamata po stopi od",
    u"  _______%.",
    u" ",
    u"\t\t\t\tČlan 3.",
    u"\tNaknada je mesečni iznos koji se plaća od dana upisa",
    u"deteta do stupanja na snagu promene cene.",
    u"\tRoditelj je saglasan da vrtić u toku godine poveća",
    u"naknadu, uz prethodnu saglasnost nadležnih organa.",
    u" ",
    u"",
    u"\t\t\t\tČlan 4.",
    u"\tPo zakonu su od plaćanja naknade oslobođeni korisnici",
    u"za treće i četvrto dete.",
    u"\tOd plaćanja su oslobođena i deca iz porodica u teškim",
    u"materijalnim prilikama (korisnici socijalne pomoći) i deca",
    u"roditelja sa statusom izbeglice koji nisu zaposleni.",
    u"\tKorisnici za drugo dete i jednoroditeljske porodice",
    u"plaćaju 10 % manje od utvrđene cene.",
    u" ",
    u"\t\t\t\tČlan 5.",
    u"\tRoditelj plaća 50 % naknade kada dete odsustvuje više",
    u"od 6 dana uzastopno zbog bolesti, što se dokazuje",
    u"lekarskim uverenjem, ili zbog godišnjeg odmora roditelja",
    u"u trajanju do 30 dana.",
    u"\tSvako drugo odsustvo plaća se u punom iznosu.",
    u" ",
    u"\t\t\t\tČlan 6.",
    u"\tDete može biti ispisano iz vrtića:",
    u"- ako roditelj nije platio naknadu za prethodna dva meseca;",
    u"- ako dete mora napustiti vrtić iz zdravstvenih razloga;",
    u"- ako dete sistematski ugrožava zdravlje i bezbednost druge",
    u"dece, uprkos svim preduzetim vaspitnim merama;",
    u"- ako dete neopravdano odsustvuje duže od 30 dana;",
    u"- ako roditelj dete više puta dovodi posle vremena prijema",
    u"ili ga preuzima posle radnog vremena.",
    u"\tIspisivanje dece vrši se sa danom 1. ili 15. u",
    u"mesecu.",
    u" ",
    u"\t\t\t\tČlan 7.",
    u"\tZa sporove nadležan je opštinski sud mesta korisnika",
    u"u TAVRINU.",
    u"\tUgovor je sačinjen u dva istovetna primerka, od kojih",
    u"svaka ugovorna strana zadržava po jedan.",
    u" ",
    u" ",
    u"    RODITELJ-STARATELJ\t\t\t          DIREKTOR VRTIĆA",
    u" ",
    u"___________________________\t\t\t_____________________________",
    u" ",
};

// Blanks only: a tab or line break inside a value is the user's.
QString alltrim(const QString& s) {
  // For a value of only spaces the two loops meet, and the result is empty; e.g. "   " gives from
  // = to = 3 and mid(3, 0).
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] == u' ') ++from;
  while (to > from && s[to - 1] == u' ') --to;
  return s.mid(from, to - from);
}

QString orFill(const QString& value, int fill) {
  // An empty value becomes fill underscores; e.g. fill 12 gives a 12-character blank for a missing
  // date. Any other value, even one longer than fill, is returned as it is.
  return value.isEmpty() ? QString(fill, u'_') : value;
}

// The register's current card; every field reads empty without one.
class Card {
 public:
  // The area is looked up once, at construction. A null pointer means no KARTON area is open, and
  // every reader below then yields its empty form.
  Card() : area_(xbase::workspace().area("KARTON")) {}
  QString text(const char* field, int fill) const {
    // The fill applies to what trimmedText returns, so a value it returns as empty also prints as
    // underscores.
    return orFill(area_ ? trimmedText(*area_, field) : QString(), fill);
  }
  Date date(const char* field) const { return area_ ? area_->getDate(field) : Date(); }
  QString dateText(const char* field, int fill) const {
    const Date d = date(field);
    // An empty date prints as underscores instead of its display form.
    return d.empty() ? QString(fill, u'_') : QString::fromStdString(d.toDisplay());
  }
  QString number(const char* field, int fill) const {
    const int64_t n = area_ ? area_->getNumber(field) : 0;
    // A stored zero cannot be told from a missing card: a PROCENAT of 0 prints as three
    // underscores.
    return n == 0 ? QString(fill, u'_') : QString::number(n);
  }

 private:
  const xbase::WorkArea* area_;
};

QString childBlock(const Card& c) {
  // The fill widths are set per line, not taken from the field widths. For example, RO_O is 25
  // wide in KARTON but fills 30, and TEL_PO is 15 wide but fills 30.
  const QStringList lines = {
      QStringLiteral("Za Dete  ") + c.text("IME", 30) + QStringLiteral(" rodjeno ") +
          c.dateText("RODJENJE", 12),
      QStringLiteral("Datum upisa ") + c.dateText("DAT_UPIS", 12),
      QString(),
      QStringLiteral("Otac ") + c.text("IME_O", 30) + QStringLiteral(" , zanimanje ") +
          c.text("ZAN_O", 25),
      QStringLiteral("firma ") + c.text("RO_O", 30) + QStringLiteral(" , telefon ") +
          c.text("TEL_PO", 30),
      QStringLiteral("Majka ") + c.text("IME_M", 30) + QStringLiteral(" , zanimanje ") +
          c.text("ZAN_M", 25),
      QStringLiteral("firma ") + c.text("RO_M", 30) + QStringLiteral(" , telefon ") +
          c.text("TEL_PM", 30),
      QStringLiteral("Ukupan broj članova porodice ") + c.text("PORODICA", 3),
      QStringLiteral("Adresa ") + c.text("ADRESA", 30) + QStringLiteral(" , Mesto ") +
          c.text("MESTO", 30),
      QStringLiteral("Telefon ") + c.text("TEL", 30) + QStringLiteral(" , Plaća naknadu ") +
          c.number("PROCENAT", 3) + QStringLiteral(" %"),
  };
  // The trailing CR LF ends the last line too, matching how contractArticles ends every line.
  return lines.join(kCrLf) + kCrLf;
}

}  // namespace

QString contractArticles() {
  QString text;
  // The empty entry in kArticles still adds a CR LF, so it shows as an empty line.
  for (const char16_t* line : kArticles) text += QString::fromUtf16(line) + kCrLf;
  return text;
}

void COVER_PAGE(rtf::RICHTEXT& writer, const ContractValues& v) {
  // The card is read once and serves both the child block and the withdrawal date below.
  const Card card;
  // Parts are joined with single spaces after trimming, so an empty FIRMA2 leaves two spaces in a
  // row.
  const QString institution =
      alltrim(v.xFIRMA1) + u' ' + alltrim(v.xFIRMA2) + u' ' + alltrim(v.xMESTO);
  // The position of each entry matters: the references bound below take the texts by index 0 to 5.
  QStringList texts = {
      QStringLiteral("      ") + institution,
      QStringLiteral("      ") + alltrim(v.xADRESA) + kCrLf + kCrLf,
      QStringLiteral("UGOVOR O KORIŠĆENJU USLUGA") + kCrLf + QStringLiteral("Br.") +
          alltrim(v.xUGOVOR) + u'/' + QString::fromStdString(v.xDAT_UPIS.toDisplay()),
      QStringList{QStringLiteral("Zaključen između Ustanove:"), institution,
                  QStringLiteral("koju zastupa direktor: ") + alltrim(v.xDIREKTOR) +
                      QStringLiteral(", s jedne strane"),
                  QStringLiteral("i roditelja deteta s druge strane:")}
          .join(kCrLf),
      childBlock(card),
      contractArticles(),
  };
  // An empty DAT_ISPIS leaves the withdrawn text empty, but its paragraph is still written.
  const Date left = card.date("DAT_ISPIS");
  // The withdrawn line stays in Latin letters in a Cyrillic contract too.
  const QString withdrawn =
      left.empty() ? QString()
                   : QStringLiteral("DETE ISPISANO ") + QString::fromStdString(left.toDisplay());

  // toUpper makes the match case-insensitive, so "yes" also selects Cyrillic. The texts are
  // converted in place before the references below are bound to them.
  if (programValues().SERBIANCYRILIC.toUpper() == QStringLiteral("YES")) {
    for (QString& t : texts) t = rtf::LATIN1250_TO_CYRILIC1251(t);
  }
  const QString& head1 = texts[0];
  const QString& head2 = texts[1];
  const QString& title = texts[2];
  const QString& parties = texts[3];
  const QString& child = texts[4];
  const QString& articles = texts[5];

  const ParagraphFormat empty;
  const auto bold = [](int points, Alignment a) {
    return ParagraphFormat{.font = 1, .points = points, .appearance = QStringLiteral("\\b"),
                           .alignment = a};
  };
  // The body has fourteen paragraphs: seven carry text and seven are empty, with the default
  // ParagraphFormat.
  writer.Paragraph(QString(), empty);
  writer.Paragraph(head1, bold(10, Alignment::Center));
  writer.Paragraph(head2, bold(10, Alignment::Center));
  writer.Paragraph(QString(), empty);
  writer.Paragraph(title, bold(12, Alignment::Center));
  writer.Paragraph(QString(), empty);
  writer.Paragraph(parties, bold(8, Alignment::Center));
  writer.Paragraph(QString(), empty);
  writer.Paragraph(child, bold(8, Alignment::Left));
  writer.Paragraph(QString(), empty);
  writer.Paragraph(QString(), empty);
  // Only the articles use font 3, and "\b0" turns bold off; every other text paragraph is bold.
  writer.Paragraph(articles, {.font = 3, .points = 10, .appearance = QStringLiteral("\\b0")});
  writer.Paragraph(withdrawn, bold(10, Alignment::Center));
  writer.Paragraph(QString(), empty);
}

}  // namespace kirav::documents
