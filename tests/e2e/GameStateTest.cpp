// The game state on the demo arena: entered from the title, paced to 30
// frames a second with the panels open, drawing the map, and switching the
// display with Alt+Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

// The tick of a "tick N" trace line written after the given frame.
long TickAt(const std::vector<std::string>& lines, int frame) {
  const std::string prefix = std::to_string(frame) + " tick ";
  for (const auto& line : lines) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

TEST(GameState, TheArenaIsEnteredFromTheTitleAndDrawnAtThirtyFramesASecond) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string trace = dir.path() + "/trace.txt";
  const std::string shot = dir.path() + "/shot.bmp";
  // The logo video runs 4 s of the manual clock; Enter on the title starts
  // the game on the first map of the list, the arena.
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-game\n0 trace " + trace +
                                   "\n0 clock manual 10\n600 key 28 down\n602 key 28 up\n"
                                   // Every panel that opens with the others: state, goods.
                                   "604 key 59 down\n605 key 59 up\n606 key 63 down\n607 key 63 up\n610 trace-time\n"
                                   "700 trace-time\n700 screenshot " + shot + "\n"
                                   "720 key 56 down\n721 key 28 down\n722 key 28 up\n723 key 56 up\n"
                                   "740 key 56 down\n741 key 28 down\n742 key 28 up\n743 key 56 up\n760 quit\n"),
            0);
  const auto lines = e2e::Lines(e2e::ReadFile(trace));
  ASSERT_TRUE(e2e::InOrder(lines, {"601 state 0", "602 state 1"})) << e2e::ReadFile(trace);
  EXPECT_TRUE(e2e::InOrder(lines, {"605 panels state 1 goods 0 magic 0 option 0 system 0 message 0 tooltip 0",
                                   "607 panels state 1 goods 1 magic 0 option 0 system 0 message 0 tooltip 0"}))
      << e2e::ReadFile(trace);
  EXPECT_NE(e2e::ReadFile(game + "/debug.txt").find("Map::Load(\"arena.map\")..."), std::string::npos);

  // 90 game frames take three seconds: each sleeps to its due time. The
  // timer starts every second afresh, and the frame that closes a second
  // comes on top of its 30, so a second may hold 31 frames.
  const long elapsed = TickAt(lines, 700) - TickAt(lines, 610);
  EXPECT_GE(elapsed, 90 * 1000 / 31);
  EXPECT_LE(elapsed, 3050);

  // The view is centred on the player's figure at its start; the arena's
  // stone pen south of the start spans the view below the middle.
  const e2e::Frame frame = e2e::ReadShot(shot);
  ASSERT_EQ(frame.size(), 640u * 480u);
  long r = 0, g = 0, b = 0;
  for (int y = 265; y < 325; ++y) {
    for (int x = 200; x < 440; ++x) {
      r += frame[y * 640 + x].r;
      g += frame[y * 640 + x].g;
      b += frame[y * 640 + x].b;
    }
  }
  r /= 240 * 60, g /= 240 * 60, b /= 240 * 60;
  EXPECT_LT(std::abs(r - g), 25) << r << " " << g << " " << b;
  EXPECT_LT(std::abs(g - b), 25) << r << " " << g << " " << b;
  EXPECT_GT(g, 100);
  // Grass around it: somewhere in the view green leads clearly.
  const auto green = std::count_if(frame.begin(), frame.end(), [](const e2e::Rgb8& p) { return p.g > p.r + 40; });
  EXPECT_GT(green, 20000);

  // Alt+Enter to a window and back to full screen.
  EXPECT_TRUE(e2e::InOrder(lines, {"722 window caption style", "722 display window", "722 window client size 640x480",
                                   "742 window popup style", "742 display full screen 640x480"}))
      << e2e::ReadFile(trace);
}

}  // namespace
