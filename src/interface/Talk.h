// The dialogue panel.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"

class TWvTalk {
 public:
  constexpr TWvTalk() = default;
  void Init();
  void Layout(const WvRect& view);
  void HandleMessage(WvMsg& message);
  void CloseIfOpen();
  void Draw();

  std::int32_t Closed = 1;
};

extern TWvTalk Talk;
