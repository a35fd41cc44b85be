#include "world/Game.h"

constinit TGame Game;

int TGame::SetWindow(plat::WindowId window) {
  window_ = window;
  return 1;
}

void TGame::Run() {}
void TGame::Draw() {}
int TGame::StartNetGame() { return 0; }
