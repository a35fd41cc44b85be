// A sector file on a small map: the first byte gives how many of the next
// bytes pattern the map's sector bytes, the rest is the ".sec". The
// visibility is then computed from viewers on every sector corner, portal
// cell and portal corner and around the screen's edges: every write must
// stay inside the grid and the mask, no walk may hang, and the outputs must
// hold only the values the drawing knows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "FuzzGame.h"
#include "gamedata/MapWriter.h"
#include "world/Map.h"
#include "world/ViewAngle.h"

namespace {

constexpr int kColumns = 8, kRows = 16;

TMap& FuzzMap() {
  static std::unique_ptr<TMap> map = [] {
    auto m = std::make_unique<TMap>();
    m->Init();
    return m;
  }();
  return *map;
}

void Check(ViewAngle& sight) {
  const std::uint8_t* mask = sight.GetScreenMask();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int s = sight.GetCellState(c, r);
      if (s != 0 && s != 1 && s != 2 && s != 254 && s != 255) __builtin_trap();
    }
  }
  if (!mask) return;
  for (int i = 0; i < fuzzgame::kW * fuzzgame::kH; ++i) {
    if (mask[i] > 12 && mask[i] != 155) __builtin_trap();
  }
  for (const auto& p : fuzzgame::kPositions) (void)sight.GetPixelState(p[0], p[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  static const bool folder = [&] {
    std::error_code ec;
    std::filesystem::create_directories(game.root + "/Net/Maps/f", ec);
    return true;
  }();
  (void)folder;
  if (size == 0) return 0;
  const std::size_t pattern = std::min<std::size_t>({data[0], size - 1, kColumns * kRows});
  gamedata::MapSpec desc;
  desc.Resize(kColumns, kRows);
  for (std::size_t i = 0; i < desc.cells.size(); ++i) desc.cells[i].sector = pattern ? data[1 + i % pattern] : 1;
  TMap& map = FuzzMap();
  if (!map.LoadFromBytes(gamedata::WriteMapFile(desc))) return 0;
  map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
  map.SetView(0, 0);
  game.Write("Net/Maps/f/f.sec", data + 1 + pattern, size - 1 - pattern);

  ViewAngle sight(&map);
  if (!sight.LoadSectors("f.map")) return 0;
  sight.BuildBuffers(fuzzgame::kW, fuzzgame::kH);
  const WvRect view = map.GetViewRect();
  std::vector<SightViewer> viewers;
  const auto add = [&](std::int64_t column, std::int64_t row, std::int64_t x, std::int64_t y) {
    const auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    viewers.push_back(SightViewer{clamp(column), clamp(row), clamp(x), clamp(y)});
  };
  for (int n = 1; n <= sight.SectorCount() && viewers.size() < 64; ++n) {
    const SectorRecord& s = *sight.Sector(n);
    for (const SectorPoint& corner : s.Position) {
      int x, y;
      map.CellToScreen(std::clamp(corner.x, -1000, 1000), std::clamp(corner.y, -1000, 1000), x, y);
      add(corner.x, corner.y, x + 32, y + 16);
    }
    for (const SectorPortal& p : s.portals) {
      if (viewers.size() >= 64) break;
      // Standing on the doorway, and with the screen position on each of
      // its corners.
      const SectorPoint cell = p.Position[p.Width / 2];
      for (const SectorPoint& v : p.VertexPixel) add(cell.x, cell.y, v.x - map.OriginX(), v.y - map.OriginY());
    }
  }
  for (const auto& p : fuzzgame::kPositions) add(3, 7, p[0], p[1]);
  for (const SightViewer& v : viewers) {
    // A viewer outside the map changes nothing; one inside is moved in so
    // that every sector of the map is looked from.
    SightViewer in = v;
    in.column = ((v.column % kColumns) + kColumns) % kColumns;
    in.row = ((v.row % kRows) + kRows) % kRows;
    sight.Update(view, &v);
    Check(sight);
    sight.Update(view, &in);
    Check(sight);
  }
  return 0;
}
