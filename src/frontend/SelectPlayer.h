// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

class TWvSelectPlayer {
 public:
  constexpr TWvSelectPlayer() = default;
  void Init();
  void Enter();
  void Run();
  void Draw();

};

extern TWvSelectPlayer SelectPlayer;
