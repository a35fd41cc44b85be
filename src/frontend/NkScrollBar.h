// A lobby scroll bar: its track image with two arrow buttons and a slider
// built from three NkButtons, its children (the slider, added last, is the
// first child and so draws over the arrows). Style 0 runs across, 1 down;
// along the bar means x and widths for Style 0, y and heights for Style 1.
//
// An arrow's press steps Position by one (holding repeats nothing), a click
// on the bar beside the slider by a page, a drag of the slider maps the
// slider's offset on its track to Position; every step keeps Position in
// Min .. Max and posts 302 with it, also when it did not change.
//
// The slider travels the track length: the down arrow's place less the end
// of the up arrow less the slider's length. With a track of 0 or less there
// is no room to travel: the slider stays where it is, a drag changes
// nothing, the arrows and pages still step Position, and 302 is posted all
// the same. A Style other than 0 and 1 has no track at all: no slider
// moves, no click beside it counts, the arrows still step.
#pragma once

#include <cstdint>

#include "frontend/NkButton.h"
#include "frontend/NkWindow.h"

class NkScrollBar : public NkWindow {
 public:
  NkScrollBar() = default;
  ~NkScrollBar() override;

  int Init(std::string_view file) override;
  void Draw() override;
  void HandleMessage(WvMsg* message) override;

  std::int32_t Style() const { return style_; }
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  std::int32_t Position() const { return position_; }
  std::int32_t PageSize() const { return pageSize_; }
  std::int32_t TrackLength() const { return trackLength_; }
  void SetMax(std::int32_t max) { max_ = max; }

  NkButton& UpBtn() { return upBtn_; }
  NkButton& DownBtn() { return downBtn_; }
  NkButton& SlideBtn() { return slideBtn_; }

 private:
  bool HasTrack() const { return style_ == 0 || style_ == 1; }
  // The slider's place along the bar where the track starts.
  std::int32_t Start() const;
  std::int32_t SliderPlace() const;
  void SetSliderPlace(std::int32_t place);
  std::int64_t Range() const;
  // Position := value kept in Min .. Max; the slider follows; 302.
  void Step(std::int64_t value);
  void Drag(std::int32_t dx, std::int32_t dy);
  void PlaceSlider();

  std::int32_t style_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 0;
  std::int32_t position_ = 0;
  std::int32_t pageSize_ = 0;
  std::int32_t trackLength_ = 0;
  NkButton upBtn_;
  NkButton downBtn_;
  NkButton slideBtn_;
};
