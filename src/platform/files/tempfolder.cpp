#include "platform/files/tempfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>

#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::files {
namespace {

namespace fs = std::filesystem;

const char kLockName[] = ".lock";
const char kLivePrefix[] = "p";
const char kNewPrefix[] = "new-";

struct ProcessFolder {
  std::string path;
  int lockFd = -1;
};

ProcessFolder& processFolder() {
  static ProcessFolder folder;
  return folder;
}

// The securely seeded generator: names must not be guessable (they are also created exclusively).
QString randomName(int length) {
  static const char alphabet[] = "abcdefghijkmnopqrstuvwxyz23456789";
  QString s;
  for (int i = 0; i < length; ++i)
    s += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
  return s;
}

// A folder that is ours alone: made when missing, a real folder (not a link) owned by us,
// mode 0700.
void makePrivateFolder(const std::string& path) {
  if (sys::mkdir(path, 0700) != 0 && errno != EEXIST)
    throw Error(path, "mkdir", errno, "Privremeni folder se ne može napraviti");
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) throw Error(path, "open", errno, "Privremeni folder se ne može pročitati");
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    throw Error(path, "open", 0, "Privremeni folder ne pripada ovom korisniku");
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
    throw Error(path, "open", errno, "Privremeni folder se ne može zaštititi od drugih korisnika");
}

// Removes a folder and all in it, ignoring what cannot be removed.
void removeTree(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

// True when the lock file of a process subfolder is held by a running process.
bool heldByRunningProcess(const fs::path& folder) {
  const std::string lock = (folder / kLockName).string();
  const int fd = sys::open(lock, O_RDWR);
  if (fd < 0) return false;  // a process folder without its lock: its process has gone
  const bool held = sys::lockRange(fd, F_WRLCK, 0, 0) != 0;
  sys::close(fd);
  return held;
}

}  // namespace

QString userTempBase() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime + QStringLiteral("/kirav");
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
  return cache + QStringLiteral("/kirav-tmp");
}

QString processTempFolder() {
  ProcessFolder& pf = processFolder();
  if (!pf.path.empty()) return QString::fromStdString(pf.path);
  const QString base = userTempBase();
  QDir().mkpath(QFileInfo(base).path());
  makePrivateFolder(base.toStdString());
  // Made under a staging name and renamed once its lock is held, so a folder under the live
  // name always has a held lock while its process runs.
  std::string tmpl = (base + u'/' + QLatin1String(kNewPrefix) + QString::number(::getpid()) +
                      QStringLiteral("-XXXXXX"))
                         .toStdString();
  if (!::mkdtemp(tmpl.data())) throw Error(tmpl, "mkdir", errno, "Privremeni folder se ne može napraviti");
  const int fd = sys::open(tmpl + "/" + kLockName, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0 || sys::lockRange(fd, F_WRLCK, 0, 0) != 0) {
    const int e = errno;
    if (fd >= 0) sys::close(fd);
    removeTree(tmpl);
    throw Error(tmpl, "lock", e, "Privremeni folder se ne može zaključati");
  }
  const fs::path staged(tmpl);
  const std::string live =
      (staged.parent_path() / (kLivePrefix + staged.filename().string().substr(sizeof kNewPrefix - 1)))
          .string();
  if (sys::rename(tmpl, live) != 0) {
    const int e = errno;
    sys::close(fd);
    removeTree(tmpl);
    throw Error(live, "rename", e, "Privremeni folder se ne može napraviti");
  }
  pf.path = live;
  pf.lockFd = fd;
  return QString::fromStdString(pf.path);
}

QString newTempFile(const QString& suffix) {
  const QString folder = processTempFolder();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = (folder + u'/' + randomName(16) + suffix).toStdString();
    const int fd = sys::open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      sys::close(fd);
      return QString::fromStdString(path);
    }
    if (errno != EEXIST) throw Error(path, "create", errno, "Privremeni fajl se ne može napraviti");
  }
  throw Error(folder.toStdString(), "create", EEXIST, "Nema slobodnog imena za privremeni fajl");
}

void emptyTempFolders() {
  const ProcessFolder& pf = processFolder();
  const fs::path base(userTempBase().toStdString());
  std::error_code ec;
  if (!pf.path.empty()) {
    for (const auto& entry : fs::directory_iterator(pf.path, ec))
      if (entry.path().filename() != kLockName) removeTree(entry.path());
  }
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path() == fs::path(pf.path) || name.rfind(kLivePrefix, 0) != 0) continue;
    if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    if (!heldByRunningProcess(entry.path())) removeTree(entry.path());
  }
}

}  // namespace kirav::files
