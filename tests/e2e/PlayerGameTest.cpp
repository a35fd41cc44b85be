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
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/ArenaRun.h"
#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"
#include "world/Map.h"

namespace {

using e2e::Cell;
using e2e::Centred;
using e2e::State;
using e2e::kKeyA;
using e2e::kKeyEnter;
using e2e::kKeyZ;

class PlayerGame : public e2e::ArenaRun {
 protected:
  // The cell n steps from a cell in the first direction (east, west, north,
  // south) whose steps all lie on open ground.
  Cell OpenLine(Cell from, int n) const {
    for (const int dir : {6, 2, 4, 0}) {
      bool open = true;
      for (int i = 1; i <= n && open; ++i) {
        int c = from.c, r = from.r;
        map_.StepDir(c, r, dir, i);
        open = map_.InMap(c, r) && map_.GetFlags(c, r) == 0;
      }
      if (!open) continue;
      int c = from.c, r = from.r;
      map_.StepDir(c, r, dir, n);
      return {c, r};
    }
    return {from.c + n, from.r};
  }
};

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
  Key(kKeyZ);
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

  // A casts it toward a cell four steps away over open ground (east when
  // that is open): the inner force is paid at the release and the fireball
  // flies.
  view = Centre();
  ASSERT_TRUE(view);
  const int cast = frame_;
  Append(MouseTo(frame_, Screen(*view, OpenLine(view->cell, 4))));
  frame_ += 2;
  const auto castShots = Shots("cast", frame_ - 1, {8, 12, 16, 20, 24, 26, 28, 30, 32, 34, 36, 40});
  Key(kKeyA);
  Wait(44);
  Run("", frame_);
  states = States(cast);
  ASSERT_FALSE(states.empty()) << "the cast paid nothing";
  EXPECT_LT(states.back().mana, states.back().manaMax);
  EXPECT_GT(MostAdded(castShots, WhiteHot), 50) << "a fireball in the screenshots";

  // A pill's experience raises the level, which teaches the thunder art.
  const Cell pill = ObjectCell("pill");
  view = Approach(pill);
  ASSERT_TRUE(view) << Tail();
  const int ate = frame_;
  ClickAt(Screen(*view, pill));
  Wait(400);
  Run("", frame_);
  states = States(ate);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().level, 2);
  // The level-up effect rises golden around the player, who stands beside
  // the pill from the moment it took it. Enter centres the view on the
  // player just after (a frame or two either way in another run); the
  // shots during the effect hold more gold around the figure than one
  // after it has gone.
  int levelled = 0;
  for (const State& st : states) {
    if (st.level == 2 && !levelled) levelled = st.frame;
  }
  Append(At(levelled + 2, "key 28 down") + At(levelled + 3, "key 28 up"));
  std::vector<std::string> during;
  for (const int f : {6, 10, 14, 18, 22}) {
    during.push_back(dir_->path() + "/level" + std::to_string(f) + ".bmp");
    Append(At(levelled + f, "screenshot " + during.back()));
  }
  const std::string after = dir_->path() + "/level-after.bmp";
  Append(At(levelled + 90, "screenshot " + after));
  Run("", frame_);
  std::optional<Centred> beside;
  const std::regex centred("^([0-9]+) player centred on (-?[0-9]+) (-?[0-9]+) view (-?[0-9]+) (-?[0-9]+)$");
  for (const std::string& line : lines_) {
    std::smatch m;
    if (std::regex_match(line, m, centred) && std::stoi(m[1]) >= levelled && !beside) {
      beside = Centred{std::stoi(m[1]), {std::stoi(m[2]), std::stoi(m[3])}, std::stoi(m[4]), std::stoi(m[5])};
    }
  }
  ASSERT_TRUE(beside) << Tail();
  const auto [px, py] = Screen(*beside, beside->cell);
  const auto gold = [&, px = px, py = py](const std::string& file) {
    const e2e::Frame f = e2e::ReadShot(file);
    long n = 0;
    for (int y = std::max(0, py - 120); y < std::min(480, py + 30); ++y) {
      for (int x = std::max(0, px - 60); x < std::min(640, px + 60); ++x) n += Golden(f[y * 640 + x]);
    }
    return n;
  };
  long most = 0;
  for (const std::string& f : during) most = std::max(most, gold(f));
  EXPECT_GT(most - gold(after), 30) << "the level-up effect around the player";
  EXPECT_TRUE(Traced("player learned magic-thunder.ini in 41", ate));

  // The spikes: standing on them drains the life until the player dies; a
  // click before a second has passed does nothing, one after it brings the
  // player back at a start with its goods gone.
  const Cell spikes = ObjectCell("spikes");
  view = Approach(spikes);
  ASSERT_TRUE(view);
  const int stepped = frame_;
  ClickAt(Screen(*view, spikes));
  Wait(60);
  const auto onSpikes = Centre();
  ASSERT_TRUE(onSpikes);
  ASSERT_EQ(onSpikes->cell, spikes);
  // From now on, every 10 frames: Enter centres the view on the player and
  // a click lands on the player's own cell, which keeps it where it stands
  // while it lives, and brings it back once it has been dead a second.
  for (int i = 0; i < 100; ++i) {
    Key(kKeyEnter);
    ClickAt(Screen(*onSpikes, spikes), 1);
    Wait(5);
  }
  // A click to run somewhere traces the state (the run pays its stamina).
  const int ran = frame_;
  ClickAt({420, 240});
  Wait(30);
  Run("", frame_);
  const std::regex watching("^([0-9]+) player watching since ([0-9]+) now [0-9]+$");
  const std::regex reborn("^([0-9]+) player reborn at ([0-9]+) ([0-9]+) now ([0-9]+)$");
  std::optional<long> deathTick;
  std::optional<std::pair<Cell, long>> back;
  for (const std::string& line : lines_) {
    std::smatch m;
    if (std::regex_match(line, m, watching) && std::stoi(m[1]) >= stepped) deathTick = std::stol(m[2]);
    if (std::regex_match(line, m, reborn) && std::stoi(m[1]) >= stepped) {
      back = std::pair{Cell{std::stoi(m[2]), std::stoi(m[3])}, std::stol(m[4])};
    }
  }
  ASSERT_TRUE(deathTick) << "never died on the spikes" << Tail();
  ASSERT_TRUE(back) << "no rebirth" << Tail();
  // Clicks before a second had passed did nothing; the first one after it
  // brought the player back.
  EXPECT_GE(back->second - *deathTick, 1000);
  const std::regex early("^[0-9]+ player dead for ([0-9]+) ms$");
  long lastEarly = -1;
  for (const std::string& line : lines_) {
    std::smatch m;
    if (std::regex_match(line, m, early)) lastEarly = std::stol(m[1]);
  }
  EXPECT_GE(lastEarly, 0) << "no click while dead came early";
  EXPECT_LT(lastEarly, 1000);
  int nearest = 1 << 30;
  for (const Cell& s : Starts()) nearest = std::min(nearest, Distance(back->first, s));
  EXPECT_LE(nearest, 1) << "at a start of the team";
  states = States(ran);
  ASSERT_FALSE(states.empty()) << Tail();
  EXPECT_EQ(states.back().goods, "") << "the rebirth empties the goods";
  EXPECT_EQ(states.back().life, states.back().lifeMax);
}

}  // namespace
