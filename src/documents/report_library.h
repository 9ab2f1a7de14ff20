#pragma once
// The report engine library, loaded at run time by its file name and called by entry-point
// name (report_engine_abi.h). A loaded library is known by a small handle number that indexes
// a private table, never by a pointer; 0 is "no library". Only the program folder is searched:
// a name without "/" is a file there, a relative path is taken from there, an absolute path is
// itself; the current folder, the data folders and the loader's search path are never used.
// During a call the engine reaches, through the host table, only the named values tmp_Param,
// tmp_Params, tmp_ParamA, tmp_ParamB and tmp_RetVal and the functions FNDBSTRUCT,
// CHECKDBELOADED and DONOTHING of the by-name table. No C++ exception crosses the engine's
// frames: an error in a call-back goes to the by-name error handler in force and the engine
// gets FR_FAILED; when that handler unwinds, the unwinding goes on once the entry point has
// returned.
#include <QString>
#include <optional>
#include <string>

#include "platform/byname/value.h"

namespace kirav::documents::engine {

// The file a library name stands for; "" for an empty or blank name.
std::string resolve(const QString& name);

struct Loaded {
  int handle = 0;  // 0: the load failed
  int error = 0;   // then: the system error of a probe of the file (0 when it is there)
};
Loaded load(const QString& name);
// Unloads; an unknown handle or 0 does nothing.
void unload(int handle);
bool isLoaded(int handle);

// Calls entry with argv through handle; nullopt (nothing called) when no library is loaded
// under handle or it has no such entry point.
std::optional<double> call(int handle, const char* entry, byname::Args argv = {});

}  // namespace kirav::documents::engine
