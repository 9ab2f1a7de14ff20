#include "platform/screen/qt_screen.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/screen/entry.h"
#include "platform/screen/fonts.h"

namespace kirav::screen {
namespace {

// The widgets of the busy indicator and the progress bar are painted without an event loop of
// their own; user input waits until the work is done.
void paintNow() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Shows such a widget over the program's window and paints it before the caller's work starts:
// the window system maps a new window only after a round trip, and a widget shown just before
// work that blocks the event loop would otherwise stay blank, or unseen, until the work ends.
void showNow(QWidget* w, QWidget* over) {
  w->setAttribute(Qt::WA_ShowWithoutActivating);  // the program's window keeps the focus
  w->adjustSize();
  // Over the program's window, else in the middle of the screen, never in a corner.
  QRect area = over ? over->frameGeometry() : QRect();
  if (!area.isValid())
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  if (area.isValid()) w->move(area.center() - w->rect().center());
  w->show();
  QElapsedTimer waited;
  waited.start();
  while (!(w->windowHandle() && w->windowHandle()->isExposed()) && waited.elapsed() < 1000)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  w->repaint();
  paintNow();
}

QPushButton* addButton(QDialogButtonBox* buttons, const QString& caption, const QString& name,
                       QDialogButtonBox::ButtonRole role) {
  QPushButton* b = buttons->addButton(caption, role);
  b->setObjectName(name);
  return b;
}

QDialog* newDialog(const QString& title) {
  auto* d = new QDialog(dialogParent());
  d->setWindowTitle(titleLine(title));
  d->setAttribute(Qt::WA_DeleteOnClose, false);
  // Wide enough for the title beside the title bar's buttons (in the window manager's bold
  // face), which would otherwise cut a short box's title ("Poslov...odina").
  const int titleWidth = QFontMetrics(d->font()).horizontalAdvance(title) * 5 / 4 + 120;
  d->setMinimumWidth(std::min(titleWidth, 900));
  return d;
}

// The desktop's icon of a box's kind, named for screen readers.
QLabel* iconLabel(QStyle::StandardPixmap which, QWidget* parent) {
  auto* icon = new QLabel(parent);
  icon->setObjectName(QStringLiteral("icon"));
  const int size = parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  icon->setPixmap(parent->style()->standardIcon(which).pixmap(size, size));
  icon->setAlignment(Qt::AlignTop);
  switch (which) {
    case QStyle::SP_MessageBoxCritical: icon->setAccessibleName(QStringLiteral("Greška")); break;
    case QStyle::SP_MessageBoxWarning: icon->setAccessibleName(QStringLiteral("Upozorenje")); break;
    case QStyle::SP_MessageBoxQuestion: icon->setAccessibleName(QStringLiteral("Pitanje")); break;
    default: icon->setAccessibleName(QStringLiteral("Obaveštenje")); break;
  }
  return icon;
}

// The icon of a box's kind; false for the kinds that show none.
bool boxIcon(BoxKind kind, QStyle::StandardPixmap* which) {
  switch (kind) {
    case BoxKind::Error:
    case BoxKind::PlainStop: *which = QStyle::SP_MessageBoxCritical; return true;
    case BoxKind::TableBusy: *which = QStyle::SP_MessageBoxWarning; return true;
    case BoxKind::Information:
    case BoxKind::Plain: *which = QStyle::SP_MessageBoxInformation; return true;
    case BoxKind::Help: return false;
  }
  return false;
}

// A box of lines with an icon and the given buttons. Help texts are shown in a read-only text
// field in the fixed-pitch face, as their lines are padded to line up.
std::unique_ptr<QDialog> makeBox(BoxKind kind, const QString& text, const QString& title) {
  std::unique_ptr<QDialog> d(newDialog(title));
  auto* layout = new QVBoxLayout(d.get());
  QStringList lines = boxLines(kind, text);
  if (kind == BoxKind::TableBusy) {
    QStringList busy{QStringLiteral("Tabela je zauzeta")};
    if (!text.isEmpty()) busy << text;
    busy << QStringLiteral("Drugi korisnik ili prozor radi sa njom.")
         << QStringLiteral("Pokušajte ponovo kasnije.");
    lines = busy;
  }
  if (kind == BoxKind::Help) {
    auto* view = new QPlainTextEdit(d.get());
    view->setObjectName(QStringLiteral("text"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(makeFont(10, QStringLiteral("Consolas"), false));
    view->setPlainText(lines.join(u'\n'));
    const QFontMetrics fm(view->font());
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    // Within the screen's room, beside the OK button below it.
    const QSize room = windowRoom(d.get());
    view->setMinimumSize(std::min({widest + 40, 900, room.width() - 40}),
                         std::min({int(lines.size()) * fm.lineSpacing() + 20, 600,
                                   room.height() - 80}));
    layout->addWidget(view);
  } else {
    auto* row = new QHBoxLayout;
    if (QStyle::StandardPixmap icon; boxIcon(kind, &icon)) row->addWidget(iconLabel(icon, d.get()));
    auto* label = new QLabel(lines.join(u'\n'), d.get());
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    layout->addLayout(row);
  }
  auto* buttons = new QDialogButtonBox(d.get());
  QPushButton* ok = addButton(buttons, QStringLiteral("OK"), QStringLiteral("ok"),
                              QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d.get(), &QDialog::accept);
  layout->addWidget(buttons);
  return d;
}

QLabel* promptLabel(const QString& prompt, QWidget* parent) {
  auto* label = new QLabel(boxLines(BoxKind::Information, prompt).join(u'\n'), parent);
  label->setObjectName(QStringLiteral("prompt"));
  label->setTextFormat(Qt::PlainText);
  return label;
}

QDialogButtonBox* okCancel(QDialog* d) {
  auto* buttons = new QDialogButtonBox(d);
  addButton(buttons, QStringLiteral("OK"), QStringLiteral("ok"), QDialogButtonBox::AcceptRole)
      ->setDefault(true);
  addButton(buttons, QStringLiteral("Odustani"), QStringLiteral("cancel"),
            QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return buttons;
}

}  // namespace

QWidget* dialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

QSize windowRoom(const QWidget* window) {
  constexpr int kPanelsPx = 68;  // a 768-pixel screen leaves about 700 to windows
  const QSize kFramePx(8, 30);   // title bar and borders
  QScreen* where = window && window->screen() ? window->screen()
                                              : QGuiApplication::primaryScreen();
  if (!where) return QSize(1024, 700) - kFramePx;
  QRect room = where->availableGeometry();
  if (room.height() == where->geometry().height()) room.setHeight(room.height() - kPanelsPx);
  return room.size() - kFramePx;
}

QtScreen::QtScreen(Runner runner) : runner_(std::move(runner)) { installFontSubstitutions(); }

QtScreen::~QtScreen() { waitCursor(false); }

int QtScreen::exec(QDialog& dialog) {
  // A box shown while busy takes input: the indicator and the wait cursor step aside for it.
  if (busyDepth_ > 0) busy_->hide();
  waitCursor(false);
  const int result = runner_ ? runner_(dialog) : dialog.exec();
  if (busyDepth_ > 0) {
    waitCursor(true);
    busy_->show();
  }
  return result;
}

void QtScreen::waitCursor(bool on) {
  if (on == waitCursor_) return;
  waitCursor_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtScreen::box(BoxKind kind, const QString& text, const QString& title) {
  auto d = makeBox(kind, text, title);
  exec(*d);
}

bool QtScreen::question(const QString& text, const QString& title) {
  std::unique_ptr<QDialog> d(newDialog(title));
  auto* layout = new QVBoxLayout(d.get());
  auto* row = new QHBoxLayout;
  row->addWidget(iconLabel(QStyle::SP_MessageBoxQuestion, d.get()));
  auto* label = new QLabel(boxLines(BoxKind::Information, text).join(u'\n'), d.get());
  label->setObjectName(QStringLiteral("text"));
  label->setTextFormat(Qt::PlainText);
  row->addWidget(label, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(d.get());
  QPushButton* yes =
      addButton(buttons, QStringLiteral("Da"), QStringLiteral("yes"), QDialogButtonBox::YesRole);
  QPushButton* no =
      addButton(buttons, QStringLiteral("Ne"), QStringLiteral("no"), QDialogButtonBox::NoRole);
  yes->setDefault(true);
  QObject::connect(yes, &QPushButton::clicked, d.get(), &QDialog::accept);
  QObject::connect(no, &QPushButton::clicked, d.get(), &QDialog::reject);
  layout->addWidget(buttons);
  return exec(*d) == QDialog::Accepted;
}

PrintChoice QtScreen::printChoice(const QString& title) {
  std::unique_ptr<QDialog> d(newDialog(title));
  auto* layout = new QVBoxLayout(d.get());
  auto* label = new QLabel(QStringLiteral("Izaberite prikaz izveštaja"), d.get());
  label->setObjectName(QStringLiteral("text"));
  layout->addWidget(label);
  auto* buttons = new QDialogButtonBox(d.get());
  const struct {
    const char* caption;
    const char* name;
    PrintChoice choice;
  } options[] = {{"Vidi", "view", PrintChoice::View},
                 {"Štampaj", "print", PrintChoice::Print},
                 {"Izlaz", "close", PrintChoice::Close}};
  for (const auto& o : options) {
    QPushButton* b = addButton(buttons, QString::fromUtf8(o.caption), QString::fromUtf8(o.name),
                               QDialogButtonBox::ActionRole);
    const int code = 10 + int(o.choice);
    QObject::connect(b, &QPushButton::clicked, d.get(), [dlg = d.get(), code] { dlg->done(code); });
  }
  layout->addWidget(buttons);
  const int code = exec(*d);
  if (code == 10 + int(PrintChoice::View)) return PrintChoice::View;
  if (code == 10 + int(PrintChoice::Print)) return PrintChoice::Print;
  return PrintChoice::Close;
}

int QtScreen::run(ModalWindow& window) {
  std::unique_ptr<QDialog> d(window.build(dialogParent()));
  d->setAttribute(Qt::WA_DeleteOnClose, false);  // owned here
  return exec(*d);
}

std::optional<QStringList> QtScreen::entry(const Entry& entry) {
  std::unique_ptr<QDialog> d(newDialog(entry.title));
  auto* layout = new QVBoxLayout(d.get());
  if (!entry.prompt.isEmpty()) layout->addWidget(promptLabel(entry.prompt, d.get()));
  const QFont entryFont = makeFont(11, QStringLiteral("Consolas"), false);
  std::vector<QLineEdit*> edits;
  // Captions in one column and fields in the next, so the fields of a box line up.
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  for (size_t i = 0; i < entry.fields.size(); ++i) {
    const EntryField& f = entry.fields[i];
    const int gridRow = int(i);
    // A text pre-filled with blanks to its width would leave no room to type.
    QString shown = f.initial;
    if (f.type == FieldType::Text)
      while (shown.endsWith(u' ')) shown.chop(1);
    auto* edit = new QLineEdit(shown, d.get());
    edit->setObjectName(QStringLiteral("field%1").arg(i));
    edit->setFont(entryFont);
    if (f.type == FieldType::Text && f.width > 0) edit->setMaxLength(f.width);
    if (f.type == FieldType::Number) edit->setAlignment(Qt::AlignRight);
    const int chars = f.type == FieldType::Date     ? 10
                      : f.type == FieldType::Number ? int(f.picture.size())
                                                    : (f.width > 0 ? f.width : 30);
    edit->setMinimumWidth(QFontMetrics(entryFont).horizontalAdvance(QString(chars + 2, u'W')));
    if (!f.label.isEmpty()) {
      auto* label = new QLabel(f.label, d.get());
      label->setBuddy(edit);
      grid->addWidget(label, gridRow, 0);
      grid->addWidget(edit, gridRow, 1);
    } else {
      grid->addWidget(edit, gridRow, 0, 1, 2);
    }
    edits.push_back(edit);
  }
  if (!edits.empty()) {
    edits.front()->setFocus();
    edits.front()->selectAll();  // typing replaces the initial value
  }
  auto* message = new QLabel(d.get());
  message->setObjectName(QStringLiteral("message"));
  message->setTextFormat(Qt::PlainText);
  layout->addWidget(message);
  QDialogButtonBox* buttons = okCancel(d.get());
  layout->addWidget(buttons);

  QStringList values;
  QObject::connect(buttons, &QDialogButtonBox::accepted, d.get(), [&] {
    values.clear();
    for (size_t i = 0; i < edits.size(); ++i) {
      const FieldCheck check = checkEntryField(entry.fields[i], edits[i]->text());
      if (!check.ok()) {
        message->setText(boxLines(BoxKind::Error, check.error).join(u'\n'));
        edits[i]->setFocus();
        edits[i]->selectAll();
        QApplication::beep();
        return;
      }
      values << check.value;
    }
    d->accept();
  });
  if (exec(*d) != QDialog::Accepted) return std::nullopt;
  return values;
}

std::optional<QString> QtScreen::password(const QString& prompt, const QString& title) {
  std::unique_ptr<QDialog> d(newDialog(title));
  auto* layout = new QVBoxLayout(d.get());
  layout->addWidget(promptLabel(prompt, d.get()));
  auto* edit = new QLineEdit(d.get());
  edit->setObjectName(QStringLiteral("password"));
  edit->setEchoMode(QLineEdit::Password);
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  layout->addWidget(edit);
  QDialogButtonBox* buttons = okCancel(d.get());
  QObject::connect(buttons, &QDialogButtonBox::accepted, d.get(), &QDialog::accept);
  layout->addWidget(buttons);
  if (exec(*d) != QDialog::Accepted) return std::nullopt;
  return edit->text();
}

void QtScreen::busyOn(const QString& caption) {
  ++busyDepth_;
  waitCursor(true);
  if (!busy_) {
    auto* frame = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                          Qt::WindowStaysOnTopHint);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    busy_.reset(frame);
    busy_->setObjectName(QStringLiteral("busy"));
    auto* layout = new QHBoxLayout(busy_.get());
    busyLabel_ = new QLabel(busy_.get());
    busyLabel_->setObjectName(QStringLiteral("caption"));
    busyLabel_->setMargin(12);
    layout->addWidget(busyLabel_);
  }
  busyLabel_->setText(caption.isEmpty() ? QStringLiteral("Sačekajte...") : caption);
  showNow(busy_.get(), dialogParent());
}

void QtScreen::busyOff(const QString& caption) {
  (void)caption;  // shown by the caller's own box when it matters
  if (busyDepth_ == 0) return;
  if (--busyDepth_ == 0) {
    waitCursor(false);
    if (busy_) busy_->hide();
    paintNow();
  }
}

void QtScreen::progressOpen(long long total) {
  progress_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setWindowTitle(QStringLiteral("Obrada"));
  auto* layout = new QVBoxLayout(progress_.get());
  progressLabel_ = new QLabel(progress_.get());
  progressLabel_->setObjectName(QStringLiteral("caption"));
  progressBar_ = new QProgressBar(progress_.get());
  progressBar_->setObjectName(QStringLiteral("bar"));
  progressBar_->setRange(0, int(std::clamp(total, 0LL, 1LL << 30)));
  progressBar_->setValue(0);
  progressBar_->setMinimumWidth(320);
  progressDone_ = 0;
  progressPainted_.invalidate();
  layout->addWidget(progressLabel_);
  layout->addWidget(progressBar_);
  showNow(progress_.get(), dialogParent());
}

void QtScreen::progressStep(const QString& text) {
  if (!progress_) return;
  ++progressDone_;
  // A step is painted at most every 40 ms (and at the last one): painting each of a million
  // steps would cost minutes, and nobody sees more than a few frames a second.
  const bool last = progressDone_ >= progressBar_->maximum();
  if (progressPainted_.isValid() && progressPainted_.elapsed() < 40 && !last) return;
  progressBar_->setValue(int(std::min<long long>(progressDone_, progressBar_->maximum())));
  progressLabel_->setText(text);
  paintNow();
  progressPainted_.start();
}

void QtScreen::progressClose() {
  progress_.reset();
  paintNow();
}

void QtScreen::beep(int hertz) {
  (void)hertz;  // the desktop's bell has one pitch
  QApplication::beep();
}

void QtScreen::pause(int milliseconds) {
  QElapsedTimer waited;
  waited.start();
  for (qint64 left = milliseconds; left > 0; left = milliseconds - waited.elapsed()) {
    paintNow();
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 20)));
  }
  paintNow();
}

}  // namespace kirav::screen
