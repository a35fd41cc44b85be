#include "engine/Keyboard.h"

#include "engine/DInput.h"
#include "engine/Message.h"

constinit TKeyboard Keyboard;

void TKeyboard::Poll() {
  // A failed read keeps the last state: keys that were down stay down.
  DIReadKeyboard(current_);
  UpdateModifiers();
  for (int code = 1; code <= DIKey::F12; ++code) CheckKey(code);
  for (int code = DIKey::Home; code <= DIKey::Delete; ++code) CheckKey(code);
}

void TKeyboard::UpdateModifiers() {
  std::uint8_t bits = 0;
  if (current_[DIKey::LeftShift] || current_[DIKey::RightShift]) bits |= WvModifier::Shift;
  if (current_[DIKey::LeftCtrl] || current_[DIKey::RightCtrl]) bits |= WvModifier::Ctrl;
  if (current_[DIKey::LeftAlt] || current_[DIKey::RightAlt]) bits |= WvModifier::Alt;
  modifiers_ = bits;
}

void TKeyboard::CheckKey(int scanCode) {
  if (scanCode < 0 || scanCode > 255) return;
  const std::uint8_t now = current_[scanCode];
  if (now != previous_[scanCode]) {
    const std::int32_t code = (now & 0x80) ? WvMsgCode::KeyDown : WvMsgCode::KeyUp;
    // The new state is kept only once its message is in the queue: a press
    // or release lost to a full queue is posted again by the next poll
    // instead of leaving the key stuck for every receiver.
    if (MessageQueue.Post(0, code, scanCode, modifiers_, 0)) previous_[scanCode] = now;
  } else if (now & 0x80) {
    MessageQueue.Post(0, WvMsgCode::KeyHeld, scanCode, modifiers_, 0);
  }
}
