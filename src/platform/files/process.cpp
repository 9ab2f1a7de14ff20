#include "platform/files/process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>

#include "platform/xbase/error.h"

namespace kirav::files {
namespace {

// Qt's reason why a program did not start ends with the system's words: the usual causes are
// said in Serbian, as in every error box; any other reason stays Qt's.
QString startFailure(const QProcess& process) {
  const QString why = process.errorString();
  for (int err = 1; err < 256; ++err) {
    const std::string own = std::strerror(err), serbian = systemReason(err);
    if (serbian != own && why.endsWith(QString::fromLocal8Bit(own.c_str())))
      return QString::fromStdString(serbian);
  }
  return why;
}

}  // namespace

ResolvedProgram resolveProgram(const QString& program, const QStringList& args, Missing missing) {
  if (program.contains(u'/')) return {program, args};
  if (!program.isEmpty()) {
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty()) return {found, args};
  }
  const bool windowsName = program.endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive) ||
                           program.contains(u'\\');
  if (missing == Missing::DocumentOpener && windowsName) {
    struct Opener {
      const char* name;
      const char* option;
    };
    for (const Opener& o : {Opener{"libreoffice", "--writer"}, Opener{"soffice", "--writer"},
                            Opener{"xdg-open", nullptr}}) {
      const QString found = QStandardPaths::findExecutable(QString::fromLatin1(o.name));
      if (found.isEmpty()) continue;
      QStringList all;
      if (o.option) all << QString::fromLatin1(o.option);
      return {found, all + args};
    }
  }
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
  if (!process.waitForStarted(-1)) {
    run.error = QStringLiteral("Program se ne može pokrenuti: ") + program + QStringLiteral(" (") +
                startFailure(process) + u')';
    return run;
  }
  run.started = true;
  if (QCoreApplication::instance() && process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  process.waitForFinished(-1);
  if (process.exitStatus() == QProcess::NormalExit) {
    run.exitCode = process.exitCode();
  } else {
    run.error = QStringLiteral("Program je prekinut: ") + program;
  }
  return run;
}

}  // namespace kirav::files
