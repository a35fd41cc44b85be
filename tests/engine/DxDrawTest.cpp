// The display module over the headless memory display.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/DxDraw.h"
#include "engine/DisplayFixture.h"
#include "platform/Display.h"
#include "support/TestSupport.h"

namespace {

using testsupport::DisplayTest;
using testsupport::SplitLines;

// The search resumes one past the last match, so other lines may stand between the wanted ones,
// but a line wanted twice must be logged twice. An empty list is found in any log.
bool LogHasInOrder(const std::vector<std::string>& wanted) {
  const auto lines = SplitLines(DebugLogText());
  auto it = lines.begin();
  for (const auto& w : wanted) {
    it = std::find(it, lines.end(), w);
    if (it == lines.end()) return false;
    ++it;
  }
  return true;
}

// rfind with position 0 can only match at the start of a line, so a prefix in the middle of one
// does not count.
int LogCount(const std::string& prefix) {
  const auto lines = SplitLines(DebugLogText());
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST_F(DisplayTest, InitLogsItsStepsInOrderInBothModes) {
  DebugLogClear();
  Open(kDDModeFullScreen, 640, 480, "565");
  // The screen size is wanted twice, once from setting the mode and once from reading it back. The
  // pitch is in bytes: 640 pixels of 2 bytes make 1280. Masks are logged in lower-case hex without
  // leading zeros.
  EXPECT_TRUE(LogHasInOrder({"DirectDraw::SetDisplayMode()...", "Screen Width = 640", "Screen Height = 480",
                             "Screen BPP = 16", "DirectDraw::GetDisplayMode()...", "Screen Width = 640",
                             "Screen Height = 480", "Screen Pitch = 1280", "Refresh Rate = 60",
                             "DirectDraw::GetSurfaceDesc()...", "Surface Width   = 640", "Surface Height  = 480",
                             "Surface lPicth  = 1280", "RGB Bit Count   = 16", "RGB 16 Bit Mask = ffff",
                             "RGB 32 Bit Mask = 7e0f81f"}))
      << DebugLogText();
  EXPECT_TRUE(plat::DisplayIsFullScreen());
  EXPECT_EQ(DDGetMode(), kDDModeFullScreen);

  // Without this the SetDisplayMode line of the full-screen pass would still be counted below.
  DebugLogClear();
  Open(kDDModeWindow, 640, 480, "555");
  EXPECT_EQ(LogCount("DirectDraw::SetDisplayMode()"), 0);  // a window keeps the desktop's mode
  EXPECT_TRUE(LogHasInOrder({"DirectDraw::GetDisplayMode()...", "DirectDraw::GetSurfaceDesc()...",
                             "RGB 16 Bit Mask = 7fff", "RGB 32 Bit Mask = 3e07c1f"}))
      << DebugLogText();
  EXPECT_FALSE(plat::DisplayIsFullScreen());
  EXPECT_EQ(DDGetClipperWindow(), plat::kFormWindow);
}

TEST_F(DisplayTest, FailingStepsLogTheirLinesAndInitReturnsZero) {
  struct Case {
    const char* name;
    int mode;
    plat::WindowId window;
    bool mainWindow;
    std::vector<std::string> lines;
  };
  // Each case breaks a later step than the one before it. The clipper case wants two lines, the
  // exact cause first and then the step that failed because of it.
  const Case cases[] = {
      {"no display", kDDModeFullScreen, plat::kFormWindow, false, {"DirectDraw::DirectDrawCreate() Failed"}},
      {"full screen without a window", kDDModeFullScreen, plat::kNoWindow, true,
       {"DirectDraw::SetCooperativeLevel() Failed"}},
      {"clipper without a window", kDDModeWindow, plat::kNoWindow, true,
       {"DirectDraw::Set Clipper Window Handle Failed", "DirectDraw::CreateClipper() Failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the old display goes first, and the log is cleared last before the new
    // configuration, so that lines from the teardown cannot stand in for those of DDInit.
    DDRelease();
    if (!c.mainWindow) plat::DestroyMainWindow();
    DebugLogClear();
    DDSetDisplayConfig(c.mode, 640, 480);
    EXPECT_EQ(DDInit(c.window), 0);
    EXPECT_TRUE(LogHasInOrder(c.lines)) << DebugLogText();
    // A successful start logs this step after the ones that fail here, so a count of zero shows
    // that DDInit stopped at the failure.
    EXPECT_EQ(LogCount("DirectDraw::GetSurfaceDesc()..."), 0);
    // The first case destroyed the main window, and the cases after it need one.
    plat::CreateMainWindow("test", 640, 480);
  }
}

TEST_F(DisplayTest, BothPixelFormatsGiveTheirMasksAndColours) {
  struct Case {
    const char* format;
    std::uint32_t rgbMask, blendMask;
    std::uint16_t white, red, green, blue, low;
  };
  // The blend mask holds green in the upper 16 bits and red with blue in the lower: for 565 that
  // is 0x07E0 above 0xF81F. The gaps between the fields leave room for a product to grow. The low
  // colour is one step in each channel, 0x0821 for 565 and 0x0421 for 555.
  const Case cases[] = {
      {"565", 0xFFFF, 0x07E0F81F, 0xFFFF, 0xF800, 0x07E0, 0x001F, 1 << 11 | 1 << 5 | 1},
      {"555", 0x7FFF, 0x03E07C1F, 0x7FFF, 0x7C00, 0x03E0, 0x001F, 1 << 10 | 1 << 5 | 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Open(kDDModeFullScreen, 640, 480, c.format);
    EXPECT_EQ(DDGetBitCount(), 16);
    EXPECT_EQ(DDGetRGBMask(), c.rgbMask);
    EXPECT_EQ(DDGetBlendMask(), c.blendMask);
    EXPECT_EQ(DDRGB16(255, 255, 255), c.white);
    EXPECT_EQ(DDRGB16(255, 0, 0), c.red);
    EXPECT_EQ(DDRGB16(0, 255, 0), c.green);
    EXPECT_EQ(DDRGB16(0, 0, 255), c.blue);
    // The lowest step of each channel: 8 for five bits, 4 for six.
    EXPECT_EQ(DDRGB16(8, c.rgbMask == 0xFFFF ? 4 : 8, 8), c.low);
    // Channels are cut down, not rounded: 7 >> 3 and 3 >> 2 both give 0, although each is just
    // below a full step.
    EXPECT_EQ(DDRGB16(7, c.rgbMask == 0xFFFF ? 3 : 7, 7), 0);
  }
}

TEST_F(DisplayTest, ClipRectangleIsClampedToTheScreenAndNeverInverted) {
  struct Case {
    WvRect in, out;
  };
  // Each edge is first held within 0 to 640 or 0 to 480; then a right or bottom edge that lies
  // before its opposite is raised to it. So 100..20 becomes 100..100, an empty span, and the edges
  // are not swapped.
  const Case cases[] = {
      {{-10, -5, 700, 500}, {0, 0, 640, 480}},
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{700, 500, 800, 600}, {640, 480, 640, 480}},  // wholly right of and below the screen
      {{-100, -100, -50, -50}, {0, 0, 0, 0}},        // wholly left of and above it
      {{100, 50, 20, 10}, {100, 50, 100, 50}},       // inverted
      {{600, -30, 900, 10}, {600, 0, 640, 10}},
  };
  for (const Case& c : cases) {
    DDSetClipRect(c.in);
    WvRect got;
    DDGetClipRect(got);
    EXPECT_EQ(got, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
    EXPECT_GE(got.Width(), 0);
    EXPECT_GE(got.Height(), 0);
  }
}

TEST_F(DisplayTest, PixelsOutsideTheClipRectangleAreNeitherWrittenNorRead) {
  Lock();
  // The right and bottom edges are exclusive, so 640 and 480 are the first coordinates refused and
  // (639, 479) is the last pixel taken.
  DDPutPixel(640, 0, 0x1234);
  DDPutPixel(0, 480, 0x1234);
  DDPutPixel(-1, 0, 0x1234);
  DDPutPixel(639, 479, 0xABCD);
  EXPECT_EQ(Px(639, 479), 0xABCD);
  const auto screen = Screen();
  // The whole screen is counted because an unchecked write at x = 640 or x = -1 could land in a
  // neighbouring row.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0x1234), 0);

  // The starting value 7 shows that a refused read leaves the caller's variable alone and does not
  // set it to 0.
  std::uint16_t got = 7;
  DDGetPixel(640, 10, got);
  EXPECT_EQ(got, 7);
  DDGetPixel(639, 479, got);
  EXPECT_EQ(got, 0xABCD);

  // An empty clip rectangle off the screen takes nothing.
  DDSetClipRect(WvRect{700, 500, 800, 600});
  // The rectangle was clamped to 640,480,640,480, which is empty, so even a pixel on the screen is
  // refused.
  DDPutPixel(639, 479, 0x5555);
  DDPutPixel(700, 500, 0x5555);
  EXPECT_EQ(Px(639, 479), 0xABCD);

  // Without the lock nothing is drawn.
  DDSetClipRect(WvRect{0, 0, 640, 480});
  DDUnlockBackBuf();
  DDPutPixel(1, 1, 0x7777);
  // The pixel is still 0 under the new lock, so the write was dropped and not held back until the
  // next lock.
  Lock();
  EXPECT_EQ(Px(1, 1), 0);
}

TEST_F(DisplayTest, AlphaLevelTakesOnlyZeroToThirtyTwo) {
  DDSetAlphaLevel(20);
  // A bad level is ignored, not clamped: 33 leaves 20 in place and does not become 32.
  for (int bad : {33, -1, 1000}) {
    DDSetAlphaLevel(bad);
    EXPECT_EQ(DDGetAlphaLevel(), 20) << bad;
  }
  DDSetAlphaLevel(32);
  EXPECT_EQ(DDGetAlphaLevel(), 32);
  DDSetAlphaLevel(0);
  EXPECT_EQ(DDGetAlphaLevel(), 0);
  // The shadow level reads 16 while the alpha level is 0, so it does not follow the alpha level.
  EXPECT_EQ(DDGetShadowLevel(), 16);
  DDSetOutlineColor(0x1234);
  EXPECT_EQ(DDGetOutlineColor(), 0x1234);
}

TEST_F(DisplayTest, LinesDrawTheirEndsInEitherOrderAndClip) {
  Lock();
  DDHLine(10, 5, 3, 1);
  const auto swapped = Screen();
  // The screen is wiped between the two lines, or the second could pass on the pixels of the
  // first.
  SetScreen(std::vector<std::uint16_t>(swapped.size(), 0));
  DDHLine(5, 10, 3, 1);
  EXPECT_EQ(Screen(), swapped);
  // Both ends are drawn: 5 to 10 is six pixels.
  EXPECT_EQ(std::count(swapped.begin(), swapped.end(), 1), 6);

  DDVLine(20, 9, 4, 2);
  for (int y = 4; y <= 9; ++y) EXPECT_EQ(Px(20, y), 2) << y;
  EXPECT_EQ(Px(20, 3), 0);
  EXPECT_EQ(Px(20, 10), 0);

  DDSetClipRect(WvRect{100, 100, 110, 110});
  DDFrameRect(WvRect{105, 105, 120, 120}, 3);  // corners are drawn; the far sides lie outside
  // The distance between these ends, 4,000,000,000, does not fit in a 32-bit int, so the ends have
  // to be clipped before a length is worked out. What remains is x = 100 to 109.
  DDHLine(-2000000000, 2000000000, 100, 4);
  DDSetClipRect(WvRect{0, 0, 640, 480});
  EXPECT_EQ(Px(105, 105), 3);
  EXPECT_EQ(Px(109, 105), 3);
  EXPECT_EQ(Px(105, 109), 3);
  EXPECT_EQ(Px(110, 105), 0);
  EXPECT_EQ(Px(99, 100), 0);
  EXPECT_EQ(Px(100, 100), 4);
  EXPECT_EQ(Px(109, 100), 4);
  EXPECT_EQ(Px(110, 100), 0);
}

TEST_F(DisplayTest, ClearFillsTheUpdateRectangleOnly) {
  DDSetClipRect(WvRect{2, 3, 5, 7});
  DDClear(0xF00F);
  DDSetClipRect(WvRect{0, 0, 640, 480});
  Lock();
  const auto screen = Screen();
  // The rectangle is 5 - 2 = 3 wide and 7 - 3 = 4 high; (4, 6) is its last pixel and (5, 6) the
  // first one outside.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xF00F), 3 * 4);
  EXPECT_EQ(Px(2, 3), 0xF00F);
  EXPECT_EQ(Px(4, 6), 0xF00F);
  EXPECT_EQ(Px(5, 6), 0);
}

TEST_F(DisplayTest, FlipPresentsTheWholeScreenInFullScreenAndTheUpdateRectangleInAWindow) {
  int w = 0, h = 0;
  for (int mode : {kDDModeFullScreen, kDDModeWindow}) {
    SCOPED_TRACE(mode);
    Open(mode, 640, 480, "565");
    DDClear(0x1111);
    DDFlip();  // the surface is now all 0x1111
    // The back buffer is filled whole before the clip rectangle shrinks, so any 0x1111 seen later
    // was left by the flip and not by the clear.
    DDClear(0x2222);
    DDSetClipRect(WvRect{10, 10, 20, 20});
    DDFlip();
    const auto& frame = plat::headless::PresentedFrame(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    const std::uint16_t outside = mode == kDDModeFullScreen ? 0x2222 : 0x1111;
    EXPECT_EQ(frame[0], outside);
    // Frames are indexed y * width + x. Point (15, 15) lies inside the 10..20 rectangle and is new
    // in both modes.
    EXPECT_EQ(frame[15 * 640 + 15], 0x2222);
    EXPECT_EQ(frame[479 * 640 + 639], outside);
  }
}

TEST_F(DisplayTest, ALostSurfaceFailsOneLockIsRestoredAndDrawsAgain) {
  plat::headless::HandleDisplayCommand({"lose"});
  const auto before = plat::headless::PresentCount();
  DDFlip();  // a lost surface shows nothing
  EXPECT_EQ(plat::headless::PresentCount(), before);
  // The failing lock is also the one that restores the surface, so a caller loses one frame and
  // its next lock works.
  EXPECT_EQ(DDLockBackBuf(), 0);
  EXPECT_EQ(DDGetBackBufPtr(), nullptr);
  EXPECT_FALSE(plat::DisplayIsLost());
  EXPECT_EQ(DDLockBackBuf(), 1);
  DDUnlockBackBuf();
  DDFlip();
  EXPECT_EQ(plat::headless::PresentCount(), before + 1);
}

TEST_F(DisplayTest, SwitchingBetweenFullScreenAndWindowRebuildsTheDisplayEachTime) {
  int w = 0, h = 0;
  // Two rounds are needed to cover both directions, as the step from full screen back to a window
  // happens only when the second round begins.
  for (int round = 0; round < 2; ++round) {
    for (int mode : {kDDModeWindow, kDDModeFullScreen}) {
      SCOPED_TRACE(mode);
      DDSetDisplayConfig(mode, 640, 480);
      ASSERT_EQ(DDInit(plat::kFormWindow), 1);
      EXPECT_EQ(plat::DisplayIsFullScreen(), mode == kDDModeFullScreen);
      EXPECT_EQ(DDGetWidth(), 640);
      EXPECT_EQ(DDGetHeight(), 480);
      DDSetClipRect(WvRect{0, 0, 640, 480});
      // The fill colour depends on the mode, so a frame left over from the previous display cannot
      // pass.
      DDClear(static_cast<std::uint16_t>(0x100 + mode));
      Lock();
      DDPutPixel(1, 2, 0x4242);
      DDUnlockBackBuf();
      DDFlip();
      const auto& frame = plat::headless::PresentedFrame(w, h);
      EXPECT_EQ(frame[2 * 640 + 1], 0x4242);
      EXPECT_EQ(frame[0], 0x100 + mode);
    }
  }
  // Releasing a full-screen display gives the desktop back.
  DDRelease();
  EXPECT_FALSE(plat::DisplayIsFullScreen());
}

TEST_F(DisplayTest, WithoutADisplayEveryCallDoesNothing) {
  DDRelease();
  EXPECT_EQ(DDLockBackBuf(), 0);
  DDClear(0x1234);
  DDFlip();
  DDPutPixel(0, 0, 1);
  std::uint16_t p = 9;
  DDGetPixel(0, 0, p);
  // The value 9 survives because a read without a display does not touch its output.
  EXPECT_EQ(p, 9);
  DDRestoreSurfaces();
  EXPECT_EQ(DDGetDrawSurface().pixels, nullptr);
}

TEST_F(DisplayTest, ALargerConfigurationBeforeInitCannotWidenTheClipBeyondTheBuffer) {
  // DDInit is not called after this, so the configured size is 800 x 600 while the buffer is still
  // 640 x 480. The clip must follow the buffer.
  DDSetDisplayConfig(kDDModeFullScreen, 800, 600);
  DDSetClipRect(WvRect{0, 0, 800, 600});
  Lock();
  const DDSurface s = DDGetDrawSurface();
  EXPECT_EQ(s.clip, (WvRect{0, 0, 640, 480}));
  // The buffer keeps its 640 x 480 pixels: count them by value.
  const auto count = [&](std::uint16_t value) {
    int n = 0;
    for (int y = 0; y < 480; ++y) {
      // The comparison adds 1 for a match. Rows are stepped by the stride, which need not equal
      // the width.
      for (int x = 0; x < 640; ++x) n += s.pixels[static_cast<std::size_t>(y) * s.stride + x] == value;
    }
    return n;
  };
  // With every pixel set to 7, a single stray write inside the buffer would bring the count below
  // 307200.
  for (int y = 0; y < 480; ++y) std::fill_n(s.pixels + static_cast<std::size_t>(y) * s.stride, 640, std::uint16_t{7});
  DDPutPixel(700, 500, 1);  // beyond the buffer: refused
  EXPECT_EQ(count(7), 640 * 480);
  DDClear(0);  // the buffer, within its own size
  EXPECT_EQ(count(0), 640 * 480);
}

}  // namespace
