#include "platform/screen/entry.h"

#include <QStringList>
#include <optional>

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

qsizetype trailingDigits(const QString& s) {
  qsizetype n = 0;
  while (n < s.size() && s[s.size() - 1 - n] >= u'0' && s[s.size() - 1 - n] <= u'9') ++n;
  return n;
}

bool digitsOnly(const QString& s) { return !s.isEmpty() && trailingDigits(s) == s.size(); }

// People write amounts as the program shows them ("1,500.00": commas group thousands before
// the point) or with a decimal comma ("1500,50"). Gives the text with a decimal point and no
// grouping; nullopt for a comma that is neither, so nothing typed is ever scaled. A field
// without decimals takes no comma at all.
std::optional<QString> withDecimalPoint(const QString& text, int decimals) {
  if (!text.contains(u',')) return text;
  if (decimals == 0) return std::nullopt;
  const qsizetype dot = text.indexOf(u'.');
  const QString fraction = dot < 0 ? QString() : text.mid(dot);
  if (fraction.contains(u',')) return std::nullopt;
  const QStringList groups = (dot < 0 ? text : text.left(dot)).split(u',');
  const QString& first = groups.front();
  const qsizetype lead = trailingDigits(first);
  // A single comma with one or two digits after it and no point is the decimal comma.
  if (dot < 0 && groups.size() == 2 && groups[1].size() < 3) {
    if (lead == 0 || !digitsOnly(groups[1])) return std::nullopt;
    return first + u'.' + groups[1];
  }
  // With three digits after it ("1,125") it may be either where the field has three decimals.
  if (dot < 0 && groups.size() == 2 && groups[1].size() == 3 && decimals >= 3) return std::nullopt;
  // Otherwise grouping as the program shows it: "1,500" but never "0,500", "1,50,0", "1,5000".
  if (lead == 0 || lead > 3 || first[first.size() - lead] == u'0') return std::nullopt;
  for (qsizetype i = 1; i < groups.size(); ++i)
    if (groups[i].size() != 3 || !digitsOnly(groups[i])) return std::nullopt;
  return groups.join(QString()) + fraction;
}

FieldCheck checkNumber(const EntryField& field, const QString& typed) {
  const QString trimmed = typed.trimmed();
  const int decimals = pictureDecimals(field.picture);
  const std::optional<QString> plain = withDecimalPoint(trimmed, decimals);
  const auto value = plain ? parseNumber(plain->toStdString(), decimals) : std::nullopt;
  if (!value) return {trimmed, QStringLiteral("Neispravan broj: %1").arg(trimmed)};
  const QString& text = *plain;
  // parseNumber rounds extra decimals; an entry refuses them instead of guessing.
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) {
    QString fraction = text.mid(dot + 1);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (fraction.size() > decimals)
      return {trimmed, QStringLiteral("Najviše %1 decimala").arg(decimals)};
  }
  if (!field.picture.isEmpty() &&
      formatPicture(*value, decimals, field.picture.toStdString()).find('*') != std::string::npos)
    return {trimmed, QStringLiteral("Broj je prevelik za polje %1").arg(field.picture)};
  return {text, {}};
}

FieldCheck checkDate(const QString& typed) {
  const QString text = typed.trimmed();
  const auto date = Date::parse(text.toStdString());
  if (!date) return {text, QStringLiteral("Neispravan datum: %1;Upišite dd.mm.gggg").arg(text)};
  return {QString::fromStdString(date->toDisplay()), {}};
}

}  // namespace

QString entryPicture(const QString& picture, int decimals) {
  QString shown = picture;
  if (decimals == 0) shown.remove(u',');
  return shown;
}

QString entryNumberText(int64_t value, const QString& picture) {
  const int decimals = pictureDecimals(picture);
  return QString::fromStdString(
             formatPicture(value, decimals, entryPicture(picture, decimals).toStdString()))
      .trimmed();
}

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
