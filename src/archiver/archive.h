#pragma once
// The archiver's library ("XbZlib.DLL"): a zip of every business-year folder under a data
// root, each table copied while it is held so that no workstation changes it meanwhile, and
// the archiver program's run ("Q_ZIP.EXE" only calls runArchiver).
//
// Promises: the archive is written under a temporary name beside its final one and renamed
// only when complete; a stopped or failed run leaves nothing under either name. Entries carry
// paths relative to the data root ("FIRME/FIRMA-01/2026/KARTON.DBF"). The tables of one year
// folder are held together (shared open with the table lock: others still read) from before
// the first of its files is copied until the last one is; opening through the engine puts
// back a table left with a recovery copy first. Links (a firm or year folder, or a file of a
// year folder) are not followed: the outcome names them, and so does the run's last box.
// Needs: the table engine, the platform's files and years, libzip.
#include <QString>
#include <QStringList>

namespace kirav {
class Date;
}

namespace kirav::archiver {

// Files that are never archived: temporary tables ("TMP_*"), recovery copies ("*.bak",
// "*.bak.tmp"), index builds in progress ("*.NTX.<pid>.tmp"), other temporary files
// ("*.tmp", "*.tmp<pid>"), and the year transfer's set journal and marker with its new tables
// ("*.new"): an archive restored later must not carry a commit of a replacement it does not
// belong to.
bool leftOut(const QString& fileName);

// "KIRAV-<yyyy-mm-dd>.zip".
QString archiveName(const Date& day);

// What a run asks of its caller.
class ArchiveHooks {
 public:
  virtual ~ArchiveHooks() = default;
  virtual void begin(long long files) { (void)files; }
  virtual void step(const QString& entry) { (void)entry; }
  virtual void end() {}
  // A table that cannot be held: true to try again, false to stop the run.
  virtual bool retry(const QString& tablePath) = 0;
};

struct Outcome {
  bool ok = false;
  QString archive;  // the archive's path, on success
  QString reason;   // why it failed or stopped ("" on success)
  QStringList links;  // full paths of the links left out, in the order met
};

// Writes the archive of dataRoot's business-year folders to zipPath.
Outcome writeArchive(const QString& dataRoot, const QString& zipPath, ArchiveHooks& hooks);

// The run inside the archiver program's application: finds the data root as the program does
// ("ADS" beside it: the server location of "KIRAV.INI"), asks where to save with the last
// folder of "Q_ZIP.INI" preselected, writes the archive under a progress bar, and ends with its
// box ("ARHIVA JE NAPRAVLJENA;" + the archive, then ";Linkovi nisu arhivirani:" and the links
// left out one a line when there were any; or "ARHIVIRANJE NIJE USPELO;" + the reason, also
// when the choice of the name is cancelled). Returns the exit status: 0 only on success.
int archiveAndReport();

// The archiver program: its application and screen, then archiveAndReport().
int runArchiver(int argc, char** argv);

}  // namespace kirav::archiver
