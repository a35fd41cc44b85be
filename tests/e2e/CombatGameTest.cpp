// Fights in the arena, end to end through the headless game on a manual
// clock: the player clicks a wolf, its character goes and attacks, the wolf
// fights back and dies, and its body lies on the ground for four seconds and
// fades out; and a player of one life point is killed by a wolf, watches,
// and a click a second later brings it back at a start.
//
// Loose files take the place of packed ones: the arena's start script puts
// one wolf three cells east of the first start (instead of the map's own
// characters), and for the first fight the wolf notices nobody beyond two
// cells, so that it stands still until the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "gamedata/GameTree.h"
#include "support/TestSupport.h"

namespace {

struct Cell {
  int c = 0, r = 0;
};

// The first start cell of the arena, from its ".mex" file.
Cell FirstStart(const std::string& game) {
  const std::string mex = e2e::ReadFile(game + "/Net/Maps/arena/arena.mex");
  const auto at = mex.find("Pos01=");
  if (at == std::string::npos || at + 22 > mex.size()) return {};
  const std::string hex = mex.substr(at + 6, 16);
  const auto le = [&](int first) {
    unsigned v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned>(std::stoi(hex.substr(first + 2 * i, 2), nullptr, 16));
    return static_cast<int>(v);
  };
  return {le(0), le(8)};
}

// The screen point of a cell's middle with the view at an origin.
std::pair<int, int> Screen(int originX, int originY, Cell cell) {
  const int x = cell.c * 64 - ((cell.r & 1) ? 0 : 32) - originX;
  const int y = 16 * (cell.r - 1) - originY;
  return {x + 32, y + 16};
}

class CombatGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::MakeGameFolder(Game()));
    // The arena's first start as its only one: the host begins there, and
    // is reborn there.
    ASSERT_TRUE(e2e::OnlyFirstStart(Game(), "arena"));
    start_ = FirstStart(Game());
    ASSERT_NE(start_.c, 0);
    wolf_ = {start_.c + 3, start_.r};
    // The arena's start script: a single wolf east of the player.
    ASSERT_TRUE(gamedata::WriteFile(Game(), "\\script\\Map\\arena\\start.txt",
                                    "AddNpc(" + std::to_string(wolf_.c) + ", " + std::to_string(wolf_.r) +
                                        ", 2, \"wolf.ini\");\r\n"));
    // The lobby road starts the arena, as if at frame 602: the script's
    // frames after it, and the trace's as Run reads them, count so.
    head_ = "0 trace " + Trace() + "\n0 instance e2e-combat\n" + e2e::EnterGame(Game());
  }
  std::string Game() const { return dir_.path() + "/game"; }
  std::string Trace() const { return dir_.path() + "/trace.txt"; }

  // The packed wolf's template with keys changed, as a loose file.
  void WolfKeys(int vision, int life) {
    std::string wolf = e2e::ReadGameFile(Game(), "\\ini\\npc\\wolf.ini");
    ASSERT_NE(wolf.find("VisionRadius=8"), std::string::npos);
    wolf = std::regex_replace(wolf, std::regex("VisionRadius=8"), "VisionRadius=" + std::to_string(vision));
    wolf = std::regex_replace(wolf, std::regex("\nLife=60"), "\nLife=" + std::to_string(life));
    wolf = std::regex_replace(wolf, std::regex("\nLifeMax=60"), "\nLifeMax=" + std::to_string(life));
    ASSERT_TRUE(gamedata::WriteFile(Game(), "\\ini\\npc\\wolf.ini", wolf));
  }
  // Enter centres the view on the player at the start; the view's origin.
  std::pair<int, int> CentredView() {
    const std::string probe = script_;
    At(620, "key 28 down");
    At(621, "key 28 up");
    Run(630);
    script_ = probe;
    const std::smatch m = Find("player centred on (-?[0-9]+) (-?[0-9]+) view (-?[0-9]+) (-?[0-9]+)");
    if (m.empty()) return {-1, -1};
    return {std::stoi(m[3]), std::stoi(m[4])};
  }
  // A click on the wolf's figure, above its feet, with the view centred.
  void ClickWolf(std::pair<int, int> origin) {
    At(620, "key 28 down");
    At(621, "key 28 up");
    auto p = Screen(origin.first, origin.second, wolf_);
    p.second -= 12;
    Click(640, p);
  }
  // The player figure of the first class with one life point, as a loose file.
  void PlayerLife(int life) {
    std::string p = e2e::ReadGameFile(Game(), "\\Net\\Player\\Player0.ini");
    const std::regex re("\\nLife=[0-9]+");
    p = std::regex_replace(p, re, "\nLife=" + std::to_string(life), std::regex_constants::format_first_only);
    ASSERT_TRUE(gamedata::WriteFile(Game(), "\\Net\\Player\\Player0.ini", p));
  }

  void At(int frame, const std::string& command) { script_ += std::to_string(frame) + " " + command + "\n"; }
  // A click at a screen point: the cursor moves twice the system mouse's
  // motion, and the button is held for a frame so the poll sees it.
  void Click(int frame, std::pair<int, int> p) {
    At(frame, "mouse at " + std::to_string(p.first / 2) + " " + std::to_string(p.second / 2));
    At(frame + 3, "mouse left down");
    At(frame + 5, "mouse left up");
  }
  void Run(int last) {
    At(last, "quit");
    ASSERT_EQ(e2e::RunGame(Game(), head_ + e2e::ShiftFrames(script_, -kEntered), 180000), 0);
    lines_ = e2e::Lines(e2e::ReadFile(Trace()));
    e2e::AsIfEnteredAt(lines_, kEntered);
  }
  // The first trace line matching a pattern, with its groups; empty if none.
  std::smatch Find(const std::string& pattern) const {
    const std::regex re(pattern);
    for (const std::string& line : lines_) {
      std::smatch m;
      if (std::regex_search(line, m, re)) return m;
    }
    return {};
  }

  static constexpr long kEntered = 602;
  testsupport::TempDir dir_;
  Cell start_, wolf_;
  std::string head_, script_;
  std::vector<std::string> lines_;
};

TEST_F(CombatGame, AClickedWolfIsFoughtDiesAndLeavesABodyThatFadesOut) {
  // The wolf notices nobody beyond two cells: it waits for the click.
  WolfKeys(2, 60);
  const auto origin = CentredView();
  ASSERT_NE(origin.first, -1) << e2e::ReadFile(Game() + "/debug.txt");
  const std::string probe = script_;
  ClickWolf(origin);
  Run(1200);
  const std::smatch dying = Find("^([0-9]+) npc ([0-9]+) dying at (-?[0-9]+) (-?[0-9]+)");
  ASSERT_FALSE(dying.empty()) << "the wolf never died\n" << e2e::ReadFile(Game() + "/debug.txt");
  const int died = std::stoi(dying[1]);
  const int slot = std::stoi(dying[2]);
  EXPECT_LT(slot, 100) << "the player died instead";
  const std::smatch dead = Find("^([0-9]+) npc " + std::to_string(slot) + " dead body ([0-9]+) now ([0-9]+)");
  ASSERT_FALSE(dead.empty());
  const int gone = std::stoi(dead[1]);
  const int body = std::stoi(dead[2]);
  const long goneTick = std::stol(dead[3]);
  ASSERT_GT(body, 0) << "no body";
  EXPECT_NE(e2e::ReadFile(Game() + "/debug.txt").find("TNpc::FreeDataRes(void)"), std::string::npos);
  // Its body fades out four seconds later and over 31 frames more.
  const std::smatch faded = Find("^([0-9]+) object " + std::to_string(body) + " faded out now ([0-9]+)");
  ASSERT_FALSE(faded.empty()) << "the body never went";
  const int fadedAt = std::stoi(faded[1]);
  const long fadedTick = std::stol(faded[2]);
  // Four seconds on the clock, then one frame for each of the 31 levels.
  EXPECT_GE(fadedTick - goneTick, 4000 + 31 * 30);
  EXPECT_LE(fadedTick - goneTick, 4000 + 34 * 40);
  EXPECT_GE(fadedAt - gone, 31);

  // The body in a screenshot: its cell differs from the same cell after it
  // went, and the frames around the death saw it.
  script_ = probe;
  ClickWolf(origin);
  const std::string lying = dir_.path() + "/lying.bmp", after = dir_.path() + "/after.bmp";
  // Enter centres the view on the player, standing since the kill, before
  // each screenshot: both show the same part of the map.
  At(gone + 2, "key 28 down");
  At(gone + 3, "key 28 up");
  At(gone + 5, "screenshot " + lying);
  At(fadedAt + 2, "key 28 down");
  At(fadedAt + 3, "key 28 up");
  At(fadedAt + 5, "screenshot " + after);
  Run(fadedAt + 6);
  std::smatch view;
  const std::regex centredRe("^([0-9]+) player centred on -?[0-9]+ -?[0-9]+ view (-?[0-9]+) (-?[0-9]+)");
  for (const std::string& line : lines_) {
    std::smatch m;
    if (std::regex_search(line, m, centredRe) && std::stoi(m[1]) >= gone) view = m;
  }
  ASSERT_FALSE(view.empty());
  const e2e::Frame a = e2e::ReadShot(lying), b = e2e::ReadShot(after);
  ASSERT_EQ(a.size(), 640u * 480u);
  ASSERT_EQ(b.size(), a.size());
  const std::smatch where = Find("npc " + std::to_string(slot) + " dying at (-?[0-9]+) (-?[0-9]+)");
  const auto [bx, by] = Screen(std::stoi(view[2]), std::stoi(view[3]), {std::stoi(where[1]), std::stoi(where[2])});
  int differing = 0;
  for (int y = std::max(0, by - 30); y < std::min(480, by + 20); ++y) {
    for (int x = std::max(0, bx - 40); x < std::min(640, bx + 40); ++x) {
      const e2e::Rgb8& u = a[static_cast<std::size_t>(y) * 640 + x];
      const e2e::Rgb8& v = b[static_cast<std::size_t>(y) * 640 + x];
      differing += std::abs(u.r - v.r) + std::abs(u.g - v.g) + std::abs(u.b - v.b) > 60;
    }
  }
  EXPECT_GT(differing, 60) << "no body to see at the wolf's cell";
  EXPECT_GT(died, 640);
}

TEST_F(CombatGame, AWolfKillsAPlayerOfOneLifeWhoWatchesAndComesBackAtAStart) {
  // Monsters never look for players: a player who starts the fight with a
  // wolf too strong for it dies of its first bite.
  PlayerLife(1);
  WolfKeys(8, 500);
  const auto origin = CentredView();
  ASSERT_NE(origin.first, -1);
  ClickWolf(origin);
  Run(1000);
  const std::smatch dying = Find("^([0-9]+) npc 100 dying at");
  std::string traced;
  for (const std::string& line : lines_) traced += line + "\n";
  ASSERT_FALSE(dying.empty()) << "the wolf did not kill the player\n" << traced;
  const int died = std::stoi(dying[1]);

  // The second counts from the end of the death's fall, when the player's
  // body is left: a click half a second after it does nothing, one a
  // second and a half after it brings the player back.
  const std::smatch fell = Find("^([0-9]+) npc 100 dead body");
  ASSERT_FALSE(fell.empty());
  const int down = std::stoi(fell[1]);
  const std::string alive = dir_.path() + "/alive.bmp", watching = dir_.path() + "/watching.bmp";
  script_.erase(script_.rfind("1000 quit\n"));
  At(died - 2, "screenshot " + alive);
  At(down + 5, "screenshot " + watching);
  At(down + 15, "mouse left down");
  At(down + 17, "mouse left up");
  At(down + 45, "mouse left down");
  At(down + 47, "mouse left up");
  Run(down + 70);
  const std::smatch early = Find("player dead for ([0-9]+) ms");
  ASSERT_FALSE(early.empty()) << "the early click was not refused";
  EXPECT_LT(std::stoi(early[1]), 1000);
  const std::smatch reborn = Find("^([0-9]+) player reborn at (-?[0-9]+) (-?[0-9]+)");
  std::string all;
  for (const std::string& line : lines_) all += line + "\n";
  ASSERT_FALSE(reborn.empty()) << "no rebirth\n" << all;
  EXPECT_GE(std::stoi(reborn[1]), down + 45);
  // At a start position of the map (or the nearest free cell by it).
  const Cell back{std::stoi(reborn[2]), std::stoi(reborn[3])};
  const std::string mex = e2e::ReadFile(Game() + "/Net/Maps/arena/arena.mex");
  int nearest = 1 << 30;
  for (std::size_t at = mex.find("\nPos"); at != std::string::npos; at = mex.find("\nPos", at + 4)) {
    const std::size_t eq = mex.find('=', at);
    if (eq == std::string::npos || eq + 16 > mex.size()) break;
    const Cell pos{std::stoi(mex.substr(eq + 1, 2), nullptr, 16), std::stoi(mex.substr(eq + 9, 2), nullptr, 16)};
    nearest = std::min(nearest, std::abs(back.c - pos.c) + std::abs(back.r - pos.r));
  }
  EXPECT_LE(nearest, 2) << "reborn at " << back.c << " " << back.r;

  // "旁观模式" is written at the view's top right while the player watches.
  const e2e::Frame a = e2e::ReadShot(alive), b = e2e::ReadShot(watching);
  ASSERT_EQ(a.size(), 640u * 480u);
  int changed = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 540; x < 640; ++x) {
      const e2e::Rgb8& u = a[static_cast<std::size_t>(y) * 640 + x];
      const e2e::Rgb8& v = b[static_cast<std::size_t>(y) * 640 + x];
      changed += std::abs(u.r - v.r) + std::abs(u.g - v.g) + std::abs(u.b - v.b) > 90;
    }
  }
  EXPECT_GT(changed, 40) << "no spectator text at the top right";
}

}  // namespace
