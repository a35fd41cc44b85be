// A line of text in one of the three fonts (Font 12, 16 or 20), wrapped at
// the label's width; any other font draws nothing.
#pragma once

#include <cstdint>

#include "interface/TvWindow.h"

class TvLabel : public TvWindow {
 public:
  static constexpr int kTextSize = 256;  // 255 bytes and the NUL

  TvLabel() = default;
  ~TvLabel() override;

  int Init(const char* file) override;
  void DrawSelf() override;

  // At most 255 bytes of the text.
  void SetText(const char* text);
  void SetInt(std::int32_t n);
  void SetPair(std::int32_t a, std::int32_t b);
  void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);

  std::int32_t Font = 0;
  char Text[kTextSize] = {};
};
