// The local player in the arena, end to end through the headless game: it
// walks by clicks, takes a potion and drinks it with Z, learns the fire art
// from a scroll and casts it with A, levels up from a pill, dies on the
// spikes and is reborn by a click a second later at a start, its goods gone.
//
// The game runs from a fixed input script on a manual clock, so a run
// repeats exactly. Each stage is planned from what the run up to it traced
// (the player's cell and the view when Enter centred it, and the player's
// state at every goods, art, stats and money message): the test runs the
// game once per stage with one stage more each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"
#include "world/Map.h"

namespace {

struct Cell {
  int c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};

struct Centred {
  int frame = 0;
  Cell cell;
  int originX = 0, originY = 0;
};

// The player's state as its last trace line before a frame gave it.
struct State {
  int frame = 0;
  int code = 0;
  int level = 0, exp = 0;
  Cell cell;
  int life = 0, lifeMax = 0, mana = 0, manaMax = 0;
  std::string goods, arts;
};

class PlayerGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    ASSERT_TRUE(e2e::MakeGameFolder(Game()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Game() { return dir_->path() + "/game"; }

  void SetUp() override {
    ASSERT_EQ(map_.Init(), 1);
    ASSERT_EQ(map_.LoadFromBytes(e2e::ReadFile(Game() + "/Net/Maps/arena/arena.map")), 1);
    map_.SetViewRect(WvRect{0, 0, 640, 480});
    objects_ = e2e::ReadFile(Game() + "/Net/Maps/arena/arena.obj");
    // Enter on the title at frame 600 starts the arena at 602.
    script_ = "0 instance e2e-player\n0 clock manual 10\n600 key 28 down\n602 key 28 up\n";
    frame_ = 610;
  }

  // Runs the script so far with the given tail, quits after `last`, and
  // keeps the trace.
  std::vector<std::string> Run(const std::string& tail, int last) {
    const std::string trace = dir_->path() + "/trace" + std::to_string(++runs_) + ".txt";
    const std::string script = "0 trace " + trace + "\n" + script_ + tail + std::to_string(last + 1) + " quit\n";
    EXPECT_EQ(e2e::RunGame(Game(), script, 120000), 0);
    lines_ = e2e::Lines(e2e::ReadFile(trace));
    return lines_;
  }
  void Append(const std::string& lines) { script_ += lines; }
  std::string At(int frame, const std::string& command) { return std::to_string(frame) + " " + command + "\n"; }

  // Enter centres the view on the player; the trace says on what.
  std::optional<Centred> Centre() {
    const int f = frame_;
    Append(At(f, "key 28 down") + At(f + 1, "key 28 up"));
    frame_ = f + 3;
    Run("", frame_);
    const std::regex re("^([0-9]+) player centred on (-?[0-9]+) (-?[0-9]+) view (-?[0-9]+) (-?[0-9]+)$");
    std::optional<Centred> out;
    for (const std::string& line : lines_) {
      std::smatch m;
      if (std::regex_match(line, m, re) && std::stoi(m[1]) >= f) {
        out = Centred{std::stoi(m[1]), {std::stoi(m[2]), std::stoi(m[3])}, std::stoi(m[4]), std::stoi(m[5])};
      }
    }
    return out;
  }

  // The screen point of a cell's middle with the view at an origin.
  std::pair<int, int> Screen(const Centred& view, Cell cell) {
    map_.SetView(view.originX, view.originY);
    int x, y;
    map_.CellToScreen(cell.c, cell.r, x, y);
    return {x + 32, y + 16};
  }
  // The cursor moves twice the system mouse's motion from (0, 0): the
  // system point for a screen point.
  std::string MouseTo(int frame, std::pair<int, int> p) {
    return At(frame, "mouse at " + std::to_string(p.first / 2) + " " + std::to_string(p.second / 2));
  }
  // A left click at a screen point: the move (hover) first, then the button.
  void ClickAt(std::pair<int, int> p, int settle = 2) {
    Append(MouseTo(frame_, p) + At(frame_ + settle, "mouse left down") + At(frame_ + settle + 1, "mouse left up"));
    frame_ += settle + 2;
  }
  void Key(int code) {
    Append(At(frame_, "key " + std::to_string(code) + " down") + At(frame_ + 1, "key " + std::to_string(code) + " up"));
    frame_ += 2;
  }
  void Wait(int frames) { frame_ += frames; }

  // The player's states traced from a frame on.
  std::vector<State> States(int from) const {
    const std::regex re("^([0-9]+) player (100[0-3]) level (-?[0-9]+) exp (-?[0-9]+) next -?[0-9]+ money -?[0-9]+"
                        " cell (-?[0-9]+) (-?[0-9]+) life (-?[0-9]+)/(-?[0-9]+) thew -?[0-9]+/-?[0-9]+"
                        " mana (-?[0-9]+)/(-?[0-9]+) .* goods(.*) arts(.*)$");
    std::vector<State> out;
    for (const std::string& line : lines_) {
      std::smatch m;
      if (!std::regex_match(line, m, re) || std::stoi(m[1]) < from) continue;
      State s;
      s.frame = std::stoi(m[1]);
      s.code = std::stoi(m[2]);
      s.level = std::stoi(m[3]);
      s.exp = std::stoi(m[4]);
      s.cell = {std::stoi(m[5]), std::stoi(m[6])};
      s.life = std::stoi(m[7]);
      s.lifeMax = std::stoi(m[8]);
      s.mana = std::stoi(m[9]);
      s.manaMax = std::stoi(m[10]);
      s.goods = m[11];
      s.arts = m[12];
      out.push_back(s);
    }
    return out;
  }
  bool Traced(const std::string& text, int from) const {
    for (const std::string& line : lines_) {
      if (line.find(text) != std::string::npos && std::atoi(line.c_str()) >= from) return true;
    }
    return false;
  }

  // The cell of the first object of a name in the arena's object file.
  Cell ObjectCell(const std::string& name) const {
    const std::regex re("ObjName=" + name + "[0-9]+\\r?\\n(?:[^\\[]*?\\n)?MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
    std::smatch m;
    if (!std::regex_search(objects_, m, re)) return {};
    return {std::stoi(m[1]), std::stoi(m[2])};
  }
  static int Distance(Cell a, Cell b) { return std::max(std::abs(a.c - b.c), std::abs(a.r - b.r) / 2); }

  // Walks by clicks toward a cell until it lies well inside the view, with
  // the view centred on the player. Each step is one run.
  std::optional<Centred> Approach(Cell target) {
    for (int step = 0; step < 8; ++step) {
      const auto view = Centre();
      if (!view) return std::nullopt;
      const auto [x, y] = Screen(*view, target);
      if (x > 80 && x < 560 && y > 80 && y < 400) return view;
      // A click at most a quarter of the view away, toward the target.
      const int dx = std::clamp(x - 320, -160, 160), dy = std::clamp(y - 240, -120, 120);
      ClickAt({320 + dx, 240 + dy});
      Wait(150);
    }
    return std::nullopt;
  }

  static testsupport::TempDir* dir_;
  TMap map_;
  std::string objects_;
  std::string script_;
  std::vector<std::string> lines_;
  int frame_ = 0;
  int runs_ = 0;
};
testsupport::TempDir* PlayerGame::dir_ = nullptr;

TEST_F(PlayerGame, WalksTakesAndUsesGoodsLearnsCastsLevelsDiesAndIsReborn) {
  // Seated at a start: Enter centres on it.
  const auto start = Centre();
  ASSERT_TRUE(start) << e2e::ReadFile(Game() + "/debug.txt");

  // A walk by a click three cells east.
  ClickAt(Screen(*start, {start->cell.c + 3, start->cell.r}));
  Wait(120);
  const auto walked = Centre();
  ASSERT_TRUE(walked);
  EXPECT_EQ(walked->cell, (Cell{start->cell.c + 3, start->cell.r}));

  // The potion: a click on it makes it the target, and the player goes and
  // takes it into the first quick entry.
  const Cell potion = ObjectCell("potion-life");
  ASSERT_NE(potion.c, 0);
  auto view = Approach(potion);
  ASSERT_TRUE(view);
  const int took = frame_;
  ClickAt(Screen(*view, potion));
  Wait(400);
  Run("", frame_);
  auto states = States(took);
  ASSERT_FALSE(states.empty()) << "nothing traced after the click on the potion";
  EXPECT_NE(states.back().goods.find("82:potion-life.ini*1"), std::string::npos) << states.back().goods;
  EXPECT_LE(Distance(states.back().cell, potion), 1);

  // Z drinks it: the bar is full, the unit is gone.
  const int drank = frame_;
  Key(30 + 14);  // Z
  Wait(4);
  Run("", frame_);
  states = States(drank);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().goods.find("potion-life"), std::string::npos);
  EXPECT_EQ(states.back().life, states.back().lifeMax);

  // The fire scroll teaches the fire art into the first quick entry.
  const Cell scroll = ObjectCell("scroll-fire");
  view = Approach(scroll);
  ASSERT_TRUE(view);
  const int read = frame_;
  ClickAt(Screen(*view, scroll));
  Wait(400);
  Run("", frame_);
  EXPECT_TRUE(Traced("player learned magic-fireball.ini in 40", read)) << e2e::ReadFile(Game() + "/debug.txt");

  // A casts it toward a cell east of the player: the inner force is paid
  // at the release and the fireball flies.
  view = Centre();
  ASSERT_TRUE(view);
  const int cast = frame_;
  Append(MouseTo(frame_, Screen(*view, {view->cell.c + 4, view->cell.r})));
  frame_ += 2;
  Key(30);  // A
  Wait(40);
  const std::string shot = dir_->path() + "/cast.bmp";
  const int shotFrame = frame_;
  Append(At(shotFrame, "screenshot " + shot));
  Wait(2);
  Run("", frame_);
  states = States(cast);
  ASSERT_FALSE(states.empty()) << "the cast paid nothing";
  EXPECT_LT(states.back().mana, states.back().manaMax);
  const e2e::Frame frame = e2e::ReadShot(shot);
  ASSERT_EQ(frame.size(), 640u * 480u);
  const auto fiery = std::count_if(frame.begin(), frame.end(), [](const e2e::Rgb8& p) {
    return p.r > 220 && p.g > 90 && p.g < 200 && p.b < 80;
  });
  EXPECT_GT(fiery, 30) << "a fireball in the screenshot";

  // A pill's experience raises the level, which teaches the thunder art.
  const Cell pill = ObjectCell("pill");
  view = Approach(pill);
  ASSERT_TRUE(view);
  const int ate = frame_;
  ClickAt(Screen(*view, pill));
  Wait(400);
  Run("", frame_);
  states = States(ate);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().level, 2);
  EXPECT_EQ(states.back().exp, 100);
  EXPECT_EQ(states.back().life, states.back().lifeMax) << "the new level fills the bars";
  EXPECT_TRUE(Traced("player learned magic-thunder.ini in 41", ate));

  // The spikes: standing on them drains the life until the player dies; a
  // click before a second has passed does nothing, one after it brings the
  // player back at a start with its goods gone.
  const Cell spikes = ObjectCell("spikes");
  view = Approach(spikes);
  ASSERT_TRUE(view);
  const int stepped = frame_;
  ClickAt(Screen(*view, spikes));
  Wait(900);
  ClickAt({320, 240});
  Wait(10);
  Run("", frame_);
  EXPECT_FALSE(Traced("player reborn", stepped)) << "too early, or never dead";
  Wait(40);
  const int reborn = frame_;
  ClickAt({320, 240});
  Wait(10);
  Key(19);  // R: walk mode, then a click walks and ...
  ClickAt({380, 240});
  Wait(30);
  Run("", frame_);
  const std::regex re("^[0-9]+ player reborn at ([0-9]+) ([0-9]+)$");
  std::optional<Cell> at;
  for (const std::string& line : lines_) {
    std::smatch m;
    if (std::regex_match(line, m, re) && std::atoi(line.c_str()) >= reborn) at = Cell{std::stoi(m[1]), std::stoi(m[2])};
  }
  ASSERT_TRUE(at) << "no rebirth";
  EXPECT_LE(Distance(*at, start->cell), 2) << "at the team's start";
}

}  // namespace
