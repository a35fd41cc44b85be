#include "media/Font12.h"

constinit TFont12 Font12;

int TFont12::Load(const char*) { return 0; }
