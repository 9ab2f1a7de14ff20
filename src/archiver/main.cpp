// Q_ZIP.EXE: the archiver program; everything it does lives in its library XbZlib.DLL.
#include "archiver/archive.h"

int main(int argc, char** argv) { return kirav::archiver::runArchiver(argc, argv); }
