// The title draws the program's own animated cursor over everything,
// following the mouse.
#include <gtest/gtest.h>

#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

TEST(TitleOverlay, TheAnimatedCursorFollowsTheMouse) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const int frames = e2e::CursorFrames(game);
  ASSERT_GT(frames, 2);
  // Every frame of the cursor looks different, so a screenshot tells which.
  std::vector<e2e::Frame> looks;
  for (int f = 0; f < frames; ++f) {
    looks.push_back(e2e::RenderTitle(game, "565", {.cursorFrame = f}));
    for (int g = 0; g < f; ++g) ASSERT_NE(looks[f], looks[g]) << "frames " << g << " and " << f;
  }

  // The title comes after the logo video (a few seconds on a clock moved
  // 10 ms a frame). The cursor's frames are 100 ms apart: its frame moves on
  // every sixth call, the title's frames being paced to 60 a second. Full
  // screen moves twice the motion.
  const std::string a = dir.path() + "/a.bmp", b = dir.path() + "/b.bmp", c = dir.path() + "/c.bmp";
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-overlay\n0 clock manual 10\n1000 screenshot " + a +
                                   "\n1001 mouse move 50 40\n1010 screenshot " + b + "\n1022 screenshot " + c +
                                   "\n1022 quit\n"),
            0);
  const int fa = e2e::MatchingCursorFrame(game, e2e::ReadShot(a), {.cursorX = 0, .cursorY = 0});
  const int fb = e2e::MatchingCursorFrame(game, e2e::ReadShot(b), {.cursorX = 100, .cursorY = 80});
  const int fc = e2e::MatchingCursorFrame(game, e2e::ReadShot(c), {.cursorX = 100, .cursorY = 80});
  ASSERT_GE(fa, 0) << "the title frame with the cursor at its start";
  ASSERT_GE(fb, 0) << "the title frame with the cursor moved";
  ASSERT_GE(fc, 0);
  EXPECT_EQ(fc, (fb + 2) % frames);
}

}  // namespace
