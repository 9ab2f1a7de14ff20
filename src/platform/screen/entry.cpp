#include "platform/screen/entry.h"

#include "platform/xbase/codepage.h"
#include "platform/xbase/date.h"
#include "platform/xbase/number.h"

namespace kirav::screen {
namespace {

// The first character CP1250 cannot hold, or a null QChar when all can.
QChar firstForeign(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
    if (control || cp::fromUnicode(u) < 0) return c.isNull() ? QChar(u'\uFFFD') : c;
  }
  return QChar();
}

FieldCheck checkText(const EntryField& field, const QString& typed) {
  const QString text = typed.normalized(QString::NormalizationForm_C);
  const QChar bad = firstForeign(text);
  if (!bad.isNull())
    return {text, QStringLiteral("Znak \"%1\" nije dozvoljen;Upišite tekst latinicom").arg(bad)};
  if (field.width > 0 && text.size() > field.width)
    return {text, QStringLiteral("Tekst je duži od %1 znakova").arg(field.width)};
  return {text, {}};
}

FieldCheck checkNumber(const EntryField& field, const QString& typed) {
  const QString text = typed.trimmed();
  const int decimals = pictureDecimals(field.picture);
  const auto value = parseNumber(text.toStdString(), decimals);
  if (!value) return {text, QStringLiteral("Neispravan broj: %1").arg(text)};
  // parseNumber rounds extra decimals; an entry refuses them instead of guessing.
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) {
    QString fraction = text.mid(dot + 1);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (fraction.size() > decimals)
      return {text, QStringLiteral("Najviše %1 decimala").arg(decimals)};
  }
  if (!field.picture.isEmpty() &&
      formatPicture(*value, decimals, field.picture.toStdString()).find('*') != std::string::npos)
    return {text, QStringLiteral("Broj je prevelik za polje %1").arg(field.picture)};
  return {text, {}};
}

FieldCheck checkDate(const QString& typed) {
  const QString text = typed.trimmed();
  const auto date = Date::parse(text.toStdString());
  if (!date) return {text, QStringLiteral("Neispravan datum: %1;Upišite dd.mm.gggg").arg(text)};
  return {QString::fromStdString(date->toDisplay()), {}};
}

}  // namespace

int pictureDecimals(const QString& picture) {
  const qsizetype dot = picture.indexOf(u'.');
  return dot < 0 ? 0 : int(picture.size() - dot - 1);
}

FieldCheck checkEntryField(const EntryField& field, const QString& typed) {
  switch (field.type) {
    case FieldType::Text: return checkText(field, typed);
    case FieldType::Number: return checkNumber(field, typed);
    case FieldType::Date: return checkDate(typed);
  }
  return {typed, {}};
}

}  // namespace kirav::screen
