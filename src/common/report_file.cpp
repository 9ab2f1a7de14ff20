/*
 * Collects each report line (CR LF, the margin, then the text in CP1250) and writes the collected
 * bytes at the next file offset once 64 KB gather. Only the first failing operation and its errno
 * are kept, and all later writing is skipped. end() flushes, closes and shows that one failure in
 * an error box.
 */
#include "common/report_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::common {
namespace {
constexpr size_t kFlushAt = 64 * 1024;
}

ReportFile::ReportFile(std::string path, int margin)
    : path_(std::move(path)), margin_(static_cast<size_t>(margin > 0 ? margin : 0), ' ') {
  fd_ = sys::open(path_, O_WRONLY | O_CREAT | O_TRUNC);
  // After a failed open, fd_ stays -1 and every line is dropped; end() reports "open".
  if (fd_ < 0) fail("open");
}

ReportFile::~ReportFile() {
  if (fd_ >= 0) sys::close(fd_);
}

void ReportFile::line(const QString& text) {
  if (failedOperation_) return;
  buffer_ += "\r\n";
  buffer_ += margin_;
  buffer_ += toCp1250(text);
  if (buffer_.size() >= kFlushAt) flush();
}

void ReportFile::flush() {
  if (failedOperation_ || buffer_.empty()) return;
  // written_ is the count of bytes already in the file, so each flush appends exactly after the
  // last one.
  if (sys::pwriteAll(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(written_)) != 0) {
    fail("write");
    return;
  }
  written_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
}

void ReportFile::fail(const char* operation) {
  if (failedOperation_) return;
  // errno is read at once, before another call can change it.
  errno_ = errno;
  failedOperation_ = operation;
}

bool ReportFile::end() {
  flush();
  if (fd_ >= 0) {
    // A network share may report a failed write only at the close.
    if (sys::close(fd_) != 0) fail("close");
    fd_ = -1;
  }
  if (!failedOperation_) return true;
  C__GRESKA(errorText(Error(path_, failedOperation_, errno_, "Izveštaj nije upisan u celini.")),
            QStringLiteral("STOP"));
  return false;
}

}  // namespace kirav::common
