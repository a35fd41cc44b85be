// Walking and running in the arena from clicks, with the view following.
// Loose files take the place of the packed ones: the player's figure
// becomes a small magenta probe, and the map's start script adds a few
// green beacons on cells around the start. A screenshot then tells where the figure stands
// on the screen and, through the beacons whose cells are known, where the
// view is: so where the figure is in the world.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "gamedata/IniText.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "support/TestSupport.h"
#include "world/Map.h"

namespace {

struct Cell {
  int c = 0, r = 0;
};

std::string Block(int directions, gamedata::Rgb colour, int height) {
  gamedata::MpcSpec desc;
  desc.width = 4;
  desc.height = height;
  desc.directions = directions;
  desc.interval = 100;
  desc.palette = {{0, 0, 0}, colour};
  for (int i = 0; i < directions; ++i) {
    desc.frames.push_back(gamedata::EncodeSpriteFrame(4, height, std::vector<int>(4 * static_cast<std::size_t>(height), 1)));
  }
  return gamedata::EncodeMpc(desc);
}

class NpcWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    // The arena's first start as its only one: the host begins there.
    ASSERT_TRUE(e2e::OnlyFirstStart(game_, "arena"));
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    ASSERT_EQ(map_->LoadFromBytes(e2e::ReadFile(game_ + "/Net/Maps/arena/arena.map")), 1);
    const std::string mex = e2e::ReadFile(game_ + "/Net/Maps/arena/arena.mex");
    const auto at = mex.find("Pos01=");
    ASSERT_NE(at, std::string::npos);
    start_ = {std::stoi(mex.substr(at + 6, 2), nullptr, 16), std::stoi(mex.substr(at + 14, 2), nullptr, 16)};

    // The probe, a 4 x 40 column (its top stays in sight when a wall stands
    // before the figure), drawn from 30 right of and 8 above its cell's
    // corner; the beacons, 4 x 4 blocks 30 right of and 28 below theirs.
    Write("mpc/character/probe.mpc", Block(8, {255, 0, 255}, 40));
    Write("mpc/character/beacon.mpc", Block(1, {0, 255, 0}, 4));
    gamedata::IniText probe;
    for (const char* s : {"Stand", "Walk", "Run"}) probe.Section(s).Key("Image", "probe.mpc").Key("Shade", "").Key("Sound", "");
    Write("ini/npcres/probe.ini", probe.Text());
    Write("ini/npcres/beacon.ini",
          gamedata::IniText().Section("Stand").Key("Image", "beacon.mpc").Key("Shade", "").Key("Sound", "").Text());
    const std::string player = e2e::ReadFile(game_ + "/Net/Player/Player0.ini");
    Write("Net/Player/Player0.ini", std::regex_replace(player, std::regex("NpcIni=[^\\r\\n]*"), "NpcIni=probe.ini"));

    // Beacons on free cells around the start, clear of the way east and of
    // the pen south of the start.
    std::string start;
    std::vector<Cell> beacons;
    for (const auto& [dc, dr] :
         {std::pair{-3, -6}, std::pair{3, -6}, std::pair{0, -12}, std::pair{-4, 3}, std::pair{5, 3}, std::pair{6, -8},
          std::pair{-4, 16}, std::pair{5, 16}, std::pair{-3, 26}, std::pair{3, 26}, std::pair{0, 30}, std::pair{-2, -10},
          std::pair{2, -12}, std::pair{-5, 7}, std::pair{7, 2}, std::pair{8, -4}, std::pair{-5, 20}, std::pair{6, 22},
          std::pair{-2, 32}, std::pair{4, 32}}) {
      const int c = start_.c + dc, r = start_.r + dr;
      // Open ground outside the rooms (the start's sector) where no object stands.
      if (map_->InMap(c, r) && map_->GetFlags(c, r) == 0 && map_->GetSector(c, r) == map_->GetSector(start_.c, start_.r) &&
          !ObjectOn(c, r)) {
        beacons.push_back({c, r});
      }
    }
    ASSERT_GE(beacons.size(), 8u);
    for (const Cell& b : beacons) {
      start += "AddNpc(" + std::to_string(b.c) + ", " + std::to_string(b.r) + ", 0, \"beacon.ini\");\r\n";
    }
    beacons_ = beacons;
    Write("ini/npc/beacon.ini", gamedata::IniText().Section("INIT").Key("NpcIni", "beacon.ini").Text());
    Write("script/Map/arena/start.txt", start);
  }

  bool ObjectOn(int c, int r) const {
    const std::string objects = e2e::ReadFile(game_ + "/Net/Maps/arena/arena.obj");
    const std::regex key("MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
    for (auto it = std::sregex_iterator(objects.begin(), objects.end(), key); it != std::sregex_iterator(); ++it) {
      if (std::stoi((*it)[1]) == c && std::stoi((*it)[2]) == r) return true;
    }
    return false;
  }
  void Write(const std::string& relative, const std::string& bytes) {
    dir_.Write("game/" + relative, bytes);
  }

  // Runs the game: the lobby road seats the figure, in run mode; R on the
  // game's first frame makes it walk unless `running`. The start script
  // adds the beacons at the figure's first decision point a few frames
  // later (a click before would be undone by the tile script's stop).
  // `input` follows, its frames counted from the game's first, and
  // screenshots are taken after the given frames.
  std::vector<e2e::Frame> Run(const std::string& input, const std::vector<int>& frames, bool running = false) {
    std::string script = "0 instance e2e-npc-walk\n" + e2e::EnterGame(game_) +
                         std::string(running ? "" : "1 key 19 down\n2 key 19 up\n") + input;
    std::vector<std::string> shots;
    for (int f : frames) {
      shots.push_back(dir_.path() + "/shot" + std::to_string(f) + ".bmp");
      script += std::to_string(f) + " screenshot " + shots.back() + "\n";
    }
    script += std::to_string(frames.back() + 1) + " quit\n";
    EXPECT_EQ(e2e::RunGame(game_, script, 60000), 0);
    std::vector<e2e::Frame> out;
    for (const std::string& s : shots) out.push_back(e2e::ReadShot(s));
    return out;
  }

  // The top-left corner of the first 4 x 4 block of a colour.
  template <class Match>
  static std::optional<std::pair<int, int>> Find(const e2e::Frame& f, Match&& match) {
    for (int y = 0; y + 3 < 480; ++y) {
      for (int x = 0; x + 3 < 640; ++x) {
        if (match(f[y * 640 + x]) && match(f[y * 640 + x + 3]) && match(f[(y + 3) * 640 + x])) {
          if (x > 0 && match(f[y * 640 + x - 1])) continue;
          return std::pair{x, y};
        }
      }
    }
    return std::nullopt;
  }
  static bool Magenta(const e2e::Rgb8& p) { return p.r > 200 && p.g < 40 && p.b > 200; }
  static bool Green(const e2e::Rgb8& p) { return p.g > 200 && p.r < 40 && p.b < 40; }

  // Where the view is (its origin, from the green beacons in sight, whose
  // cells are known) and where the probe is drawn on the screen.
  struct Seen {
    int originX = 0, originY = 0;
    int probeX = 0, probeY = 0;
    // The world position of the figure's cell corner plus its step offsets.
    std::pair<int, int> World() const { return {probeX - 30 + originX, probeY + 8 + originY}; }
  };
  std::optional<Seen> Look(const e2e::Frame& f) const {
    const auto probe = Find(f, Magenta);
    if (!probe) return std::nullopt;
    const auto green = AllBlocks(f, Green);
    if (green.size() < 2) return std::nullopt;  // one beacon alone could be any
    for (const auto& [gx, gy] : green) {
      for (const Cell& b : beacons_) {
        int wx, wy;
        map_->CellToWorld(b.c, b.r, wx, wy);
        const int originX = wx - (gx - 30), originY = wy - (gy - 28);
        // The right beacon puts every green block in sight on a beacon (a
        // beacon may hide behind a tree, so not every one is there); with
        // two blocks or more, no other beacon does.
        bool all = true;
        for (const auto& [ox, oy] : green) {
          bool onOne = false;
          for (const Cell& o : beacons_) {
            int x, y;
            map_->CellToWorld(o.c, o.r, x, y);
            onOne |= x - originX + 30 == ox && y - originY + 28 == oy;
          }
          all &= onOne;
        }
        if (all) return Seen{originX, originY, probe->first, probe->second};
      }
    }
    return std::nullopt;
  }
  template <class Match>
  static std::vector<std::pair<int, int>> AllBlocks(const e2e::Frame& f, Match&& match) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y + 3 < 480; ++y) {
      for (int x = 0; x + 3 < 640; ++x) {
        if (!match(f[y * 640 + x]) || !match(f[(y + 3) * 640 + x + 3])) continue;
        if ((x > 0 && match(f[y * 640 + x - 1])) || (y > 0 && match(f[(y - 1) * 640 + x]))) continue;
        out.push_back({x, y});
      }
    }
    return out;
  }
  std::pair<int, int> CellWorld(int c, int r) const {
    int x, y;
    map_->CellToWorld(c, r, x, y);
    return {x, y};
  }

  testsupport::TempDir dir_;
  std::string game_;
  std::unique_ptr<TMap> map_;
  Cell start_;
  std::vector<Cell> beacons_;
};

// A click three cells east over open ground: the figure walks there, the
// view following it, so the view's move and the figure's move on the
// screen add up to three cells, 192 pixels.
TEST_F(NpcWalk, AClickThreeCellsEastWalksThereAndRunningTakesHalfTheTime) {
  // The cursor moves twice the mouse's motion: (256, 120) puts it on the
  // cell three to the east of the centred figure, (512, 240).
  const std::string click = "24 mouse at 256 120\n25 mouse left down\n26 mouse left up\n";
  const auto walk = Run(click, {24, 52, 108});
  const auto start = Look(walk[0]);
  ASSERT_TRUE(start);

  EXPECT_EQ(start->World(), CellWorld(start_.c, start_.r));
  EXPECT_EQ(start->probeX, 288 + 30) << "centred";
  EXPECT_EQ(start->probeY, 224 - 8);
  const auto mid = Look(walk[1]);
  const auto end = Look(walk[2]);


  ASSERT_TRUE(mid && end);
  EXPECT_EQ(end->World(), CellWorld(start_.c + 3, start_.r));
  const int viewMove = end->originX - start->originX, figureMove = end->probeX - start->probeX;
  EXPECT_GT(viewMove, 0) << "the view followed";
  EXPECT_EQ(viewMove + figureMove, 192);
  EXPECT_EQ(end->originY, start->originY);

  // In run mode the same way takes half the updates: at the moment the
  // walker is halfway, the runner has arrived.
  const auto run = Run(click, {52}, true);
  const auto atRunMid = Look(run[0]);
  ASSERT_TRUE(atRunMid);
  EXPECT_EQ(atRunMid->World(), CellWorld(start_.c + 3, start_.r));
  const int walked = mid->World().first - start->World().first;
  EXPECT_GT(walked, 64);
  EXPECT_LT(walked, 150);
}

// A click inside the stone pen, whose closed side faces the figure: the
// path goes around an arm and in from the open south side.
TEST_F(NpcWalk, AClickBehindThePenWalksAroundIt) {
  // The pen's top wall is 5 rows below the start; the cell 10 rows below
  // the start lies inside it, at (320, 400) on the screen.
  const Cell target{start_.c, start_.r + 10};
  ASSERT_EQ(map_->GetFlags(target.c, target.r), 0);
  const auto shots = Run("24 mouse at 160 200\n25 mouse left down\n26 mouse left up\n",
                         {118, 178, 238, 298, 358, 618});
  int left, top;
  map_->CellToWorld(start_.c - 2, start_.r + 5, left, top);  // the pen's top-left wall (odd row)
  const int right = left + 3 * 64;
  bool outside = false;
  for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
    const auto at = Look(shots[i]);
    if (at && at->World().second > top + 16 && (at->World().first < left || at->World().first > right)) outside = true;
  }
  EXPECT_TRUE(outside) << "the figure went round beside the pen";
  const auto end = Look(shots.back());
  ASSERT_TRUE(end);
  EXPECT_EQ(end->World(), CellWorld(target.c, target.r));
}

}  // namespace
