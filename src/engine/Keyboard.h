// The keyboard poller: compares each poll's key state with the last one and
// posts key messages.
#pragma once

#include <cstdint>

class TKeyboard {
 public:
  constexpr TKeyboard() = default;
  void Poll();
  void UpdateModifiers();
  void CheckKey(int scanCode);
  std::uint8_t Modifiers() const { return modifiers_; }
  const std::uint8_t* Current() const { return current_; }

 private:
  [[maybe_unused]] std::uint8_t previous_[256] = {};  // used once polling lands
  std::uint8_t modifiers_ = 0;
  std::uint8_t current_[256] = {};
};

extern TKeyboard Keyboard;
