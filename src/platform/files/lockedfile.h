#pragma once
// Read-modify-write of a small file shared by workstations (passwords, settings): the file is
// locked, read again under the lock, and replaced atomically, so two writers never lose each
// other's change and a reader never sees half a file.
#include <functional>
#include <optional>
#include <string>

namespace kirav::files {

// Locks path (creating it empty when missing; waits up to about 5 seconds for another holder),
// reads it, and replaces it with what change returns for the current bytes; nullopt changes
// nothing. Throws kirav::Error when the file cannot be locked, read or written.
void updateLocked(const std::string& path,
                  const std::function<std::optional<std::string>(const std::string&)>& change);

}  // namespace kirav::files
