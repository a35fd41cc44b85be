// A scroll bar: a track image with a slide button (a child read from the
// file that SlideBtn names). Style 0 runs left to right and moves the slide
// along its Left, style 1 top to bottom along its Top; any other style
// neither pages nor moves the slide. A press on the track beside the slide
// pages once; dragging the slide sets the position. Both post 301.
//
// Position starts where the layout puts it. Paging keeps it at Min or
// above: a page down that reaches Max goes back to Max - PageSize, one that
// stops short of Max stays there. Slide offsets map linearly onto Min ..
// max(Min, Max - PageSize), the slide keeping to its track:
//   offset   = SlideBegin + (Position - Min) * track / span
//   Position = Min + (offset - SlideBegin) * span / track, rounded toward Min
//              to a multiple of LineSize (a LineSize below 1 counts as 1)
// with track = SlideEnd - SlideBegin and span = Max - Min - PageSize, each
// divisor taken as 1 when it is not above 0.
#pragma once

#include <cstdint>

#include "interface/TvButton.h"
#include "interface/TvWindow.h"

class TvScrollBar : public TvWindow {
 public:
  TvScrollBar() = default;
  ~TvScrollBar() override;

  int Init(const char* file) override;
  void DrawSelf() override;
  void HandleMessage(const WvMsg& msg) override;

  void OnLButtonDown(std::int32_t x, std::int32_t y);
  void OnSlide(std::int32_t dx, std::int32_t dy);
  void PageUp();
  void PageDown();
  void UpdateSlider();
  void PositionFromSlider();

  std::int32_t Style = 0;
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t Position = 0;
  std::int32_t LineSize = 0;
  std::int32_t PageSize = 0;
  std::int32_t SlideBegin = 0;
  std::int32_t SlideEnd = 0;
  TvButton Slide;

 private:
  // The slide button's Left or Top by the style; null for other styles.
  std::int32_t* SlideOffset();
  static std::int32_t ClampOffset(std::int32_t offset, std::int32_t begin, std::int32_t end);
  // Keeps a position from the slide within Min .. max(Min, Max - PageSize).
  void ClampToSlideRange();
};
