/*
 * Chooses the business year and prepares its data folder, and checks the server location. All
 * functions share one State: the server flag, the year chosen in this run, the selected year and
 * folder, the year whose failure was already shown, and the cached data root. select takes the
 * chosen year, else the year kept in the user's settings file, else 2001. It then makes
 * FIRME/FIRMA-01/<year> with its KELVANOR.INI, and only after that points the workspace and
 * files::setDataLocation at the folder. PROMENI_GODINU sets the chosen year and saves it for the
 * next start; the server checks open the location and write a probe file there.
 */
#include "platform/years/business_year.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/files/names.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/screen/screen.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::years {
namespace {

// Used when no year was chosen in this run and the user's settings give none, and as the entry
// box's default before any selection.
constexpr int kFirstYear = 2001;

// chosen outranks the kept year; failed holds a year only while its error box is the last one
// shown; an empty root is recomputed on the next dataRoot call.
struct State {
  bool server = false;
  int chosen = 0;  // chosen in this process (PROMENI_GODINU)
  int year = 0;
  QString folder;
  int failed = 0;  // a year whose folder could not be opened; its box has been shown
  QString root;  // fixed at the first selection for the life of the process
};
State& state() {
  static State s;
  return s;
}

std::string str(const QString& s) { return s.toStdString(); }

// A lone "/" is kept (size > 1), so the file-system root never becomes an empty string.
QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

QString dataRoot() {
  State& s = state();
  // The root is cached once it is non-empty. In server mode with no SERVER entry it stays empty,
  // and every call reads the settings again.
  if (s.root.isEmpty()) s.root = s.server ? SERVER_DRIVE() : files::programFolder();
  return s.root;
}

// "" when the folder can be reached and written, else the reason.
QString serverProblem(const QString& drive) {
  if (drive.isEmpty())
    return QStringLiteral("Lokacija servera nije upisana (SERVER u odeljku KIRAV fajla ") +
           settingsFile() + u')';
  // First the location must open as a directory; a failure returns the system's reason for errno.
  int fd = sys::open(str(drive), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return QString::fromStdString(systemReason(errno));
  sys::close(fd);
  // The probe name carries the host tag and process id, so programs on different hosts or
  // processes do not collide on it. O_EXCL fails rather than reuse an existing file, and the probe
  // is removed again after the write test.
  const std::string probe =
      str(drive) + "/.kirav-" + str(files::hostTag()) + "-" + std::to_string(::getpid());
  fd = sys::open(probe, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return QStringLiteral("Upis nije moguć: ") + QString::fromStdString(systemReason(errno));
  sys::close(fd);
  sys::unlink(probe);
  return {};
}

void showServerProblem(const QString& drive, const QString& problem) {
  // With no location named, the box names the settings file, so the user sees where SERVER must be
  // written.
  C__GRESKA(QStringLiteral("SERVER NIJE DOSTUPAN;") + (drive.isEmpty() ? settingsFile() : drive) +
                u';' + problem,
            QStringLiteral("STOP"));
}

bool serverReachable(const QString& drive) {
  const QString problem = serverProblem(drive);
  if (problem.isEmpty()) return true;
  showServerProblem(drive, problem);
  return false;
}

int keptYear() {
  try {
    // parseYear gives 0 for a missing or malformed entry, so select falls back to kFirstYear; only
    // Error is caught here.
    return parseYear(QString::fromStdString(
        files::iniRead(str(userSettingsFile()), "KIRAV", "GODINA")));
  } catch (const Error&) {
    return 0;  // an unreadable file of the user's: start with the first year
  }
}

void makeFolder(const QString& path) {
  // A group-shared data folder is setgid; its new folders stay so, or the files made in them
  // would lose the group.
  struct stat parent {};
  // The parent is the path with its last component cut. A failing stat counts as not setgid, so
  // the folder is made 0775 (the process umask still applies).
  const bool setgid = ::stat(str(path.section(u'/', 0, -2)).c_str(), &parent) == 0 &&
                      (parent.st_mode & S_ISGID);
  // EEXIST is accepted, so repeated selections over existing folders succeed.
  if (sys::mkdir(str(path), setgid ? 02775 : 0775) != 0 && errno != EEXIST)
    throw Error(str(path), "mkdir", errno, "Folder poslovne godine se ne može napraviti");
}

bool select() {
  State& s = state();
  // The user's file is read only when no year was chosen in this run. Example: chosen 0 and kept
  // 2023 gives 2023; chosen 2024 gives 2024 whatever is kept; neither gives 2001.
  const int kept = s.chosen ? 0 : keptYear();
  const int year = s.chosen ? s.chosen : kept ? kept : kFirstYear;
  const QString root = dataRoot();
  // An empty root occurs only in server mode without a SERVER entry; serverProblem then returns
  // the "not named" text.
  if (root.isEmpty()) {
    showServerProblem(root, serverProblem(root));
    return false;
  }
  const QString folder = yearFolder(year);
  try {
    // mkdir makes one level, so the parents are made first, outermost first.
    makeFolder(root + QStringLiteral("/FIRME"));
    makeFolder(root + QStringLiteral("/FIRME/FIRMA-01"));
    makeFolder(folder);
    const std::string ini = str(folder + QStringLiteral("/KELVANOR.INI"));
    // The INI is written only when missing, so an existing year's settings are never overwritten.
    if (!sys::exists(ini)) {
      files::iniWrite(ini, "KELVANOR", "FIRMA", "FIRMA-01");
      files::iniWrite(ini, "KELVANOR", "GODINA", std::to_string(year));
    }
  } catch (const Error& e) {
    // The selection is called in pairs: one box for the year, not one for each call.
    if (s.failed != year) C__GRESKA(errorText(e), QStringLiteral("STOP"));
    // Remembering the year keeps the second call of the pair from showing a second box for the
    // same failure.
    s.failed = year;
    return false;
  }
  // The selection is committed only after every folder exists; a failure leaves the previous year,
  // folder and workspace folder in place.
  s.failed = 0;
  s.year = year;
  s.folder = folder;
  xbase::workspace().setFolder(str(folder));
  files::setDataLocation({root, folder});
  return true;
}

}  // namespace

void setServerMode(bool server) {
  state().server = server;
  // The root depends on the mode, so it is dropped and the next dataRoot recomputes it.
  state().root.clear();
}
bool serverMode() { return state().server; }

bool serverMarkerPresent() {
  return sys::exists((files::programFolder() + QStringLiteral("/ADS")).toStdString());
}

QString settingsFile() { return files::programFolder() + QStringLiteral("/KIRAV.INI"); }

QString userSettingsFile() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An unset XDG_CONFIG_HOME falls back to $HOME/.config.
  if (base.isEmpty()) base = qEnvironmentVariable("HOME") + QStringLiteral("/.config");
  return withoutTrailingSlash(base) + QStringLiteral("/kirav/KIRAV.INI");
}

QString SERVER_DRIVE() {
  std::string value;
  try {
    value = files::iniRead(str(settingsFile()), "KIRAV", "SERVER");
  } catch (const Error&) {
    return {};  // unreadable settings: the server check names the file
  }
  // The entry is decoded in the local 8-bit encoding, trimmed, and stripped of trailing '/', so
  // "/mnt/srv/ " gives "/mnt/srv".
  return withoutTrailingSlash(QString::fromLocal8Bit(value.data(), static_cast<qsizetype>(value.size())).trimmed());
}

bool PROVERI_PRISTUP_SERVERU() { return serverReachable(SERVER_DRIVE()); }

bool __DB_PUT() { return select(); }
bool __BAZA() { return select(); }
int GODINA_RADA() { return state().year; }
QString DB_adresa() { return state().folder; }

QString yearFolder(int year) {
  return dataRoot() + QStringLiteral("/FIRME/FIRMA-01/") + QString::number(year);
}

bool NAPRAVI_PRELAZ_SA_LOC_NA_ADS() { return false; }
bool NAPRAVI_PRELAZ_SA_ADS_NA_LOC() { return false; }

int parseYear(const QString& text) {
  // The pattern and the range test together: " 2024 " trims to 2024, "0999" matches but gives 999
  // and so 0, "24" and "20245" fail the pattern.
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  const QString t = text.trimmed();
  if (!fourDigits.match(t).hasMatch()) return 0;
  const int year = t.toInt();
  return year >= 1000 ? year : 0;
}

void PROMENI_GODINU() {
  // The box offers the selected year, or 2001 before any selection.
  const int current = state().year ? state().year : kFirstYear;
  screen::Entry entry{QStringLiteral("Promena poslovne godine"),
                      QStringLiteral("Poslovna godina (četiri cifre):"),
                      {{screen::FieldType::Text, QString(), QString::number(current), 4, QString()}}};
  for (;;) {
    const auto values = screen::current().entry(entry);
    // A cancelled entry returns before any state is touched.
    if (!values) return;
    const int year = parseYear(values->value(0));
    if (!year) {
      C__GRESKA(QStringLiteral("Godina mora imati tačno četiri cifre"), QStringLiteral("STOP"));
      continue;
    }
    // The chosen year takes effect for the next selection even if saving below fails; clearing
    // failed lets that selection show its own box.
    state().chosen = year;
    state().failed = 0;
    try {
      const QString file = userSettingsFile();
      const QString dir = file.section(u'/', 0, -2);
      // Only two levels are made: the configuration base and its "kirav" folder, each 0700, with
      // EEXIST accepted.
      if (sys::mkdir(str(dir.section(u'/', 0, -2)), 0700) != 0 && errno != EEXIST)
        throw Error(str(dir), "mkdir", errno, "Folder podešavanja se ne može napraviti");
      if (sys::mkdir(str(dir), 0700) != 0 && errno != EEXIST)
        throw Error(str(dir), "mkdir", errno, "Folder podešavanja se ne može napraviti");
      files::iniWrite(str(file), "KIRAV", "GODINA", std::to_string(year));
    } catch (const Error& e) {
      // The year holds for this run all the same; only the next start does not know it.
      C__GRESKA(errorText(e), QStringLiteral("STOP"));
    }
    return;
  }
}

void LOKACIJA_PROGRAMA_DATABASE() {
  QString text = QStringLiteral("Program: ") + files::programFolder() +
                 QStringLiteral(";Podaci: ") + DB_adresa();
  if (serverMode()) text += QStringLiteral(";Server: ") + dataRoot();
  C__PORUKA(text, QStringLiteral("Lokacija baze podataka"));
}

ServerConnection::~ServerConnection() { disconnect(); }

void ServerConnection::disconnect() {
  // Safe to call repeatedly: after the first close fd_ is -1 and nothing is closed again.
  if (fd_ >= 0) sys::close(fd_);
  fd_ = -1;
}

// The mode argument is not used. The location is opened a second time to hold the descriptor; an
// error between the two gets its own box.
std::unique_ptr<ServerConnection> ADS__OPEN_KELVANOR(const QString& drive, int) {
  if (!serverReachable(drive)) return nullptr;
  int fd = sys::open(str(drive), O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    showServerProblem(drive, QString::fromStdString(systemReason(errno)));
    return nullptr;
  }
  return std::unique_ptr<ServerConnection>(new ServerConnection(drive, fd));
}

void ADS__CLOSE_KELVANOR(const QString&, ServerConnection* session, int) {
  if (session) session->disconnect();
}

// Assigning a fresh State also clears the cached root and the failed year.
void reset() { state() = State{}; }

}  // namespace kirav::years
