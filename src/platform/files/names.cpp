/*
 * Builds file names from user text, and from this host and process for temporary tables. It also
 * erases the tables that a dead process of this host left behind. safeFileName passes text through
 * transliterate and then keeps an ASCII whitelist. temporaryTableName and
 * removeStaleTemporaryTables share the "TMP_<tag>_<host>_<pid>_<n>" layout, so the pid captured by
 * the pattern lets processRuns decide which files are stale.
 */
#include "platform/files/names.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <atomic>

#include "platform/files/location.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::files {
namespace {

QString transliterate(const QString& text) {
  QString out;
  const QString nfc = text.normalized(QString::NormalizationForm_C);
  for (qsizetype i = 0; i < nfc.size(); ++i) {
    const QChar c = nfc[i];
    if (c == u'đ') {
      out += QStringLiteral("dj");
      continue;
    }
    if (c == u'Đ') {  // "DJ" inside a name in capitals, "Dj" before a small letter
      out += i + 1 < nfc.size() && nfc[i + 1].isLower() ? QStringLiteral("Dj") : QStringLiteral("DJ");
      continue;
    }
    // Decomposition drops the marks: Č -> C, š -> s, é -> e.
    const QString base = QString(c).normalized(QString::NormalizationForm_D);
    // Only the first code point of the decomposition is kept, so combining marks fall away. A
    // character without a decomposition comes back as itself.
    out += base.isEmpty() ? QString(c) : QString(base[0]);
  }
  return out;
}

bool processRuns(long pid) {
  // EPERM means the pid exists but belongs to another user, so it still counts as running; any
  // other failure counts as ended.
  return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString safeFileName(const QString& text) {
  QString out;
  bool gap = false;
  for (QChar c : transliterate(text)) {
    const char16_t u = c.unicode();
    const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                      u == '-' || u == '_';
    if (!keep) {
      gap = true;
      continue;
    }
    // A removed run adds one '_' only between kept characters, and never when out already ends in
    // '_'. For example, "Ana  Marić!" gives "Ana_Maric".
    if (gap && !out.isEmpty() && !out.endsWith(u'_')) out += u'_';
    gap = false;
    // "-x" becomes "_-x", so the result never starts with '-'.
    if (out.isEmpty() && u == '-') out += u'_';
    out += c;
  }
  out.truncate(100);
  return out.isEmpty() ? QStringLiteral("_") : out;
}

QString hostTag() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  QString tag;
  for (QChar c : QString::fromLocal8Bit(host))
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
        c == u'-')
      tag += c;
  return tag.isEmpty() ? QStringLiteral("host") : tag;
}

QString temporaryTableName(const QString& tag, const QString& extension) {
  // The atomic counter gives each call of this process its own n, even across threads.
  static std::atomic<int> counter{0};
  QString safeTag;
  for (QChar c : tag)
    if (c.isLetterOrNumber() && c.unicode() < 128) safeTag += c;
  return QStringLiteral("TMP_%1_%2_%3_%4%5")
      .arg(safeTag, hostTag())
      .arg(::getpid())
      .arg(++counter)
      .arg(extension);
}

int removeStaleTemporaryTables(const QString& folder) {
  // Group 1 captures the pid. The repeated dotted suffix also matches leftovers with several
  // extensions. The host is escaped, and letter case is ignored.
  const QRegularExpression pattern(QStringLiteral("^TMP_[A-Za-z0-9]*_%1_(\\d+)_\\d+(\\.[A-Za-z0-9]+)*$")
                                       .arg(QRegularExpression::escape(hostTag())),
                                   QRegularExpression::CaseInsensitiveOption);
  int erased = 0;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    const auto m = pattern.match(name);
    if (!m.hasMatch() || processRuns(m.captured(1).toLong())) continue;
    // A file whose unlink fails is skipped and not counted.
    if (sys::unlink((folder + u'/' + name).toStdString()) == 0) ++erased;
  }
  return erased;
}

QString persistentFolder() {
  const QString folder = programFolder() + QStringLiteral("/TMP1");
  // EEXIST counts as success, so repeated calls return the same path.
  if (sys::mkdir(folder.toStdString(), 0775) != 0 && errno != EEXIST)
    throw Error(folder.toStdString(), "mkdir", errno, "Folder TMP1 se ne može napraviti");
  return folder;
}

}  // namespace kirav::files
