#pragma once
// External programs (word processor, archiver, viewers): started with an argument list, never
// through a shell, so no character of a file name or setting can change what runs.
#include <QString>
#include <QStringList>

namespace kirav::files {

struct ProgramRun {
  bool started = false;
  int exitCode = -1;  // when waited for and ended normally
  QString error;      // why it did not start or did not end normally ("" when it did)
};

// Starts program (a path, or a name looked up in PATH) with args in workingFolder ("" for the
// current one). With wait, returns when it has ended; meanwhile the windows keep painting and
// user input waits. Without wait, returns once it has started and leaves it running.
ProgramRun startProgram(const QString& program, const QStringList& args, bool wait,
                        const QString& workingFolder = {});

}  // namespace kirav::files
