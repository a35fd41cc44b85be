// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

class TWvSelectConnect {
 public:
  constexpr TWvSelectConnect() = default;
  void Init();
  void Enter();
  void Run();
  void Draw();

};

extern TWvSelectConnect SelectConnect;
