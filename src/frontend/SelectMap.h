// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

class TWvSelectMap {
 public:
  constexpr TWvSelectMap() = default;
  void Init();
  void Run();
  void Draw();

};

extern TWvSelectMap SelectMap;
