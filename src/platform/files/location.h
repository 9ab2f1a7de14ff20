#pragma once
// Where the program and its data are. The program folder is fixed by the process; the data root
// and the business-year folder are set by the frame at start-up and at each change of year
// (the program values carry them), and the files layer reads them from here.
#include <QString>

namespace kirav::files {

// KIRAV_HOME when set, else the executable's folder; never with a trailing slash.
QString programFolder();

struct DataLocation {
  QString dataRoot;    // the program folder (local mode) or the server location
  QString yearFolder;  // the current business-year folder, under dataRoot
};

void setDataLocation(const DataLocation& where);
const DataLocation& dataLocation();

}  // namespace kirav::files
