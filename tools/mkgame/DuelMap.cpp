/*
 * Places the duel's four pick-ups on the free cells nearest to fixed world points, and gives the
 * duel its own copies of the scripts those pick-ups run. Placement works from the finished map
 * description and writes a single object file. Copying reads the arena's script folder, so it has
 * to run after the step that fills that folder. Both report a failed write on stderr and return
 * false.
 */
#include "mkgame/DuelMap.h"

#include <cstdio>
#include <set>

#include "gamedata/GameTree.h"
#include "gamedata/ObjWriter.h"
#include "mkgame/Generators.h"
#include "mkgame/MapObjects.h"

namespace mkgame {
namespace {

struct PickUp {
  const char* design;
  double x, y;
};

// Between the starts, off the line the two sides fight along.
constexpr PickUp kPickUps[] = {
    {"potion-life", 992, 440}, {"potion-life", 992, 584}, {"potion-mana", 930, 420}, {"pill", 1054, 604},
};

const ObjDesign* FindDesign(const char* name) {
  for (const ObjDesign& d : DemoObjects())
    if (std::string(d.name) == name) return &d;
  return nullptr;
}

bool FreeCell(const gamedata::MapSpec& desc, int c, int r) {
  // Cells are stored row by row. The column and row must lie inside the map, which the loop
  // margins in MakeDuelObjects ensure.
  const gamedata::MapCellSpec& cell = desc.cells[static_cast<std::size_t>(r) * desc.columns + c];
  return cell.secondTile == 0 && (cell.flags & 0xC1) == 0;
}

}  // namespace

bool MakeDuelObjects(const std::string& root, const gamedata::MapSpec& desc,
                     const std::vector<std::pair<int, int>>& startCells) {
  // The starts count as taken from the outset and each placed pick-up joins them, so no pick-up
  // covers a start or another pick-up.
  std::set<std::pair<int, int>> used(startCells.begin(), startCells.end());
  std::vector<gamedata::ObjRecord> records;
  int counter = 0;
  for (const PickUp& p : kPickUps) {
    const ObjDesign* design = FindDesign(p.design);
    if (!design) {
      std::fprintf(stderr, "mkgame: no object design %s\n", p.design);
      return false;
    }
    double best = 1e30;
    int column = -1, row = -1;
    for (int r = 2; r < desc.rows - 2; ++r) {
      for (int c = 1; c < desc.columns - 1; ++c) {
        if (!FreeCell(desc, c, r) || used.count({c, r})) continue;
        // Odd rows are shifted half a cell to the right and rows lie 16 pixels apart. Column 15 of
        // row 27 is at (992, 432), only 8 pixels from the wanted point (992, 440).
        const double x = c * 64.0 + ((r & 1) ? 32.0 : 0.0), y = r * 16.0;
        const double d = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
        // With a strict comparison the first of two equally near cells wins: the lower row, then
        // the lower column.
        if (d < best) {
          best = d;
          column = c;
          row = r;
        }
      }
    }
    if (column < 0) {
      std::fprintf(stderr, "mkgame: no cell for %s on the duel\n", p.design);
      return false;
    }
    used.insert({column, row});
    gamedata::ObjRecord rec = design->record;
    // The running number keeps names apart: potion-life1, potion-life2, potion-mana3, pill4.
    rec.ObjName = std::string(p.design) + std::to_string(++counter);
    rec.MapX = column;
    rec.MapY = row;
    records.push_back(rec);
  }
  const std::string file = "\\Net\\Maps\\duel\\" + MapObjectFile("duel");
  if (!gamedata::WriteFile(root, file, gamedata::ObjSetText(records))) {
    std::fprintf(stderr, "mkgame: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

// The pick-ups run the arena's scripts: copied once every step has written
// them.
bool MakeDuelScripts(const std::string& root) {
  // A set, since potion-life is placed twice and its script needs one copy.
  std::set<std::string> scripts;
  for (const PickUp& p : kPickUps)
    if (const ObjDesign* d = FindDesign(p.design); d && !d->record.ScriptFile.empty()) scripts.insert(d->record.ScriptFile);
  for (const std::string& name : scripts) {
    const std::string from = gamedata::SystemPath(root, "\\script\\Map\\arena\\" + name);
    std::FILE* in = std::fopen(from.c_str(), "rb");
    // A script that cannot be opened is passed over and does not fail the step.
    if (!in) continue;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    std::fclose(in);
    if (!gamedata::WriteFile(root, "\\script\\Map\\duel\\" + name, text)) {
      std::fprintf(stderr, "mkgame: cannot write the duel's %s\n", name.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
