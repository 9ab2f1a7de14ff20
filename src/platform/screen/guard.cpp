/*
 * Turns any exception escaping a piece of work into an error box and a false result. guarded runs
 * the action and catches what it throws. errorText builds the box text from a kirav::Error (file,
 * operation, message, system reason) or from a std::exception. show hands that text to C__GRESKA
 * with "STOP", and if the box itself throws, the text goes to standard error instead.
 */
#include "platform/screen/guard.h"

#include <QtGlobal>
#include <cstdio>

#include "platform/maker/boxes.h"
#include "platform/xbase/error.h"

namespace kirav {
namespace {

// Finds the Serbian wording by a linear search of the table. A name not in it is shown as given,
// so "fsync" stays "fsync".
QString operationText(const std::string& op) {
  static const std::pair<const char*, const char*> names[] = {
      {"open", "otvaranje"},   {"create", "pravljenje"},      {"read", "čitanje"},
      {"write", "upis"},       {"lock", "zaključavanje"},     {"parse", "čitanje sadržaja"},
      {"rename", "zamena"},    {"unlink", "brisanje"},        {"sync", "upis na disk"},
      {"close", "zatvaranje"}, {"mkdir", "pravljenje foldera"}, {"start", "pokretanje"},
      {"stat", "čitanje veličine"}, {"truncate", "skraćivanje"},     {"erase", "brisanje"},
      {"append", "dodavanje zapisa"}, {"select", "izbor tabele"},  {"field", "polje"},
      {"index", "indeksiranje"}, {"order", "redosled"},             {"seek", "traženje"},
      {"replace", "zamena"},     {"copy", "kopiranje"},             {"total", "sabiranje"},
      {"link", "povezivanje"},   {"structure", "struktura tabele"}, {"date", "datum"},
      {"encode", "kodna strana"}, {"hash", "šifra"},                {"print", "štampa"},
      {"paragraph", "pasus"},    {"screen", "ekran"},
  };
  for (const auto& [en, sr] : names)
    if (op == en) return QString::fromUtf8(sr);
  return QString::fromStdString(op);
}

// noexcept, so guarded keeps its own no-throw promise; printing to standard error is the last
// resort.
void show(const QString& text) noexcept {
  try {
    C__GRESKA(text, QStringLiteral("STOP"));
  } catch (...) {
    std::fprintf(stderr, "KIRAV: %s\n", text.toLocal8Bit().constData());
  }
}

}  // namespace

// The lines are joined by ';', which the box turns back into lines. For example, file "a.dbf",
// operation "open" and sysError 2 give "GREŠKA U RADU SA FAJLOM;a.dbf;Operacija: otvaranje;Sistem:
// " followed by the system's reason.
QString errorText(const Error& e) {
  QStringList lines;
  if (e.file().empty()) {
    lines << QStringLiteral("GREŠKA U RADU PROGRAMA");
  } else {
    lines << QStringLiteral("GREŠKA U RADU SA FAJLOM") << QString::fromStdString(e.file());
  }
  if (!e.operation().empty()) lines << QStringLiteral("Operacija: ") + operationText(e.operation());
  if (!e.message().empty()) lines << QString::fromStdString(e.message());
  if (e.sysError() != 0)
    lines << QStringLiteral("Sistem: ") + QString::fromStdString(systemReason(e.sysError()));
  return lines.join(u';');
}

QString errorText(const std::exception& e) {
  return QStringLiteral("GREŠKA U RADU PROGRAMA;") + QString::fromUtf8(e.what());
}

bool guarded(const std::function<void()>& action) noexcept {
  try {
    action();
    return true;
  } catch (const Error& e) {
    show(errorText(e));
  } catch (const std::exception& e) {
    show(errorText(e));
  } catch (...) {
    show(QStringLiteral("GREŠKA U RADU PROGRAMA;Nepoznata greška"));
  }
  return false;
}

}  // namespace kirav
