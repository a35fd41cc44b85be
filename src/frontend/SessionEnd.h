// The session end screen (state 10): "the game is over", which side won in
// team battle and chase, and a result line per player in ranking order.
// OK empties the lines and returns to the session list.
//
// The network game writes here (and nowhere else) when a game ends: the
// lines by SetResult, the winner by SetWinner, and ClearResults first. A
// line is "<name> 已杀死了<kills>个敌人", its name cut at a character so that
// the whole line stands on one line of the text area (27 characters of the
// 20-dot font). The winner line is shown only once SetWinner gave a winner
// for the game; ClearResults and OK forget it.
#pragma once

#include <cstdint>

#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"

class TWvSessionEnd : public TWvLobbyScreen {
 public:
  static constexpr int kLines = 8;
  static constexpr int kLineSize = 80;
  // The text area of the results, and the characters a line of it holds.
  static constexpr std::int32_t kTextWidth = 440;
  static constexpr std::int32_t kLineChars = 27;

  TWvSessionEnd();
  // Data directory "\ini\ui\SessionEnd": the window, the fires and OK; the
  // lines empty.
  void Init();

  // The result line at a ranking position 0..7 (others are ignored); an
  // empty or null name leaves the line empty.
  void SetResult(std::int32_t position, const char* name, std::int32_t kills);
  // A line made elsewhere: cut at a character to the line's 27 characters.
  void SetResult(std::int32_t position, const char* text);
  // Every line empty, no winner.
  void ClearResults();
  // 1 when the red team's total is at least the white team's, else 0.
  void SetWinner(std::int32_t redWon);

  const char* Line(int i) const { return lines_[i & 7]; }
  std::int32_t Winner() const { return winner_; }
  bool HasWinner() const { return hasWinner_; }

  NkButton OkBtn;

 protected:
  void OnMessage(WvMsg& message) override;
  void DrawTexts() override;

 private:
  char lines_[kLines][kLineSize] = {};
  std::int32_t winner_ = 0;
  bool hasWinner_ = false;
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvSessionEnd SessionEnd;
