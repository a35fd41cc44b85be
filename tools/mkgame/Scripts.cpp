// The demo's scripts. Each map has a start script, run once on each machine
// by the tile script of trap 1 that lies on every start cell and its
// neighbours: it adds the map's characters, resets the map's variables and
// starts the music. The arena calls up a wolf pack by its plaza; the valley
// has a cave by the river that takes the player to the far bank and back, a
// villager whose help unlocks the fort's door, and an elder who talks. The
// objects' scripts (chests, the doors, the well, signposts, pick-ups) and
// the script item's live here too.
#include "mkgame/Scripts.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "gamedata/DemoPlayerData.h"
#include "gamedata/GameTree.h"
#include "mkgame/Figures.h"
#include "mkgame/Generators.h"
#include "mkgame/MapTileSet.h"

namespace mkgame {
namespace {

using gamedata::MapCellSpec;
using gamedata::MapSpec;

// Trap numbers of the demo maps.
constexpr int kStartTrap = 1;
constexpr int kCaveTrap = 2;
constexpr int kWolfTrap = 3;
constexpr int kCaveBackTrap = 4;

// Goods and music the scripts name.
constexpr const char* kChestGoods = "potion-life.ini";
constexpr const char* kMusic = "ZbNet01.wav";

struct Cell {
  int column = 0, row = 0;
  bool operator==(const Cell&) const = default;
};

// A script file: statements one a line, CR LF.
class Text {
 public:
  Text& Line(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  const std::string& Str() const { return text_; }

 private:
  std::string text_;
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string Cells(const Cell& c) { return std::to_string(c.column) + ", " + std::to_string(c.row); }
std::string AddNpc(const Cell& c, int dir, const char* file) {
  return "AddNpc(" + Cells(c) + ", " + std::to_string(dir) + ", " + Quoted(file) + ");";
}
std::string Say(const char* gbText) { return "Say(" + Quoted(gbText) + ");"; }

// --- cells --------------------------------------------------------------------------

constexpr int kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
constexpr int kColumnStepEven[8] = {0, -1, -1, -1, 0, 0, 1, 0};
constexpr int kColumnStepOdd[8] = {0, 0, -1, 0, 0, 1, 1, 1};

Cell Neighbour(Cell c, int direction) {
  c.column += (c.row & 1) ? kColumnStepOdd[direction] : kColumnStepEven[direction];
  c.row += kRowStep[direction];
  return c;
}

void Centre(const Cell& c, double& x, double& y) {
  x = c.column * 64.0 + ((c.row & 1) ? 32.0 : 0.0);
  y = c.row * 16.0;
}

bool Inside(const MapSpec& desc, const Cell& c) {
  return c.column >= 1 && c.column < desc.columns - 1 && c.row >= 2 && c.row < desc.rows - 2;
}

bool Open(const MapSpec& desc, const Cell& c) {
  if (!Inside(desc, c)) return false;
  const MapCellSpec& cell = desc.cells[static_cast<std::size_t>(c.row) * desc.columns + c.column];
  return (cell.flags & 0xC0) == 0 && cell.secondTile == 0 && cell.groundTile != kWater;
}

class Places {
 public:
  Places(const MapSpec& desc, const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<int, int>>& taken)
      : desc_(desc), shared_(taken) {
    for (const auto& [c, r] : starts) starts_.push_back({c, r});
    for (const auto& [c, r] : taken) taken_.push_back({c, r});
  }

  // The open cell nearest to a world point that is no start and lies beside
  // no cell taken before; it is taken, also for the objects to keep clear of.
  Cell Near(double wx, double wy) {
    Cell best;
    double bestD = 1e30;
    for (int r = 2; r < desc_.rows - 2; ++r) {
      for (int c = 1; c < desc_.columns - 1; ++c) {
        const Cell cell{c, r};
        if (!Usable(cell)) continue;
        double x, y;
        Centre(cell, x, y);
        const double d = (x - wx) * (x - wx) + (y - wy) * (y - wy);
        if (d < bestD) {
          bestD = d;
          best = cell;
        }
      }
    }
    taken_.push_back(best);
    shared_.emplace_back(best.column, best.row);
    return best;
  }

 private:
  bool Usable(const Cell& c) const {
    if (!Open(desc_, c)) return false;
    for (const Cell& s : starts_) {
      if (s == c) return false;
    }
    for (const Cell& t : taken_) {
      if (std::abs(t.column - c.column) <= 1 && std::abs(t.row - c.row) <= 2) return false;
    }
    return true;
  }

  const MapSpec& desc_;
  std::vector<std::pair<int, int>>& shared_;
  std::vector<Cell> starts_;
  std::vector<Cell> taken_;
};

// The characters of the map's demo set as the characters' generator placed
// them: AddNpc statements of their templates on their cells. A record is
// known by its name as its kind's template has it; one that patrols takes
// a patrolling twin of its template (which this writes), whose points the
// addition draws around its cell.
bool SetCharacters(const std::string& root, const std::string& mapName, Text& out) {
  static const char* const kKinds[] = {"wolf", "bandit", "archer", "thief", "chief", "villager", "dummy"};
  std::vector<std::pair<std::string, std::string>> kindByName;
  for (const char* kind : kKinds) {
    TIniSections t;
    t.SetText(NpcTemplate(kind));
    std::string name;
    if (t.Read("INIT", "Name", name)) kindByName.emplace_back(name, kind);
  }
  std::ifstream in(root + "/save/game/" + mapName + ".npc", std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mkgame: no character set for %s\n", mapName.c_str());
    return false;
  }
  TIniSections set;
  set.SetText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  std::string value;
  const int count = set.Read("Head", "Count", value) ? std::atoi(value.c_str()) : 0;
  for (int i = 0; i < count; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "NPC%03d", i);
    std::string name, x, y, dir, action;
    if (!set.Read(section, "Name", name) || !set.Read(section, "MapX", x) || !set.Read(section, "MapY", y)) {
      std::fprintf(stderr, "mkgame: a character of %s's set has no name or cell\n", mapName.c_str());
      return false;
    }
    std::string kind;
    for (const auto& [n, k] : kindByName) {
      if (n == name) kind = k;
    }
    if (kind.empty()) {
      std::fprintf(stderr, "mkgame: a character of %s's set is of no known kind\n", mapName.c_str());
      return false;
    }
    set.Read(section, "Dir", dir);
    std::string file = kind + ".ini";
    if (set.Read(section, "Action", action) && std::atoi(action.c_str()) != 0) {
      file = kind + "-patrol.ini";
      gamedata::IniText twin;
      twin.Section("INIT").Key("Action", std::atoi(action.c_str()));
      WriteNpcRecord(twin, kind);
      if (!gamedata::WriteFile(root, "\\ini\\npc\\" + file, twin.Text())) return false;
    }
    out.Line(AddNpc({std::atoi(x.c_str()), std::atoi(y.c_str())}, std::atoi(dir.c_str()), file.c_str()));
  }
  return count > 0;
}

// A trap number on a cell and on those of its neighbours that are open.
void MarkTrap(MapSpec& desc, const Cell& c, int trap, bool neighbours) {
  if (Inside(desc, c)) desc.At(c.column, c.row).trap = static_cast<std::uint8_t>(trap);
  if (!neighbours) return;
  for (int d = 0; d < 8; ++d) {
    const Cell n = Neighbour(c, d);
    if (Inside(desc, n) && desc.At(n.column, n.row).trap == 0) desc.At(n.column, n.row).trap = static_cast<std::uint8_t>(trap);
  }
}

struct File {
  std::string name;
  std::string text;
};

struct MapScripts {
  std::vector<std::pair<int, std::string>> traps;  // trap number, script
  std::vector<File> files;
};

// The pick-up objects' scripts, in each map's folder (the player's goods
// name what they give).
void PickUpScripts(MapScripts& out) {
  for (const gamedata::DemoScript& p : gamedata::DemoPickUpScripts()) out.files.push_back({p.file, p.text});
}

// --- the arena ----------------------------------------------------------------------

bool Arena(const std::string& root, MapSpec& desc, Places& places, MapScripts& out) {
  Text start;
  start.Line("{ 竞技场：玩家在本机进入地图时运行一次 }"_gb)
      .Line("$ArenaWolves = 0;")
      .Line("/ 木人桩和草丛里的灰狼"_gb);
  if (!SetCharacters(root, "arena", start)) return false;
  start.Line("PlayMusic(" + Quoted(kMusic) + ");");
  out.files.push_back({"start.txt", start.Str()});
  out.traps.emplace_back(kStartTrap, "start.txt");

  // The wolf pack: a few cells at the plaza's south-east edge.
  const Cell trap = places.Near(1180, 610);
  MarkTrap(desc, trap, kWolfTrap, true);
  Text wolves;
  wolves.Line("{ 广场边的陷阱：狼群只来一次 }"_gb).Line(Say("远处传来一阵狼嚎……狼群来了！"_gb));
  for (const auto& [x, y] : {std::pair{1250.0, 950.0}, std::pair{1330.0, 920.0}, std::pair{1170.0, 985.0},
                             std::pair{1400.0, 960.0}}) {
    wolves.Line(AddNpc(places.Near(x, y), 2, "wolf.ini"));
  }
  wolves.Line("$ArenaWolves = 1;");
  out.files.push_back({"wolves.txt", wolves.Str()});
  out.traps.emplace_back(kWolfTrap, "wolves.txt");

  PickUpScripts(out);
  out.files.push_back({"door.txt", Text().Line("PlaySound(\"door.wav\");").Str()});
  out.files.push_back({"sign-north.txt", Text().Line(Say("往北走是大殿和内殿。"_gb)).Str()});
  out.files.push_back({"sign-pond.txt", Text().Line(Say("池塘边有尖刺和毒沼，小心脚下！"_gb)).Str()});
  return true;
}

// --- the valley ---------------------------------------------------------------------

// The first open cell east of a cell beyond the water that lies east of it.
Cell AcrossTheRiver(const MapSpec& desc, Cell from) {
  bool water = false;
  for (Cell c = from; Inside(desc, c); ++c.column) {
    const MapCellSpec& cell = desc.cells[static_cast<std::size_t>(c.row) * desc.columns + c.column];
    if (cell.groundTile == kWater) water = true;
    else if (water && cell.groundTile != kSand && Open(desc, c)) return c;
  }
  return from;
}

bool Valley(const std::string& root, MapSpec& desc, Places& places, MapScripts& out) {
  const double height = desc.rows * 16.0;
  const auto roadY = [&](double x) { return height * 0.55 + std::sin(x / 400.0) * 90; };

  Text start;
  start.Line("{ 河谷：玩家在本机进入地图时运行一次 }"_gb)
      .Line("$VillagerHelped = 0;")
      .Line("/ 古堡里的山贼、河东树林里的灰狼和路上的村民"_gb);
  if (!SetCharacters(root, "valley", start)) return false;
  start.Line("/ 王伯和村长"_gb);
  start.Line(AddNpc(places.Near(560, roadY(560)), 6, "wang.ini"));
  start.Line(AddNpc(places.Near(1180, roadY(1180) + 40), 4, "elder.ini"));
  start.Line("PlayMusic(" + Quoted(kMusic) + ");");
  out.files.push_back({"start.txt", start.Str()});
  out.traps.emplace_back(kStartTrap, "start.txt");

  out.files.push_back({"villager.txt", Text()
                                           .Line("If ($VillagerHelped == 1) @later;")
                                           .Line(Say("王伯：后生，古堡的门是我锁上的，山贼占了那里。"_gb))
                                           .Line(Say("王伯：这串钥匙和这点盘缠你拿着，替我们把山贼赶走吧！"_gb))
                                           .Line("AddMoney(100);")
                                           .Line("$VillagerHelped = 1;")
                                           .Line("Return;")
                                           .Line("@later:")
                                           .Line(Say("王伯：门已经能开了，小心那些山贼。"_gb))
                                           .Str()});
  out.files.push_back({"elder.txt", Text().Line("Talk(\"elder\");").Str()});
  out.files.push_back({"chief-dead.txt", Text()
                                             .Line("{ 山贼头目倒下时在每台机器上运行 }"_gb)
                                             .Line("$ChiefDown = 1;")
                                             .Line(Say("山贼头目：好……好厉害的身手……"_gb))
                                             .Str()});
  out.files.push_back({"door.txt", Text()
                                       .Line("{ 古堡的门：王伯给了钥匙才打得开 }"_gb)
                                       .Line("If ($VillagerHelped == 1) @open;")
                                       .Line(Say("门锁着。路边的王伯也许有钥匙。"_gb))
                                       .Line("Return;")
                                       .Line("@open:")
                                       .Line("PlaySound(\"door.wav\");")
                                       .Str()});

  // The cave by the river's west bank, and its way back on the far bank.
  const Cell mouth = places.Near(1700, height * 0.40);
  const Cell landing = AcrossTheRiver(desc, mouth);
  const Cell back = places.Near((landing.column + 4) * 64.0, landing.row * 16.0);
  const Cell home = places.Near((mouth.column - 4) * 64.0, mouth.row * 16.0);
  MarkTrap(desc, mouth, kCaveTrap, true);
  MarkTrap(desc, back, kCaveBackTrap, true);
  for (const Cell& c : {mouth, back}) desc.At(c.column, c.row).groundTile = kDirt;
  const auto cave = [](const Cell& to, int trap, const char* file) {
    return Text()
        .Line("FadeOut;")
        .Line("PlaySound(\"teleport.wav\");")
        .Line("SetPlayerPos(" + Cells(to) + ");")
        .Line("FadeIn;")
        .Line("SetMapTrap(" + std::to_string(trap) + ", " + Quoted(file) + ");")
        .Str();
  };
  out.files.push_back({"cave.txt", "{ 河边的山洞通往对岸 }\r\n"_gb + cave(landing, kCaveTrap, "cave.txt")});
  out.files.push_back({"cave-back.txt", "{ 对岸的山洞通回西岸 }\r\n"_gb + cave(home, kCaveBackTrap, "cave-back.txt")});
  out.traps.emplace_back(kCaveTrap, "cave.txt");
  out.traps.emplace_back(kCaveBackTrap, "cave-back.txt");

  PickUpScripts(out);
  out.files.push_back({"sign-fort.txt", Text().Line(Say("往西北走是古堡废墟。"_gb)).Str()});
  out.files.push_back({"sign-bridge.txt", Text().Line(Say("过了桥往东是密林。"_gb)).Str()});
  out.files.push_back({"sign-bog.txt", Text().Line(Say("河边有毒沼，小心脚下！"_gb)).Str()});
  return true;
}

bool Write(const std::string& root, const std::string& name, const std::string& text) {
  if (gamedata::WriteFile(root, name, text)) return true;
  std::fprintf(stderr, "mkgame: cannot write %s\n", name.c_str());
  return false;
}

}  // namespace

bool PlaceMapScripts(const std::string& root, const std::string& mapName, MapSpec& desc,
                     const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<int, int>>& taken,
                     gamedata::IniText& traps) {
  if (starts.empty()) return false;
  for (const auto& [c, r] : starts) MarkTrap(desc, {c, r}, kStartTrap, true);
  Places places(desc, starts, taken);
  MapScripts scripts;
  if (mapName == "arena" && !Arena(root, desc, places, scripts)) return false;
  if (mapName == "valley" && !Valley(root, desc, places, scripts)) return false;
  for (const auto& [number, file] : scripts.traps) traps.Key(std::to_string(number), file);
  for (const File& f : scripts.files) {
    if (!Write(root, "\\script\\Map\\" + mapName + "\\" + f.name, f.text)) return false;
  }
  return true;
}

bool MakeScripts(const std::string& root) {
  // The objects' scripts both maps share: a chest gives a potion and some
  // money once, then it is empty; the well.
  const File common[] = {
      {"chest.txt", Text()
                        .Line("{ 宝箱：开箱的声音，一瓶药和些银两，然后就空了 }"_gb)
                        .Line("PlaySound(\"chest.wav\");")
                        .Line("AddGoods(" + Quoted(kChestGoods) + ");")
                        .Line("AddMoney(50);")
                        .Line("SetObjScript(\"empty.txt\");")
                        .Str()},
      {"well.txt", Text().Line(Say("一口古井，井水清凉甘甜。"_gb)).Str()},
  };
  for (const File& f : common) {
    if (!Write(root, "\\script\\Common\\" + f.name, f.text)) return false;
  }
  // The script items' scripts (the player's goods name them).
  for (const gamedata::DemoScript& g : gamedata::DemoGoodsScripts()) {
    if (!Write(root, "\\script\\goods\\" + g.file, g.text)) return false;
  }
  // The characters who talk: villagers with a name and a script of their
  // own, ordinary characters (kind 0: a neutral one cannot be clicked)
  // (the first of a key wins, so theirs come before the villager's).
  struct Talker {
    const char* file;
    const char* name;
    const char* script;
  };
  for (const Talker& t : {Talker{"wang.ini", "王伯"_gb, "villager.txt"}, Talker{"elder.ini", "村长"_gb, "elder.txt"}}) {
    gamedata::IniText ini;
    ini.Section("INIT").Key("Name", t.name).Key("Kind", 0).Key("ScriptFile", t.script).Key("DialogRadius", 2);
    WriteNpcRecord(ini, "villager");
    if (!Write(root, std::string("\\ini\\npc\\") + t.file, ini.Text())) return false;
  }
  return true;
}

}  // namespace mkgame
