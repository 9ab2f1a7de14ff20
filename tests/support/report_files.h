#pragma once
// The report file a run wrote into this process's temporary folder: take temporaryFiles()
// before the run, then newReport(before) for its bytes or newReportLines(before) for its lines.
#include <QStringList>
#include <set>
#include <string>

namespace kirav::test {

// The files of this process's temporary folder (full paths).
std::set<std::string> temporaryFiles();
// The bytes of the one file that is new since `before` ("" and a test failure when there is
// none or more than one).
std::string newReport(const std::set<std::string>& before);
// The same file as the lines between its CR LF, decoded from CP1250; a report begins with
// CR LF, so the empty text before it is not a line.
QStringList newReportLines(const std::set<std::string>& before);

// The file a report with left margin `margin` holds for these lines (CR LF before each).
std::string reportBytes(const QStringList& lines, int margin);

}  // namespace kirav::test
