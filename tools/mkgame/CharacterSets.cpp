// The demo maps' characters: a set per map in "\save\game" (the arena's
// training dummies and wolves; the valley's bandits in the fort, wolves in
// the forest and villagers walking the road) and, in the arena, a U-shaped
// stone pen south of the first start, so that paths have a wall to go
// around.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "mkgame/Figures.h"
#include "mkgame/MapTileSet.h"

namespace mkgame {
namespace {

using gamedata::MapCellSpec;
using gamedata::MapSpec;

constexpr std::uint8_t kWall = 0x80;
constexpr std::uint8_t kBarrier = 0xC0;

struct Cell {
  int column, row;
  bool operator==(const Cell&) const = default;
};

// The centre of a cell's diamond in world pixels (as the map generator has it).
void Centre(int c, int r, double& x, double& y) {
  x = c * 64.0 + ((r & 1) ? 32.0 : 0.0);
  y = r * 16.0;
}

bool IsStart(const std::vector<std::pair<int, int>>& starts, int c, int r) {
  for (const auto& [sc, sr] : starts) {
    if (sc == c && sr == r) return true;
  }
  return false;
}

int SectorAt(const MapSpec& desc, int c, int r) { return desc.cells[static_cast<std::size_t>(r) * desc.columns + c].sector; }

bool Inside(const MapSpec& desc, int c, int r) { return c >= 1 && c < desc.columns - 1 && r >= 2 && r < desc.rows - 2; }

// Scattered scenery (trees, rocks, bushes, flowers) that may be cleared.
bool Scenery(const MapCellSpec& cell) {
  return cell.secondTile == kTree || cell.secondTile == kRock || cell.secondTile == kBush || cell.secondTile == kFlower;
}

// A cell for a character: open ground of the given sector (the rooms' own
// sectors keep the characters outside them), not a start.
bool FreeCell(const MapSpec& desc, const std::vector<Cell>& taken, const std::vector<std::pair<int, int>>& starts, int c,
              int r, int sector) {
  if (!Inside(desc, c, r)) return false;
  const MapCellSpec& cell = desc.cells[static_cast<std::size_t>(r) * desc.columns + c];
  if ((cell.flags & kBarrier) || cell.secondTile != 0 || cell.groundTile == kWater || IsStart(starts, c, r)) return false;
  if (sector >= 0 && cell.sector != sector) return false;
  for (const Cell& t : taken) {
    if (std::abs(t.column - c) <= 1 && std::abs(t.row - r) <= 2) return false;  // not right beside another
  }
  return true;
}

// The free cell nearest to a world point, not beside one already taken.
Cell NearestFree(const MapSpec& desc, std::vector<Cell>& taken, const std::vector<std::pair<int, int>>& starts, double wx,
                 double wy, int sector) {
  Cell best{0, 0};
  double bestD = 1e18;
  for (int r = 2; r < desc.rows - 2; ++r) {
    for (int c = 1; c < desc.columns - 1; ++c) {
      if (!FreeCell(desc, taken, starts, c, r, sector)) continue;
      double x, y;
      Centre(c, r, x, y);
      const double d = (x - wx) * (x - wx) + (y - wy) * (y - wy);
      if (d < bestD) {
        bestD = d;
        best = {c, r};
      }
    }
  }
  taken.push_back(best);
  return best;
}

// The arena's pen: a wall of four cells across, five rows below the first
// start, and two arms of five cells running down from its ends, open to the
// south. Cells of one row, or of every other row in one column, touch at
// their corners, and the walk test refuses a step between two such walls,
// so single cells make a closed wall. Scenery in and around the pen is
// cleared so the ways around stay open; the pen keeps off water, walls, the
// starts and the plaza.
bool BuildPen(MapSpec& desc, const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<int, int>>& taken) {
  const int c0 = starts[0].first, r0 = starts[0].second;
  const int top = r0 + 5;
  // On the odd rows the cells sit half a cell to the right.
  const int left = c0 - ((top & 1) ? 2 : 1), right = left + 3;
  std::vector<Cell> wall;
  for (int c = left; c <= right; ++c) wall.push_back({c, top});
  for (int k = 1; k <= 4; ++k) {
    wall.push_back({left, top + 2 * k});
    wall.push_back({right, top + 2 * k});
  }
  double lx, ty, rx, by;
  Centre(left, top, lx, ty);
  Centre(right, top + 8, rx, by);
  for (int r = 0; r < desc.rows; ++r) {
    for (int c = 0; c < desc.columns; ++c) {
      double x, y;
      Centre(c, r, x, y);
      MapCellSpec& cell = desc.At(c, r);
      // Scenery goes from the start to well past the pen.
      if (x > lx - 160 && x < rx + 160 && y > ty - 120 && y < by + 100 && Scenery(cell)) {
        cell.secondTile = 0;
        cell.secondFrame = 0;
        cell.flags = static_cast<std::uint8_t>(cell.flags & ~kBarrier);
      }
      // The pen and the ground around it must be open, and stay so.
      if (x > lx - 70 && x < rx + 70 && y > ty - 24 && y < by + 40) {
        taken.emplace_back(c, r);
        if (!Inside(desc, c, r) || cell.groundTile == kWater || (cell.flags & kBarrier) || cell.groundTile == kStone ||
            IsStart(starts, c, r)) {
          std::fprintf(stderr, "mkgame: the arena's pen at (%d, %d) meets water, a wall, a start or the plaza\n", c, r);
          return false;
        }
      }
    }
  }
  for (const Cell& w : wall) {
    MapCellSpec& cell = desc.At(w.column, w.row);
    cell.secondTile = kWallTile;
    cell.secondFrame = static_cast<std::uint8_t>((w.column + w.row) % 2);
    cell.flags = static_cast<std::uint8_t>((cell.flags & 0x0F) | kWall);
  }
  return true;
}

struct Placed {
  std::string kind;
  Cell cell;
  int dir = 0;
  std::vector<Cell> patrol;  // villagers walk these
};

std::string SetText(const std::vector<Placed>& placed) {
  gamedata::IniText ini;
  ini.Section("Head").Key("Count", static_cast<long long>(placed.size()));
  for (std::size_t i = 0; i < placed.size(); ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "NPC%03d", static_cast<int>(i));
    ini.Section(section);
    WriteNpcRecord(ini, placed[i].kind);
    ini.Key("MapX", placed[i].cell.column).Key("MapY", placed[i].cell.row).Key("Dir", placed[i].dir);
    if (!placed[i].patrol.empty()) {
      std::string hex;
      for (std::size_t k = 0; k < 8; ++k) {
        const Cell p = k < placed[i].patrol.size() ? placed[i].patrol[k] : Cell{0, 0};
        for (const std::int32_t v : {p.column, p.row}) {
          char b[9];
          const auto u = static_cast<std::uint32_t>(v);
          std::snprintf(b, sizeof b, "%02x%02x%02x%02x", u & 0xFF, u >> 8 & 0xFF, u >> 16 & 0xFF, u >> 24);
          hex += b;
        }
      }
      ini.Key("Action", 1).Key("FixedPos", hex);
    }
  }
  return ini.Text();
}

std::vector<Placed> ArenaSet(const MapSpec& desc, const std::vector<std::pair<int, int>>& starts) {
  std::vector<Cell> taken;
  std::vector<Placed> out;
  // Training dummies in sight of the first start, north-east of it and off
  // the way east from it.
  double sx, sy;
  Centre(starts[0].first, starts[0].second, sx, sy);
  const int outside = SectorAt(desc, starts[0].first, starts[0].second);
  for (const auto& [x, y] : {std::pair{sx + 200, sy - 110}, std::pair{sx + 280, sy - 60}, std::pair{sx + 120, sy - 150}}) {
    out.push_back({"dummy", NearestFree(desc, taken, starts, x, y, outside), 0, {}});
  }
  // A few wolves in the grass to the south-east.
  const int dirs[] = {2, 3, 1};
  int k = 0;
  for (const auto& [x, y] : {std::pair{1450.0, 860.0}, std::pair{1560.0, 800.0}, std::pair{1380.0, 920.0}}) {
    out.push_back({"wolf", NearestFree(desc, taken, starts, x, y, outside), dirs[k++], {}});
  }
  return out;
}

std::vector<Placed> ValleySet(const MapSpec& desc, const std::vector<std::pair<int, int>>& starts) {
  std::vector<Cell> taken;
  std::vector<Placed> out;
  // The fort's courtyard holds the first start; the open country is the
  // sector of the map's north-west corner.
  const int fort = SectorAt(desc, starts[0].first, starts[0].second);
  const int outside = SectorAt(desc, 2, 4);
  // Bandits inside the ruined fort (its middle is at (896, 1120)): two
  // patrolling its courtyard, an archer and their crazed chief; a thief
  // lurks outside.
  struct Bandit {
    const char* kind;
    double x, y;
    int dir;
    bool patrols;
  };
  const Bandit bandits[] = {{"bandit", 896.0, 1040.0, 0, true},
                            {"bandit", 760.0, 1150.0, 6, true},
                            {"archer", 1030.0, 1110.0, 2, false},
                            {"chief", 900.0, 1230.0, 4, false}};
  for (const Bandit& b : bandits) {
    Placed p{b.kind, NearestFree(desc, taken, starts, b.x, b.y, fort), b.dir, {}};
    if (b.patrols) {
      std::vector<Cell> none;  // patrol points may lie beside others
      for (const auto& [dx, dy] : {std::pair{-90.0, 40.0}, std::pair{90.0, 40.0}, std::pair{0.0, -50.0}}) {
        p.patrol.push_back(NearestFree(desc, none, starts, b.x + dx, b.y + dy, fort));
        none.clear();
      }
    }
    out.push_back(p);
  }
  out.push_back({"thief", NearestFree(desc, taken, starts, 1250.0, 1300.0, outside), 2, {}});
  // Wolves in the forest north of the road, east of the river.
  int k = 0;
  const int wolfDirs[] = {1, 3, 5, 7};
  for (const auto& [x, y] : {std::pair{2900.0, 1500.0}, std::pair{3050.0, 1580.0}, std::pair{2800.0, 1620.0},
                             std::pair{3150.0, 1450.0}}) {
    out.push_back({"wolf", NearestFree(desc, taken, starts, x, y, outside), wolfDirs[k++], {}});
  }
  // Villagers on the road west of the river, each with points along it.
  const double height = desc.rows * 16.0;
  const auto roadY = [&](double x) { return height * 0.55 + std::sin(x / 400.0) * 90; };
  for (const double x : {380.0, 700.0, 1020.0}) {
    Placed v{"villager", NearestFree(desc, taken, starts, x, roadY(x), outside), 6, {}};
    std::vector<Cell> none;  // patrol points may lie beside others
    for (const double dx : {-160.0, 160.0, -96.0, 96.0}) {
      v.patrol.push_back(NearestFree(desc, none, starts, x + dx, roadY(x + dx), outside));
      none.clear();
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace

bool PlaceMapCharacters(const std::string& root, const std::string& mapName, MapSpec& desc,
                        const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<int, int>>& taken) {
  if (starts.empty()) return false;
  std::vector<Placed> placed;
  if (mapName == "arena") {
    if (!BuildPen(desc, starts, taken)) return false;
    // The way east of the first start stays open ground: clicks there walk.
    for (int dc = 0; dc <= 4; ++dc) taken.emplace_back(starts[0].first + dc, starts[0].second);
    placed = ArenaSet(desc, starts);
  } else if (mapName == "valley") {
    placed = ValleySet(desc, starts);
  } else {
    return true;
  }
  for (const Placed& p : placed) taken.emplace_back(p.cell.column, p.cell.row);
  if (!gamedata::WriteFile(root, "\\save\\game\\" + mapName + ".npc", SetText(placed))) {
    std::fprintf(stderr, "mkgame: cannot write the characters of %s\n", mapName.c_str());
    return false;
  }
  return true;
}

}  // namespace mkgame
