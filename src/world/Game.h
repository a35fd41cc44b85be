// The game object: the in-game screen state.
#pragma once

#include "platform/Platform.h"

class TGame {
 public:
  constexpr TGame() = default;
  int SetWindow(plat::WindowId window);
  void Run();
  void Draw();
  int StartNetGame();

 private:
  plat::WindowId window_ = plat::kNoWindow;
};

extern TGame Game;
