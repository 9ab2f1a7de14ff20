#include "platform/files/process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace kirav::files {

ProgramRun startProgram(const QString& program, const QStringList& args, bool wait,
                        const QString& workingFolder) {
  ProgramRun run;
  if (!wait) {
    run.started = QProcess::startDetached(program, args, workingFolder);
    if (!run.started) run.error = QStringLiteral("Program se ne može pokrenuti: ") + program;
    return run;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  if (!process.waitForStarted(-1)) {
    run.error = QStringLiteral("Program se ne može pokrenuti: ") + program + QStringLiteral(" (") +
                process.errorString() + u')';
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
