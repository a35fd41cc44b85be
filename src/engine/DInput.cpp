#include "engine/DInput.h"

namespace {
bool g_created = false;
}

int DIInit(plat::WindowId window) {
  if (g_created) DIRelease();
  if (!DICreateMouse(window) || !DICreateKeyboard(window)) return 0;
  g_created = true;
  return 1;
}

void DIRelease() { g_created = false; }
int DICreateMouse(plat::WindowId) { return 1; }
int DICreateKeyboard(plat::WindowId) { return 1; }
int DIReadMouse(std::int32_t&, std::int32_t&, std::uint8_t&, std::uint8_t&) { return 0; }
int DIReadKeyboard(std::uint8_t*) { return 0; }
