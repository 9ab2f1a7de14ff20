/*
 * Makes a zip archive of the program's data. writeArchive lists FIRME/<firm>/<yyyy> under the data
 * root, leaving out leftover names and links, then per year folder locks every .DBF table, copies
 * each file to a staging folder and adds the copy to an archive built under a temporary name,
 * which gets the chosen name only after zip_close succeeds. Cleanup removes the leftovers and ends
 * the progress on every way out. ArchiveHooks carries the progress and the retry question so
 * writeArchive needs no screen; ScreenHooks binds them to the progress bar and a yes-no box, and
 * archiveInteractively picks the root and the target.
 */
#include "archiver/archive.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <cerrno>
#include <vector>

#include "platform/files/ini.h"
#include "platform/files/location.h"
#include "platform/files/tempfolder.h"
#include "platform/maker/boxes.h"
#include "platform/screen/fonts.h"
#include "platform/screen/guard.h"
#include "platform/screen/qt_screen.h"
#include "platform/xbase/date.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"

namespace kirav::archiver {
namespace {

std::string str(const QString& s) { return s.toStdString(); }

struct FileToArchive {
  QString path;   // full path
  QString entry;  // path inside the archive, relative to the data root
};

struct YearFolder {
  QString path;
  std::vector<FileToArchive> files;
};

// FIRME/<firm>/<yyyy> under the root, each with the files it archives, in name order. A firm
// or year folder or a file that is a link is not followed (it may lead out of the data root,
// or to files archived under their own names): it goes into links instead.
std::vector<YearFolder> yearFolders(const QString& root, QStringList& links) {
  std::vector<YearFolder> years;
  const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot;
  const QRegularExpression year(QStringLiteral("^\\d{4}$"));
  const QDir firms(root + QStringLiteral("/FIRME"));
  for (const QFileInfo& firm : firms.entryInfoList(dirs, QDir::Name)) {
    if (firm.isSymLink()) {
      links << firm.filePath();
      continue;
    }
    for (const QFileInfo& y : QDir(firm.filePath()).entryInfoList(dirs, QDir::Name)) {
      // Only folders named with exactly four digits count as years; other folders under a firm are
      // skipped without being listed as links.
      if (!year.match(y.fileName()).hasMatch()) continue;
      if (y.isSymLink()) {
        links << y.filePath();
        continue;
      }
      YearFolder folder{y.filePath(), {}};
      const QString prefix =
          QStringLiteral("FIRME/") + firm.fileName() + u'/' + y.fileName() + u'/';
      for (const QFileInfo& file :
           QDir(folder.path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // Left-out names are tested before links, so a link with a left-out name is dropped
        // without being listed.
        if (leftOut(file.fileName())) continue;
        if (file.isSymLink())
          links << file.filePath();
        else
          folder.files.push_back({file.filePath(), prefix + file.fileName()});
      }
      years.push_back(std::move(folder));
    }
  }
  return years;
}

// The lines of a box that name the links a run left out; empty when there were none.
QString linkLines(const QStringList& links) {
  if (links.isEmpty()) return {};
  return QStringLiteral(";Linkovi nisu arhivirani:;") + links.join(u';');
}

// Copies by offset in 1 MiB blocks until a read returns 0; the Fd guard closes each descriptor
// that opened on every way out, throws included. The copy is truncated on open, so a staged file
// left from an earlier try is overwritten.
void copyFile(const std::string& from, const std::string& to) {
  struct Fd {
    int fd;
    ~Fd() {
      if (fd >= 0) sys::close(fd);
    }
  } in{sys::open(from, O_RDONLY)}, out{-1};
  if (in.fd < 0) throw Error(from, "open", errno, "Fajl za arhiviranje se ne može otvoriti");
  out.fd = sys::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out.fd < 0) throw Error(to, "open", errno, "Kopija za arhiviranje se ne može napraviti");
  std::vector<char> buf(1 << 20);
  for (off_t pos = 0;;) {
    const ssize_t n = sys::preadAll(in.fd, buf.data(), buf.size(), pos);
    if (n < 0) throw Error(from, "read", errno, "Fajl za arhiviranje se ne može pročitati");
    if (n == 0) break;
    if (sys::pwriteAll(out.fd, buf.data(), static_cast<size_t>(n), pos) != 0)
      throw Error(to, "write", errno, "Kopija za arhiviranje se ne može upisati");
    pos += n;
  }
}

// libzip's reason: where it carries the system's cause, both said in Serbian as the engine says
// them; else libzip's own words.
QString zipReason(zip_error_t* e) {
  // The Serbian wording is used only when the error carries a nonzero system errno and its code is
  // in the list; otherwise libzip's own text is returned.
  const int err = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
  const char* what = nullptr;
  switch (err != 0 ? zip_error_code_zip(e) : ZIP_ER_OK) {
    case ZIP_ER_RENAME: what = "privremeni fajl se ne može preimenovati"; break;
    case ZIP_ER_CLOSE: what = "arhiva se ne može zatvoriti"; break;
    case ZIP_ER_SEEK: what = "greška pri pomeranju u fajlu"; break;
    case ZIP_ER_READ: what = "greška pri čitanju"; break;
    case ZIP_ER_WRITE: what = "greška pri upisu"; break;
    case ZIP_ER_OPEN: what = "fajl se ne može otvoriti"; break;
    case ZIP_ER_TMPOPEN: what = "privremeni fajl se ne može napraviti"; break;
    case ZIP_ER_REMOVE: what = "fajl se ne može obrisati"; break;
    case ZIP_ER_TELL: what = "greška pri čitanju položaja u fajlu"; break;
    default: break;
  }
  if (what) return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromStdString(systemReason(err));
  return QString::fromLocal8Bit(zip_error_strerror(e));
}

QString zipProblem(zip_t* z) { return zipReason(zip_get_error(z)); }

// The run's leftovers go on every way out: the staged copies, an unfinished archive.
struct Cleanup {
  QString staging, part;
  zip_t* zip = nullptr;
  ArchiveHooks* hooks = nullptr;
  // Members are set as each thing comes into being and cleared once it is handed on (zip after
  // zip_close, part after the rename), so a finished run keeps its archive and loses only the
  // staging.
  ~Cleanup() {
    if (zip) zip_discard(zip);
    if (!part.isEmpty()) sys::unlink(str(part));
    if (!staging.isEmpty()) QDir(staging).removeRecursively();
    if (hooks) hooks->end();
  }
};

// Holds every table of the folder: shared open (a recovery copy is put back first) and the
// table lock. False when the user stops at a table that cannot be held.
bool holdTables(const YearFolder& folder, xbase::Workspace& ws, ArchiveHooks& hooks) {
  int n = 0;
  for (const FileToArchive& f : folder.files) {
    // Only .DBF files are opened and locked; the folder's other files are copied without being
    // opened.
    if (!f.path.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) continue;
    const std::string alias = "A" + std::to_string(++n);
    for (;;) {
      xbase::WorkArea* area = ws.use(str(f.path), xbase::OpenMode::Shared, alias);
      if (area && area->lockTable()) break;
      // An area that opened but could not be locked is closed before asking, so each retry starts
      // from a fresh open; on no the run stops with tables already held still open in ws.
      if (area) ws.close(area);
      if (!hooks.retry(f.path)) return false;
    }
  }
  return true;
}

}  // namespace

bool leftOut(const QString& name) {
  static const QRegularExpression pattern(
      QStringLiteral("^TMP_|\\.bak$|\\.bak\\.tmp$|\\.NTX\\.\\d+\\.tmp$|\\.tmp\\d*$|\\.new$"),
      QRegularExpression::CaseInsensitiveOption);
  // Left out: names beginning TMP_ or ending .bak, .bak.tmp, .NTX.<digits>.tmp, .tmp with or
  // without digits, or .new, in any case, plus the set journal and marker files; a.tmp3 and
  // X.NTX.12.tmp are left out, X.DBF is kept.
  return pattern.match(name).hasMatch() ||
         name.compare(QLatin1String(xbase::kSetJournal), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String(xbase::kSetMarker), Qt::CaseInsensitive) == 0;
}

QString archiveName(const Date& day) {
  // toDbf gives eight digits year-month-day, split 4, 2 and 2 into KIRAV-YYYY-MM-DD.zip.
  const std::string ymd = day.toDbf();
  return QStringLiteral("KIRAV-%1-%2-%3.zip")
      .arg(QString::fromStdString(ymd.substr(0, 4)), QString::fromStdString(ymd.substr(4, 2)),
           QString::fromStdString(ymd.substr(6, 2)));
}

Outcome writeArchive(const QString& dataRoot, const QString& zipPath, ArchiveHooks& hooks) {
  Outcome outcome;
  try {
    const std::vector<YearFolder> years = yearFolders(dataRoot, outcome.links);
    long long total = 0;
    for (const YearFolder& y : years) total += static_cast<long long>(y.files.size());
    // With no files nothing is created and hooks.begin is never called, so end is not called
    // either.
    if (total == 0) {
      outcome.reason = QStringLiteral("Nema podataka za arhiviranje u ") + dataRoot +
                       QStringLiteral("/FIRME") + linkLines(outcome.links);
      return outcome;
    }
    const QFileInfo target(zipPath);
    Cleanup cleanup;
    // Built beside the target under a hidden name with the process id: /x/a.zip from process 42
    // becomes /x/.a.zip.42.tmp, so the final rename stays within one folder.
    cleanup.part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.' +
                   QString::number(::getpid()) + QStringLiteral(".tmp");
    cleanup.staging = files::processTempFolder() + QStringLiteral("/archive");
    QDir(cleanup.staging).removeRecursively();
    if (!QDir().mkpath(cleanup.staging))
      throw Error(str(cleanup.staging), "mkdir", errno, "Folder kopija za arhiviranje se ne može napraviti");
    int zipError = 0;
    cleanup.zip = zip_open(str(cleanup.part).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zipError);
    if (!cleanup.zip) {
      zip_error_t e;
      zip_error_init_with_code(&e, zipError);
      outcome.reason = QStringLiteral("Arhiva se ne može napraviti: ") + cleanup.part + u' ' +
                       zipReason(&e);
      zip_error_fini(&e);
      return outcome;
    }
    // cleanup.hooks is set only after begin, so end runs once and only if begin did.
    hooks.begin(total);
    cleanup.hooks = &hooks;
    int staged = 0;
    for (const YearFolder& y : years) {
      xbase::Workspace ws;
      ws.setFolder(str(y.path));
      if (!holdTables(y, ws, hooks)) {
        outcome.reason = QStringLiteral("Arhiviranje je prekinuto");
        return outcome;
      }
      for (const FileToArchive& f : y.files) {
        // Staged copies are numbered across all folders, so equal file names in two year folders
        // never share a copy.
        const QString copy = cleanup.staging + u'/' + QString::number(++staged);
        copyFile(str(f.path), str(copy));
        // libzip reads a file source only at zip_close, so it is given the copy taken while the
        // folder's tables were held, not the live file, which is no longer held by then.
        zip_source_t* src = zip_source_file(cleanup.zip, str(copy).c_str(), 0, 0);
        if (!src || zip_file_add(cleanup.zip, f.entry.toUtf8().constData(), src,
                                 ZIP_FL_ENC_UTF_8) < 0) {
          if (src) zip_source_free(src);
          outcome.reason = f.path + u' ' + zipProblem(cleanup.zip);
          return outcome;
        }
        hooks.step(f.entry);
      }
      ws.closeAll();
    }
    // zip_close does the reading and writing; on failure the handle stays open and Cleanup
    // discards it.
    if (zip_close(cleanup.zip) != 0) {
      outcome.reason = QStringLiteral("Arhiva se ne može upisati: ") + cleanup.part + u' ' +
                       zipProblem(cleanup.zip);
      return outcome;
    }
    cleanup.zip = nullptr;
    // If the rename fails Cleanup still removes the part file, since part is cleared only after
    // it.
    if (sys::rename(str(cleanup.part), str(zipPath)) != 0)
      throw Error(str(zipPath), "rename", errno, "Arhivi se ne može dati njen naziv");
    cleanup.part.clear();
    outcome.ok = true;
    outcome.archive = zipPath;
  } catch (const Error& e) {
    outcome.reason = errorText(e);
  } catch (const std::exception& e) {
    outcome.reason = errorText(e);
  }
  return outcome;
}

namespace {

// The program's screen: the progress bar and the question of the screen seam.
class ScreenHooks : public ArchiveHooks {
 public:
  void begin(long long files) override { PROGRES1(files); }
  void step(const QString& entry) override { PROGRES2(entry); }
  void end() override { PROGRES3(); }
  bool retry(const QString& tablePath) override {
    return C__NEDA(QStringLiteral("Tabela se koristi na drugoj radnoj stanici:;") + tablePath +
                       QStringLiteral(";Pokušati ponovo?"),
                   QStringLiteral("ARHIVIRANJE"));
  }
};

Outcome archiveInteractively() {
  // Server mode is set from the marker before the root is chosen: the server drive in server mode,
  // else the program folder.
  years::setServerMode(years::serverMarkerPresent());
  const QString root = years::serverMode() ? years::SERVER_DRIVE() : files::programFolder();
  Outcome outcome;
  if (root.isEmpty()) {
    outcome.reason = QStringLiteral("Lokacija servera nije upisana (SERVER u ") +
                     years::settingsFile() + u')';
    return outcome;
  }
  const std::string ini = str(files::programFolder() + QStringLiteral("/Q_ZIP.INI"));
  QString folder;
  try {
    // The folder last archived to, kept in Q_ZIP.INI beside the program; a missing or vanished
    // folder falls back to the home folder.
    folder = QString::fromStdString(files::iniRead(ini, "Q_ZIP", "FOLDER"));
  } catch (const Error&) {
    // An unreadable settings file only loses the preselection.
  }
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const QString target = QFileDialog::getSaveFileName(
      nullptr, QStringLiteral("ARHIVIRANJE BAZE PODATAKA"),
      folder + u'/' + archiveName(clock::today()), QStringLiteral("ZIP arhiva (*.zip)"));
  if (target.isEmpty()) {
    outcome.reason = QStringLiteral("Arhiviranje je prekinuto");
    return outcome;
  }
  ScreenHooks hooks;
  outcome = writeArchive(root, target, hooks);
  if (outcome.ok) {
    try {
      files::iniWrite(ini, "Q_ZIP", "FOLDER", str(QFileInfo(target).absolutePath()));
    } catch (const Error&) {
      // The archive is made; only the next preselection is lost.
    }
  }
  return outcome;
}

}  // namespace

int archiveAndReport() {
  Outcome outcome;
  if (!guarded([&] { outcome = archiveInteractively(); })) return 1;
  if (outcome.ok) {
    C__PORUKA(QStringLiteral("ARHIVA JE NAPRAVLJENA;") + outcome.archive + linkLines(outcome.links),
              QStringLiteral("ARHIVIRANJE"));
    return 0;
  }
  C__GRESKA(QStringLiteral("ARHIVIRANJE NIJE USPELO;") + outcome.reason, QStringLiteral("STOP"));
  return 1;
}

int runArchiver(int argc, char** argv) {
  // Unlike main, it installs no end signals and registers no exit hooks; the exit code is
  // archiveAndReport's.
  QApplication app(argc, argv);
  screen::installFontSubstitutions();
  screen::QtScreen screen;
  screen::install(&screen);
  return archiveAndReport();
}

}  // namespace kirav::archiver
