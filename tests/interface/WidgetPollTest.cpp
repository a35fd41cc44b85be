// Widgets driven by the real mouse poll of the headless back end: dragging
// a scroll bar's slide, and dragging one drag box onto another.
#include <gtest/gtest.h>

#include <vector>

#include "engine/InputFixture.h"
#include "engine/MouseCursor.h"
#include "interface/TvDragBox.h"
#include "interface/TvScrollBar.h"
#include "interface/TvWindow.h"

namespace {

namespace C = WvMsgCode;
using plat::headless::MoveMouse;
using plat::headless::SetMouseButton;

class WidgetPoll : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();  // full screen: the cursor moves twice the motion
    root_.Width = 640, root_.Height = 480;
    root_.Show();
    MouseCursor.dragIndex_ = MouseCursor.dragKind_ = 0;
  }
  void TearDown() override {
    MouseCursor.dragIndex_ = MouseCursor.dragKind_ = 0;
    InputTest::TearDown();
  }
  // One frame: the poll, then every queued message through the tree, the
  // widgets' own messages included; what the widgets posted.
  std::vector<WvMsg> Frame() {
    std::vector<WvMsg> posted;
    MouseCursor.Poll();
    WvMsg m;
    while (MessageQueue.Get(m)) {
      if (m.sender != 0 || m.code >= C::DragStart) posted.push_back(m);
      root_.Layout(0, 0);
      root_.Update(m);
    }
    return posted;
  }
  static void Place(TvWindow& w, int left, int top, int width, int height) {
    w.Left = left, w.Top = top, w.Width = width, w.Height = height;
    w.Show();
  }
  TvWindow root_;
};

TEST_F(WidgetPoll, TheMouseDragsAScrollBarsSlide) {
  // Positions 0..15 over a track of 0..180 pixels.
  TvScrollBar bar;
  Place(bar, 100, 100, 200, 10);
  Place(bar.Slide, 0, 0, 20, 10);
  bar.Max = 20, bar.PageSize = 5, bar.LineSize = 1, bar.SlideEnd = 180;
  bar.AddChild(&bar.Slide);
  root_.AddChild(&bar);
  MouseCursor.SetPos(110, 105);
  Frame();
  SetMouseButton(false, true);
  EXPECT_EQ(Frame(), (std::vector<WvMsg>{{bar.Slide.Id, C::ButtonPressed, 0, 0, 0}}));
  MoveMouse(30, 0);  // 60 pixels to the right
  EXPECT_EQ(Frame(), (std::vector<WvMsg>{{bar.Slide.Id, C::ButtonHeld, 60, 0, 0}, {bar.Id, C::ScrollChanged, 5, 0, 0}}));
  EXPECT_EQ(bar.Slide.Left, 60);
  MoveMouse(200, 0);  // far past the end of the track
  EXPECT_EQ(Frame(),
            (std::vector<WvMsg>{{bar.Slide.Id, C::ButtonHeld, 400, 0, 0}, {bar.Id, C::ScrollChanged, 15, 0, 0}}));
  EXPECT_EQ(bar.Slide.Left, 180);
  SetMouseButton(false, false);
  // Released off the slide: no click.
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(bar.Position, 15);
}

TEST_F(WidgetPoll, TheMouseDragsOneBoxOntoAnother) {
  TvDragBox a, b;
  Place(a, 100, 100, 40, 40);
  Place(b, 300, 100, 40, 40);
  root_.AddChild(&a);
  root_.AddChild(&b);
  MouseCursor.SetPos(120, 120);
  Frame();
  SetMouseButton(false, true);
  EXPECT_EQ(Frame(), (std::vector<WvMsg>{{a.Id, C::DragStart, 0, 0, 0}}));
  // The panel that hears 100 fills the cursor.
  MouseCursor.dragIndex_ = 12, MouseCursor.dragKind_ = 1;
  MoveMouse(100, 0);  // onto b
  EXPECT_TRUE(Frame().empty());
  SetMouseButton(false, false);
  EXPECT_EQ(Frame(), (std::vector<WvMsg>{{a.Id, C::DragEnd, 0, 0, 0}, {b.Id, C::DragDrop, 12, 1, 0}}));
  EXPECT_EQ(a.Dragging, 0);
  EXPECT_EQ(b.Dragging, 0);
}

}  // namespace
