// A test with the display open on the headless back end: a main window, the
// memory display in a chosen pixel format, DDInit run, the debug log
// cleared afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/WvDebug.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"

namespace testsupport {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::CreateMainWindow("test", 640, 480);
    Open(kDDModeFullScreen, 640, 480, "565");
  }

  void TearDown() override {
    DDUnlockBackBuf();
    DDRelease();
    plat::headless::ResetDisplay();
    DDSetDisplayConfig(kDDModeWindow, 640, 480);
    DDSetAlphaLevel(16);
    DDSetOutlineColor(0xFFFF);
    DebugLogClear();
  }

  // Opens the display again; format "565" or "555". The clip rectangle
  // becomes the whole screen.
  void Open(int mode, int width, int height, const std::string& format) {
    DDUnlockBackBuf();
    DDRelease();
    plat::headless::HandleDisplayCommand({"format", format});
    DDSetDisplayConfig(mode, width, height);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1) << DebugLogText();
    DDSetClipRect(WvRect{0, 0, width, height});
  }

  // Locks the back buffer; its pixel at (x, y) is Px(x, y).
  void Lock() { ASSERT_EQ(DDLockBackBuf(), 1); }
  std::uint16_t& Px(int x, int y) { return DDGetBackBufPtr()[static_cast<std::size_t>(y) * (DDGetPitch() / 2) + x]; }

  // The whole back buffer (locked), row after row without padding.
  std::vector<std::uint16_t> Screen() {
    std::vector<std::uint16_t> out;
    for (int y = 0; y < DDGetHeight(); ++y) {
      for (int x = 0; x < DDGetWidth(); ++x) out.push_back(Px(x, y));
    }
    return out;
  }
  void SetScreen(const std::vector<std::uint16_t>& pixels) {
    std::size_t i = 0;
    for (int y = 0; y < DDGetHeight(); ++y) {
      for (int x = 0; x < DDGetWidth(); ++x) Px(x, y) = pixels[i++];
    }
  }
};

}  // namespace testsupport
