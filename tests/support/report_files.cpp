/*
 * Finds the single file a run added to the process's temporary folder by comparing full-path
 * listings taken before and after the run. It returns that file as raw bytes, or as CP1250-decoded
 * lines split at CR LF. reportBytes builds the expected bytes in the same layout, so a test can
 * compare either form.
 */
#include "support/report_files.h"

#include <QDir>
#include <gtest/gtest.h>

#include "platform/files/tempfolder.h"
#include "platform/text/cp1250.h"
#include "support/tempdir.h"

namespace kirav::test {

std::set<std::string> temporaryFiles() {
  std::set<std::string> out;
  const QDir dir(files::processTempFolder());
  for (const QString& n : dir.entryList(QDir::Files)) out.insert(dir.filePath(n).toStdString());
  return out;
}

std::string newReport(const std::set<std::string>& before) {
  std::string found;
  for (const std::string& f : temporaryFiles()) {
    if (before.count(f)) continue;
    // When several files are new, each extra one is reported as a failure, and the last one seen
    // is still read.
    EXPECT_TRUE(found.empty()) << "two new files: " << found << " " << f;
    found = f;
  }
  EXPECT_FALSE(found.empty()) << "no report file";
  return found.empty() ? std::string() : readBytes(found);
}

QStringList newReportLines(const std::set<std::string>& before) {
  const std::string bytes = newReport(before);
  EXPECT_EQ(bytes.rfind("\r\n", 0), 0u) << "a report begins with CR LF";
  QStringList lines = fromCp1250(bytes).split(QStringLiteral("\r\n"));
  // Because the text starts with CR LF, split yields an empty first element; removing it leaves
  // one element per written line.
  lines.removeFirst();
  return lines;
}

std::string reportBytes(const QStringList& lines, int margin) {
  std::string out;
  // Example: lines {"A","B"} with margin 2 give "\r\n  A\r\n  B".
  for (const QString& l : lines) out += "\r\n" + std::string(static_cast<size_t>(margin), ' ') + toCp1250(l);
  return out;
}

}  // namespace kirav::test
