#include "engine/DataFile.h"

constinit TDataFile DataFile;

int TDataFile::Open(const char*) { return 0; }
void TDataFile::Close() { open_ = false; }
