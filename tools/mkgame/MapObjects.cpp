// The objects of each demo map, placed on the map as built: each wants to
// stand near a point of the world and takes the nearest cell that suits it.
#include "mkgame/MapObjects.h"

#include <cstdio>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "gamedata/GameTree.h"
#include "mkgame/MapTileSet.h"

namespace mkgame {
namespace {

using gamedata::MapCellSpec;
using gamedata::MapSpec;
using gamedata::ObjRecord;

// Where an object wants to be.
enum Need { kAnywhere, kBesideWater };

// One object's wish: the design is looked up by name in FindDesign, and x and y are only a target,
// since Placer::Find settles the cell it really gets.
struct Placement {
  const char* design;
  double x, y;  // world pixels
  const char* script = nullptr;  // replaces the template's
  Need need = kAnywhere;
};

// The neighbours of a cell on the staggered grid, directions 0..7.
constexpr int kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
// The map is staggered: odd rows sit half a cell to the right, so the column step depends on the
// parity of the row being left. Direction 0 points down the screen and the rest follow clockwise:
// 2 is left, 4 up, 6 right. Hence d + 4 is the opposite of d, and odd directions are the diagonal
// ones.
constexpr int kColumnStepEven[8] = {0, -1, -1, -1, 0, 0, 1, 0};
constexpr int kColumnStepOdd[8] = {0, 0, -1, 0, 0, 1, 1, 1};

// Moves c and r one step in place. The column must be changed first, because its step depends on
// the parity of the old row.
void Neighbour(int& c, int& r, int direction) {
  c += (r & 1) ? kColumnStepOdd[direction] : kColumnStepEven[direction];
  r += kRowStep[direction];
}

// World pixels of a cell. Column 3, row 5 gives x = 3 * 64 + 32 = 224 and y = 5 * 16 = 80.
void Centre(int c, int r, double& x, double& y) {
  x = c * 64.0 + ((r & 1) ? 32.0 : 0.0);
  y = r * 16.0;
}

class Placer {
 public:
  // The map and the start cells are held by reference, so both must outlive the placer; the free
  // points are its own copy.
  Placer(const MapSpec& desc, const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<double, double>> keepFree)
      : desc_(desc), starts_(starts), keepFree_(std::move(keepFree)) {}

  // The nearest suitable cell, false when there is none.
  bool Find(const Placement& p, bool unseen, int& column, int& row) const {
    double best = 1e30;
    // The margin of two rows and one column matches the longest steps of Neighbour, so every
    // neighbour of a cell tried here lies on the map.
    for (int r = 2; r < desc_.rows - 2; ++r) {
      for (int c = 1; c < desc_.columns - 1; ++c) {
        if (!Suits(c, r, p.need, unseen)) continue;
        double x, y;
        Centre(c, r, x, y);
        const double d = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
        // The comparison is strict, so of two equally near cells the upper one wins, then the left
        // one. Squared distances are enough for comparing.
        if (d < best) {
          best = d;
          column = c;
          row = r;
        }
      }
    }
    return best < 1e30;
  }

  // Makes a choice final. An unseen object uses up its cell but is left out of standing_, so
  // standing objects may still be put next to it. The reachable cells are worked out again only
  // when there are bits, as nothing else changes them.
  void Take(int c, int r, bool unseen, std::uint8_t bits) {
    used_.insert({c, r});
    if (!unseen) standing_.insert({c, r});
    if (bits) {
      barriers_[{c, r}] = bits;
      reach_ = Reach();
    }
  }

  // Whether standing an object of these bits on the cell would cut a cell
  // off that could be walked to from the first start.
  bool Seals(int c, int r, std::uint8_t bits) {
    if (!bits) return false;
    if (reach_.empty()) reach_ = Reach();
    // The barrier is set only for the trial. Erasing it afterwards loses nothing, because Find
    // offers no cell that Take has already used.
    barriers_[{c, r}] = bits;
    const std::vector<bool> after = Reach();
    barriers_.erase({c, r});
    for (std::size_t i = 0; i < after.size(); ++i) {
      // The object's own cell is left out of the comparison: it naturally stops being walkable,
      // and that alone cuts nothing off.
      if (reach_[i] && !after[i] && i != static_cast<std::size_t>(r) * desc_.columns + c) return true;
    }
    return false;
  }

  // Rejects a cell for the searches that follow.
  void Reject(int c, int r) { used_.insert({c, r}); rejected_.insert({c, r}); }
  // Rejections hold for one object only; a cell that a wall would seal may still suit the next
  // object. Rejected cells came from Find, so none of them was in use before, and erasing them
  // frees no taken cell.
  void Unreject() {
    for (const auto& cell : rejected_) used_.erase(cell);
    rejected_.clear();
  }

 private:
  const MapCellSpec* Cell(int c, int r) const {
    if (c < 0 || r < 0 || c >= desc_.columns || r >= desc_.rows) return nullptr;
    return &desc_.cells[static_cast<std::size_t>(r) * desc_.columns + c];
  }
  // Judges the map as built, without the placed objects: anything on the second tile, a wall or
  // obstacle bit, water, or no ground at all rules the cell out. Cells off the map count as
  // blocked.
  bool Blocked(int c, int r) const {
    const MapCellSpec* cell = Cell(c, r);
    return !cell || cell->secondTile != 0 || (cell->flags & 0xC0) != 0 || cell->groundTile == kWater ||
           cell->groundTile == 0;
  }
  // The wall and obstacle bits of a cell as the game will see them, the
  // objects placed so far included; outside the map a wall.
  std::uint8_t Barrier(int c, int r) const {
    // Only flags count here, not the ground tile as in Blocked. A placed object's bits stand in
    // for the cell's own, which were zero, since Suits refuses cells with either bit set.
    const MapCellSpec* cell = Cell(c, r);
    if (!cell) return 0x80;
    const auto it = barriers_.find({c, r});
    return it != barriers_.end() ? it->second : static_cast<std::uint8_t>(cell->flags & 0xC0);
  }
  // The game's walking rule: the next cell free, and for a straight step
  // no wall on either side.
  bool CanWalk(int c, int r, int d) const {
    int nc = c, nr = r;
    Neighbour(nc, nr, d);
    if (Barrier(nc, nr)) return false;
    // An even direction passes through the corner between two cells, so both of those are checked
    // below. For d = 0 (down) they are directions 7 and 1, lower right and lower left. Only 0x80
    // stops the step there; a 0x40 obstacle blocks its own cell but not the corner.
    if (d & 1) return true;
    for (int side : {(d + 7) & 7, (d + 1) & 7}) {
      int sc = c, sr = r;
      Neighbour(sc, sr, side);
      if (Barrier(sc, sr) & 0x80) return false;
    }
    return true;
  }
  // Flood fill from the first start cell, one flag per map cell in row order. The start itself
  // counts as reached without a test and must lie on the map. With no start cells nothing is
  // reachable, so Seals then refuses nothing.
  std::vector<bool> Reach() const {
    std::vector<bool> seen(desc_.cells.size(), false);
    if (starts_.empty()) return seen;
    std::vector<std::pair<int, int>> todo = {starts_[0]};
    seen[static_cast<std::size_t>(starts_[0].second) * desc_.columns + starts_[0].first] = true;
    while (!todo.empty()) {
      const auto [c, r] = todo.back();
      todo.pop_back();
      for (int d = 0; d < 8; ++d) {
        if (!CanWalk(c, r, d)) continue;
        int nc = c, nr = r;
        Neighbour(nc, nr, d);
        if (!Cell(nc, nr)) continue;
        const std::size_t i = static_cast<std::size_t>(nr) * desc_.columns + nc;
        if (seen[i]) continue;
        seen[i] = true;
        todo.push_back({nc, nr});
      }
    }
    return seen;
  }

  bool Suits(int c, int r, Need need, bool unseen) const {
    if (Blocked(c, r) || used_.count({c, r})) return false;
    double x, y;
    Centre(c, r, x, y);
    for (const auto& [fx, fy] : keepFree_) {
      // A diamond twice as wide as it is high, like the cells: 112 pixels to each side and 56 up
      // and down. A centre 96 pixels to the side at the same height gives 48 and is refused; 160
      // pixels gives 80 and passes.
      if (std::abs(x - fx) / 2 + std::abs(y - fy) < 56) return false;
    }
    bool water = false;
    for (int d = 0; d < 8; ++d) {
      int nc = c, nr = r;
      Neighbour(nc, nr, d);
      // Never beside a start cell or another standing object.
      for (const auto& s : starts_) {
        if ((s.first == c && s.second == r) || (s.first == nc && s.second == nr)) return false;
      }
      if (!unseen && standing_.count({nc, nr})) return false;
      const MapCellSpec* n = Cell(nc, nr);
      if (n && n->groundTile == kWater) water = true;
      // A cell between two blocked ones is a doorway or a narrow pass.
      if (d < 4) {
        // Four directions and their opposites cover all eight neighbours, so each facing pair is
        // tested once.
        int oc = c, orow = r;
        Neighbour(oc, orow, d + 4);
        if (Blocked(nc, nr) && Blocked(oc, orow)) return false;
      }
    }
    return need != kBesideWater || water;
  }

  const MapSpec& desc_;
  const std::vector<std::pair<int, int>>& starts_;
  std::vector<std::pair<double, double>> keepFree_;
  // Taken cells, and for the length of one object's search the rejected ones too.
  std::set<std::pair<int, int>> used_;
  std::set<std::pair<int, int>> standing_;
  std::set<std::pair<int, int>> rejected_;
  // Bits of the placed objects that block walking, plus the one Seals is trying out.
  std::map<std::pair<int, int>, std::uint8_t> barriers_;
  // Cells reachable with the present barriers; empty until the first object with bits is tested.
  std::vector<bool> reach_;
};

// --- the maps ---------------------------------------------------------------

const std::vector<Placement>& ArenaObjects() {
  // The order matters, as earlier entries choose first. Two entries with the same point, such as
  // the brazier and the fire at 872, 452, cannot share a cell, so the later one has to settle for
  // another nearby.
  static const std::vector<Placement> k = {
      {"brazier", 872, 452},  {"fire", 872, 452},      {"brazier", 1112, 452}, {"fire", 1112, 452},
      {"brazier", 872, 572},  {"fire", 872, 572},      {"brazier", 1112, 572}, {"fire", 1112, 572},
      {"torch", 700, 300},    {"torchfire", 700, 300}, {"torch", 1284, 300},   {"torchfire", 1284, 300},
      {"torch", 700, 724},    {"torchfire", 700, 724}, {"torch", 1284, 724},   {"torchfire", 1284, 724},
      {"statue", 870, 330},   {"statue", 1114, 330},   {"barrel", 140, 160},   {"barrel", 210, 200},
      {"barrel", 1900, 880},  {"banner", 760, 90},     {"banner", 1224, 90},   {"pillar", 1650, 180},
      {"pillar", 1750, 880},  {"chest", 120, 940},     {"chest", 1920, 150},   {"door", 992, 36},
      {"potion-life", 400, 420}, {"potion-life", 1600, 640}, {"potion-life", 992, 940}, {"potion-mana", 1560, 420},
      {"pill", 250, 700},     {"pill", 1800, 320},     {"scroll-fire", 700, 512}, {"scroll-heal", 1284, 512},
      {"spikes", 300, 620},   {"spikes", 560, 640},    {"bog", 430, 900},      {"bird", 150, 500},
      {"bird", 1880, 560},    {"frog", 420, 760, nullptr, kBesideWater},     {"well", 1600, 800},
      {"signpost", 992, 700, "sign-north.txt"},        {"signpost", 560, 512, "sign-pond.txt"},
      // The hall and the sanctum north of the plaza.
      {"chest", 900, 220},    {"brazier", 1060, 140},  {"fire", 1060, 140},
  };
  return k;
}

const std::vector<Placement>& ValleyObjects() {
  // Water cells are themselves blocked, so an entry with kBesideWater ends up on the bank even
  // when its point lies in the water.
  static const std::vector<Placement> k = {
      // The ruined fort.
      {"torch", 600, 980},    {"torchfire", 600, 980},   {"torch", 1190, 980},   {"torchfire", 1190, 980},
      {"torch", 600, 1260},   {"torchfire", 600, 1260},  {"torch", 1190, 1260},  {"torchfire", 1190, 1260},
      {"brazier", 760, 1120}, {"fire", 760, 1120},       {"brazier", 1030, 1120}, {"fire", 1030, 1120},
      {"banner", 790, 965},   {"banner", 1000, 965},     {"barrel", 580, 1180},  {"barrel", 610, 1210},
      {"barrel", 1200, 1040}, {"barrel", 1180, 1280},    {"chest", 580, 1050},   {"chest", 1210, 1180},
      {"well", 896, 1180},    {"door", 700, 1040},       {"pillar", 700, 1225},  {"pillar", 1100, 1000},
      {"pillar", 1000, 1285},
      // The road, the bridges and the river.
      {"statue", 1230, 2040}, {"statue", 1500, 2190},    {"signpost", 1180, 2180, "sign-fort.txt"},
      {"signpost", 2450, 1010, "sign-bridge.txt"},       {"signpost", 1620, 3200, "sign-bog.txt"},
      {"waterfall", 2000, 70, nullptr, kBesideWater},    {"river", 2300, 400, nullptr, kBesideWater},
      {"river", 2230, 1300, nullptr, kBesideWater},      {"river", 1140, 2600, nullptr, kBesideWater},
      {"river", 2120, 3500, nullptr, kBesideWater},      {"frog", 2230, 1500, nullptr, kBesideWater},
      {"frog", 1140, 2800, nullptr, kBesideWater},       {"bog", 1180, 2450, nullptr, kBesideWater},
      {"bog", 2130, 3400, nullptr, kBesideWater},
      // The woods and fields.
      {"bird", 300, 500},     {"bird", 3400, 700},       {"bird", 3300, 2600},   {"bird", 500, 2900},
      {"spikes", 600, 1500},  {"spikes", 900, 1430},     {"spikes", 1100, 1500},
      {"potion-life", 400, 1100}, {"potion-life", 3000, 1050}, {"potion-life", 2000, 2900},
      {"potion-life", 3300, 3300}, {"potion-mana", 900, 2300}, {"pill", 3100, 2300}, {"pill", 600, 3300},
      {"pill", 1900, 500},    {"scroll-fire", 2800, 1700}, {"scroll-heal", 700, 2600},
  };
  return k;
}

// Null for an unknown name, which makes MakeMapObjects give up on the whole map.
const ObjDesign* FindDesign(const char* name) {
  for (const ObjDesign& d : DemoObjects()) {
    if (std::string(d.name) == name) return &d;
  }
  return nullptr;
}

}  // namespace

std::string MapObjectFile(const std::string& mapName) { return mapName + ".obj"; }

// Places the objects one after another and writes the file only when each has found a cell; a
// failure before that leaves no file written. Any map name other than "arena" gets the valley's
// list.
bool MakeMapObjects(const std::string& root, const std::string& mapName, const MapSpec& desc,
                    const std::vector<std::pair<int, int>>& startCells) {
  const bool arena = mapName == "arena";
  const std::vector<Placement>& placements = arena ? ArenaObjects() : ValleyObjects();
  // The arena's plaza keeps its centre free.
  Placer placer(desc, startCells, arena ? std::vector<std::pair<double, double>>{{992, 512}}
                                        : std::vector<std::pair<double, double>>{});
  std::vector<ObjRecord> records;
  // Runs over all designs of the map, so names stay distinct: the arena begins with brazier1,
  // fire2, brazier3.
  int counter = 0;
  for (const Placement& p : placements) {
    const ObjDesign* design = FindDesign(p.design);
    if (!design) {
      std::fprintf(stderr, "mkgame: no object design %s\n", p.design);
      return false;
    }
    const bool unseen = design->record.ObjFile.empty();
    const int kind = design->record.Kind;
    // Kind 0 stands as a wall, kind 1 as an obstacle; other kinds leave the cell walkable and so
    // can never seal anything.
    const std::uint8_t bits = kind == 0 ? 0x80 : kind == 1 ? 0x40 : 0;
    int c = 0, r = 0;
    bool found = false;
    // Each refused cell is rejected, so the next Find gives the next nearest one. The loop ends
    // with a cell that seals nothing off or when no candidates are left.
    while (!found && placer.Find(p, unseen, c, r)) {
      found = !placer.Seals(c, r, bits);
      if (!found) placer.Reject(c, r);
    }
    placer.Unreject();
    if (!found) {
      std::fprintf(stderr, "mkgame: no cell for %s on %s\n", p.design, mapName.c_str());
      return false;
    }
    placer.Take(c, r, unseen, bits);
    // A copy, so that the design stays unchanged for later placements of the same name.
    ObjRecord rec = design->record;
    rec.ObjName = std::string(p.design) + std::to_string(++counter);
    // The record holds the cell's column and row, not world pixels.
    rec.MapX = c;
    rec.MapY = r;
    if (p.script) rec.ScriptFile = p.script;
    records.push_back(rec);
  }
  const std::string file = "\\Net\\Maps\\" + mapName + "\\" + MapObjectFile(mapName);
  if (!gamedata::WriteFile(root, file, gamedata::ObjSetText(records))) {
    std::fprintf(stderr, "mkgame: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace mkgame
