// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

class TWvSessionEnd {
 public:
  constexpr TWvSessionEnd() = default;
  void Init();
  void Run();
  void Draw();

};

extern TWvSessionEnd SessionEnd;
