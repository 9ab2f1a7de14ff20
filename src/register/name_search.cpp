#include "register/name_search.h"

#include "platform/maker/boxes.h"
#include "platform/xbase/codepage.h"
#include "platform/xbase/text.h"

namespace kirav::registar {

xbase::Predicate nameContains(const QString& word) {
  std::string bytes;
  if (!cp::encode(word.toStdU16String(), &bytes)) return [](const xbase::WorkArea&) { return false; };
  return [needle = text::upper(bytes), field = -1](const xbase::WorkArea& area) mutable {
    if (field < 0) field = area.fieldIndex("IME");
    return text::upper(area.getText(field)).find(needle) != std::string::npos;
  };
}

QString selectionDescription(const QString& word, const QString& kind) {
  if (kind != QLatin1String("DEONAZIVA")) return QStringLiteral("Opis selekcije");
  return QStringLiteral("Deca čije ime sadrži reč = \"") + word + QLatin1Char('"');
}

bool goToChild(xbase::WorkArea& area, const std::string& code, uint32_t back) {
  if (text::isEmpty(code)) return false;
  const int sifra = area.fieldIndex("SIFRA");
  if (area.locate([&](const xbase::WorkArea& a) { return text::exactEquals(a.getText(sifra), code); }))
    return true;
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
  QStringList out;
  for (const char16_t* line : lines) out << QString::fromUtf16(line);
  return out.join(QStringLiteral("\r\n"));
}

void SELEKCIJA_UPUTSTVO() { C_PROCITAJ(selectionHelpText(), QStringLiteral("POSEBNA SELEKCIJA")); }

}  // namespace kirav::registar
