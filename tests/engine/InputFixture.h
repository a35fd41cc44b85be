// A fixture for the input pollers: headless devices created and acquired,
// an empty message queue, and what a poll posted.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "platform/headless/HeadlessInput.h"

inline bool operator==(const WvMsg& a, const WvMsg& b) {
  return a.sender == b.sender && a.code == b.code && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}

inline void PrintTo(const WvMsg& m, std::ostream* os) {
  *os << "{" << m.sender << ", " << m.code << ", " << m.p1 << ", " << m.p2 << ", " << m.p3 << "}";
}

// Creates the headless keyboard and mouse and acquires them.
inline bool OpenInputDevices() {
  if (DIInit(plat::kFormWindow) != 1) return false;
  // A new device is not acquired yet: its first read fails and acquires it.
  std::uint8_t keys[256] = {};
  std::int32_t dx = 0, dy = 0;
  std::uint8_t left = 0, right = 0;
  DIReadKeyboard(keys);
  DIReadMouse(dx, dy, left, right);
  return true;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(1); }

  void TearDown() override {
    DIRelease();
    plat::headless::InputReset();
    MessageQueue.Clear();
    DDSetDisplayConfig(0, 640, 480);
  }

  // Devices for full screen (mode 1) or a window (mode 0), already acquired.
  void Open(int mode) {
    DDSetDisplayConfig(mode, 640, 480);
    plat::headless::InputReset();
    MessageQueue.Clear();
    DebugLogClear();
    ASSERT_TRUE(OpenInputDevices());
  }

  static std::vector<WvMsg> Drain() {
    std::vector<WvMsg> out;
    WvMsg m;
    while (MessageQueue.Get(m)) out.push_back(m);
    return out;
  }

  static void FillQueue() {
    while (MessageQueue.Post(0, WvMsgCode::GoodsChanged, 0, 0, 0)) {
    }
  }
};
