/*
 * Turns mouse and button messages into one position and keeps the slider's place in step with it.
 * Init reads the range, sets up the three child buttons and fixes the track length from their
 * places. After that HandleMessage sends clicks and arrow presses to Step, which goes from value
 * to slider place, and slider drags to Drag, which goes from slider place to value. Both move the
 * slider relative to its parent, so its rectangle catches up only at the next Layout.
 */
#include "frontend/NkScrollBar.h"

#include <algorithm>
#include <string>

#include "engine/IniFile.h"
#include "media/ImgLib.h"

NkScrollBar::~NkScrollBar() = default;

int NkScrollBar::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkScrollBar", "ScrollBar")) return 0;
  kind_ = NkKind::ScrollBar;
  ReadText(ini, "Name", name_, kNameSize);
  ReadPlace(ini);
  image_ = LoadImage(ini, "Image");
  style_ = ReadInt(ini, "Style");
  min_ = ReadInt(ini, "Min");
  max_ = ReadInt(ini, "Max");
  position_ = ReadInt(ini, "Position");
  pageSize_ = ReadInt(ini, "PageSize");
  const std::string up = ini.ReadString("Init", "UpBtn", "");
  const std::string down = ini.ReadString("Init", "DownBtn", "");
  const std::string slide = ini.ReadString("Init", "SlideBtn", "");
  upBtn_.Init(up);
  AddChild(&upBtn_);
  downBtn_.Init(down);
  AddChild(&downBtn_);
  slideBtn_.Init(slide);
  AddChild(&slideBtn_);
  if (style_ == 0) {
    // Needs all three buttons read first. With the up arrow at 0 and 16 wide, the down arrow at
    // 184 and a slider 20 wide, the track is 184 - 16 - 20 = 148.
    trackLength_ = WrapSub(WrapSub(downBtn_.Left(), WrapAdd(upBtn_.Left(), upBtn_.Width())), slideBtn_.Width());
  } else if (style_ == 1) {
    trackLength_ = WrapSub(WrapSub(downBtn_.Top(), WrapAdd(upBtn_.Top(), upBtn_.Height())), slideBtn_.Height());
  }
  visible_ = 1;
  return 1;
}

void NkScrollBar::Draw() {
  DrawNext();
  if (!visible_) return;
  ImgLib.Draw(image_, rect_.left, rect_.top, 0);
  DrawChildren();
}

void NkScrollBar::HandleMessage(WvMsg* message) {
  if (!message) return;
  PassToNext(message);
  if (!visible_) return;
  const std::int32_t x = message->p1, y = message->p2;
  switch (message->code) {
    case WvMsgCode::LButtonDown:
      if (HitTest(x, y) && !upBtn_.HitTest(x, y) && !downBtn_.HitTest(x, y) && !slideBtn_.HitTest(x, y)) {
        // The click is compared with the slider's absolute rectangle, as x and y are absolute too,
        // while SliderPlace is relative to the bar. A click level with the slider along the bar
        // matches neither side and steps nothing.
        const WvRect& s = slideBtn_.Rect();
        const std::int32_t along = style_ == 0 ? x : y;
        const std::int32_t before = style_ == 0 ? s.left : s.top;
        const std::int32_t after = style_ == 0 ? s.right : s.bottom;
        // Widened to 64 bits so that a large page cannot overflow before Step clamps the sum.
        if (HasTrack() && along < before) Step(std::int64_t{position_} - pageSize_);
        else if (HasTrack() && along >= after) Step(std::int64_t{position_} + pageSize_);
      }
      break;
    case WvMsgCode::LobbyButtonPressed:
      if (message->sender == upBtn_.Id()) Step(std::int64_t{position_} - 1);
      else if (message->sender == downBtn_.Id()) Step(std::int64_t{position_} + 1);
      break;
    case WvMsgCode::LobbyButtonHeld:
      // Here p1 and p2 are used as a movement that is added to the slider's place, not as a point.
      if (message->sender == slideBtn_.Id()) Drag(x, y);
      break;
    default:
      break;
  }
  PassToChildren(message);
}

std::int32_t NkScrollBar::Start() const {
  return style_ == 0 ? WrapAdd(upBtn_.Left(), upBtn_.Width()) : WrapAdd(upBtn_.Top(), upBtn_.Height());
}

std::int32_t NkScrollBar::SliderPlace() const { return style_ == 0 ? slideBtn_.Left() : slideBtn_.Top(); }

void NkScrollBar::SetSliderPlace(std::int32_t place) {
  if (style_ == 0) slideBtn_.SetPlace(place, slideBtn_.Top());
  else slideBtn_.SetPlace(slideBtn_.Left(), place);
}

// Taken as 1 when Max is not above Min, so that nothing divides by it.
std::int64_t NkScrollBar::Range() const {
  const std::int64_t range = std::int64_t{max_} - min_;
  return range > 0 ? range : 1;
}

// Kept in Min .. Max on both sides; Min wins when a file puts Max below it.
void NkScrollBar::Step(std::int64_t value) {
  // std::clamp would be undefined with Min above Max; this nesting is not. Min 5, Max 3 and value
  // 4 give 3, then 5.
  value = std::max<std::int64_t>(std::min<std::int64_t>(value, max_), min_);
  position_ = static_cast<std::int32_t>(value);
  PlaceSlider();
  Post(WvMsgCode::LobbyScrollChanged, position_, 0, 0);
}

// The division drops the fraction: with Min 0, Max 10, a track of 148 and Position 3, the offset
// is 3 * 148 / 10 = 44.
void NkScrollBar::PlaceSlider() {
  if (!HasTrack() || trackLength_ <= 0) return;
  // Position lies in Min .. Max here, so the offset lies in 0 .. track.
  const std::int64_t offset = (std::int64_t{position_} - min_) * trackLength_ / Range();
  SetSliderPlace(WrapAdd(Start(), static_cast<std::int32_t>(offset)));
}

void NkScrollBar::Drag(std::int32_t dx, std::int32_t dy) {
  if (HasTrack() && trackLength_ > 0) {
    std::int64_t offset = std::int64_t{SliderPlace()} - Start() + (style_ == 0 ? dx : dy);
    offset = std::clamp<std::int64_t>(offset, 0, trackLength_);
    // The slider stays at the dragged pixel instead of snapping to the value's place, so small
    // movements add up even while the value stands still. On a track of 148 with range 10, offset
    // 44 gives 2 and offset 45 gives 3.
    SetSliderPlace(WrapAdd(Start(), static_cast<std::int32_t>(offset)));
    const std::int64_t value = std::int64_t{min_} + offset * Range() / trackLength_;
    position_ = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(value, max_), min_));
  }
  Post(WvMsgCode::LobbyScrollChanged, position_, 0, 0);
}
