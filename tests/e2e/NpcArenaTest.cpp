// The arena entered from the title shows the player's figure centred at its
// start and the training dummies, all with shadows, standing and idling.
// Three runs of the headless game differ only in loose files that take the
// place of packed ones (the player figure and the map's set are read from
// disk first): as shipped, without the characters' shadows, and without
// the characters; the screenshots' differences show each part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

struct Box {
  int left = 640, top = 480, right = 0, bottom = 0;
  bool Empty() const { return right <= left; }
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
  }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The first start cell of the map, from its ".mex" file.
void FirstStart(const std::string& game, int& column, int& row) {
  const std::string mex = e2e::ReadFile(game + "/Net/Maps/arena/arena.mex");
  const auto at = mex.find("Pos01=");
  ASSERT_NE(at, std::string::npos);
  const std::string hex = mex.substr(at + 6, 16);
  const auto le = [&](int first) {
    unsigned v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned>(std::stoi(hex.substr(first + 2 * i, 2), nullptr, 16));
    return static_cast<int>(v);
  };
  column = le(0);
  row = le(8);
}

// Screen position of a cell's top-left corner with the view centred on the
// start cell as the game centres it (the arena is large enough that the
// view is not clamped there).
struct View {
  int originX = 0, originY = 0;
  void CellToScreen(int c, int r, int& x, int& y) const {
    x = c * 64 - ((r & 1) ? 0 : 32) - originX;
    y = 16 * (r - 1) - originY;
  }
};
View CentredOn(int c, int r) {
  const int x = c * 64 - ((r & 1) ? 0 : 32), y = 16 * (r - 1);
  View v;
  v.originX = (x + 32 - 320) / 32 * 32;
  v.originY = (y + 16 - 240) / 16 * 16;
  return v;
}

// The cells of the map set's characters ("MapX"/"MapY" of each record).
std::vector<std::pair<int, int>> SetCells(const std::string& text) {
  std::vector<std::pair<int, int>> cells;
  const std::regex key("MapX=(-?[0-9]+)\\r?\\nMapY=(-?[0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
    cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  return cells;
}

std::string Replace(std::string text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

// The cells of the characters the map's start script adds.
std::vector<std::pair<int, int>> ScriptCells(const std::string& text) {
  std::vector<std::pair<int, int>> cells;
  const std::regex add("AddNpc\\(([0-9]+), ([0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), add); it != std::sregex_iterator(); ++it) {
    cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  return cells;
}

class NpcArena : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    // The arena's first start as its only one: the host begins there.
    ASSERT_TRUE(e2e::OnlyFirstStart(game_, "arena"));
    FirstStart(game_, startC_, startR_);
    view_ = CentredOn(startC_, startR_);
    // The map's characters come with its start script.
    startText_ = e2e::ReadFile(game_ + "/script/Map/arena/start.txt");
    playerText_ = e2e::ReadFile(game_ + "/Net/Player/Player0.ini");
    ASSERT_FALSE(startText_.empty());
    ASSERT_FALSE(playerText_.empty());
  }

  // The lobby road starts the arena; the start script adds the dummies at
  // the figure's first decision point, a few frames later; two screenshots
  // 9 frames (300 ms) apart follow.
  std::pair<e2e::Frame, e2e::Frame> Run(const std::string& name) {
    const std::string a = dir_.path() + "/" + name + "-1.bmp", b = dir_.path() + "/" + name + "-2.bmp";
    EXPECT_EQ(e2e::RunGame(game_, "0 instance e2e-npc-arena\n" + e2e::EnterGame(game_) +
                                  "24 screenshot " + a + "\n33 screenshot " + b + "\n34 quit\n"),
              0);
    return {e2e::ReadShot(a), e2e::ReadShot(b)};
  }

  // A loose resource file named `name` made from a packed one.
  void WriteRes(const std::string& name, const std::string& from, const std::string& pattern, const std::string& with) {
    const std::string text = e2e::ReadGameFile(game_, "\\ini\\npcres\\" + from);
    ASSERT_FALSE(text.empty());
    WriteLoose("ini/npcres/" + name, Replace(text, pattern, with));
  }
  void WriteLoose(const std::string& relative, const std::string& bytes) {
    const std::string path = game_ + "/" + relative;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  static Box Differences(const e2e::Frame& x, const e2e::Frame& y, std::vector<int>* at = nullptr) {
    Box box;
    for (int i = 0; i < 640 * 480; ++i) {
      if (x[i] == y[i]) continue;
      box.Add(i % 640, i / 640);
      if (at) at->push_back(i);
    }
    return box;
  }

  testsupport::TempDir dir_;
  std::string game_, startText_, playerText_;
  int startC_ = 0, startR_ = 0;
  View view_;
};

TEST_F(NpcArena, ThePlayerAndTheDummiesStandCentredWithShadowsAndOnlyTheyMove) {
  const auto [shipped, later] = Run("shipped");
  ASSERT_EQ(shipped.size(), 640u * 480u);
  ASSERT_EQ(later.size(), 640u * 480u);

  // Where each character stands on the screen: its cell's centre.
  std::vector<std::pair<int, int>> centres;
  int x, y;
  view_.CellToScreen(startC_, startR_, x, y);
  centres.push_back({x + 32, y + 16});
  EXPECT_EQ(centres[0], (std::pair{320, 240}));
  for (const auto& [c, r] : ScriptCells(startText_)) {
    view_.CellToScreen(c, r, x, y);
    if (x + 32 >= 0 && x + 32 < 640 && y + 16 >= 0 && y + 16 < 480 + 60) centres.push_back({x + 32, y + 16});
  }
  ASSERT_GE(centres.size(), 4u) << "the dummies are in sight of the start";

  // Without shadows: only the shadows differ, darker, on the ground right
  // of and below the feet.
  WriteRes("noshadow.ini", "langzi.ini", "Shade=[^\\r\\n]*", "Shade=");
  WriteRes("dummy-noshadow.ini", "dummy.ini", "Shade=[^\\r\\n]*", "Shade=");
  WriteLoose("Net/Player/Player0.ini", Replace(playerText_, "NpcIni=[^\\r\\n]*", "NpcIni=noshadow.ini"));
  WriteLoose("ini/npc/dummy-noshadow.ini", Replace(e2e::ReadGameFile(game_, "\\ini\\npc\\dummy.ini"),
                                                   "NpcIni=dummy.ini", "NpcIni=dummy-noshadow.ini"));
  WriteLoose("script/Map/arena/start.txt", Replace(startText_, "\"dummy.ini\"", "\"dummy-noshadow.ini\""));
  const auto [unshaded, unshadedLater] = Run("unshaded");
  std::vector<int> shadowPixels;
  Differences(shipped, unshaded, &shadowPixels);
  std::vector<bool> isShadow(640 * 480, false);
  for (int i : shadowPixels) isShadow[i] = true;
  // The player's shadow lies on open ground; a dummy's may lie behind a
  // wall drawn in front of it, but not all of theirs.
  int dummyShadows = 0;
  for (std::size_t k = 0; k < centres.size(); ++k) {
    const auto [cx, cy] = centres[k];
    int darker = 0, lighter = 0;
    for (int i : shadowPixels) {
      const int px = i % 640, py = i / 640;
      if (px < cx - 10 || px > cx + 40 || py < cy - 20 || py > cy + 14) continue;
      const int a = shipped[i].r + shipped[i].g + shipped[i].b, b = unshaded[i].r + unshaded[i].g + unshaded[i].b;
      (a < b ? darker : lighter)++;
    }
    EXPECT_LT(lighter, darker / 4 + 1) << "at " << cx << "," << cy;
    if (k == 0) {
      EXPECT_GT(darker, 60) << "the player's shadow";
    } else if (darker > 60) {
      ++dummyShadows;
    }
  }
  EXPECT_GE(dummyShadows, 1);

  // Without the characters: what differs besides the shadows is the
  // player's figure, centred over its cell and standing on its centre, and
  // the dummies.
  WriteRes("none.ini", "langzi.ini", "(Image|Shade)=[^\\r\\n]*", "$1=");
  WriteLoose("Net/Player/Player0.ini", Replace(playerText_, "NpcIni=[^\\r\\n]*", "NpcIni=none.ini"));
  WriteLoose("script/Map/arena/start.txt", "$ArenaWolves = 0;\r\n");
  const auto [empty, emptyLater] = Run("empty");
  std::vector<int> figurePixels;
  Differences(shipped, empty, &figurePixels);
  std::erase_if(figurePixels, [&](int i) { return isShadow[i]; });
  ASSERT_FALSE(figurePixels.empty());
  Box player;
  for (int i : figurePixels) {
    const int px = i % 640, py = i / 640;
    if (std::abs(px - 320) < 60 && py > 120 && py < 260) player.Add(px, py);
  }
  ASSERT_FALSE(player.Empty());
  EXPECT_NEAR((player.left + player.right) / 2.0, 320, 10);
  EXPECT_NEAR(player.bottom - 1, 240, 3) << "the feet on the cell's centre";
  EXPECT_GT(player.bottom - player.top, 60) << "a standing figure";
  for (std::size_t k = 1; k < centres.size(); ++k) {
    int near = 0;
    for (int i : figurePixels) {
      if (std::abs(i % 640 - centres[k].first) < 20 && std::abs(i / 640 - (centres[k].second - 20)) < 30) ++near;
    }
    EXPECT_GT(near, 100) << "a dummy at " << centres[k].first << "," << centres[k].second;
  }

  // 300 ms later only the figures have moved, and the map's animated
  // objects (flames): nothing changes away from them (the arena's start
  // holds no animated tile in sight; the cursor sits in the top-left
  // corner; the column of bars bubbles at the right edge).
  std::vector<std::pair<int, int>> objects;
  for (const auto& [c, r] : SetCells(e2e::ReadFile(game_ + "/Net/Maps/arena/arena.obj"))) {
    view_.CellToScreen(c, r, x, y);
    objects.push_back({x, y});
  }
  std::vector<int> moved;
  Differences(shipped, later, &moved);
  for (int i : moved) {
    const int px = i % 640, py = i / 640;
    if (px < 40 && py < 40) continue;  // the cursor
    if (px >= 600 && py >= 302 && py < 420) continue;  // the bubbling liquid of the bars
    bool onFigure = false;
    for (const auto& [cx, cy] : centres) onFigure |= px >= cx - 64 && px < cx + 64 && py >= cy - 104 && py < cy + 18;
    for (const auto& [ox, oy] : objects) onFigure |= px >= ox - 64 && px < ox + 128 && py >= oy - 128 && py < oy + 40;
    EXPECT_TRUE(onFigure) << "a change at " << px << "," << py;
    if (!onFigure) break;
  }
  EXPECT_FALSE(moved.empty()) << "the player's figure breathes";
}

}  // namespace
