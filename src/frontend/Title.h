// The title screen (state 2).
#pragma once

class TWvTitle {
 public:
  constexpr TWvTitle() = default;
  void Init();
  void Enter();
  void Run();
  void Draw();

};

extern TWvTitle Title;
