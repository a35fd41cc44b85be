// The one message queue that every input device, widget and game module
// posts into, and the message codes.
#pragma once

#include <cstdint>

struct WvMsg {
  std::int32_t sender = 0;  // widget id, 0 for devices and game code
  std::int32_t code = 0;    // 0: no message, or consumed by a receiver
  std::int32_t p1 = 0;
  std::int32_t p2 = 0;
  std::int32_t p3 = 0;
};

namespace WvMsgCode {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t KeyUp = 11;
inline constexpr std::int32_t KeyDown = 12;
inline constexpr std::int32_t KeyHeld = 13;
inline constexpr std::int32_t LButtonUp = 21;
inline constexpr std::int32_t LButtonDown = 22;
inline constexpr std::int32_t LButtonHeld = 23;
inline constexpr std::int32_t RButtonUp = 24;
inline constexpr std::int32_t RButtonDown = 25;
inline constexpr std::int32_t RButtonHeld = 26;
inline constexpr std::int32_t MouseMove = 27;
inline constexpr std::int32_t MouseRest = 28;
inline constexpr std::int32_t DragStart = 100;
inline constexpr std::int32_t DragDrop = 101;
inline constexpr std::int32_t DragRightClick = 102;
inline constexpr std::int32_t HoverEnter = 103;
inline constexpr std::int32_t HoverLeave = 104;
inline constexpr std::int32_t DragEnd = 105;
inline constexpr std::int32_t ButtonPressed = 201;
inline constexpr std::int32_t ButtonHeld = 202;
inline constexpr std::int32_t ButtonClicked = 203;
inline constexpr std::int32_t LobbyButtonPressed = 204;
inline constexpr std::int32_t LobbyButtonClicked = 205;
inline constexpr std::int32_t LobbyButtonHeld = 206;
inline constexpr std::int32_t ScrollChanged = 301;
inline constexpr std::int32_t LobbyScrollChanged = 302;
inline constexpr std::int32_t ListSelect = 402;
inline constexpr std::int32_t CheckToggled = 601;
inline constexpr std::int32_t GoodsChanged = 1000;
inline constexpr std::int32_t MagicChanged = 1001;
inline constexpr std::int32_t StateChanged = 1002;
inline constexpr std::int32_t MoneyChanged = 1003;
}  // namespace WvMsgCode

// Modifier bits of key and mouse messages.
namespace WvModifier {
inline constexpr std::int32_t Shift = 1;
inline constexpr std::int32_t Ctrl = 2;
inline constexpr std::int32_t Alt = 4;
}  // namespace WvModifier

// A ring of 50 slots; one always stays free, so at most 49 messages wait.
class WvMessage {
 public:
  static constexpr int kSlots = 50;

  constexpr WvMessage() = default;
  int Post(std::int32_t sender, std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3);
  int Get(WvMsg& out);
  void Clear();
  int Count() const;

 private:
  WvMsg slots_[kSlots] = {};
  std::int32_t read_ = 0;
  std::int32_t write_ = 0;
};

extern WvMessage MessageQueue;
