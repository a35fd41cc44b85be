// The keyboard poller: compares each poll's key state with the last one and
// posts key messages into the message queue.
#pragma once

#include <cstdint>

class TKeyboard {
 public:
  constexpr TKeyboard() = default;
  // One poll: read the device, work out the modifiers, post the messages.
  void Poll();
  void UpdateModifiers();
  void CheckKey(int scanCode);
  // WvModifier bits of the last poll.
  std::uint8_t Modifiers() const { return modifiers_; }
  const std::uint8_t* Current() const { return current_; }
  // Key state as of the last poll's messages.
  const std::uint8_t* Previous() const { return previous_; }

 private:
  std::uint8_t previous_[256] = {};
  std::uint8_t modifiers_ = 0;
  std::uint8_t current_[256] = {};
};

extern TKeyboard Keyboard;
