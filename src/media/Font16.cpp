#include "media/Font16.h"

constinit TFont16 Font16;

int TFont16::Load() { return 0; }
