// The built-in manual: the file it writes, byte for byte at its ends, its headings, and the
// viewer it opens.
#include "documents/manual.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "platform/xbase/workarea.h"
#include "support/report_files.h"
#include "support/scripted_screen.h"

namespace kirav::documents {
namespace {

using test::ScriptedScreen;

// Runs the manual and returns the bytes of the file it made; the viewer is checked and closed.
std::string showManual() {
  const std::set<std::string> before = test::temporaryFiles();
  ScriptedScreen screen;
  QString shown;
  screen.drive([&](QDialog& viewer) {
    EXPECT_EQ(viewer.windowTitle(), "KIRAV (EVIDENCIJE)");
    EXPECT_EQ(viewer.windowIconText(), "KIRAV (EVIDENCIJE)");
    auto* text = viewer.findChild<QPlainTextEdit*>("text");
    EXPECT_EQ(text->font().family(), "Consolas");
    EXPECT_EQ(text->font().pointSize(), 10);
    EXPECT_FALSE(text->font().bold());
    shown = text->toPlainText();
    viewer.reject();
  });
  TEKST1();
  EXPECT_EQ(screen.kinds(), "window:viewer");
  const std::string bytes = test::newReport(before);
  // The file opens with a line break before its empty first line: two empty lines on screen.
  EXPECT_TRUE(shown.startsWith("\n\nProgram test_documents 1.00\nVerzija 1.00\n"));
  return bytes;
}

TEST(Manual, TheFileAndTheViewer) {
  xbase::Workspace& ws = xbase::workspace();
  const int current = ws.currentNumber();
  const std::string bytes = showManual();
  EXPECT_TRUE(ws.areas().empty());
  EXPECT_EQ(ws.currentNumber(), current);

  const std::string head =
      "\r\n\r\nProgram test_documents 1.00\r\nVerzija 1.00\r\n\r\n\r\n\r\n\r\n"
      "  UPUTSTVO ZA RAD SA PROGRAMOM\r\n  " + std::string(61, '-') + "\r\n";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  const std::string tail =
      "\r\nMogu se otvarati godine od 2021 do 2099\r\n\r\n\r\n\r\n  A\x9Eurirano 05-06-2024";
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

  // Every heading over its dashes; the texts that are quoted as they stand.
  const std::pair<const char*, int> headings[] = {
      {"  UPUTSTVO ZA RAD SA PROGRAMOM", 61},
      {"  REGISTAR DECE - FORMIRANJE KARTONA DECE", 40},
      {"  SPISKOVI DECE", 13},
      {"  RA\xC8UNI DECE (ZADU\x8E""ENJA I UPLATE)", 32},
      {"  LISTA DU\x8ENIKA", 13},
      {"  AUTOMATSKO ZADU\x8EIVANJE MESE\xC8NOM NAKNADOM", 40},
      {"  ODR\x8E""AVANJE PODATAKA", 19},
      {"  BAZA PODATAKA PROGRAMA (DATABASE)", 33},
  };
  size_t from = 0;
  for (const auto& [heading, dashes] : headings) {
    const std::string pair =
        "\r\n" + std::string(heading) + "\r\n  " + std::string(static_cast<size_t>(dashes), '-') + "\r\n";
    const size_t at = bytes.find(pair, from);
    EXPECT_NE(at, std::string::npos) << heading;
    if (at != std::string::npos) from = at;
  }
  for (const char* quoted :
       {"\r\n- na kraju godine arhiviraju se podaci iz programa na eksterni drajv\r\n",
        "\r\nProgram ima slede\xE6""e osnovne operacije:\r\n", "KIRAV.EXE",
        "  FINANS.DBF     // ra\xE8un deteta: zadz\x9E""enje-uplata=saldo (stanje)\r\n",
        "\r\n\tPetrovi\xE6 Ana   - ima grupu 10\r\n", "\r\n1000 x 13 stavki na ra\xE8unu = 13.000 stavki\r\n",
        "\r\n- za godinu 2022 u subfolderu \\FIRME\\FIRMA-01\\2022\r\n", "\r\n[\x8ATAMPAJ ugovor]\r\n"}) {
    EXPECT_NE(bytes.find(quoted), std::string::npos) << quoted;
  }
}

TEST(Manual, EachCallWritesOneWholeCopy) {
  const std::string first = showManual();
  const std::string second = showManual();
  EXPECT_EQ(first, second);
  size_t copies = 0;
  for (size_t at = second.find("UPUTSTVO ZA RAD"); at != std::string::npos;
       at = second.find("UPUTSTVO ZA RAD", at + 1))
    ++copies;
  EXPECT_EQ(copies, 1u);
}

// Keys typed while the viewer was open and left unread do not reach the window below.
TEST(Manual, KeysLeftInTheViewerAreDropped) {
  struct Below : QObject {
    int keys = 0;
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return QObject::event(e);
    }
  } below;
  ScriptedScreen screen;
  screen.drive([&](QDialog& viewer) {
    QCoreApplication::postEvent(&below, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    viewer.reject();
  });
  TEKST1();
  QCoreApplication::processEvents();
  EXPECT_EQ(below.keys, 0);
  // The same key sent now arrives.
  QCoreApplication::postEvent(&below, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
  QCoreApplication::processEvents();
  EXPECT_EQ(below.keys, 1);
}

}  // namespace
}  // namespace kirav::documents
