#include "interface/Panels.h"

constinit TPanels Panels;

int TPanels::Init() { return 1; }
