/*
 * Edits a CP1250 text file in a fixed-size application-modal dialog. EDITOR1 reads the file, turns
 * CR LF into '\n' and hands the text to an EditorWindow run by the current screen. When "Snimi
 * izmene" succeeds, saved_ is set and EDITOR1 passes that on through snimljeno. write reverses the
 * reading: NFC normalization, '\n' to CR LF, CP1250 encoding, atomic replacement of the file, with
 * an error box for text that cannot be encoded or a failed write. build lays out the edit field,
 * five buttons and a context menu, all owned by the dialog.
 */
#include "records/editor_window.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <cerrno>
#include <string>

#include "platform/files/location.h"
#include "platform/maker/boxes.h"
#include "platform/print/preview.h"
#include "platform/print/viewer.h"
#include "platform/screen/fonts.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/text/cp1250.h"

namespace kirav::records {
namespace {

// The dialog's fixed size; fromBottom also measures from kHeight.
constexpr int kWidth = 600;
constexpr int kHeight = 370;

// Positions as the window's layout gives them: from the lower-left corner, y growing upward.
QRect fromBottom(int x, int y, int width, int height) {
  // Example: a button at x 10, y 6, 104 by 40 gets its top at 370 - 6 - 40 = 324.
  return QRect(x, kHeight - y - height, width, height);
}

// The edit field works with '\n' (and the document's paragraph separators); the file with CR LF.
QString fileToEdit(const std::string& bytes) {
  QString text = fromCp1250(bytes);
  // Only CR LF pairs become '\n'; a lone CR stays in the text.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

QString editText(const QPlainTextEdit& edit) {
  // toRawText keeps a no-break space (CP1250 has one); toPlainText would turn it into a blank.
  QString text = edit.document()->toRawText();
  // Both separators are mapped so the text holds only '\n' before write turns it into CR LF.
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

void showWriteError(const std::string& path, int err, const QString& why) {
  C__GRESKA(QStringLiteral("NIJE SNIMLJENO;") +
            errorText(Error(path, "write", err, why.toStdString())));
}

}  // namespace

// Example: a 600 by 370 dialog in an 800 by 600 frame gives (100, 115).
QPoint CENTERPOS(QSize size, QSize reference) {
  // Integer division cuts toward zero, as the centring rule asks (-1 / 2 == 0, -5 / 2 == -2).
  return QPoint((reference.width() - size.width()) / 2, (reference.height() - size.height()) / 2);
}

EditorWindow::EditorWindow(QString fileName, QString text, QString title)
    : fileName_(std::move(fileName)), text_(std::move(text)), title_(std::move(title)) {}

bool EditorWindow::write(const QString& text) {
  const std::string path = fileName_.toStdString();
  // NFC first joins a letter and its combining mark into one character, such as c and a caron into
  // č, which CP1250 can encode; the separate mark could fail the encoding.
  QString withBreaks = text.normalized(QString::NormalizationForm_C);
  withBreaks.replace(u'\n', QStringLiteral("\r\n"));
  std::string bytes;
  QChar bad;
  // toCp1250 also returns, through bad, the character the box then names.
  if (!toCp1250(withBreaks, &bytes, &bad)) {
    C__GRESKA(QStringLiteral("NIJE SNIMLJENO;Znak \"%1\" nije dozvoljen;Upišite tekst latinicom")
                  .arg(bad));
    return false;
  }
  // Clearing errno keeps a stale value out of the box when the write fails without setting it.
  errno = 0;
  if (!sys::writeFileAtomic(path, bytes)) {
    showWriteError(path, errno, QStringLiteral("Tekst nije upisan u fajl"));
    return false;
  }
  return true;
}

QDialog* EditorWindow::build(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(screen::titleLine(title_));
  dialog->setFixedSize(kWidth, kHeight);
  if (parent) {
    QWidget* app = parent->window();
    // The offset is computed against the frame size and added to the window's position, which
    // centres the dialog over the program window.
    dialog->move(app->pos() + CENTERPOS(QSize(kWidth, kHeight), app->frameGeometry().size()));
  }
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setFont(screen::makeFont(10, QStringLiteral("Consolas"), true));
  const QFont buttonFont = screen::makeFont(11, QStringLiteral("Archivo Narrow"), true);

  auto* edit = new QPlainTextEdit(dialog);
  edit->setObjectName(QStringLiteral("oMLE"));
  edit->setGeometry(fromBottom(10, 60, 570, 270));
  edit->setPlainText(text_);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);

  struct ButtonDef {
    const char* name;
    QString caption;
    int x, width;
    std::function<void()> action;
  };
  const ButtonDef buttons[] = {
      {"snimi", QStringLiteral("Snimi izmene"), 10, 104,
       [this, dialog, edit] {
         // When the write fails its box has been shown; the dialog stays open and saved_ keeps its
         // value.
         if (!write(editText(*edit))) return;
         saved_ = true;
         dialog->accept();
       }},
      {"stampaj", QStringLiteral("štampaj"), 120, 104,
       [this] { print::EWINDOS_STAMPA(fileName_.toStdString()); }},
      {"tekst", QStringLiteral("Tekst fajl"), 230, 104,
       [this] { print::LISTAJ(fileName_.toStdString()); }},
      {"uputstvo", QStringLiteral("Uputstvo"), 410, 84, [] { EDITOR1_HELP(); }},
      {"exit", QStringLiteral("Exit"), 500, 84, [dialog] { dialog->reject(); }},
  };
  QWidget* previous = edit;
  for (const ButtonDef& b : buttons) {
    auto* button = new QPushButton(b.caption, dialog);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setGeometry(fromBottom(b.x, 6, b.width, 40));
    button->setFont(buttonFont);
    // Without auto-default, Return in the edit field makes a new row instead of pressing a button.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button, &QPushButton::clicked, dialog, guard(b.action));
    // Tab goes from the edit field through the buttons in table order.
    QWidget::setTabOrder(previous, button);
    previous = button;
  }

  // Parented to the edit field, the menu is destroyed with the dialog.
  auto* menu = new QMenu(edit);
  menu->setObjectName(QStringLiteral("oMenu"));
  auto item = [menu](const char* name, const QString& caption, std::function<void()> action) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, menu, guard(std::move(action)));
    return a;
  };
  item("delete", QStringLiteral("&Delete"), [edit] { edit->textCursor().removeSelectedText(); });
  QAction* cut = item("cut", QStringLiteral("&Cut"), [edit] { edit->cut(); });
  item("copy", QStringLiteral("C&opy"), [edit] { edit->copy(); });
  item("paste", QStringLiteral("&Paste"), [edit] { edit->paste(); });
  item("undo", QStringLiteral("&Undo"), [edit] { edit->undo(); });
  // Saving from the menu writes the file but keeps the dialog open, and saved_ is not set.
  item("save", QStringLiteral("&Save"), [this, edit] { write(editText(*edit)); });
  menu->addSeparator();
  item("clear", QStringLiteral("C&lear"), [edit] {
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
  });
  // The custom policy replaces the edit field's own context menu with this one.
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, menu,
                   guard([edit, menu, cut](const QPoint& at) {
                     // A scroll area reports the point in its viewport's coordinates.
                     menu->popup(edit->viewport()->mapToGlobal(at), cut);
                     // Cut opens as the highlighted item, and popup places it under the pointer.
                     menu->setActiveAction(cut);
                   }));

  edit->setFocus();
  tone(500);
  return dialog;
}

void EDITOR1(const std::optional<QString>& cFileName, const QString& titlePart1,
             const QString& titlePart2, bool& snimljeno) {
  // With no file name given, USER.TXT in the program folder is edited.
  const QString fileName =
      cFileName ? *cFileName : files::programFolder() + QStringLiteral("/USER.TXT");
  const std::string path = fileName.toStdString();
  // An empty name or a file that does not exist gets the box and no window.
  if (fileName.isEmpty() || !sys::exists(path)) {
    plainBox(QStringLiteral("Naziv fajla mora biti zadat"), QStringLiteral("EDITOR"));
    return;
  }
  std::string bytes;
  errno = 0;
  if (!sys::readFile(path, &bytes)) {
    // An empty edit field saved later would replace the file's text: better no window.
    C__GRESKA(errorText(Error(path, "read", errno, "Fajl se ne može pročitati")));
    return;
  }
  EditorWindow window(fileName, fileToEdit(bytes),
                      QStringLiteral("DOSIJE: ") + titlePart1 + u' ' + titlePart2);
  screen::current().run(window);
  // snimljeno is only ever set to true here, never reset, so the caller's earlier value survives a
  // window closed without saving.
  if (window.saved()) snimljeno = true;
}

void EDITOR1_HELP() {
  const char* const keys[] = {
      "Desni klik mišem otvara kontekst meni sa komandama",
      "za rad sa editorom, a pored tih komandi postije i",
      "Komandni tasteri:",
      "",
      "  Page Up.....Move one page up",
      "  Page Down...Move one page down",
      "  Home........Move to beginning of current row",
      "  End.........Move to end of current row",
      "  Backspace...Delete the character to the left of cursor",
      "  Ctrl+C......Copy marked characters to the clipboard",
      "  Ctrl+V......Paste characters from the clipboard",
      "  Return......New row",
      "  Esc.........Ignored",
  };
  QString text;
  // Each key line is padded to 59 characters and ends in ';', the line separator of the box text.
  for (const char* line : keys) text += QString::fromUtf8(line).leftJustified(59, u' ') + u';';
  text += QStringLiteral(" ;");
  const char* const notes[] = {
      "  Beleške o detetu u zaglavlje beleške preuzimaju osnovne",
      "  podatke deteta iz kartona i osvežavaju ih iz kartona pri",
      "  svakom otvaranju beleški. Ostale beleške o detetu",
      "  upisujte ispod zaglavlja.",
  };
  for (const char* line : notes) text += QString::fromUtf8(line) + u';';
  C__PROCITAJ(text, QStringLiteral("KOMANDE ZA RAD SA EDITOROM"));
}

}  // namespace kirav::records
