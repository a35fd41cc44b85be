// The in-game chat.
#pragma once

#include "engine/Message.h"

class VChat {
 public:
  constexpr VChat() = default;
  int LoadImages();
  bool IsInputOpen() const { return inputOpen_; }
  void OnKey(WvMsg& message);
  void ToggleInput() { inputOpen_ = !inputOpen_; }
  void Expire();
  void Clear();
  void Draw();

 private:
  bool inputOpen_ = false;
};

extern VChat Chat;
