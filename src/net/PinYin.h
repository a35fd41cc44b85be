// The pinyin input method. A stand-in until it is built: the box is
// switched on and off by its owner and remembers the owner's output buffer
// and its place, but it has no dictionary, takes no keys and draws nothing.
#pragma once

#include <cstdint>

#include "engine/Message.h"

class PY {
 public:
  constexpr PY() = default;
  PY(const PY&) = delete;
  PY& operator=(const PY&) = delete;

  int Load();
  // Remembers the owner's buffer and size; 0 for a null buffer or a size
  // below 1.
  int SetOutput(char* buffer, std::int32_t size);
  void SetPos(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
  }
  // A key-down message; a key it uses is consumed (code 0).
  void OnKey(WvMsg& message);
  void Draw();

  bool IsActive() const { return active_ != 0; }
  void SetActive(bool on) { active_ = on ? 1 : 0; }
  const char* Output() const { return output_; }
  std::int32_t X() const { return x_; }
  std::int32_t Y() const { return y_; }

 private:
  std::int32_t active_ = 0;
  char* output_ = nullptr;
  std::int32_t outputSize_ = 0;
  std::int32_t x_ = 130;
  std::int32_t y_ = 290;
};

extern PY PinYin;
