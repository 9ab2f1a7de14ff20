#include "platform/xbase/error.h"

#include <cerrno>
#include <string>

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
    case EISDIR: return "to je folder, a ne fajl";
    case ENOTEMPTY: return "folder nije prazan";
    case EEXIST: return "fajl već postoji";
    case EFBIG: return "fajl je prevelik";
    case ENAMETOOLONG: return "ime fajla je predugačko";
    case ELOOP: return "previše simboličkih linkova u putanji";
    case EXDEV: return "fajl se ne može premestiti na drugi disk";
    case ENOEXEC: return "fajl nije program za ovaj sistem";
    case ENXIO:
    case ENODEV: return "nema takvog uređaja";
    case ENOMEM: return "nema dovoljno memorije";
    case EINVAL: return "neispravan zahtev";
    case EOPNOTSUPP: return "operacija nije podržana";  // ENOTSUP is the same number
    // A data folder on a network share: the server's lock service, a file replaced or removed
    // on the server while open here, and the network itself.
    case ENOLCK: return "zaključavanje nije dostupno";
    case ESTALE: return "fajl ili folder na serveru više nije dostupan";
    case ETIMEDOUT: return "isteklo je vreme čekanja na odgovor";
    case EHOSTDOWN: return "računar na mreži je isključen";
    case EHOSTUNREACH: return "računar na mreži nije dostupan";
    case ENETDOWN: return "mreža ne radi";
    case ENETUNREACH: return "mreža nije dostupna";
    case ECONNRESET:
    case ECONNABORTED:
    case ENETRESET: return "veza je prekinuta";
    case ECONNREFUSED: return "veza je odbijena";
    // Never the system's English: the number, for whoever has to look it up.
    default: return "sistemska greška " + std::to_string(err);
  }
}

Error::Error(std::string file, std::string operation, int sysError, std::string message)
    : std::runtime_error(describe(file, operation, sysError, message)),
      file_(std::move(file)),
      operation_(std::move(operation)),
      sysError_(sysError),
      message_(std::move(message)) {}

}  // namespace kirav
