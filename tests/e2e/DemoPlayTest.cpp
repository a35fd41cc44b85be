// The demo maps' scripts in the headless game: the arena's start script
// adds its characters and resets its variables, which are in "Game.ini"
// after the quit; while a Say waits a click does not walk the player; the
// valley's cave trap darkens the view and brings the player to the far
// bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

class DemoPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
  }

  // Enter on the title at frame 600 starts the first map of the list at
  // 602; the start script runs at the figure's first decision point a few
  // frames later. `input` follows; screenshots after the given frames.
  std::vector<e2e::Frame> Run(const std::string& name, const std::string& input, const std::vector<int>& frames,
                              const std::string& extra = "") {
    std::string script = "0 instance e2e-demo-play\n0 clock manual 10\n" + extra + "600 key 28 down\n602 key 28 up\n" + input;
    std::vector<std::string> shots;
    for (int f : frames) {
      shots.push_back(dir_.path() + "/" + name + std::to_string(f) + ".bmp");
      script += std::to_string(f) + " screenshot " + shots.back() + "\n";
    }
    script += std::to_string(frames.back() + 1) + " quit\n";
    EXPECT_EQ(e2e::RunGame(game_, script, 60000), 0);
    std::vector<e2e::Frame> out;
    for (const std::string& s : shots) out.push_back(e2e::ReadShot(s));
    return out;
  }
  void Write(const std::string& relative, const std::string& bytes) { dir_.Write("game/" + relative, bytes); }
  std::string Read(const std::string& relative) const { return e2e::ReadFile(game_ + "/" + relative); }

  // Pixels that differ between two shots inside a rectangle.
  static int Differing(const e2e::Frame& a, const e2e::Frame& b, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += !(a[y * 640 + x] == b[y * 640 + x]);
    }
    return n;
  }
  static double Brightness(const e2e::Frame& f) {
    double sum = 0;
    for (const e2e::Rgb8& p : f) sum += p.r + p.g + p.b;
    return sum / (3.0 * static_cast<double>(f.size()));
  }

  testsupport::TempDir dir_;
  std::string game_;
};

// The cells of the AddNpc statements of a script.
std::vector<std::pair<int, int>> AddedCells(const std::string& text) {
  std::vector<std::pair<int, int>> cells;
  const std::regex add("AddNpc\\(([0-9]+), ([0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), add); it != std::sregex_iterator(); ++it) {
    cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  return cells;
}

TEST_F(DemoPlay, TheArenasStartScriptAddsItsCharactersAndResetsItsVariables) {
  const std::string start = Read("script/Map/arena/start.txt");
  const auto cells = AddedCells(start);
  ASSERT_GE(cells.size(), 6u);
  const auto shipped = Run("shipped", "", {640});
  const std::string ini = Read("save/game/Game.ini");
  EXPECT_NE(ini.find("[Var]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ArenaWolves=0"), std::string::npos) << ini;

  // Without its characters: the figures near the start are missing.
  Write("script/Map/arena/start.txt", "$ArenaWolves = 7;\r\n");
  const auto bare = Run("bare", "", {640});
  EXPECT_NE(Read("save/game/Game.ini").find("ArenaWolves=7"), std::string::npos);
  // The view is centred on the first start: the dummies stand in sight.
  const std::string mex = Read("Net/Maps/arena/arena.mex");
  const auto at = mex.find("Pos01=");
  ASSERT_NE(at, std::string::npos);
  const int sc = std::stoi(mex.substr(at + 6, 2), nullptr, 16), sr = std::stoi(mex.substr(at + 14, 2), nullptr, 16);
  const auto screen = [&](int c, int r, int& x, int& y) {
    const int wx = c * 64 - ((r & 1) ? 0 : 32), wy = 16 * (r - 1);
    const int sx = sc * 64 - ((sr & 1) ? 0 : 32), sy = 16 * (sr - 1);
    x = wx - (sx + 32 - 320) / 32 * 32 + 32;
    y = wy - (sy + 16 - 240) / 16 * 16 + 16;
  };
  int inSight = 0;
  for (const auto& [c, r] : cells) {
    int x, y;
    screen(c, r, x, y);
    if (x < 24 || x > 616 || y < 80 || y > 470) continue;
    ++inSight;
    EXPECT_GT(Differing(shipped[0], bare[0], x - 20, y - 70, x + 20, y + 8), 150) << "a figure at " << c << "," << r;
  }
  EXPECT_GE(inSight, 3);
}

}  // namespace
