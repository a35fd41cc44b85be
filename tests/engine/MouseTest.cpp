// The mouse poll on a fake clock: motion, rest, buttons, window and full
// screen, and a lost device.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/InputFixture.h"
#include "engine/Keyboard.h"
#include "engine/MouseCursor.h"
#include "support/TestSupport.h"

namespace {

namespace C = WvMsgCode;
using plat::headless::MoveMouse;
using plat::headless::SetMouseButton;

WvMsg At(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t mods = 0) {
  return WvMsg{0, code, x, y, mods};
}

class MouseTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    clock_->SetTick(10000);
  }
  testsupport::ScopedManualClock clock_;
};

TEST_F(MouseTest, RestsHalfASecondAfterStoppingAndEveryHalfSecondAfter) {
  struct Step {
    std::uint32_t advanceMs;
    std::int32_t dx;
    std::vector<WvMsg> posted;
  };
  const Step steps[] = {
      {0, 0, {}},                               // stopped: the wait starts
      {499, 0, {}},
      {1, 0, {At(C::MouseRest, 100, 50)}},      // 500 ms after
      {100, 0, {}},                             // the next poll starts the wait again,
      {400, 0, {}},                             // so the period is 500 ms plus one poll
      {99, 0, {}},
      {1, 0, {At(C::MouseRest, 100, 50)}},
      {200, 3, {At(C::MouseMove, 106, 50)}},    // motion ends the rest
      {600, 0, {}},                             // and restarts the wait
      {499, 0, {}},
      {1, 0, {At(C::MouseRest, 106, 50)}},
  };
  TMouseCursor mouse;
  mouse.SetPos(100, 50);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("poll " + std::to_string(i + 1));
    clock_->AdvanceMs(steps[i].advanceMs);
    if (steps[i].dx) MoveMouse(steps[i].dx, 0);
    mouse.Poll();
    EXPECT_EQ(Drain(), steps[i].posted);
  }
}

TEST_F(MouseTest, FullScreenMovesTwiceTheMotionAndStopsAtTheEdges) {
  struct Case {
    std::int32_t x, y, dx, dy, wantX, wantY;
  };
  const Case cases[] = {
      {100, 100, 5, -3, 110, 94},
      {10, 10, -20, -6, 0, 0},
      {630, 470, 10, 10, 640, 480},  // the width and height themselves are allowed
      {320, 240, INT_MAX, INT_MIN, 640, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    TMouseCursor mouse;
    mouse.SetPos(c.x, c.y);
    MoveMouse(c.dx, c.dy);
    mouse.Poll();
    std::int32_t x = 0, y = 0;
    mouse.GetPos(x, y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
    EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, c.wantX, c.wantY)}));
  }
}

TEST_F(MouseTest, WindowTakesTheSystemCursorsPosition) {
  Open(0);
  TMouseCursor mouse;
  mouse.SetPos(5, 5);
  plat::headless::SetMouseAt(200, 150);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, 200, 150)}));
  MoveMouse(10, -20);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, 210, 130)}));
  mouse.Poll();  // still: no move, and the position stays
  EXPECT_EQ(Drain(), std::vector<WvMsg>{});
  std::int32_t x = 0, y = 0;
  mouse.GetPos(x, y);
  EXPECT_EQ(x, 210);
  EXPECT_EQ(y, 130);
}

// A motion that comes while the device is lost (a focus change) is not
// reported by it, but the system cursor has moved: the screens hear of the
// new position at once, before any click there.
TEST_F(MouseTest, WindowAnnouncesACursorMovedWhileTheDeviceWasLost) {
  Open(0);
  TMouseCursor mouse;
  plat::headless::SetMouseAt(200, 150);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, 200, 150)}));
  plat::headless::LoseInput();
  plat::headless::SetMouseAt(300, 220);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, 300, 220)}));
  SetMouseButton(false, true);
  mouse.Poll();
  const std::vector<WvMsg> after = Drain();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), At(C::LButtonDown, 300, 220));
}

TEST_F(MouseTest, ButtonsPostPressHoldAndRelease) {
  struct Button {
    bool right;
    std::int32_t up, down, held;
  };
  for (const Button b : {Button{false, C::LButtonUp, C::LButtonDown, C::LButtonHeld},
                         Button{true, C::RButtonUp, C::RButtonDown, C::RButtonHeld}}) {
    SCOPED_TRACE(b.right ? "right" : "left");
    TMouseCursor mouse;
    mouse.SetPos(30, 40);
    mouse.Poll();  // arm the rest wait, so that no rest comes below
    Drain();
    SetMouseButton(b.right, true);
    mouse.Poll();
    EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(b.down, 30, 40)}));
    mouse.Poll();
    EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(b.held, 30, 40)}));
    SetMouseButton(b.right, false);
    mouse.Poll();
    EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(b.up, 30, 40)}));
    mouse.Poll();
    EXPECT_EQ(Drain(), std::vector<WvMsg>{});
    // A click between two polls is never seen.
    SetMouseButton(b.right, true);
    SetMouseButton(b.right, false);
    mouse.Poll();
    EXPECT_EQ(Drain(), std::vector<WvMsg>{});
  }
}

TEST_F(MouseTest, MessagesCarryTheKeyboardsModifiers) {
  plat::headless::SetKey(DIKey::LeftCtrl, true);
  plat::headless::SetKey(DIKey::RightShift, true);
  Keyboard.Poll();
  Drain();
  TMouseCursor mouse;
  mouse.SetPos(300, 200);
  MoveMouse(1, 1);
  SetMouseButton(false, true);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, 302, 202, 3), At(C::LButtonDown, 302, 202, 3)}));
  plat::headless::InputReset();
  Keyboard.Poll();
  EXPECT_EQ(Keyboard.Modifiers(), 0);
  Drain();
}

TEST_F(MouseTest, LostDeviceReadsAsStillAndReleasedThenComesBack) {
  TMouseCursor mouse;
  mouse.SetPos(100, 100);
  SetMouseButton(false, true);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::LButtonDown, 100, 100)}));

  plat::headless::LoseInput();
  MoveMouse(4, 0);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::LButtonUp, 100, 100)}));

  mouse.Poll();  // acquired again: the motion and the held button return
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::MouseMove, 108, 100), At(C::LButtonDown, 108, 100)}));
}

TEST_F(MouseTest, ButtonChangeLostToAFullQueueComesWithALaterPoll) {
  TMouseCursor mouse;
  mouse.SetPos(50, 60);
  mouse.Poll();
  SetMouseButton(false, true);
  FillQueue();
  mouse.Poll();
  Drain();
  EXPECT_EQ(mouse.left_, 0);
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::LButtonDown, 50, 60)}));

  // A release lost the same way would otherwise leave a drag running.
  SetMouseButton(false, false);
  FillQueue();
  mouse.Poll();
  Drain();
  mouse.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{At(C::LButtonUp, 50, 60)}));
}

}  // namespace
