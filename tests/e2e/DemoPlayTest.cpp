// The demo maps' scripts in the headless game: the arena's start script
// adds its characters and resets its variables, which are in "Game.ini"
// after the quit; while a Say waits a click does not walk the player; the
// valley's cave trap darkens the view and brings the player to the far
// bank; the elder's talk pages with its portraits and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"
#include "world/Map.h"

namespace {

class DemoPlay : public ::testing::Test {
 protected:
  static constexpr long kEntered = 602;

  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    // Both maps with their first start as their only one: the host begins
    // there.
    ASSERT_TRUE(e2e::OnlyFirstStart(game_, "arena"));
    ASSERT_TRUE(e2e::OnlyFirstStart(game_, "valley"));
  }

  // The lobby road starts the first map of the list, as if at frame 602
  // (the frames of `input` and of the trace count so); the start script
  // runs at the figure's first decision point a few frames later. `input`
  // follows; screenshots after the given frames.
  std::vector<e2e::Frame> Run(const std::string& name, const std::string& input, const std::vector<int>& frames,
                              const std::string& extra = "") {
    std::string script = "0 instance e2e-demo-play\n" + extra + e2e::EnterGame(game_);
    std::string tail = input;
    std::vector<std::string> shots;
    for (int f : frames) {
      shots.push_back(dir_.path() + "/" + name + std::to_string(f) + ".bmp");
      tail += std::to_string(f) + " screenshot " + shots.back() + "\n";
    }
    // The quit follows the last screenshot and the last input.
    int last = frames.back();
    for (const std::string& line : e2e::Lines(input)) last = std::max(last, std::atoi(line.c_str()));
    tail += std::to_string(last + 2) + " quit\n";
    script += e2e::ShiftFrames(tail, -kEntered);
    EXPECT_EQ(e2e::RunGame(game_, script, 60000), 0);
    std::vector<e2e::Frame> out;
    for (const std::string& s : shots) out.push_back(e2e::ReadShot(s));
    return out;
  }
  // Runs with a trace; its lines.
  std::vector<std::string> Traced(const std::string& name, const std::string& input, const std::vector<int>& frames,
                                  std::vector<e2e::Frame>* shots = nullptr) {
    const std::string trace = dir_.path() + "/" + name + ".trace";
    const auto taken = Run(name, input, frames, "0 trace " + trace + "\n");
    if (shots) *shots = taken;
    std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    e2e::AsIfEnteredAt(lines, kEntered);
    return lines;
  }
  void Write(const std::string& relative, const std::string& bytes) { dir_.Write("game/" + relative, bytes); }
  // The valley first in the map list: the lobby road starts it.
  void ValleyFirst() {
    Write("Net/Maps/MapInfo.ini",
          "[Counts]\r\nCount=2\r\n\r\n[Map000]\r\nName=valley\r\n\r\n[Map001]\r\nName=arena\r\n\r\n");
  }
  // A map as its file holds it, with its objects' walls and obstacles.
  std::unique_ptr<TMap> LoadMap(const std::string& map) const {
    auto m = std::make_unique<TMap>();
    EXPECT_EQ(m->Init(), 1);
    EXPECT_EQ(m->LoadFromBytes(Read("Net/Maps/" + map + "/" + map + ".map")), 1);
    m->SetViewRect(WvRect{0, 0, 640, 480});
    const std::string objects = Read("Net/Maps/" + map + "/" + map + ".obj");
    const std::regex object("Kind=([0-9]+)\\r?\\n(?:[^\\[]*?\\n)?MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
    for (auto it = std::sregex_iterator(objects.begin(), objects.end(), object); it != std::sregex_iterator(); ++it) {
      const int kind = std::stoi((*it)[1]);
      m->SetFlags(std::stoi((*it)[2]), std::stoi((*it)[3]), kind == 0 ? 0x80 : kind == 1 ? 0x40 : 0x01);
    }
    return m;
  }
  // The screen point of a cell's middle with the view centred on another
  // cell as the player centres it.
  static std::pair<int, int> OnScreen(TMap& m, int centreC, int centreR, int c, int r) {
    int x, y;
    m.CellToWorld(centreC, centreR, x, y);
    m.SetView(x + 32 - 320, y + 16 - 240);
    m.CellToScreen(c, r, x, y);
    return {x + 32, y + 16};
  }
  // A click at a screen point (the cursor moves twice the system mouse's
  // motion from the corner): the move first, the button two frames later.
  static std::string ClickAt(int frame, std::pair<int, int> p) {
    return std::to_string(frame) + " mouse at " + std::to_string(p.first / 2) + " " + std::to_string(p.second / 2) +
           "\n" + std::to_string(frame + 2) + " mouse left down\n" + std::to_string(frame + 3) + " mouse left up\n";
  }
  // A click where the mouse already is: a move would turn a dialogue on.
  static std::string Click(int frame) {
    return std::to_string(frame) + " mouse left down\n" + std::to_string(frame + 1) + " mouse left up\n";
  }
  static std::string Enter(int frame) {
    return std::to_string(frame) + " key 28 down\n" + std::to_string(frame + 1) + " key 28 up\n";
  }
  // The cell the player stood on when Enter centred the view at or after
  // a frame.
  static std::pair<int, int> CentredOn(const std::vector<std::string>& lines, int from) {
    const std::regex re("^([0-9]+) player centred on (-?[0-9]+) (-?[0-9]+) view .*$");
    for (const std::string& line : lines) {
      std::smatch m;
      if (std::regex_match(line, m, re) && std::stoi(m[1]) >= from) return {std::stoi(m[2]), std::stoi(m[3])};
    }
    return {-1, -1};
  }
  // The dialogue's band at the foot of the view, above the bottom bar: a
  // golden line along its top (row 340) over the dark band.
  // The dialogue's frame: light silk across row 300, above its first line.
  static bool DialogueShown(const e2e::Frame& f) {
    int silk = 0;
    for (int x = 104; x < 536; ++x) {
      const e2e::Rgb8& p = f[300 * 640 + x];
      silk += p.r > 170 && p.g > 150 && p.b > 110 && p.r > p.b + 20;
    }
    return silk > 350;
  }
  std::string Read(const std::string& relative) const { return e2e::ReadFile(game_ + "/" + relative); }

  // Pixels that differ between two shots inside a rectangle.
  static int Differing(const e2e::Frame& a, const e2e::Frame& b, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += !(a[y * 640 + x] == b[y * 640 + x]);
    }
    return n;
  }
  // The map's: the panels that are always shown (the bottom bar across the
  // foot, the column of bars above its right end) do not fade with it.
  static double Brightness(const e2e::Frame& f) {
    double sum = 0;
    long n = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
      const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
      if (y >= 420 || (x >= 600 && y >= 302)) continue;
      sum += f[i].r + f[i].g + f[i].b;
      ++n;
    }
    return n ? sum / (3.0 * static_cast<double>(n)) : 0.0;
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

// The cell of the first object of a design in a map's object file.
std::pair<int, int> ObjectCell(const std::string& objects, const std::string& design) {
  std::smatch m;
  const std::regex re("ObjName=" + design + "[0-9]+\\r?\\n(?:[^\\[]*?\\n)?MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
  if (!std::regex_search(objects, m, re)) return {-1, -1};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

// Open cells beside a cell, without traps.
std::vector<std::pair<int, int>> OpenAround(const TMap& map, std::pair<int, int> at) {
  std::vector<std::pair<int, int>> out;
  for (int d = 0; d < 8; ++d) {
    int c = at.first, r = at.second;
    map.Neighbour(c, r, d);
    if (map.InMap(c, r) && map.GetFlags(c, r) == 0 && map.GetTrap(c, r) == 0) out.push_back({c, r});
  }
  return out;
}

std::string CellText(std::pair<int, int> p) { return std::to_string(p.first) + ", " + std::to_string(p.second); }

// The first start cell of a map, from its ".mex" file.
std::pair<int, int> FirstStart(const std::string& mex) {
  const auto at = mex.find("Pos01=");
  if (at == std::string::npos) return {-1, -1};
  return {std::stoi(mex.substr(at + 6, 2), nullptr, 16), std::stoi(mex.substr(at + 14, 2), nullptr, 16)};
}

TEST_F(DemoPlay, WhileSayWaitsAClickDoesNotWalkThePlayer) {
  const auto [sc, sr] = FirstStart(Read("Net/Maps/arena/arena.mex"));
  Write("script/Map/arena/start.txt", Read("script/Map/arena/start.txt") + "Say(\"\xC4\xE3\xBA\xC3\");\r\n");
  // Three cells east of the centred figure: (512, 240) on the screen.
  const std::pair<int, int> east{512, 240};
  std::vector<e2e::Frame> shots;
  // The mouse rests there before the Say opens: moving it would turn the
  // dialogue on as a click does.
  const std::string moved = "603 mouse at " + std::to_string(east.first / 2) + " " + std::to_string(east.second / 2) + "\n";
  const auto lines =
      Traced("say", moved + Click(626) + Enter(660) + ClickAt(670, east) + Enter(760), {624, 640}, &shots);
  EXPECT_TRUE(DialogueShown(shots[0]));
  EXPECT_FALSE(DialogueShown(shots[1])) << "the click closed it";
  EXPECT_EQ(CentredOn(lines, 660), (std::pair{sc, sr})) << "the click did not walk";
  EXPECT_EQ(CentredOn(lines, 760), (std::pair{sc + 3, sr})) << "the next one did";
}

// A message shown while a dialogue is up: the back buffer shows both, the
// message's text in its band (where the layout places it) and the
// dialogue's frame.
TEST_F(DemoPlay, AMessageShownDuringADialogueIsSeenBesideIt) {
  const std::string say = "Say(\"\xC4\xE3\xBA\xC3\");\r\n";
  const std::string start = Read("script/Map/arena/start.txt");
  Write("script/Map/arena/start.txt", start + say);
  const auto alone = Run("alone", "", {640});
  Write("script/Map/arena/start.txt", start + "AddGoods(\"potion-life.ini\");\r\n" + say);
  const auto both = Run("both", "", {640});
  ASSERT_TRUE(DialogueShown(alone[0]));
  ASSERT_TRUE(DialogueShown(both[0]));
  // The band's place from its layout.
  const std::string band = e2e::ReadGameFile(game_, "\\ini\\ui\\message\\Window.ini");
  const auto key = [&](const char* name) {
    std::smatch m;
    const std::regex re(std::string(name) + "=(-?[0-9]+)");
    return std::regex_search(band, m, re) ? std::stoi(m[1]) : -1;
  };
  const int left = key("Left"), top = key("Top"), width = key("Width"), height = key("Height");
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  ASSERT_GE(left, 0);
  ASSERT_GE(top, 0);
  ASSERT_LE(left + width, 640);
  ASSERT_LE(top + height, 480);
  // The label's yellow letters, and the band changed from the dialogue alone.
  int letters = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const e2e::Rgb8& p = both[0][y * 640 + x];
      letters += p.r > 230 && p.g > 195 && p.g < 235 && p.b > 90 && p.b < 135;
    }
  }
  EXPECT_GT(letters, 40) << "the message's text in its band";
  EXPECT_GT(Differing(alone[0], both[0], left, top, left + width, top + height), 200);
}

TEST_F(DemoPlay, TheValleysCaveDarkensTheViewAndTakesThePlayerToTheFarBank) {
  ValleyFirst();
  auto map = LoadMap("valley");
  // The cave's mouth: an open cell of trap 2; its script names the far bank.
  std::pair<int, int> mouth{-1, -1};
  for (int r = 0; r < map->Rows() && mouth.first < 0; ++r) {
    for (int c = 0; c < map->Columns(); ++c) {
      if (map->GetTrap(c, r) == 2 && map->GetFlags(c, r) == 0) {
        mouth = {c, r};
        break;
      }
    }
  }
  ASSERT_GE(mouth.first, 0);
  std::smatch to;
  const std::string cave = Read("script/Map/valley/cave.txt");
  ASSERT_TRUE(std::regex_search(cave, to, std::regex("SetPlayerPos\\(([0-9]+), ([0-9]+)\\)")));
  const std::pair<int, int> bank{std::stoi(to[1]), std::stoi(to[2])};
  EXPECT_GT(bank.first, mouth.first + 3) << "across the river, east";
  // The start script puts the player on the mouth; the cave's script runs
  // at its next decision point.
  Write("script/Map/valley/start.txt", Read("script/Map/valley/start.txt") + "SetPlayerPos(" +
                                           std::to_string(mouth.first) + ", " + std::to_string(mouth.second) + ");\r\n");
  std::vector<int> frames{606};
  for (int f = 620; f <= 680; f += 4) frames.push_back(f);
  frames.push_back(720);
  std::vector<e2e::Frame> shots;
  const auto lines = Traced("cave", Enter(730), frames, &shots);
  double darkest = 1e9;
  for (std::size_t i = 1; i + 1 < shots.size(); ++i) darkest = std::min(darkest, Brightness(shots[i]));
  const double lit = Brightness(shots.back());
  EXPECT_LT(darkest, 3.0) << "faded out to black";
  EXPECT_GT(lit, 40.0) << "and in again";
  EXPECT_NEAR(Brightness(shots.front()), lit, lit * 0.5) << "as lit as before";
  EXPECT_EQ(CentredOn(lines, 730), bank);
  // The trap is armed again for the next visit.
  std::smatch again;
  EXPECT_TRUE(std::regex_search(cave, again, std::regex("SetMapTrap\\(2, \"cave.txt\"\\)")));
}

TEST_F(DemoPlay, TheFortDoorOpensOnceTheVillagerHasHelped) {
  ValleyFirst();
  auto map = LoadMap("valley");
  const std::string objects = Read("Net/Maps/valley/valley.obj");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(objects, m, std::regex("ObjName=door[0-9]+\\r?\\n(?:[^\\[]*?\\n)?MapX=([0-9]+)\\r?\\nMapY=([0-9]+)")));
  const std::pair<int, int> door{std::stoi(m[1]), std::stoi(m[2])};
  // The player on an open cell beside the door, the villager beside it.
  std::vector<std::pair<int, int>> around;
  for (int d = 0; d < 8; ++d) {
    int c = door.first, r = door.second;
    map->Neighbour(c, r, d);
    if (map->InMap(c, r) && map->GetFlags(c, r) == 0 && map->GetTrap(c, r) == 0) around.push_back({c, r});
  }
  ASSERT_FALSE(around.empty());
  const auto me = around.front();
  // Beside the player first: a figure in front of it could stand over the
  // door's screen point, and the click on the door would reach him.
  std::pair<int, int> wang{-1, -1};
  for (int d : {2, 6, 1, 3, 5, 7, 0, 4}) {
    if (wang.first >= 0) break;
    int c = me.first, r = me.second;
    map->Neighbour(c, r, d);
    if (map->InMap(c, r) && map->GetFlags(c, r) == 0 && (std::pair{c, r}) != door && map->GetTrap(c, r) == 0) wang = {c, r};
  }
  ASSERT_GE(wang.first, 0);
  const auto cell = [](std::pair<int, int> p) { return std::to_string(p.first) + ", " + std::to_string(p.second); };
  Write("script/Map/valley/start.txt", "$VillagerHelped = 0;\r\nAddNpc(" + cell(wang) + ", 0, \"wang.ini\");\r\n"
                                       "SetPlayerPos(" + cell(me) + ");\r\n");
  const auto doorAt = OnScreen(*map, me.first, me.second, door.first, door.second);
  const auto wangAt = OnScreen(*map, me.first, me.second, wang.first, wang.second);
  // Enter centres the view on the player at its new cell; the door while
  // locked, a click; the villager's two lines, a click each; the door.
  // Clicks on the lines do not move the mouse, which would turn them too.
  const std::string input = Enter(620) + ClickAt(630, doorAt) + Click(680) + ClickAt(700, wangAt) + Click(750) +
                            Click(770) + ClickAt(800, doorAt);
  std::vector<e2e::Frame> shots;
  const auto lines = Traced("door", input, {629, 670, 740, 765, 790, 840}, &shots);
  EXPECT_EQ(CentredOn(lines, 620), me);
  EXPECT_FALSE(DialogueShown(shots[0]));
  EXPECT_TRUE(DialogueShown(shots[1])) << "the locked door says so";
  EXPECT_TRUE(DialogueShown(shots[2])) << "the villager's first line";
  EXPECT_TRUE(DialogueShown(shots[3])) << "and his second";
  EXPECT_FALSE(DialogueShown(shots[4]));
  EXPECT_FALSE(DialogueShown(shots[5])) << "the door opens without a word";
  // The villager's money: one money message after the talk.
  int money = 0;
  for (const std::string& line : lines) money += line.find(" player 1003 ") != std::string::npos;
  EXPECT_EQ(money, 1);
  EXPECT_NE(Read("save/game/Game.ini").find("VillagerHelped=1"), std::string::npos);
}

TEST_F(DemoPlay, AChestGivesAPotionAndMoneyOnceThenIsEmpty) {
  auto map = LoadMap("arena");
  const auto chest = ObjectCell(Read("Net/Maps/arena/arena.obj"), "chest");
  ASSERT_GE(chest.first, 0);
  const auto around = OpenAround(*map, chest);
  ASSERT_FALSE(around.empty());
  const auto me = around.front();
  Write("script/Map/arena/start.txt", "SetPlayerPos(" + CellText(me) + ");\r\n");
  const auto at = OnScreen(*map, me.first, me.second, chest.first, chest.second);
  const auto lines = Traced("chest", Enter(620) + ClickAt(630, at) + ClickAt(700, at), {760});
  ASSERT_EQ(CentredOn(lines, 620), me);
  // Goods (1000) with the potion and money (1003) 50 more, for the first
  // click only (the trace writes a state when it changed).
  std::vector<std::string> changed;
  for (const std::string& line : lines) {
    if (line.find(" player 1000 ") != std::string::npos || line.find(" player 1003 ") != std::string::npos) {
      changed.push_back(line);
    }
  }
  ASSERT_FALSE(changed.empty());
  EXPECT_NE(changed.back().find("potion-life.ini*1"), std::string::npos) << changed.back();
  EXPECT_LT(std::atoi(changed.back().c_str()), 700) << "nothing more from the empty chest";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(changed.back(), m, std::regex(" money ([0-9]+) ")));
  const std::string player = Read("Net/Player/Player0.ini");
  std::smatch start;
  ASSERT_TRUE(std::regex_search(player, start, std::regex("Money=([0-9]+)")));
  EXPECT_EQ(std::stoi(m[1]), std::stoi(start[1]) + 50);
}

// The arena's spike grate hurts a player who stands on it at every decision
// point, and the falling life bar warns, but one at full life lives through
// five seconds on it and is still being hurt then.
TEST_F(DemoPlay, TheSpikeGrateHurtsButAPlayerAtFullLifeOutlastsFiveSeconds) {
  const auto spikes = ObjectCell(Read("Net/Maps/arena/arena.obj"), "spikes");
  ASSERT_GE(spikes.first, 0);
  // Next to the grate (a player is never set down on an object), then onto it.
  auto map = LoadMap("arena");
  const auto around = OpenAround(*map, spikes);
  ASSERT_FALSE(around.empty());
  Write("script/Map/arena/start.txt",
        "SetPlayerPos(" + CellText(around.front()) + ");\r\nPlayerGoto(" + CellText(spikes) + ");\r\n");
  const auto lines = Traced("spikes", "", {820});
  const std::regex state("^([0-9]+) player [0-9]+ .* cell ([0-9]+) ([0-9]+) life (-?[0-9]+)/([0-9]+) .*$");
  long onSince = -1, lastFrame = -1;
  int full = -1, last = -1;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(" player watching"), std::string::npos) << line;
    std::smatch m;
    if (!std::regex_match(line, m, state)) continue;
    if (full < 0) full = std::stoi(m[5]);
    if (onSince < 0 && std::pair{std::stoi(m[2]), std::stoi(m[3])} == spikes) onSince = std::stol(m[1]);
    last = std::stoi(m[4]);
    lastFrame = std::stol(m[1]);
  }
  ASSERT_GE(onSince, 0) << "the grate hurt the player";
  EXPECT_EQ(full, 240);
  EXPECT_GE(lastFrame, onSince + 150) << "hurt still after five seconds";
  EXPECT_GT(last, 0) << "and alive";
  EXPECT_LE(last, full - 20);
}

TEST_F(DemoPlay, APillGivesExperienceAndAPotionGoods) {
  auto map = LoadMap("arena");
  const std::string objects = Read("Net/Maps/arena/arena.obj");
  for (const std::string design : {"pill", "potion-life"}) {
    SCOPED_TRACE(design);
    const auto item = ObjectCell(objects, design);
    ASSERT_GE(item.first, 0);
    const auto around = OpenAround(*map, item);
    ASSERT_FALSE(around.empty());
    const auto me = around.front();
    Write("script/Map/arena/start.txt", "SetPlayerPos(" + CellText(me) + ");\r\n");
    const auto lines = Traced(design, Enter(620) + ClickAt(630, OnScreen(*map, me.first, me.second, item.first, item.second)),
                              {720});
    ASSERT_EQ(CentredOn(lines, 620), me);
    std::string last;
    for (const std::string& line : lines) {
      if (std::regex_search(line, std::regex(" player 100[0-3] "))) last = line;
    }
    ASSERT_FALSE(last.empty());
    if (design == "pill") {
      EXPECT_TRUE(std::regex_search(last, std::regex(" player 1002 level [0-9]+ exp 100 "))) << last;
    } else {
      EXPECT_NE(last.find(" player 1000 "), std::string::npos) << last;
      EXPECT_NE(last.find("potion-life.ini*1"), std::string::npos) << last;
    }
  }
}

}  // namespace

namespace {

// The dialogue's places on the screen (its layouts in mkgame): the
// portraits' frames and the first two lines of the text area.
constexpr WvRect kHead1{96, 176, 200, 288}, kHead2{440, 176, 544, 288};
constexpr WvRect kLine1{120, 303, 520, 323}, kLine2{120, 323, 520, 343};

template <class Test>
int Count(const e2e::Frame& f, const WvRect& r, Test test) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += test(f[static_cast<std::size_t>(y) * 640 + x]) ? 1 : 0;
  }
  return n;
}
int Changed(const e2e::Frame& a, const e2e::Frame& b, const WvRect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += !(a[y * 640 + x] == b[y * 640 + x]);
  }
  return n;
}
bool Yellow(const e2e::Rgb8& p) { return p.r > 200 && p.g > 200 && p.b < 90; }
bool Black(const e2e::Rgb8& p) { return p.r < 60 && p.g < 60 && p.b < 60; }
bool RedInk(const e2e::Rgb8& p) { return p.r > 200 && p.g < 80 && p.b < 80; }

}  // namespace

TEST_F(DemoPlay, TheEldersTalkPagesWithPortraitsAndColoursAndTheScriptGoesOn) {
  ValleyFirst();
  // The elder's conversation at the start, and a line after it.
  Write("script/Map/valley/start.txt",
        Read("script/Map/valley/start.txt") + "Talk(\"elder\");\r\nSay(\"\xC4\xE3\xBA\xC3\");\r\n");
  // The mouse rests before the talk opens; a key, a click, a move and keys
  // turn page 1, page 2, the three screenfuls of page 3 and page 4; clicks
  // end page 5 and the talk.
  const std::string input = "603 mouse at 160 120\n" + Enter(640) + Click(660) + "680 mouse at 170 120\n" +
                            Enter(700) + Enter(720) + Click(740) + Click(760);
  std::vector<e2e::Frame> s;
  Traced("talk", input, {630, 650, 670, 690, 710, 730, 750, 775}, &s);
  ASSERT_EQ(s.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(DialogueShown(s[i])) << "shot " << i;
  // Page 1: the elder on the left, his name in yellow, the text in black.
  EXPECT_GT(Count(s[0], kLine1, Yellow), 40) << "the name";
  EXPECT_GT(Count(s[0], kLine2, Black), 300) << "the text";
  // Page 2: the player's portrait on the right, none on the left.
  EXPECT_GT(Changed(s[0], s[1], kHead1), 5000);
  EXPECT_GT(Changed(s[0], s[1], kHead2), 5000);
  EXPECT_GT(Count(s[1], kLine1, Yellow), 10);
  // Page 3 has no portrait of its own: the elder's of page 1 again.
  EXPECT_LT(Changed(s[0], s[2], kHead1), 200);
  // Its three screenfuls differ; the warning stands in red.
  EXPECT_GT(Changed(s[2], s[3], kLine2), 300) << "the move turned a screenful";
  EXPECT_GT(Changed(s[3], s[4], kLine2), 300) << "and the key the next";
  int red = 0;
  for (int i = 2; i <= 4; ++i) red += Count(s[i], WvRect{120, 303, 520, 403}, RedInk);
  EXPECT_GT(red, 200) << "the warning";
  // Page 4: the bandit chief on the right.
  EXPECT_GT(Changed(s[1], s[5], kHead2), 2000);
  // After page 5 the script says its next line: no portraits now.
  EXPECT_GT(Changed(s[0], s[7], kHead1), 5000);
  EXPECT_EQ(Count(s[7], kLine1, Yellow), 0);
  EXPECT_GT(Count(s[7], kLine1, Black), 40) << "the Say's two characters";
}
