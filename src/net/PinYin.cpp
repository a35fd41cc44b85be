#include "net/PinYin.h"

constinit PY PinYin;

int PY::Load() { return 1; }
