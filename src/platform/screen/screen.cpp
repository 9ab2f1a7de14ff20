/*
 * Keeps the installed screen in one unowned global pointer, and splits box and title text at line
 * breaks.
 */
#include "platform/screen/screen.h"

#include <QRegularExpression>

#include "platform/xbase/error.h"

namespace kirav::screen {
namespace {
Screen* gScreen = nullptr;
}

Screen& current() {
  // Throws when nothing is installed, so a call before install is reported instead of following a
  // null pointer.
  if (!gScreen) throw Error("", "screen", 0, "Ekran nije postavljen");
  return *gScreen;
}

void install(Screen* screen) { gScreen = screen; }

QStringList boxLines(BoxKind kind, const QString& text) {
  static const QRegularExpression withSemicolon(QStringLiteral("\r\n|\r|\n|;"));
  static const QRegularExpression breaksOnly(QStringLiteral("\r\n|\r|\n"));
  const bool plain = kind == BoxKind::Plain || kind == BoxKind::PlainStop;
  // For example, "a;b\r\nc" gives "a", "b", "c" for Information but "a;b", "c" for Plain.
  return text.split(plain ? breaksOnly : withSemicolon);
}

QString titleLine(const QString& text) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  QString line = text;
  return line.replace(breaks, QStringLiteral(" "));
}

}  // namespace kirav::screen
