// The in-game chat.
#pragma once

#include <cstdint>

#include "engine/Message.h"

class VChat {
 public:
  constexpr VChat() = default;
  int LoadImages();
  bool IsInputOpen() const { return inputOpen_; }
  void OnKey(WvMsg& message);
  void ToggleInput() { inputOpen_ = !inputOpen_; }
  // The shifted-keys flag: while it is set, typed keys are read through
  // ShiftKeyTable (the chat's input line and the lobby's name field).
  std::int32_t ShiftKeys() const { return shiftKeys_; }
  void SetShiftKeys(std::int32_t on) { shiftKeys_ = on ? 1 : 0; }
  void ToggleShiftKeys() { shiftKeys_ = shiftKeys_ ? 0 : 1; }
  void Expire();
  void Clear();
  void Draw();

 private:
  bool inputOpen_ = false;
  std::int32_t shiftKeys_ = 0;
};

extern VChat Chat;
