/*
 * Keeps Position and the slide's offset in step, in two directions. A press on the track pages
 * Position, and UpdateSlider derives the offset; a drag of the slide button moves the offset, and
 * PositionFromSlider derives Position. Both routes end by posting ScrollChanged, even when
 * Position did not change.
 */
#include "interface/TvScrollBar.h"

#include "engine/IniFile.h"
#include "media/ImgLib.h"

TvScrollBar::~TvScrollBar() = default;

int TvScrollBar::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvScrollBar", file)) return 0;
  ReadPlace(ini);
  Image = LoadImageKey(ini, "Image");
  Style = ini.ReadInteger("Init", "Style", 0);
  Min = ini.ReadInteger("Init", "Min", 0);
  Max = ini.ReadInteger("Init", "Max", 0);
  Position = ini.ReadInteger("Init", "Position", 0);
  LineSize = ini.ReadInteger("Init", "LineSize", 1);
  PageSize = ini.ReadInteger("Init", "PageSize", 1);
  SlideBegin = ini.ReadInteger("Init", "SlideBegin", 0);
  SlideEnd = ini.ReadInteger("Init", "SlideEnd", 0);
  char slide[kNameSize];
  ReadName(ini, "SlideBtn", slide);
  // A slide file that cannot be opened leaves the slide hidden.
  Slide.Init(slide);
  AddChild(&Slide);
  Visible = 1;
  return 1;
}

void TvScrollBar::DrawSelf() {
  if (Image) ImgLib.Draw(Image, Rect.left, Rect.top, 0);
}

void TvScrollBar::HandleMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::LButtonDown) {
    OnLButtonDown(msg.p1, msg.p2);
  } else if (msg.code == WvMsgCode::ButtonHeld && msg.sender == Slide.Id) {
    OnSlide(msg.p1, msg.p2);
  }
}

void TvScrollBar::OnLButtonDown(std::int32_t x, std::int32_t y) {
  // A press on the slide is left to the slide's own button, which then reports the drag.
  if (!HitTest(x, y) || Slide.HitTest(x, y)) return;
  // The slide's rectangle is the one of the last layout.
  const WvRect& s = Slide.Rect;
  if (Style == 0) {
    if (x < s.left) {
      PageUp();
    } else if (x > s.right) {
      PageDown();
    }
  } else if (Style == 1) {
    if (y < s.top) {
      PageUp();
    } else if (y > s.bottom) {
      PageDown();
    }
  }
}

void TvScrollBar::OnSlide(std::int32_t dx, std::int32_t dy) {
  if (std::int32_t* offset = SlideOffset()) {
    *offset = ClampOffset(WrapAdd(*offset, Style == 0 ? dx : dy), SlideBegin, SlideEnd);
  }
  PositionFromSlider();
  Post(WvMsgCode::ScrollChanged, Position);
}

void TvScrollBar::PageUp() {
  Position = WrapSub(Position, PageSize);
  if (Position < Min) Position = Min;
  UpdateSlider();
  Post(WvMsgCode::ScrollChanged, Position);
}

// Only a page that reaches Max is pulled back to the last page: one that
// stops short of it stays (the slide keeps to its track, and the panels
// check every entry a slot shows).
void TvScrollBar::PageDown() {
  // With Min 0, Max 20 and PageSize 8 the steps are 0, 8, 16, then 24, which is pulled back to 12.
  // With Max 5 the pull gives -3, and Min wins.
  Position = WrapAdd(Position, PageSize);
  if (Position >= Max) Position = WrapSub(Max, PageSize);
  if (Position < Min) Position = Min;
  UpdateSlider();
  Post(WvMsgCode::ScrollChanged, Position);
}

void TvScrollBar::UpdateSlider() {
  std::int32_t* offset = SlideOffset();
  if (!offset) return;
  const std::int32_t track = WrapSub(SlideEnd, SlideBegin);
  const std::int32_t span = WrapSub(WrapSub(Max, Min), PageSize);
  // Entries that all fit on one page give a span of 0 or less; 1 avoids dividing by zero. With Min
  // 0, span 12 and a track from 10 to 130, Position 6 gives 10 + 6 * 120 / 12 = 70.
  const std::int32_t d = span > 0 ? span : 1;
  *offset = ClampOffset(WrapAdd(SlideBegin, TruncDiv(WrapMul(WrapSub(Position, Min), track), d)), SlideBegin,
                        SlideEnd);
}

void TvScrollBar::PositionFromSlider() {
  const std::int32_t* offset = SlideOffset();
  if (!offset) return;
  const std::int32_t track = WrapSub(SlideEnd, SlideBegin);
  const std::int32_t span = WrapSub(WrapSub(Max, Min), PageSize);
  const std::int32_t t = track > 0 ? track : 1;
  const std::int32_t line = LineSize >= 1 ? LineSize : 1;
  // The inverse of UpdateSlider: offset 70 gives 60 * 12 / 120 = 6 steps, which LineSize 4 rounds
  // down to Position 4. The slide is not snapped to it, so small motions add up in the offset.
  const std::int32_t steps = TruncDiv(WrapMul(WrapSub(*offset, SlideBegin), span), t);
  Position = WrapAdd(Min, WrapMul(TruncDiv(steps, line), line));
  ClampToSlideRange();
}

// Lets both directions share the arithmetic; callers must check for null, which any other style
// gives.
std::int32_t* TvScrollBar::SlideOffset() {
  if (Style == 0) return &Slide.Left;
  if (Style == 1) return &Slide.Top;
  return nullptr;
}

std::int32_t TvScrollBar::ClampOffset(std::int32_t offset, std::int32_t begin, std::int32_t end) {
  if (offset < begin) offset = begin;
  if (offset > end) offset = end;
  return offset;
}

void TvScrollBar::ClampToSlideRange() {
  const std::int32_t top = WrapSub(Max, PageSize);
  // When everything fits on one page, Max - PageSize falls below Min, and Min becomes the only
  // position.
  const std::int32_t high = top > Min ? top : Min;
  if (Position > high) Position = high;
  if (Position < Min) Position = Min;
}
