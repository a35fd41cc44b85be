// Screen state of the lobby; its screen is built with the lobby widgets.
// Until it is, the result lines and the winner flag that the network game
// fills are kept here.
#pragma once

#include <cstdint>

class TWvSessionEnd {
 public:
  constexpr TWvSessionEnd() = default;
  void Init();
  void Run();
  void Draw();

  // The result line of a ranking position 0..7 (a text shorter than 80
  // bytes), all lines emptied, and the winner flag (1 when the red team's
  // total is at least the white team's).
  void SetResult(int position, const char* text);
  void ClearResults();
  void SetWinner(std::int32_t flag) { winner_ = flag; }

 private:
  char results_[8][80] = {};
  std::int32_t winner_ = 0;
};

extern TWvSessionEnd SessionEnd;
