/*
 * Checks that the archiver's files are in the program folder, then starts the archiver there. Only
 * a missing file or a failed start is reported. The guard restores the selected area.
 */
#include "admin/archiving.h"

#include "platform/files/process.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::admin {

const QStringList& archiverFiles() {
  static const QStringList names = {QStringLiteral("Q_ZIP.EXE"), QStringLiteral("Q_ZIP.INI"),
                                    QStringLiteral("XbZlib.DLL")};
  return names;
}

void ARHIVIRANJE_DATABASE() {
  xbase::SelectGuard back;
  QStringList paths;
  // Paths follow archiverFiles' order, so front() is the program itself.
  for (const QString& name : archiverFiles()) paths << GDE_EXE() + u'/' + name;
  for (const QString& path : paths) {
    if (!sys::exists(path.toStdString())) {
      C__GRESKA(QStringLiteral("NEMA PROGRAMA ") + path, QStringLiteral("STOP"));
      return;
    }
  }
  // Without a word here a failed start would look as if the menu item did nothing.
  const files::ProgramRun run = files::startProgram(paths.front(), {}, true);
  if (!run.started) C__GRESKA(run.error, QStringLiteral("STOP"));
}

}  // namespace kirav::admin
