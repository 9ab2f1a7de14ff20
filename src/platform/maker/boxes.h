#pragma once
// The maker's boxes by their names: information, error, question and help boxes, the table busy
// notice, the busy indicator and the progress bar, the about boxes, the plain platform box and
// the tones. All of them go through the installed screen (platform/screen/screen.h).
//
// Conventions of every box: texts and titles are shown exactly as passed; ';' in a text starts
// a new line (not in the plain box); a CR, LF or CR LF does too. Boxes wait until closed.
// The message style codes and unused third arguments of the original calls are not taken: each
// box shows its kind's desktop icon (screen.h). A box called without a title gets its kind's
// title.
#include <QString>
#include <QStringList>
#include <utility>

namespace kirav {

// Information box; title "OK" when none is given.
void C__PORUKA(const QString& text, const QString& title = {});
// Notice; the same box as C__PORUKA.
void C_PORUKA(const QString& text, const QString& title = {});
// Error box; title "STOP" when none is given.
void C__GRESKA(const QString& text, const QString& title = {});
// Yes/no question; true = yes. Title "PITANJE" when none is given.
bool C__NEDA(const QString& text, const QString& title = {});
// Yes/no question of two lines (the second may be empty); true = yes.
bool F_ND(const QString& line1, const QString& line2, const QString& title);
// Read-only help text box.
void C_PROCITAJ(const QString& text, const QString& title);
inline void C__PROCITAJ(const QString& text, const QString& title) { C_PROCITAJ(text, title); }
// Notice that lists the values one per line (title "STOP"); the caller goes on after it.
void STOP(const QStringList& values);
// Table busy notice with the table's short description ("" for none).
void S_NET(const QString& description = {});

// Busy indicator on and off, with an optional caption. The program goes on working.
void EC_P(const QString& caption = {});
void EC_K(const QString& caption = {});
// The busy indicator for the guard's life: taken down on every way out, a failure included.
class BusyIndicator {
 public:
  explicit BusyIndicator(QString caption = {}) : caption_(std::move(caption)) { EC_P(caption_); }
  ~BusyIndicator() { EC_K(caption_); }
  BusyIndicator(const BusyIndicator&) = delete;
  BusyIndicator& operator=(const BusyIndicator&) = delete;

 private:
  QString caption_;
};
// Progress bar: opened with the total, advanced one step with a text, closed.
void PROGRES1(long long total);
void PROGRES2(const QString& text);
void PROGRES3();
// The progress bar for the guard's life: closed on every way out, a failure included.
class ProgressBar {
 public:
  explicit ProgressBar(long long total) { PROGRES1(total); }
  ~ProgressBar() { PROGRES3(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  void step(const QString& text = {}) { PROGRES2(text); }
};

// About the program and about its maker.
void XN_PROGRAM1();
void XN_AUTOR1();
// First start-up step of the original run time: nothing is left for it to do here.
void XRUN_STOP();

// The platform's plain message box with a text and a title: no ';' rule; CR (alone or in
// CR LF) and LF break lines. A notice: the information icon.
void plainBox(const QString& text, const QString& title);
// The same box with the stop icon, for errors: damaged data, a failure that ends the program.
void stopBox(const QString& text, const QString& title);
// The tones of the account window (300 Hz) and the editor (500 Hz).
void tone(int hertz);

}  // namespace kirav
