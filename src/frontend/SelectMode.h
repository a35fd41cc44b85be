// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

class TWvSelectMode {
 public:
  constexpr TWvSelectMode() = default;
  void Init();
  void Run();
  void Draw();

};

extern TWvSelectMode SelectMode;
