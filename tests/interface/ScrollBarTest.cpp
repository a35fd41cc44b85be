// The scroll bar: paging, the two mappings between position and slide,
// presses beside and on the slide, dragging the slide through the message
// queue, and a random walk that never leaves the range.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "engine/InputFixture.h"
#include "engine/Message.h"
#include "interface/TvScrollBar.h"

namespace {

namespace C = WvMsgCode;

// A bar of 200 x 10 at the origin with a 20 x 10 slide; nothing read from
// files.
struct Bar {
  TvScrollBar bar;
  Bar(int style, int min, int max, int page, int begin = 0, int end = 180, int line = 1) {
    MessageQueue.Clear();
    bar.Width = style == 1 ? 10 : 200;
    bar.Height = style == 1 ? 200 : 10;
    bar.Style = style;
    bar.Min = min, bar.Max = max, bar.PageSize = page, bar.LineSize = line;
    bar.SlideBegin = begin, bar.SlideEnd = end;
    bar.Slide.Width = style == 1 ? 10 : 20;
    bar.Slide.Height = style == 1 ? 20 : 10;
    bar.Show();
    bar.Slide.Show();
    bar.AddChild(&bar.Slide);
    bar.Layout(0, 0);
  }
  // The 301 positions posted since the last call, after every message in
  // the queue has gone through the bar (as a frame takes them).
  std::vector<int> Positions() {
    std::vector<int> out;
    WvMsg m;
    while (MessageQueue.Get(m)) {
      if (m.code == C::ScrollChanged && m.sender == bar.Id) out.push_back(m.p1);
      bar.Update(m);
      bar.Layout(0, 0);
    }
    return out;
  }
  void Send(std::int32_t code, int x, int y) {
    bar.Update(WvMsg{0, code, x, y, 0});
    bar.Layout(0, 0);
  }
};

TEST(ScrollBar, PagingStopsAtMinAndOnlyAPageThatReachesMaxGoesBackToTheLastPage) {
  struct Case {
    int min, max, page, from;
    bool down;
    int want;
  };
  const Case cases[] = {
      {0, 20, 5, 16, true, 15},   // Max reached: the last page
      {0, 20, 5, 12, true, 17},   // short of Max: not pulled back to 15
      {0, 20, 5, 17, true, 15},   // from past the last page, Max reached again
      {0, 20, 5, 17, false, 12},  {0, 20, 5, 14, true, 19},   {0, 20, 5, 19, true, 15},
      {0, 20, 5, 7, true, 12},    {0, 20, 5, 15, true, 15}, {0, 20, 5, 3, false, 0},
      {0, 20, 5, 8, false, 3},    {10, 30, 5, 12, false, 10}, {10, 30, 5, 22, true, 27},
      {10, 30, 5, 25, true, 25},
      {10, 12, 5, 10, true, 10},  // a page larger than the range stays at Min
      {-10, 0, 3, -9, false, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " page " + std::to_string(c.page) +
                 " from " + std::to_string(c.from) + (c.down ? " down" : " up"));
    Bar b(0, c.min, c.max, c.page);
    b.bar.Position = c.from;
    if (c.down) {
      b.bar.PageDown();
    } else {
      b.bar.PageUp();
    }
    EXPECT_EQ(b.bar.Position, c.want);
    EXPECT_EQ(b.Positions(), std::vector<int>{c.want});
  }
}

TEST(ScrollBar, TheSlideStandsAtThePositionsShareOfTheTrackMeasuredFromMin) {
  struct Case {
    const char* what;
    int min, max, page, begin, end, position, offset;
  };
  const Case cases[] = {
      {"first", 0, 20, 5, 10, 110, 0, 10},
      {"last page", 0, 20, 5, 10, 110, 15, 110},
      {"past the last page: the track's end", 0, 20, 5, 10, 110, 17, 110},
      {"between, truncated", 0, 20, 5, 10, 110, 7, 56},
      {"non-zero Min, first", 10, 30, 5, 0, 100, 10, 0},
      {"non-zero Min, last", 10, 30, 5, 0, 100, 25, 100},
      {"non-zero Min, between", 10, 30, 5, 0, 100, 16, 40},
      {"span 0 divides by 1", 0, 5, 5, 0, 100, 2, 100},
      {"span below 0 divides by 1", 0, 3, 5, 0, 100, 0, 0},
      {"track 0", 0, 20, 5, 50, 50, 9, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bar b(0, c.min, c.max, c.page, c.begin, c.end);
    b.bar.Position = c.position;
    b.bar.UpdateSlider();
    EXPECT_EQ(b.bar.Slide.Left, c.offset);
    // The vertical bar moves the slide's Top instead.
    Bar v(1, c.min, c.max, c.page, c.begin, c.end);
    v.bar.Position = c.position;
    v.bar.UpdateSlider();
    EXPECT_EQ(v.bar.Slide.Top, c.offset);
    EXPECT_EQ(v.bar.Slide.Left, 0);
  }
}

TEST(ScrollBar, ThePositionIsTheSlidesShareOfTheSpanInWholeLines) {
  struct Case {
    const char* what;
    int min, max, page, begin, end, line, offset, position;
  };
  const Case cases[] = {
      {"half way", 0, 20, 5, 10, 110, 1, 60, 7},
      {"lines of 5", 0, 20, 5, 10, 110, 5, 60, 5},
      {"line 0 counts as 1", 0, 20, 5, 10, 110, 0, 60, 7},
      {"a negative line counts as 1", 0, 20, 5, 10, 110, -3, 60, 7},
      {"the end", 0, 20, 5, 10, 110, 1, 110, 15},
      {"the end in lines of 4 rounds down", 0, 20, 5, 10, 110, 4, 110, 12},
      {"non-zero Min", 10, 30, 5, 0, 100, 1, 40, 16},
      {"non-zero Min in lines of 4", 10, 30, 5, 0, 100, 4, 40, 14},
      {"track 0 divides by 1", 0, 20, 5, 10, 10, 1, 10, 0},
      {"span 0", 0, 5, 5, 0, 100, 1, 50, 0},
      {"span below 0 stays at Min", 0, 3, 5, 0, 100, 1, 50, 0},
      {"span below 0 with a Min", 7, 3, 5, 0, 100, 1, 100, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bar b(0, c.min, c.max, c.page, c.begin, c.end, c.line);
    b.bar.Slide.Left = c.offset;
    b.bar.PositionFromSlider();
    EXPECT_EQ(b.bar.Position, c.position);
  }
}

TEST(ScrollBar, APressBesideTheSlidePagesOnceAndOneOnItPagesNothing) {
  struct Press {
    int along;  // x for style 0, y for style 1
    std::vector<int> posted;
  };
  // The slide covers 50..69 along the bar; positions 0..20 in pages of 5
  // over a track of 0..180. Every page moves the slide by the layout.
  for (int style : {0, 1}) {
    SCOPED_TRACE("style " + std::to_string(style));
    Bar b(style, 0, 25, 5);
    (style == 0 ? b.bar.Slide.Left : b.bar.Slide.Top) = 50;
    b.bar.Position = 5;
    b.bar.Layout(0, 0);
    const Press presses[] = {
        {10, {0}},    // before the slide: up a page; the slide goes to 0..19
        {10, {}},     // now on the slide
        {19, {}},     // its last pixel
        {20, {}},     // the first pixel after it is not beyond its right edge
        {21, {5}},    // down a page, the slide to 45..64
        {100, {10}},  // down again, the slide to 90..109
        {199, {15}},
        {200, {}},  // off the bar
        {-1, {}},
    };
    for (const Press& p : presses) {
      SCOPED_TRACE(p.along);
      b.Send(C::LButtonDown, style == 0 ? p.along : 5, style == 0 ? 5 : p.along);
      EXPECT_EQ(b.Positions(), p.posted);
      b.Send(C::LButtonUp, 0, 0);
      b.Positions();
    }
  }
  // Any other style never pages.
  Bar b(2, 0, 25, 5);
  b.bar.Slide.Left = 50;
  b.bar.Layout(0, 0);
  for (int x : {10, 150}) b.Send(C::LButtonDown, x, 5);
  EXPECT_TRUE(b.Positions().empty());
  b.bar.UpdateSlider();
  EXPECT_EQ(b.bar.Slide.Left, 50);
}

TEST(ScrollBar, DraggingTheSlideMovesItWithinTheTrackAndPostsThePosition) {
  // Positions 0..15 over a track of 0..180: 12 pixels a position.
  Bar b(0, 0, 20, 5);
  b.Send(C::LButtonDown, 5, 5);  // on the slide (0..19)
  EXPECT_TRUE(b.Positions().empty());
  b.Send(C::LButtonHeld, 5, 5);  // no motion still posts
  EXPECT_EQ(b.Positions(), std::vector<int>{0});
  b.Send(C::LButtonHeld, 30, 5);
  EXPECT_EQ(b.Positions(), std::vector<int>{2});
  EXPECT_EQ(b.bar.Slide.Left, 25);  // not snapped to the position
  b.Send(C::LButtonHeld, 500, 5);   // far past the end
  EXPECT_EQ(b.Positions(), std::vector<int>{15});
  EXPECT_EQ(b.bar.Slide.Left, 180);
  b.Send(C::LButtonHeld, -500, 70);
  EXPECT_EQ(b.Positions(), std::vector<int>{0});
  EXPECT_EQ(b.bar.Slide.Left, 0);
  b.Send(C::LButtonUp, -500, 70);
  b.Send(C::LButtonHeld, 100, 5);  // released: no more drags
  EXPECT_TRUE(b.Positions().empty());

  // A 202 from anyone but the slide does not move it.
  b.bar.Update(WvMsg{b.bar.Id, C::ButtonHeld, 50, 0, 0});
  EXPECT_EQ(b.bar.Slide.Left, 0);

  // Style 2: the drag still posts, with the position unchanged.
  Bar other(2, 0, 20, 5);
  other.bar.Position = 4;
  other.Send(C::LButtonDown, 5, 5);
  other.Send(C::LButtonHeld, 40, 5);
  EXPECT_EQ(other.Positions(), std::vector<int>{4});
  EXPECT_EQ(other.bar.Slide.Left, 0);
}

// The slide keeps to its track and the position to Min or above, whatever
// the layout; with pages of 1 or more the position also stays below Max (at
// Min when the range is smaller than a page).
TEST(ScrollBar, ARandomWalkOfPagesAndDragsNeverLeavesTheRange) {
  std::mt19937 rng(2024);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
  for (int round = 0; round < 300; ++round) {
    const bool wild = round % 5 == 4;
    const auto value = [&](int lo, int hi) { return wild && pick(0, 3) == 0 ? extremes[pick(0, 6)] : pick(lo, hi); };
    Bar b(pick(0, 1), value(-50, 50), value(-50, 150), value(-5, 30), value(-20, 40), value(0, 300),
          value(-2, 7));
    TvScrollBar& bar = b.bar;
    std::int32_t* offset = bar.Style == 0 ? &bar.Slide.Left : &bar.Slide.Top;
    // Below Max only where no page can wrap around the 32 bits.
    const bool bounded = !wild && bar.PageSize >= 1;
    const std::int32_t last = WrapSub(bar.Max, 1);
    const std::int32_t high = last > bar.Min ? last : bar.Min;
    bar.Position = bounded ? pick(bar.Min, high) : value(-200, 200);
    bar.PageUp();
    for (int step = 0; step < 40; ++step) {
      switch (pick(0, 3)) {
        case 0: bar.PageUp(); break;
        case 1: bar.PageDown(); break;
        case 2: bar.OnSlide(pick(-400, 400), pick(-400, 400)); break;
        default: bar.OnLButtonDown(pick(-10, 210), pick(-10, 210)); break;
      }
      b.bar.Layout(0, 0);
      ASSERT_GE(bar.Position, bar.Min) << "round " << round << " step " << step;
      if (bounded) {
        ASSERT_LE(bar.Position, high) << "round " << round << " step " << step;
      }
      if (bar.SlideBegin <= bar.SlideEnd) {
        ASSERT_GE(*offset, bar.SlideBegin);
        ASSERT_LE(*offset, bar.SlideEnd);
      }
      MessageQueue.Clear();
    }
  }
}

}  // namespace
