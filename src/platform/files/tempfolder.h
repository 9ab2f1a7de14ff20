#pragma once
// Temporary files of this process: a private per-user folder (mode 0700) under
// $XDG_RUNTIME_DIR, else the user's cache folder, with one subfolder per running process that
// holds a lock file locked for the life of the process. A subfolder whose lock can be taken
// belongs to a process that has ended. Names are unpredictable and files are created
// exclusively, so nothing else can slip a file or a link in under a name the program uses.
#include <QString>

namespace kirav::files {

// The per-user folder that holds the process subfolders.
QString userTempBase();
// This process's subfolder, made and locked on first use. Throws kirav::Error when it cannot
// be made.
QString processTempFolder();
// A new empty file in this process's subfolder: an unpredictable name ending in suffix,
// created exclusively (mode 0600). Returns its full path.
QString newTempFile(const QString& suffix);
// Empties this process's subfolder and removes the subfolders of processes that have ended.
// Folders of running processes are left alone; what cannot be removed stays for next time.
void emptyTempFolders();

}  // namespace kirav::files
