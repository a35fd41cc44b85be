// A slot of the goods, martial-arts and bottom panels: a press inside
// starts a drag (100), the next left release ends it (105) wherever it is,
// a release over a box that is not dragging reports the cursor's dragged
// entry (101), a right press asks for the entry's use (102), and resting on
// the box starts a hover (103) that the first motion outside ends (104).
// The owning panel writes Image and Caption (a count, in the 6x12 font).
#pragma once

#include <cstdint>

#include "interface/TvWindow.h"

class TvDragBox : public TvWindow {
 public:
  TvDragBox();
  ~TvDragBox() override;

  int Init(const char* file) override;
  void DrawSelf() override;
  void HandleMessage(const WvMsg& msg) override;

  virtual void OnLButtonUp(std::int32_t x, std::int32_t y);
  virtual void OnLButtonDown(std::int32_t x, std::int32_t y);
  virtual void OnRButtonDown(std::int32_t x, std::int32_t y);
  virtual void OnMouseMove(std::int32_t x, std::int32_t y);
  virtual void OnMouseRest(std::int32_t x, std::int32_t y);

  std::int32_t Dragging = 0;
  std::int32_t Hovering = 0;
};
