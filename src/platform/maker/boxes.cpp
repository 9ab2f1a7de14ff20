/*
 * Each box, busy and progress call maps onto one method of the screen returned by
 * screen::current(). When the caller passes an empty title, the box gets its kind's default title.
 * The two questions return the screen's yes/no answer and the rest return nothing. F_ND and STOP
 * join their parts with ';', which the screen turns into line breaks. The about boxes append
 * GDE_VER so the version ends the last line.
 */
#include "platform/maker/boxes.h"

#include "platform/maker/version.h"
#include "platform/screen/screen.h"

namespace kirav {
namespace {

using screen::BoxKind;

// Any empty title takes the fallback, including one passed explicitly as "". A blank but non-empty
// title such as " " is kept as given. fromUtf8 decodes the fallback, which the help box's
// non-ASCII default title needs.
QString orDefault(const QString& title, const char* fallback) {
  return title.isEmpty() ? QString::fromUtf8(fallback) : title;
}

}  // namespace

void C__PORUKA(const QString& text, const QString& title) {
  screen::current().box(BoxKind::Information, text, orDefault(title, "OK"));
}

void C_PORUKA(const QString& text, const QString& title) { C__PORUKA(text, title); }

void C__GRESKA(const QString& text, const QString& title) {
  screen::current().box(BoxKind::Error, text, orDefault(title, "STOP"));
}

bool C__NEDA(const QString& text, const QString& title) {
  return screen::current().question(text, orDefault(title, "PITANJE"));
}

bool F_ND(const QString& line1, const QString& line2, const QString& title) {
  // The ';' is added even when line2 is empty, so the text then ends with the separator.
  return screen::current().question(line1 + u';' + line2, orDefault(title, "PITANJE"));
}

void C_PROCITAJ(const QString& text, const QString& title) {
  screen::current().box(BoxKind::Help, text, orDefault(title, "POMOĆ"));
}

void STOP(const QStringList& values) {
  // An empty list gives an empty text. The title is fixed, because STOP takes no title argument.
  screen::current().box(BoxKind::Information, values.join(u';'), QStringLiteral("STOP"));
}

void S_NET(const QString& description) {
  screen::current().box(BoxKind::TableBusy, description, QStringLiteral("ZAUZETO"));
}

void EC_P(const QString& caption) { screen::current().busyOn(caption); }
void EC_K(const QString& caption) { screen::current().busyOff(caption); }

void PROGRES1(long long total) { screen::current().progressOpen(total); }
void PROGRES2(const QString& text) { screen::current().progressStep(text); }
void PROGRES3() { screen::current().progressClose(); }

void XN_PROGRAM1() {
  // The version is appended after the last ';', so it stands alone on the final line.
  C__PORUKA(QStringLiteral("KIRAV;Registar dece, računi i zaduženja predškolske ustanove;Verzija ") +
                GDE_VER(),
            QStringLiteral("O programu"));
}

void XN_AUTOR1() {
  C__PORUKA(QStringLiteral("KIRAV;Program je napisan za predškolske ustanove.;Verzija ") + GDE_VER(),
            QStringLiteral("Podaci o autoru"));
}

void XRUN_STOP() {}

void plainBox(const QString& text, const QString& title) {
  screen::current().box(BoxKind::Plain, text, title);
}

void stopBox(const QString& text, const QString& title) {
  screen::current().box(BoxKind::PlainStop, text, title);
}

void tone(int hertz) { screen::current().beep(hertz); }

}  // namespace kirav
