#include "platform/xbase/error.h"

#include <cerrno>
#include <cstring>

namespace kirav {
namespace {

std::string describe(const std::string& file, const std::string& operation, int sysError,
                     const std::string& message) {
  std::string s = message;
  if (!file.empty()) s += " [" + file + "]";
  if (!operation.empty()) s += " (" + operation + ")";
  if (sysError != 0) s += ": " + systemReason(sysError);
  return s;
}

}  // namespace

std::string systemReason(int err) {
  switch (err) {
    case 0: return {};
    case ENOENT: return "nema takvog fajla ili foldera";
    case EACCES:
    case EPERM: return "pristup nije dozvoljen";
    case ENOSPC:
    case EDQUOT: return "disk je pun";
    case EROFS: return "sistem fajlova je samo za čitanje";
    case EIO: return "greška pri čitanju ili upisu na disk";
    case EAGAIN:  // a lock held elsewhere (EWOULDBLOCK is the same number)
    case EBUSY:
    case ETXTBSY: return "fajl je u upotrebi";
    case EMFILE:
    case ENFILE: return "previše otvorenih fajlova";
    case ENOTDIR: return "nije folder";
    default: return std::strerror(err);
  }
}

Error::Error(std::string file, std::string operation, int sysError, std::string message)
    : std::runtime_error(describe(file, operation, sysError, message)),
      file_(std::move(file)),
      operation_(std::move(operation)),
      sysError_(sysError),
      message_(std::move(message)) {}

}  // namespace kirav
