// The in-game chat.
#pragma once

class VChat {
 public:
  constexpr VChat() = default;
  int LoadImages();
};

extern VChat Chat;
