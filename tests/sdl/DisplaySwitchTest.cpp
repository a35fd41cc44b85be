// The display module in a real SDL window, run under Xvfb by the smoke
// test (a 1024x768 screen, with and without a window manager): full screen
// and a 640x480 window, switched back and forth as the game does it (the
// style first, then the display), each showing the whole back buffer:
// scaled with its aspect kept in full screen, 1:1 in the window. The X
// server's own idea of the window is checked, not only SDL's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/WvDebug.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlInternal.h"

namespace {

// Lets the window manager (if any) catch up with a switch: until the
// frame extents are set on a decorated managed window, within a bound.
void Settle() {
  SDL_Window* window = plat::sdl::MainWindow();
  const bool managed = plat::sdl::X11HasWindowManager(window);
  for (int i = 0; i < 300; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
    if (i < 20) continue;
    int extents[4] = {};
    const bool decorated = plat::sdl::X11FrameExtents(window, extents) && extents[2] > 0;
    const bool wantFrame = !plat::DisplayIsFullScreen();
    if (!managed || decorated == wantFrame) return;
  }
}

// Draws a pattern that differs in every row and column, flips, and checks
// what the window shows against the back buffer: the top bits of every
// channel, sampled at the texel each output pixel shows.
void DrawAndCheck(int seed) {
  DDSetClipRect(WvRect{0, 0, DDGetWidth(), DDGetHeight()});
  DDClear(0);
  ASSERT_EQ(DDLockBackBuf(), 1);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) DDPutPixel(x, y, DDRGB16((x + seed) & 0xFF, (y * 2 + seed) & 0xFF, (x ^ y) & 0xFF));
  }
  const std::vector<std::uint16_t> back(DDGetBackBufPtr(), DDGetBackBufPtr() + 640 * 480);
  DDUnlockBackBuf();
  DDFlip();

  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::sdl::ReadShownFrame(rgb, w, h));
  // The picture is letterboxed into the output: scale and borders.
  const double scale = std::min(w / 640.0, h / 480.0);
  const int left = static_cast<int>((w - 640 * scale) / 2), top = static_cast<int>((h - 480 * scale) / 2);
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int ox = left + static_cast<int>(std::ceil(x * scale - 0.5));
      const int oy = top + static_cast<int>(std::ceil(y * scale - 0.5));
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(oy) * w + ox) * 3];
      const std::uint16_t want = back[y * 640 + x];
      if (p[0] >> 3 != want >> 11 || p[1] >> 2 != (want >> 5 & 63) || p[2] >> 3 != (want & 31)) ++wrong;
    }
  }
  // At 1:1 every pixel must match; a scaled picture may differ where
  // nearest sampling rounds the other way.
  EXPECT_LE(wrong, scale == 1.0 ? 0 : 640 * 480 / 200) << "output " << w << "x" << h;
}

TEST(SdlDisplay, SwitchesBetweenFullScreenAndWindowAtAnyTime) {
  ASSERT_TRUE(plat::CreateMainWindow("Varlo 2 Net", 640, 480));
  SDL_Window* window = plat::sdl::MainWindow();
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  const bool managed = plat::sdl::X11HasWindowManager(window);
  plat::SetPopupStyle();
  plat::ShowMainWindow(true);
  const int modes[] = {kDDModeFullScreen, kDDModeWindow, kDDModeFullScreen, kDDModeWindow, kDDModeWindow,
                       kDDModeFullScreen, kDDModeWindow, kDDModeFullScreen, kDDModeWindow};
  int round = 0;
  for (int mode : modes) {
    SCOPED_TRACE(::testing::Message() << "switch " << round << " to mode " << mode << (managed ? " (managed)" : ""));
    if (mode == kDDModeFullScreen) plat::SetPopupStyle();
    else plat::SetWindowedStyle();
    DDSetDisplayConfig(mode, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1) << DebugLogText();
    plat::SetClientSize(640, 480);
    Settle();
    const Uint32 flags = SDL_GetWindowFlags(window);
    int w = 0, h = 0, xw = 0, xh = 0;
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_TRUE(plat::sdl::X11WindowSize(window, xw, xh));
    // What SDL believes is what X shows.
    EXPECT_EQ(xw, w);
    EXPECT_EQ(xh, h);
    if (mode == kDDModeFullScreen) {
      EXPECT_TRUE(plat::DisplayIsFullScreen());
      EXPECT_EQ(xw, desktop.w);
      EXPECT_EQ(xh, desktop.h);
    } else {
      EXPECT_FALSE(plat::DisplayIsFullScreen());
      EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
      EXPECT_EQ(flags & SDL_WINDOW_BORDERLESS, 0u);  // the frame is back after every switch
      EXPECT_EQ(xw, 640);
      EXPECT_EQ(xh, 480);
      int extents[4] = {};
      if (managed) {
        ASSERT_TRUE(plat::sdl::X11FrameExtents(window, extents));
        EXPECT_GT(extents[2], 0) << "no title bar";
      }
    }
    EXPECT_EQ(DDGetWidth(), 640);
    EXPECT_EQ(DDGetHeight(), 480);
    DrawAndCheck(round * 40);
    ++round;
  }
  DDRelease();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  plat::DestroyMainWindow();
}

}  // namespace
