#pragma once
// The file of a text report: every report writes its lines here, then offers the closed file
// in the print-choice loop (report_offer.h). Each line goes in as CR LF, the left margin in
// blanks and the line's text, in CP1250, so the file begins with an empty line; lines are
// neither cut nor wrapped, and nothing else goes into the file.
//
//   ReportFile report(path, 8);
//   report.line(...); ...
//   if (!report.end()) return;          // the error box has been shown
//   offerReport(report.path(), title, viewer);
#include <QString>
#include <string>

namespace kirav::common {

class ReportFile {
 public:
  // Starts the report: the file is created empty (a file of that name loses its content).
  ReportFile(std::string path, int margin);
  // A report left without end() closes its file without the check.
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  void line(const QString& text);
  // Closes the file. False when any part of it could not be created or written: an error box
  // naming the file has then been shown, and the incomplete report must not be offered.
  bool end();

  const std::string& path() const { return path_; }

 private:
  void flush();
  void fail(const char* operation);

  std::string path_;
  std::string margin_;
  std::string buffer_;
  int fd_ = -1;
  long long written_ = 0;
  int errno_ = 0;
  const char* failedOperation_ = nullptr;
};

}  // namespace kirav::common
