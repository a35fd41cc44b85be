// A map folder of any content: the map file (head, tile table, cells), its
// ".mex" start positions and "\Net\Traps.ini". The input is split by two
// little-endian u32 lengths at its start: the map file, then the .mex text,
// then the rest as Traps.ini. The map is loaded, then lit, its tile clock
// run, updated, drawn, and asked every geometry query around its edges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzGame.h"
#include "engine/WvTypes.h"
#include "world/Map.h"

namespace {

std::string Part(const std::uint8_t*& data, std::size_t& size, bool last) {
  std::size_t n = size;
  if (!last) {
    if (size < 4) {
      n = 0;
    } else {
      n = std::min<std::size_t>(LoadLe32(data), size - 4);
      data += 4;
      size -= 4;
    }
  }
  std::string out(reinterpret_cast<const char*>(data), n);
  data += n;
  size -= n;
  return out;
}

void Put(const fuzzgame::Game& game, const std::string& file, const std::string& bytes) {
  game.Write(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  static const bool ready = [&] {
    std::error_code ec;
    std::filesystem::create_directories(game.root + "/Net/Maps/arena", ec);
    return Map.Init() == 1;
  }();
  if (!ready) return 0;
  const std::uint8_t head = size > 0 ? data[0] : 0;
  const std::string map = Part(data, size, false);
  const std::string mex = Part(data, size, false);
  const std::string traps = Part(data, size, true);
  Put(game, "Net/Maps/arena/arena.map", map);
  Put(game, "Net/Maps/arena/arena.mex", mex);
  Put(game, "Net/Traps.ini", traps);

  Map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
  Map.Load("arena.map");
  const int columns = Map.Columns(), rows = Map.Rows();
  const int cells[][2] = {{0, 0}, {1, 1}, {columns / 2, rows / 2}, {columns - 1, rows - 1}, {columns, rows},
                          {-1, -1}, {-100000, 7}, {2147483000, -2147483000}};

  // Lights: the ambient level from the input, sources everywhere.
  Map.ResetLights(static_cast<std::int8_t>(head) * 1000);
  for (const auto& c : cells) Map.AddLight(c[0], c[1], c[0] ^ c[1]);
  Map.Darken(head & 31);
  Map.TickTiles();
  Map.Update();
  Map.Shake(head & 1);
  for (int layers : {7, 1, 2, 4}) {
    Map.drawLayers = layers;
    Map.Draw();
  }
  Map.drawLayers = 7;
  Map.SetView(columns * 32, rows * 8);
  Map.Draw();

  for (const auto& a : cells) {
    int x = 0, y = 0, c = 0, r = 0;
    Map.CellToWorld(a[0], a[1], x, y);
    Map.WorldToCell(x, y, c, r);
    Map.WorldToCell(a[0], a[1], c, r);
    Map.CellToScreen(a[0], a[1], x, y);
    Map.ScreenToCell(a[0], a[1], c, r);
    (void)Map.InView(x, y);
    fuzzgame::Ignore(Map.GetFlags(a[0], a[1]), Map.GetBarrier(a[0], a[1]), Map.GetObject(a[0], a[1]),
                     Map.GetNpc(a[0], a[1]), Map.GetTrap(a[0], a[1]), Map.GetSector(a[0], a[1]),
                     Map.GetLight(a[0], a[1]));
    char trap[32];
    Map.GetTrapName(Map.GetTrap(a[0], a[1]), trap);
    for (int d = -1; d <= 8; ++d) {
      c = a[0], r = a[1];
      Map.Neighbour(c, r, d);
      Map.StepDir(c, r, d, 3);
      fuzzgame::Ignore(Map.CanWalk(a[0], a[1], d), Map.CanJump(a[0], a[1], d), Map.ShouldScroll(a[0], a[1], d));
      Map.ScrollView(d, 5);
    }
    for (const auto& b : cells) {
      fuzzgame::Ignore(Map.GetDir(a[0], a[1], b[0], b[1]), Map.GetDistance(a[0], a[1], b[0], b[1]),
                       Map.WallBetween(a[0], a[1], b[0], b[1]));
    }
    fuzzgame::Ignore(Map.GetVolume(a[0], a[1]), Map.GetPan(a[0], a[1]));
    Map.SetView(a[0], a[1]);
  }
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  Map.GetVisibleRange(c0, r0, c1, r1);
  std::int32_t column = 0, row = 0;
  for (int i = 0; i < 20; ++i) Map.GetRebornPos(column, row);
  Map.GetRedPos(column, row);
  Map.GetWhitePos(column, row);
  return 0;
}
