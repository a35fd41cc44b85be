// The game state on the demo arena: entered from the title, paced to 30
// frames a second with the panels open, drawing the map, and switching the
// display with Alt+Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

// The tick of a "tick N" trace line written after the given frame.
long TickAt(const std::vector<std::string>& lines, long frame) {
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
  // The arena's first start as its only one: the host begins there.
  ASSERT_TRUE(e2e::OnlyFirstStart(game, "arena"));
  const std::string trace = dir.path() + "/trace.txt";
  const std::string shot = dir.path() + "/shot.bmp";
  // The lobby road hosts a game on the first map of the list, the arena;
  // the lines after it count from the game's first frame.
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-game\n0 trace " + trace + "\n" + e2e::EnterGame(game) +
                                   // Every panel that opens with the others: state, goods.
                                   "2 key 59 down\n3 key 59 up\n4 key 63 down\n5 key 63 up\n8 trace-time\n"
                                   "98 trace-time\n98 screenshot " + shot + "\n"
                                   "118 key 56 down\n119 key 28 down\n120 key 28 up\n121 key 56 up\n"
                                   "138 key 56 down\n139 key 28 down\n140 key 28 up\n141 key 56 up\n158 quit\n"),
            0);
  const auto lines = e2e::Lines(e2e::ReadFile(trace));
  const long start = e2e::FrameOf(lines, "state 1");
  ASSERT_GT(start, 0) << e2e::ReadFile(trace);
  ASSERT_TRUE(e2e::InOrder(lines, {std::to_string(start - 1) + " state 0", std::to_string(start) + " state 1"}))
      << e2e::ReadFile(trace);
  EXPECT_TRUE(e2e::InOrder(
      lines, {std::to_string(start + 3) + " panels state 1 goods 0 magic 0 option 0 system 0 message 0 tooltip 0",
              std::to_string(start + 5) + " panels state 1 goods 1 magic 0 option 0 system 0 message 0 tooltip 0"}))
      << e2e::ReadFile(trace);
  EXPECT_NE(e2e::ReadFile(game + "/debug.txt").find("Map::Load(\"arena.map\")..."), std::string::npos);

  // 90 game frames take three seconds: each sleeps to its due time. The
  // timer starts every second afresh, and the frame that closes a second
  // comes on top of its 30, so a second may hold 31 frames.
  const long elapsed = TickAt(lines, start + 98) - TickAt(lines, start + 8);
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
  const std::string window = std::to_string(start + 120) + " ", full = std::to_string(start + 140) + " ";
  EXPECT_TRUE(e2e::InOrder(lines, {window + "window caption style", window + "display window",
                                   window + "window client size 640x480", full + "window popup style",
                                   full + "display full screen 640x480"}))
      << e2e::ReadFile(trace);
}

}  // namespace
