// The sound device layer. Init, IsReady and Release are reached only
// through the back-end table, which start-up re-installs.
#pragma once

#include "platform/Platform.h"

struct DSBackEndTable {
  int (*Init)(plat::WindowId window);
  int (*IsReady)();
  void (*Release)();
};
extern DSBackEndTable DSBackEnd;

int DSInit(plat::WindowId window);
int DSIsReady();
void DSRelease();
void DSReset();
