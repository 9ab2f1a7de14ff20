#pragma once
// External programs (word processor, archiver, viewers): started with an argument list, never
// through a shell, so no character of a file name or setting can change what runs.
#include <QString>
#include <QStringList>

namespace kirav::files {

// What becomes of a program name that is not found.
enum class Missing {
  Fail,  // it does not start
  // A Windows program name (one ending in ".EXE" in any letter case, or holding '\', such as
  // a word processor named in a settings file) starts the first installed of
  // "libreoffice --writer", "soffice --writer" and "xdg-open", the arguments following.
  DocumentOpener,
};

struct ProgramRun {
  bool started = false;
  int exitCode = -1;  // when waited for and ended normally
  QString error;      // why it did not start or did not end normally ("" when it did)
};

// Starts program (a name with '/' is that file; a bare name is looked up in PATH) with args in
// workingFolder ("" for the current one). With wait, returns when it has ended (a launcher that
// hands the file to a running application ends at once); meanwhile the windows keep painting
// and user input waits. Without wait, returns once it has started and leaves it running.
ProgramRun startProgram(const QString& program, const QStringList& args, bool wait,
                        const QString& workingFolder = {}, Missing missing = Missing::Fail);

// The file that startProgram runs for program and the arguments it passes; program "" when
// nothing is found.
struct ResolvedProgram {
  QString program;
  QStringList args;
};
ResolvedProgram resolveProgram(const QString& program, const QStringList& args, Missing missing);

// Qt's reason why a program did not start (QProcess::errorString()) as the user reads it: its
// trailing system cause in Serbian, as every error box says it; "" for a reason without one.
QString startFailureReason(const QString& why);

}  // namespace kirav::files
