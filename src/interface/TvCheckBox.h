// A check box: a left press inside flips Checked, posts 601 and plays its
// sound. Frame 0 of its image shows it checked, frame 1 unchecked.
#pragma once

#include <cstdint>

#include "interface/TvWindow.h"

class TvCheckBox : public TvWindow {
 public:
  TvCheckBox() = default;
  ~TvCheckBox() override;

  int Init(const char* file) override;
  void DrawSelf() override;
  void HandleMessage(const WvMsg& msg) override;

  virtual void OnClick(std::int32_t x, std::int32_t y);

  std::int32_t Checked = 0;
};
