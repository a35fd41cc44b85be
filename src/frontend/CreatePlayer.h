// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

class TWvCreatePlayer {
 public:
  constexpr TWvCreatePlayer() = default;
  void Init();
  void Run();
  void Draw();

};

extern TWvCreatePlayer CreatePlayer;
