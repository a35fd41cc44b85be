// The device layer over the platform: creation, failures and re-acquiring.
#include <gtest/gtest.h>

#include "engine/InputFixture.h"
#include "support/TestSupport.h"

namespace {

using DInputTest = InputTest;

// Drops the devices first, so that DIInit has to create them anew and meets the missing input
// system. The switch is turned back before the checks, and the keyboard read then fails because no
// device was made.
TEST_F(DInputTest, NoInputSystemFailsInitWithItsLine) {
  DIRelease();
  DebugLogClear();
  plat::headless::SetInputUnavailable(true);
  EXPECT_EQ(DIInit(plat::kFormWindow), 0);
  plat::headless::SetInputUnavailable(false);
  EXPECT_EQ(testsupport::SplitLines(DebugLogText()),
            (std::vector<std::string>{"DirectInput : DirectInputCreate() Failed"}));
  std::uint8_t keys[256] = {};
  EXPECT_EQ(DIReadKeyboard(keys), 0);
}

TEST_F(DInputTest, MouseWithoutAWindowFailsInitWithBothLines) {
  DIRelease();
  DebugLogClear();
  // Two lines are expected in this order: the cooperative level call that failed, then the mouse
  // creation that failed because of it.
  EXPECT_EQ(DIInit(plat::kNoWindow), 0);
  EXPECT_EQ(testsupport::SplitLines(DebugLogText()),
            (std::vector<std::string>{"DirectInput : Mouse SetCooperativeLevel() failed",
                                      "DirectInput : CreateMouse() Failed"}));
}

TEST_F(DInputTest, NewOrLostDevicesFailOneReadKeepingTheBufferThenRead) {
  // The key, the motion and the right button are set once, before both rounds. Keys and buttons
  // stay down across the loss, while the motion is used up in round 0, so dx and dy are checked
  // only there.
  plat::headless::SetKey(DIKey::Space, true);
  plat::headless::MoveMouse(3, -2);
  plat::headless::SetMouseButton(true, true);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "after a second DIInit" : "after losing the foreground");
    if (round == 0) ASSERT_EQ(DIInit(plat::kFormWindow), 1);  // replaces the devices
    else plat::headless::LoseInput();
    std::uint8_t keys[256];
    // 0x11 and 7 are neither 0 nor 0x80, so a failed read that wrote to the buffers would show.
    std::fill(std::begin(keys), std::end(keys), 0x11);
    std::int32_t dx = 7, dy = 7;
    std::uint8_t left = 7, right = 7;
    EXPECT_EQ(DIReadKeyboard(keys), 0);
    EXPECT_EQ(keys[DIKey::Space], 0x11);
    EXPECT_EQ(DIReadMouse(dx, dy, left, right), 0);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(right, 7);

    // Keyboard and mouse each fail once on their own, and the next read of each succeeds without
    // another DIInit.
    ASSERT_EQ(DIReadKeyboard(keys), 1);
    EXPECT_EQ(keys[DIKey::Space], 0x80);
    EXPECT_EQ(keys[DIKey::A], 0);
    ASSERT_EQ(DIReadMouse(dx, dy, left, right), 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0x80);
    if (round == 0) {
      EXPECT_EQ(dx, 3);
      EXPECT_EQ(dy, -2);
    }
    // Motion counts once.
    ASSERT_EQ(DIReadMouse(dx, dy, left, right), 1);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
  }
}

TEST_F(DInputTest, ReleasedDevicesReadNothing) {
  DIRelease();
  DIRelease();  // twice is harmless
  std::uint8_t keys[256] = {};
  std::int32_t dx = 0, dy = 0;
  std::uint8_t left = 0, right = 0;
  // Unlike a lost device, a released one fails on the second read too.
  EXPECT_EQ(DIReadKeyboard(keys), 0);
  EXPECT_EQ(DIReadMouse(dx, dy, left, right), 0);
  EXPECT_EQ(DIReadKeyboard(keys), 0);  // no device to acquire again
}

}  // namespace
