// A text report painted into a PDF, read back with the poppler tools.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QPrinter>
#include <QStringList>

#include "platform/print/page_layout.h"
#include "platform/print/text_printer.h"
#include "support/tempdir.h"

namespace kirav::print {
namespace {

QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrintPdf, ReportLinesOnTheRightPagesInTheMonospaceFace) {
  test::TempDir dir;
  const std::string pdf = dir.file("report.pdf");
  QStringList lines{QString()};  // a report file begins with an empty line
  for (int i = 1; i <= 190; ++i) {
    lines << QStringLiteral("Red %1 ŠĐČĆŽ šđčćž").arg(i, 3, 10, QLatin1Char('0'));
  }
  QString digits;
  for (int i = 0; i < 25; ++i) digits += QStringLiteral("0123456789");
  lines << QStringLiteral("X") + digits;  // 251 characters: three rows of 110 columns

  const QFont font = textFont(QStringLiteral("Consolas"), 9);
  ASSERT_TRUE(writePdf(pdf, lines, font, QPageLayout::Portrait));

  // 1 + 190 + 3 rows at 82 rows a page.
  const QString info = runTool(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("pts (A4)"))) << info.toStdString();

  const QString fonts = runTool(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
  EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono"))) << fonts.toStdString();

  const QString text = runTool(QStringLiteral("pdftotext"),
                               {QStringLiteral("-layout"), QString::fromStdString(pdf),
                                QStringLiteral("-")});
  const QStringList pages = text.split(QLatin1Char('\f'));
  ASSERT_GE(pages.size(), 3);
  for (int i = 1; i <= 190; ++i) EXPECT_TRUE(text.contains(lines[i])) << i;
  // Rows 0..81 fill the first page: the second begins with line 82, the third with line 164.
  auto firstLine = [](const QString& page) {
    for (const QString& l : page.split(QLatin1Char('\n'))) {
      if (!l.trimmed().isEmpty()) return l.trimmed();
    }
    return QString();
  };
  EXPECT_EQ(firstLine(pages[0]), lines[1]);
  EXPECT_EQ(firstLine(pages[1]), lines[82]);
  EXPECT_EQ(firstLine(pages[2]), lines[164]);
  // The long line is not cut: its 251 characters go on in 110-column rows.
  const QStringList last = pages[2].split(QLatin1Char('\n'));
  EXPECT_TRUE(last.contains(lines.last().left(110))) << pages[2].toStdString();
  EXPECT_TRUE(last.contains(lines.last().mid(110, 110)));
  EXPECT_TRUE(last.contains(lines.last().mid(220)));
}

TEST(PrintPdf, UnwritableFileIsReported) {
  EXPECT_FALSE(writePdf("/nonexistent-folder/x.pdf", {QStringLiteral("a")},
                        textFont(QStringLiteral("Consolas"), 9), QPageLayout::Portrait));
}

}  // namespace
}  // namespace kirav::print
