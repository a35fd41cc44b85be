// The network maps of the demo: a small walled arena, a large river valley
// of more than 200 rows and the duel (the arena with a start a side), with
// their start positions, map INI files, sector files, the trap list and the
// map list.
//
// Sectors: the open ground is sector 1 (the map's border and the outer
// faces of the buildings included). Each building holds diamond rooms, each
// a sector whose ring of walls belongs to no sector (254); doorways take a
// room's number and are a portal of both sectors they join.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SectorWriter.h"
#include "mkgame/DuelMap.h"
#include "mkgame/Figures.h"
#include "mkgame/Generators.h"
#include "mkgame/MapObjects.h"
#include "mkgame/MapTileSet.h"
#include "mkgame/Scripts.h"

namespace mkgame {
namespace {

using gamedata::MapCellSpec;
using gamedata::MapSpec;
using gamedata::SecDiamond;
using gamedata::SecPoint;

constexpr std::uint8_t kObstacle = 0x40;
constexpr std::uint8_t kWall = 0x80;

// A small deterministic hash for noise and scattering.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

double Unit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth value noise over world pixels with the given cell size.
double Noise(double x, double y, double scale, std::uint32_t seed) {
  const double fx = x / scale, fy = y / scale;
  const auto ix = static_cast<std::int32_t>(std::floor(fx)), iy = static_cast<std::int32_t>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  const auto s = [](double t) { return t * t * (3 - 2 * t); };
  const auto v = [&](int dx, int dy) {
    return Unit(static_cast<std::uint32_t>(ix + dx), static_cast<std::uint32_t>(iy + dy), seed);
  };
  const double a = v(0, 0) + (v(1, 0) - v(0, 0)) * s(tx);
  const double b = v(0, 1) + (v(1, 1) - v(0, 1)) * s(tx);
  return a + (b - a) * s(ty);
}

// The centre of a cell's diamond in world pixels.
void Centre(int c, int r, double& x, double& y) {
  x = c * 64.0 + ((r & 1) ? 32.0 : 0.0);
  y = r * 16.0;
}

void Ground(MapCellSpec& cell, std::uint8_t tile, std::uint8_t variants, std::uint32_t h) {
  cell.groundTile = tile;
  cell.groundFrame = static_cast<std::uint8_t>(variants > 1 ? h % variants : 0);
}

void Put(MapCellSpec& cell, std::uint8_t tile, std::uint8_t frame, std::uint8_t flags) {
  cell.secondTile = tile;
  cell.secondFrame = frame;
  cell.flags = static_cast<std::uint8_t>((cell.flags & 0x0F) | flags);
}

bool Free(const MapCellSpec& cell) { return cell.secondTile == 0 && (cell.flags & 0xC0) == 0; }

void Tiles(MapSpec& desc) {
  for (const TileDesign& t : DemoTiles()) desc.tiles[t.number] = {t.file, t.animated ? 1u : 0u, 0};
}

// Start positions: the cells nearest to the given world points that are free.
struct Start {
  int column, row;
};

Start NearestFree(const MapSpec& desc, double wx, double wy) {
  Start best{1, 2};
  double bestD = 1e18;
  for (int r = 2; r < desc.rows - 2; ++r) {
    for (int c = 1; c < desc.columns - 1; ++c) {
      const MapCellSpec& cell = desc.cells[static_cast<std::size_t>(r) * desc.columns + c];
      if (!Free(cell) || cell.groundTile == kWater) continue;
      double x, y;
      Centre(c, r, x, y);
      const double d = (x - wx) * (x - wx) + (y - wy) * (y - wy);
      if (d < bestD) {
        bestD = d;
        best = {c, r};
      }
    }
  }
  return best;
}

std::string PosHex(const Start& s) {
  char out[17];
  const auto c = static_cast<std::uint32_t>(s.column), r = static_cast<std::uint32_t>(s.row);
  std::snprintf(out, sizeof out, "%02X%02X%02X%02X%02X%02X%02X%02X", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF,
                c >> 24, r & 0xFF, r >> 8 & 0xFF, r >> 16 & 0xFF, r >> 24);
  return out;
}

// --- buildings ---------------------------------------------------------------

struct Room {
  SecDiamond shape;
  std::uint8_t number;
  std::uint8_t floor;
};

// A doorway through side `side` (0 NW, 1 NE, 2 SE, 3 SW) of room `room`
// into sector `beyond`; one to the open ground also opens the outer face.
// It keeps a wall between it and each corner of its side (its cells lie in
// 2 .. n - 2 of the side's 0 .. n): the sight's walk round a room turns at
// a corner only where the side beyond begins with a wall, and would leave
// the room's outline at a doorway there.
struct Door {
  int room;
  int side;
  int offset;
  int width;
  std::uint8_t beyond;
};

struct Building {
  SecDiamond inner;  // the rooms fill it; its ring one further out is the outer face
  std::vector<Room> rooms;
  std::vector<Door> doors;
};

// The sectors of a map: the open ground first, then the rooms in number
// order.
struct Sectors {
  std::vector<gamedata::SecSector> records;
  bool ok = true;  // false: a doorway against a corner
};

bool InMapSpec(const MapSpec& desc, SecPoint c) { return c.x >= 0 && c.y >= 0 && c.x < desc.columns && c.y < desc.rows; }

void AddBuilding(MapSpec& desc, const Building& b, Sectors& sectors) {
  const SecDiamond outer = b.inner.Grown();
  // Clear the ground of the building and everything scattered on it.
  for (int r = 0; r < desc.rows; ++r) {
    for (int c = 0; c < desc.columns; ++c) {
      if (!outer.Inside({c, r}) && !outer.OnRing({c, r})) continue;
      MapCellSpec& cell = desc.At(c, r);
      cell.secondTile = cell.secondFrame = 0;
      cell.flags &= 0x0F;
      Ground(cell, kStone, 2, Hash(c, r, 31));
    }
  }
  for (const SecPoint c : outer.Ring()) {
    if (InMapSpec(desc, c)) Put(desc.At(c.x, c.y), kWallTile, static_cast<std::uint8_t>(Hash(c.x, c.y, 9) % 2), kWall);
  }
  for (const Room& room : b.rooms) {
    for (int r = 0; r < desc.rows; ++r) {
      for (int c = 0; c < desc.columns; ++c) {
        if (room.shape.Inside({c, r})) Ground(desc.At(c, r), room.floor, 2, Hash(c, r, 32));
      }
    }
    gamedata::MarkSecRoom(desc, room.shape, room.number);
    for (const SecPoint c : room.shape.Ring()) {
      if (InMapSpec(desc, c)) Put(desc.At(c.x, c.y), kWallTile, static_cast<std::uint8_t>(Hash(c.x, c.y, 9) % 2), kWall);
    }
  }
  if (sectors.records.empty()) sectors.records.push_back(SecDiamond{}.Sector(1));
  for (const Room& room : b.rooms) {
    if (sectors.records.size() < room.number) sectors.records.resize(room.number);
    sectors.records[room.number - 1] = room.shape.Sector(room.number);
  }
  for (const Door& d : b.doors) {
    const Room& room = b.rooms[static_cast<std::size_t>(d.room)];
    const int last = (d.side == 0 || d.side == 2 ? room.shape.nw : room.shape.ne) - 2;
    if (d.offset < 2 || d.offset + d.width - 1 > last) {
      std::fprintf(stderr, "mkgame: the doorway of room %d through side %d touches a corner\n", room.number, d.side);
      sectors.ok = false;
    }
    const gamedata::SecDoor door = gamedata::MakeSecDoor(room.shape, d.side, d.offset, d.width, room.number, d.beyond);
    gamedata::MarkSecDoor(desc, door, room.number, d.beyond == 1 ? 1 : 0);
    for (const SecPoint c : door.cells) {
      if (InMapSpec(desc, c)) Ground(desc.At(c.x, c.y), room.floor, 2, Hash(c.x, c.y, 32));
    }
    sectors.records[room.number - 1].portals.push_back(door.inside);
    sectors.records[d.beyond - 1].portals.push_back(door.outside);
  }
}

// Everything not in a building is open ground.
void OpenGround(MapSpec& desc) {
  for (MapCellSpec& cell : desc.cells) cell.sector = 1;
}

std::string SectorFile(const MapSpec& desc, Sectors sectors) {
  if (sectors.records.empty()) sectors.records.push_back(SecDiamond{}.Sector(1));
  gamedata::SecSector ground = gamedata::EnclosingDiamond(desc.columns, desc.rows).Sector(1);
  ground.portals = sectors.records[0].portals;
  sectors.records[0] = ground;
  gamedata::SecFile file;
  file.sectors = sectors.records;
  return gamedata::WriteSectorFile(file);
}

// The starts of each team, by their numbers 1..n among a map's starts.
struct TeamStarts {
  int red1 = 1, red2 = 2, white1 = 3, white2 = 4;
};

// Writes the map file, ".mex", ".sec" and map INI of one map; starts 1..n,
// every one a start of death match, the teams' among them.
bool WriteMap(const std::string& root, const std::string& name, const MapSpec& desc, const std::string& sec,
              const std::vector<Start>& starts, TeamStarts teams, int lum, const char* music) {
  const std::string folder = "\\Net\\Maps\\" + name + "\\";
  if (!gamedata::WriteFile(root, folder + name + ".map", gamedata::WriteMapFile(desc))) return false;
  if (!gamedata::WriteFile(root, folder + name + ".sec", sec)) return false;
  gamedata::IniText mex;
  mex.Section("ReBornPos").Key("Count", static_cast<long long>(starts.size()));
  for (std::size_t i = 0; i < starts.size(); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Pos%02d", static_cast<int>(i + 1));
    mex.Key(key, PosHex(starts[i]));
  }
  mex.Key("Red1", teams.red1).Key("Red2", teams.red2).Key("White1", teams.white1).Key("White2", teams.white2);
  if (!gamedata::WriteFile(root, folder + name + ".mex", mex.Text())) return false;
  gamedata::IniText ini;
  ini.Section("Main")
      .Key("Map", name + ".map")
      .Key("LoadSect", 1)
      .Key("LittleMap", 1)
      .Key("Obj", MapObjectFile(name))
      .Key("Lum", lum)
      .Key("Music", music);
  return gamedata::WriteFile(root, folder + name + ".ini", ini.Text());
}

void Border(MapSpec& desc) {
  for (int r = 0; r < desc.rows; ++r) {
    for (int c = 0; c < desc.columns; ++c) {
      if (c == 0 || c == desc.columns - 1 || r < 2 || r >= desc.rows - 2) {
        MapCellSpec& cell = desc.At(c, r);
        Put(cell, kWallTile, static_cast<std::uint8_t>(Hash(c, r, 9) % 2), kWall);
      }
    }
  }
}

// Scatters rocks, bushes, flowers and trees on free grass.
void Scatter(MapSpec& desc, std::uint32_t seed, double trees, double rocks, double bushes, double flowers) {
  for (int r = 2; r < desc.rows - 2; ++r) {
    for (int c = 1; c < desc.columns - 1; ++c) {
      MapCellSpec& cell = desc.At(c, r);
      if (!Free(cell) || cell.groundTile != kGrass) continue;
      double x, y;
      Centre(c, r, x, y);
      const double forest = Noise(x, y, 400, seed);
      const double u = Unit(c, r, seed + 1);
      if (u < trees * forest * forest) Put(cell, kTree, static_cast<std::uint8_t>(Hash(c, r, seed) % 2), kWall);
      else if (u < trees + rocks) Put(cell, kRock, static_cast<std::uint8_t>(Hash(c, r, seed) % 3), kObstacle);
      else if (u < trees + rocks + bushes) Put(cell, kBush, 0, kObstacle);
      else if (u < trees + rocks + bushes + flowers) Put(cell, kFlower, static_cast<std::uint8_t>(Hash(c, r, 3) % 3), 0);
    }
  }
}

MapSpec Arena(std::vector<Start>& starts, Sectors& sectors) {
  MapSpec desc;
  desc.Resize(32, 64);
  Tiles(desc);
  OpenGround(desc);
  const double cx = 31 * 32.0, cy = 32 * 16.0;  // middle of the world
  for (int r = 0; r < desc.rows; ++r) {
    for (int c = 0; c < desc.columns; ++c) {
      MapCellSpec& cell = desc.At(c, r);
      double x, y;
      Centre(c, r, x, y);
      const std::uint32_t h = Hash(c, r, 1);
      // The stone plaza is a diamond in screen terms: |dx| / 2 + |dy| small.
      const double plaza = std::abs(x - cx) / 2 + std::abs(y - cy);
      const double pond = std::hypot((x - 420) / 1.6, y - 760);
      if (plaza < 150) Ground(cell, kStone, 2, h);
      else if (plaza < 170) Ground(cell, kDirt, 2, h);
      else if (pond < 110) {
        Ground(cell, kWater, 1, h);
        cell.flags |= kObstacle;
      } else if (pond < 135) Ground(cell, kSand, 1, h);
      else if (Noise(x, y, 180, 7) > 0.68) Ground(cell, kDirt, 2, h);
      else Ground(cell, kGrass, 4, h);
    }
  }
  Border(desc);
  // Four pillars around the plaza.
  for (const auto& [dc, dr] : {std::pair{-3, -8}, std::pair{3, -8}, std::pair{-3, 8}, std::pair{3, 8}}) {
    Put(desc.At(15 + dc, 32 + dr), kWallTile, 0, kWall);
  }
  Scatter(desc, 11, 0.16, 0.02, 0.025, 0.05);
  // North of the plaza a building of two rooms: the hall, whose doorway
  // faces the plaza, and behind it the sanctum, reached through the hall.
  Building temple;
  temple.inner = {{15, 5}, 8, 7};
  const SecDiamond sanctum{temple.inner.top, 3, 7};
  const SecDiamond hall{sanctum.Corner(0), 5, 7};
  temple.rooms = {{hall, 2, kBoards}, {sanctum, 3, kGlazed}};
  temple.doors = {{0, 2, 2, 2, 1}, {0, 1, 3, 2, 3}};
  AddBuilding(desc, temple, sectors);
  desc.originX = static_cast<int>(cx) - 320;
  desc.originY = static_cast<int>(cy) - 240;
  for (const auto& [wx, wy] : {std::pair{500.0, 300.0}, std::pair{600.0, 700.0}, std::pair{1500.0, 330.0},
                               std::pair{1450.0, 720.0}, std::pair{1000.0, 180.0}, std::pair{1000.0, 860.0},
                               std::pair{300.0, 520.0}, std::pair{1700.0, 520.0}}) {
    starts.push_back(NearestFree(desc, wx, wy));
  }
  return desc;
}

MapSpec Valley(std::vector<Start>& starts, Sectors& sectors) {
  MapSpec desc;
  desc.Resize(60, 240);
  Tiles(desc);
  OpenGround(desc);
  const double width = 60 * 64.0, height = 240 * 16.0;
  for (int r = 0; r < desc.rows; ++r) {
    for (int c = 0; c < desc.columns; ++c) {
      MapCellSpec& cell = desc.At(c, r);
      double x, y;
      Centre(c, r, x, y);
      const std::uint32_t h = Hash(c, r, 2);
      // A river winding from the top down, with three bridges.
      const double riverX = width * 0.5 + std::sin(y / 520.0) * 700 + (Noise(x, y, 300, 5) - 0.5) * 120;
      const double toRiver = std::abs(x - riverX);
      const bool bridge = std::abs(y - height * 0.25) < 40 || std::abs(y - height * 0.55) < 40 ||
                          std::abs(y - height * 0.82) < 40;
      // A road from the west to the east over the middle bridge.
      const double road = std::abs(y - height * 0.55 - std::sin(x / 400.0) * 90);
      if (toRiver < 90) {
        if (bridge) Ground(cell, kBridge, 1, h);
        else {
          Ground(cell, kWater, 1, h);
          cell.flags |= kObstacle;
        }
      } else if (toRiver < 125) Ground(cell, kSand, 1, h);
      else if (road < 40) Ground(cell, kDirt, 2, h);
      else if (Noise(x, y, 260, 13) > 0.72) Ground(cell, kDirt, 2, h);
      else Ground(cell, kGrass, 4, h);
    }
  }
  Border(desc);
  Scatter(desc, 21, 0.30, 0.015, 0.02, 0.04);
  // The fort west of the river: its south-east part is a courtyard behind
  // a gate, its north-west side three chambers with a doorway each onto
  // the courtyard.
  Building fort;
  fort.inner = {{13, 55}, 15, 16};
  const SecDiamond chamber1{fort.inner.top, 5, 5};
  const SecDiamond chamber2{chamber1.Corner(0), 5, 5};
  const SecDiamond chamber3{chamber2.Corner(0), 5, 5};
  const SecDiamond courtyard{chamber1.Corner(2), 15, 11};
  fort.rooms = {{courtyard, 2, kStone}, {chamber1, 3, kBoards}, {chamber2, 4, kGlazed}, {chamber3, 5, kBoards}};
  fort.doors = {{0, 2, 5, 4, 1}, {1, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, {3, 2, 2, 2, 2}};
  AddBuilding(desc, fort, sectors);
  desc.originX = 14 * 64 - 320;
  desc.originY = 70 * 16 - 240;
  for (const auto& [wx, wy] : {std::pair{900.0, 1120.0}, std::pair{900.0, 2200.0}, std::pair{3000.0, 1000.0},
                               std::pair{3100.0, 2300.0}, std::pair{600.0, 3300.0}, std::pair{3200.0, 3300.0},
                               std::pair{1900.0, 400.0}, std::pair{2000.0, 2900.0}}) {
    starts.push_back(NearestFree(desc, wx, wy));
  }
  return desc;
}

// The duel: the arena's ground with one red and one white start (the first
// and the second, each of them both starts of its team) and, for death
// match, six more around the plaza, each apart from the others and from
// the pick-ups between the two; its objects come from DuelMap.cpp.
MapSpec Duel(std::vector<Start>& starts, Sectors& sectors) {
  MapSpec desc = Arena(starts, sectors);
  starts = {NearestFree(desc, kDuelRedX, kDuelRedY), NearestFree(desc, kDuelWhiteX, kDuelWhiteY)};
  for (const auto& [wx, wy] : kDuelRebornPoints) starts.push_back(NearestFree(desc, wx, wy));
  return desc;
}

}  // namespace

bool MakeMaps(const std::string& root) {
  struct MapDef {
    const char* name;
    const char* comment;
    MapSpec (*build)(std::vector<Start>&, Sectors&);
    TeamStarts teams;
    int lum;
    const char* music;
  };
  static const MapDef kMaps[] = {
      {"arena", "small walled arena", Arena, {}, 31, "ZbNet01.wav"},
      {"valley", "river valley with a fort", Valley, {}, 26, "ZbNet01.wav"},
      {"duel", "the arena with a start a side", Duel, {1, 1, 2, 2}, 31, "ZbNet01.wav"},
  };
  gamedata::IniText list;
  list.Section("Counts").Key("Count", static_cast<long long>(std::size(kMaps)));
  gamedata::IniText traps;
  for (std::size_t i = 0; i < std::size(kMaps); ++i) {
    const MapDef& m = kMaps[i];
    std::vector<Start> starts;
    Sectors sectors;
    MapSpec desc = m.build(starts, sectors);
    if (!sectors.ok) return false;
    std::vector<std::pair<int, int>> startCells;
    for (const Start& s : starts) startCells.emplace_back(s.column, s.row);
    // The characters' additions to the map and its demo set (Figures.h);
    // the objects keep off the cells they take.
    std::vector<std::pair<int, int>> keepClear = startCells;
    if (!PlaceMapCharacters(root, m.name, desc, startCells, keepClear)) return false;
    // The tile scripts' traps and the map's scripts (Scripts.h), which add
    // the characters to the map.
    traps.Section(m.name);
    if (!PlaceMapScripts(root, m.name, desc, startCells, keepClear, traps)) return false;
    if (!WriteMap(root, m.name, desc, SectorFile(desc, sectors), starts, m.teams, m.lum, m.music) ||
        !MakeMapTiles(root, m.name) ||
        !(std::string(m.name) == "duel" ? MakeDuelObjects(root, desc, keepClear)
                                        : MakeMapObjects(root, m.name, desc, keepClear))) {
      std::fprintf(stderr, "mkgame: cannot write the map %s\n", m.name);
      return false;
    }
    char section[16];
    std::snprintf(section, sizeof section, "Map%03d", static_cast<int>(i));
    list.Section(section).Key("Name", m.name).Key("Comment", m.comment);
  }
  if (!gamedata::WriteFile(root, "\\Net\\Maps\\MapInfo.ini", list.Text()) ||
      !gamedata::WriteFile(root, "\\Net\\Traps.ini", traps.Text())) {
    std::fprintf(stderr, "mkgame: cannot write the map list\n");
    return false;
  }
  return true;
}

}  // namespace mkgame
