#include "media/DxSound.h"

namespace {
plat::WindowId g_storedWindow = plat::kNoWindow;
bool g_ready = false;
}  // namespace

constinit DSBackEndTable DSBackEnd{DSInit, DSIsReady, DSRelease};

int DSInit(plat::WindowId window) {
  if (g_storedWindow == plat::kNoWindow) g_storedWindow = window;
  if (g_ready) DSRelease();
  g_ready = true;
  return 1;
}

int DSIsReady() { return g_ready ? 1 : 0; }
void DSRelease() { g_ready = false; }

void DSReset() {
  DSBackEnd.Release();
  DSBackEnd = DSBackEndTable{DSInit, DSIsReady, DSRelease};
  if (g_storedWindow != plat::kNoWindow) DSBackEnd.Init(g_storedWindow);
}
