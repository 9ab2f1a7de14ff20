#include "platform/print/print_choice.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kirav::print {

QDialog* makePrintChoiceDialog(const QString& title, QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(title);
  auto* heading = new QLabel(title, dialog);
  heading->setObjectName(QStringLiteral("naslov"));
  heading->setAlignment(Qt::AlignCenter);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* row = new QHBoxLayout;
  const struct {
    const char* caption;
    const char* name;
    int code;
  } buttons[] = {{"Vidi", "vidi", kViewCode},
                 {"Štampaj", "stampaj", kPrintCode},
                 {"Izlaz", "izlaz", kCloseCode}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), dialog);
    button->setObjectName(QLatin1String(b.name));
    const int code = b.code;
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
    row->addWidget(button);
    if (code == kViewCode) button->setDefault(true);
  }
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(heading);
  layout->addLayout(row);
  return dialog;
}

screen::PrintChoice printChoiceOf(int dialogResult) {
  switch (dialogResult) {
    case kViewCode:
      return screen::PrintChoice::View;
    case kPrintCode:
      return screen::PrintChoice::Print;
    default:
      return screen::PrintChoice::Close;
  }
}

bool STAMPA_1(const QString& title, QString& STAMPA) {
  switch (screen::current().printChoice(title)) {
    case screen::PrintChoice::View:
      STAMPA = QStringLiteral("NE");
      return true;
    case screen::PrintChoice::Print:
      STAMPA = QStringLiteral("DA");
      return true;
    case screen::PrintChoice::Close:
      break;
  }
  return false;
}

}  // namespace kirav::print
