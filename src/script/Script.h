// The script interpreter.
#pragma once

#include <cstdint>

class TScript {
 public:
  constexpr TScript() = default;
  void Continue();
  void Reset();

  std::int32_t State = 0;  // 0 idle, 1 running, 2 waiting
};

extern TScript Script;
