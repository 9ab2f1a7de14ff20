/*
 * Finds and runs external programs through QProcess, never a shell. startProgram asks
 * resolveProgram for the executable and arguments, then either detaches the program or waits for
 * it. When starting fails, startFailureReason turns Qt's error text into a system cause through
 * systemReason.
 */
#include "platform/files/process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "platform/xbase/error.h"

namespace kirav::files {

QString startFailureReason(const QString& why) {
  // The longest of the system's texts that ends it: strerror speaks the user's language, where
  // one text may end another.
  int cause = 0;
  qsizetype length = 0;
  for (int err = 1; err < 256; ++err) {
    const QString own = QString::fromLocal8Bit(std::strerror(err));
    if (own.size() > length && why.endsWith(own)) {
      cause = err;
      length = own.size();
    }
  }
  if (cause == 0) return {};  // Qt's own English says nothing the user could act on
  // Starting a program, EAGAIN is fork's (or exec's) limit on processes, not a held lock.
  if (cause == EAGAIN) return QStringLiteral("previše pokrenutih procesa");
  return QString::fromStdString(systemReason(cause));
}

ResolvedProgram resolveProgram(const QString& program, const QStringList& args, Missing missing) {
  // A name with '/' is used as given, without a lookup; if it is missing, that shows up when it
  // starts.
  if (program.contains(u'/')) return {program, args};
  if (!program.isEmpty()) {
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty()) return {found, args};
  }
  // Tried only when the PATH lookup failed. "WORD.EXE" and "C:\x\y" qualify, while "word" does
  // not.
  const bool windowsName = program.endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive) ||
                           program.contains(u'\\');
  if (missing == Missing::DocumentOpener && windowsName) {
    struct Opener {
      const char* name;
      const char* option;
    };
    // The first opener found wins, and the Windows name itself is dropped. So "WINWORD.EXE" with
    // "a.doc" runs "libreoffice --writer a.doc" when libreoffice is installed.
    for (const Opener& o : {Opener{"libreoffice", "--writer"}, Opener{"soffice", "--writer"},
                            Opener{"xdg-open", nullptr}}) {
      const QString found = QStandardPaths::findExecutable(QString::fromLatin1(o.name));
      if (found.isEmpty()) continue;
      QStringList all;
      if (o.option) all << QString::fromLatin1(o.option);
      return {found, all + args};
    }
  }
  // An empty program tells startProgram that nothing was found.
  return {QString(), args};
}

ProgramRun startProgram(const QString& program, const QStringList& args, bool wait,
                        const QString& workingFolder, Missing missing) {
  ProgramRun run;
  const ResolvedProgram resolved = resolveProgram(program, args, missing);
  if (resolved.program.isEmpty()) {
    run.error = QStringLiteral("Program se ne može pokrenuti: ") + program;
    return run;
  }
  if (!wait) {
    // exitCode stays -1 because the program is not waited for.
    run.started = QProcess::startDetached(resolved.program, resolved.args, workingFolder);
    if (!run.started) run.error = QStringLiteral("Program se ne može pokrenuti: ") + program;
    return run;
  }
  QProcess process;
  process.setProgram(resolved.program);
  process.setArguments(resolved.args);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  // -1 waits without a time limit.
  if (!process.waitForStarted(-1)) {
    run.error = QStringLiteral("Program se ne može pokrenuti: ") + program;
    if (const QString reason = startFailureReason(process.errorString()); !reason.isEmpty())
      run.error += QStringLiteral(" (") + reason + u')';
    return run;
  }
  run.started = true;
  // Without a QCoreApplication there is no event loop, so only waitForFinished blocks. The second
  // state check skips exec when the program ended before the connect, since its finished signal
  // would then never arrive.
  if (QCoreApplication::instance() && process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // Returns at once when the program has already finished, and settles the exit status read below.
  process.waitForFinished(-1);
  if (process.exitStatus() == QProcess::NormalExit) {
    run.exitCode = process.exitCode();
  } else {
    // A crash leaves exitCode at -1.
    run.error = QStringLiteral("Program je prekinut: ") + program;
  }
  return run;
}

}  // namespace kirav::files
