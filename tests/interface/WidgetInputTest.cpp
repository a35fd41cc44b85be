// Buttons, track buttons, check boxes and drag boxes fed with sequences of
// mouse messages: what they post, their state, the frame they draw and how
// often their sound starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/MouseCursor.h"
#include "interface/TvButton.h"
#include "interface/TvCheckBox.h"
#include "interface/TvDragBox.h"
#include "interface/TvTrackBtn.h"
#include "interface/WidgetFixture.h"

namespace {

namespace C = WvMsgCode;
using widgettest::Msg;

// A posted message without its sender. The id is known only once the widget exists, so the step
// tables leave it out and From adds it.
struct Posted {
  std::int32_t code, p1, p2;
};

// Turns a step's short rows into full messages for comparison with the drained queue. Every row
// gets the same sender and a zero last field, and an empty list becomes an empty vector, which is
// how a step says that nothing may be posted.
std::vector<WvMsg> From(std::int32_t sender, const std::vector<Posted>& posted) {
  std::vector<WvMsg> out;
  for (const Posted& p : posted) out.push_back(WvMsg{sender, p.code, p.p1, p.p2, 0});
  return out;
}

// Writes the shared image and sound before each test. The image has three blocks of 40 x 20, the
// size of the widgets, so FrameAt can tell which of the frames 0, 1 and 2 is on screen.
class WidgetInput : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Every widget here covers (100, 100) to (140, 120).
    Blocks("b.mpc", 3, 40, 20);
    LongSound("s.wav");
  }
  // Returns the ini text unfinished, so that each test can append its own keys, such as Image,
  // Sound or Checked. With Layout(0, 0) the rectangle starts at (100, 100); x = 139 and y = 119
  // are the last pixels inside.
  gamedata::IniText Place() { return Init().Key("Left", 100).Key("Top", 100).Key("Width", 40).Key("Height", 20); }
};

TEST_F(WidgetInput, AButtonClicksOnlyWhenReleasedOverItselfAfterAPressOnIt) {
  struct Step {
    const char* what;
    WvMsg in;
    std::vector<Posted> posted;
    int pressed, shown, frame, plays;
  };
  // One button lives through all rows, so a row starts from the state the row before it left, and
  // inserting or moving one changes what later rows expect. ButtonHeld carries the movement since
  // the previous position, not since the press: after (140, 119) a hold at (120, 110) gives -20,
  // -9, though the press was at (139, 119). The plays column is a running total, which a hold that
  // comes back inside does not raise.
  const Step steps[] = {
      {"press outside", Msg(C::LButtonDown, 50, 50), {}, 0, 0, 0, 0},
      {"held without a press", Msg(C::LButtonHeld, 110, 110), {}, 0, 0, 0, 0},
      {"release without a press", Msg(C::LButtonUp, 110, 110), {}, 0, 0, 0, 0},
      {"press inside", Msg(C::LButtonDown, 110, 105), {{C::ButtonPressed, 0, 0}}, 1, 1, 1, 1},
      {"held still", Msg(C::LButtonHeld, 110, 105), {{C::ButtonHeld, 0, 0}}, 1, 1, 1, 1},
      {"held outside", Msg(C::LButtonHeld, 150, 105), {{C::ButtonHeld, 40, 0}}, 1, 0, 0, 1},
      {"released outside", Msg(C::LButtonUp, 150, 105), {}, 0, 0, 0, 1},
      {"press on the last pixel", Msg(C::LButtonDown, 139, 119), {{C::ButtonPressed, 0, 0}}, 1, 1, 1, 2},
      {"held on the right edge", Msg(C::LButtonHeld, 140, 119), {{C::ButtonHeld, 1, 0}}, 1, 0, 0, 2},
      {"held back inside", Msg(C::LButtonHeld, 120, 110), {{C::ButtonHeld, -20, -9}}, 1, 1, 1, 2},
      {"released inside", Msg(C::LButtonUp, 120, 110), {{C::ButtonClicked, 0, 0}}, 0, 0, 0, 2},
      {"released again", Msg(C::LButtonUp, 120, 110), {}, 0, 0, 0, 2},
      {"other messages", Msg(C::MouseMove, 120, 110), {}, 0, 0, 0, 2},
  };
  Layout("Button.ini", Place().Key("Image", "b.mpc").Key("Sound", "s.wav"));
  TvButton button;
  ASSERT_EQ(button.Init("Button.ini"), 1);
  button.Layout(0, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    button.Update(s.in);
    // Drain is compared as a whole list, so an extra message fails the step as well as a missing
    // one.
    EXPECT_EQ(Drain(), From(button.Id, s.posted));
    EXPECT_EQ(button.Pressed, s.pressed);
    // ShownDown differs from Pressed while the mouse is held outside: the press is kept, the
    // picture goes back to frame 0, and coming back inside shows frame 1 again.
    EXPECT_EQ(button.ShownDown, s.shown);
    EXPECT_EQ(FrameAt(button, 100, 100), s.frame);
    EXPECT_EQ(Playing(button.Sound), s.plays);
  }
}

TEST_F(WidgetInput, ATrackButtonSoundsOncePerEntryAndShowsDownTrackAndUpInThatOrder) {
  struct Step {
    const char* what;
    WvMsg in;
    std::vector<Posted> posted;
    int hovered, frame, plays;
  };
  // The rows build on each other. Frame 0 is up, 1 is track and 2 is down. The held message at
  // (130, 110) must not move the remembered position either: the next move, to (115, 112), reports
  // 4, 2, counted from the press at (111, 110). Leaving while pressed shows frame 0 but keeps the
  // press, so coming back shows frame 2 and counts as a new entry for the sound.
  const Step steps[] = {
      {"moving outside", Msg(C::MouseMove, 50, 50), {}, 0, 0, 0},
      {"entering", Msg(C::MouseMove, 110, 110), {}, 1, 1, 1},
      {"moving inside", Msg(C::MouseMove, 111, 110), {}, 1, 1, 1},
      {"resting inside", Msg(C::MouseRest, 111, 110), {}, 1, 1, 1},
      {"pressed: no press sound", Msg(C::LButtonDown, 111, 110), {{C::ButtonPressed, 0, 0}}, 1, 2, 1},
      {"held messages are not handled", Msg(C::LButtonHeld, 130, 110), {}, 1, 2, 1},
      {"moving while pressed", Msg(C::MouseMove, 115, 112), {{C::ButtonHeld, 4, 2}}, 1, 2, 1},
      {"leaving while pressed", Msg(C::MouseMove, 150, 112), {{C::ButtonHeld, 35, 0}}, 0, 0, 1},
      {"entering again while pressed", Msg(C::MouseMove, 120, 112), {{C::ButtonHeld, -30, 0}}, 1, 2, 2},
      {"released inside", Msg(C::LButtonUp, 120, 112), {{C::ButtonClicked, 0, 0}}, 1, 1, 2},
      {"leaving", Msg(C::MouseMove, 150, 150), {}, 0, 0, 2},
      {"entering at the corner", Msg(C::MouseMove, 100, 100), {}, 1, 1, 3},
  };
  Layout("Track.ini", Place().Key("Image", "b.mpc").Key("Sound", "s.wav"));
  TvTrackBtn track;
  ASSERT_EQ(track.Init("Track.ini"), 1);
  // The ini key "Sound" ends up as the hover sound of a track button. Its press sound stays 0,
  // which is why the press row leaves the play count at 1.
  ASSERT_EQ(track.Sound, 0);
  track.Layout(0, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    track.Update(s.in);
    EXPECT_EQ(Drain(), From(track.Id, s.posted));
    EXPECT_EQ(track.Hovered, s.hovered);
    EXPECT_EQ(FrameAt(track, 100, 100), s.frame);
    EXPECT_EQ(Playing(track.HoverSound), s.plays);
  }
}

TEST_F(WidgetInput, ACheckBoxFlipsOnEveryPressInside) {
  struct Step {
    const char* what;
    WvMsg in;
    std::vector<Posted> posted;
    int checked, frame, plays;
  };
  // The box starts checked from its ini file, and the frame runs against the state: checked shows
  // frame 0, unchecked shows frame 1. The flip happens on the press, so the release row changes
  // nothing.
  const Step steps[] = {
      {"press outside", Msg(C::LButtonDown, 50, 50), {}, 1, 0, 0},
      {"press inside", Msg(C::LButtonDown, 100, 100), {{C::CheckToggled, 0, 0}}, 0, 1, 1},
      {"release", Msg(C::LButtonUp, 100, 100), {}, 0, 1, 1},
      {"press again", Msg(C::LButtonDown, 139, 119), {{C::CheckToggled, 0, 0}}, 1, 0, 2},
      {"press on the edge", Msg(C::LButtonDown, 140, 119), {}, 1, 0, 2},
  };
  Layout("Check.ini", Place().Key("Image", "b.mpc").Key("Sound", "s.wav").Key("Checked", 1));
  TvCheckBox check;
  ASSERT_EQ(check.Init("Check.ini"), 1);
  check.Layout(0, 0);
  // The starting frame is checked before any message, so the first row can show that a press
  // outside leaves it alone.
  EXPECT_EQ(FrameAt(check, 100, 100), 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    check.Update(s.in);
    EXPECT_EQ(Drain(), From(check.Id, s.posted));
    EXPECT_EQ(check.Checked, s.checked);
    EXPECT_EQ(FrameAt(check, 100, 100), s.frame);
    EXPECT_EQ(Playing(check.Sound), s.plays);
  }
}

TEST_F(WidgetInput, DragBoxesTurnPressesReleasesAndRestsIntoDragMessages) {
  // Box a covers (100, 100) to (140, 120), box b (200, 100) to (240, 120).
  struct Sent {
    // Names the sending box by letter, because two boxes post into the same queue and their ids
    // are not known when the table is built.
    char box;
    std::int32_t code, p1, p2;
  };
  struct Step {
    const char* what;
    char action;  // 'm' the message, 'h' hide a, 's' show a, 'c' the cursor carries entry 7 of kind 1
    // Used by action 'm' alone; rows that hide, show or fill the cursor leave it empty.
    WvMsg in;
    std::vector<Sent> posted;
    int draggingA;
  };
  // The rows share both boxes and the cursor. The entry set by the 'c' row stays in the cursor, so
  // the later drop on b reports 7, 1 again, while the drop before that row reports 0, 0. A box
  // reports a drop for a release over it even when no drag is under way, and the source of a drag
  // reports just its end.
  const Step steps[] = {
      {"press on a starts a drag", 'm', Msg(C::LButtonDown, 110, 110), {{'a', C::DragStart, 0, 0}}, 1},
      {"release on a ends it, no drop", 'm', Msg(C::LButtonUp, 111, 111), {{'a', C::DragEnd, 0, 0}}, 0},
      {"press on a again", 'm', Msg(C::LButtonDown, 110, 110), {{'a', C::DragStart, 0, 0}}, 1},
      {"release over nothing ends it", 'm', Msg(C::LButtonUp, 5, 5), {{'a', C::DragEnd, 0, 0}}, 0},
      {"release over b with nothing dragged", 'm', Msg(C::LButtonUp, 200, 100), {{'b', C::DragDrop, 0, 0}}, 0},
      {"press on a", 'm', Msg(C::LButtonDown, 139, 119), {{'a', C::DragStart, 0, 0}}, 1},
      {"the panel fills the cursor", 'c', {}, {}, 1},
      {"release over b: a ends, b reports the cursor's entry",
       'm',
       Msg(C::LButtonUp, 239, 119),
       {{'a', C::DragEnd, 0, 0}, {'b', C::DragDrop, 7, 1}},
       0},
      {"right press on b", 'm', Msg(C::RButtonDown, 220, 110), {{'b', C::DragRightClick, 0, 0}}, 0},
      {"right press on b's right edge", 'm', Msg(C::RButtonDown, 240, 110), {}, 0},
      {"rest on a", 'm', Msg(C::MouseRest, 120, 110), {{'a', C::HoverEnter, 0, 0}}, 0},
      {"rest on a again", 'm', Msg(C::MouseRest, 121, 110), {}, 0},
      {"move inside a", 'm', Msg(C::MouseMove, 125, 110), {}, 0},
      {"move off a", 'm', Msg(C::MouseMove, 160, 110), {{'a', C::HoverLeave, 0, 0}}, 0},
      {"move on", 'm', Msg(C::MouseMove, 170, 110), {}, 0},
      {"rest on a once more", 'm', Msg(C::MouseRest, 100, 100), {{'a', C::HoverEnter, 0, 0}}, 0},
      {"move straight onto b", 'm', Msg(C::MouseMove, 210, 110), {{'a', C::HoverLeave, 0, 0}}, 0},
      {"press on a", 'm', Msg(C::LButtonDown, 110, 110), {{'a', C::DragStart, 0, 0}}, 1},
      {"a is hidden", 'h', {}, {}, 1},
      {"release over b: a sees nothing and keeps its drag", 'm', Msg(C::LButtonUp, 210, 110),
       {{'b', C::DragDrop, 7, 1}}, 1},
      {"a is shown", 's', {}, {}, 1},
      {"the next release ends it", 'm', Msg(C::LButtonUp, 5, 5), {{'a', C::DragEnd, 0, 0}}, 0},
  };
  Layout("A.ini", Place().Key("Image", "b.mpc"));
  Layout("B.ini", Init().Key("Left", 200).Key("Top", 100).Key("Width", 40).Key("Height", 20).Key("Image", "b.mpc"));
  TvWindow root;
  Layout("Root.ini", Init().Key("Width", 640).Key("Height", 480));
  TvDragBox a, b;
  ASSERT_EQ(root.Init("Root.ini"), 1);
  ASSERT_EQ(a.Init("A.ini"), 1);
  ASSERT_EQ(b.Init("B.ini"), 1);
  // Messages walk the children in the order they were added. With a before b, a release over b
  // posts a's DragEnd ahead of b's DragDrop, the order the table expects.
  root.AddChild(&a);
  root.AddChild(&b);
  // One layout is enough for the whole table, since no step moves a box; hiding and showing a
  // leaves its rectangle as it was.
  root.Layout(0, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    switch (s.action) {
      case 'h': a.Hide(); break;
      case 's': a.Show(); break;
      case 'c': MouseCursor.dragIndex_ = 7, MouseCursor.dragKind_ = 1; break;
      default: root.Update(s.in); break;
    }
    std::vector<WvMsg> want;
    // Built inside the loop because the letters can be turned into ids only after both boxes
    // exist.
    for (const Sent& p : s.posted) want.push_back(WvMsg{p.box == 'a' ? a.Id : b.Id, p.code, p.p1, p.p2, 0});
    EXPECT_EQ(Drain(), want);
    EXPECT_EQ(a.Dragging, s.draggingA);
    // The source of a drag under way draws nothing.
    if (a.Visible) {
      EXPECT_EQ(FrameAt(root, 100, 100), a.Dragging ? -1 : 0);
    }
  }
}

TEST_F(WidgetInput, ADragBoxWithoutAnImageDrawsNothingButStillStartsADrag) {
  Layout("Empty.ini", Place());
  TvDragBox box;
  ASSERT_EQ(box.Init("Empty.ini"), 1);
  box.Layout(0, 0);
  // The caption is set so that the empty result also covers the text: without an image not even
  // the "12" may appear.
  std::snprintf(box.Caption, sizeof box.Caption, "12");
  EXPECT_EQ(Drawn([&] { box.Paint(); }), WvRect{});
  // (100, 100) is the first pixel of the box, so this press also checks that the left and top
  // edges belong to it.
  box.Update(Msg(C::LButtonDown, 100, 100));
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{{box.Id, C::DragStart, 0, 0, 0}}));
}

}  // namespace
