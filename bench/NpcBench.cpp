// Characters on the demo valley, against the map frame of the same view in
// the same run: every slot 1..107 taken, 40 of them in the view (the eight
// network players with name labels, two with afterimage trails); one frame
// is the light pass, TNpcSet::Update and the drawing of the map with its
// characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "media/Font16.h"
#include "platform/Platform.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"
#include "world/Option.h"

namespace {

constexpr int kViewX = 24 * 64, kViewY = 100 * 16;

struct Fixture {
  std::string root;
  bool ok = false;

  Fixture() {
    char pattern[] = "/tmp/varlo-npcbench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return;
    root = std::string(dir) + "/game";
    if (std::system((std::string(VARLO_MKGAME_BIN) + " " + root + " >/dev/null").c_str()) != 0) return;
    SetGameRoot(root);
    DataFile.Open("\\Data\\NetRes.dat");
    plat::CreateMainWindow("bench", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    if (!DDInit(plat::kFormWindow)) return;
    Font16.Load();
    if (!Map.Init() || !Map.Load("valley.map")) return;
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    NpcDrawQueries& q = NpcDrawQueryTable();
    q.playerName = [](int) { return "player"; };
    ok = true;
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(root).parent_path(), ec);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void FreeAll() {
  for (TNpc& n : Npc) n.FreeDataRes();
}

// One character from a record of its resource file, registered on a cell.
void Seat(int slot, const char* res, int column, int row) {
  TNpc& n = Npc[slot];
  n.FreeDataRes();
  n.Init(slot);
  std::snprintf(n.NpcIni, sizeof n.NpcIni, "%s", res);
  n.Kind = slot >= 100 ? 6 : 1;
  n.Dir = slot % 8;
  n.m_Doing = 0;
  n.LoadDataRes();
  n.SetPos(column, row);
}

// Slots 1..107: the first 32 and the eight players in the view, the rest
// on free cells elsewhere on the map.
bool SeatAll() {
  static const char* const kMap[] = {"bandit.ini", "wolf.ini", "villager.ini"};
  static const char* const kPlayers[] = {"langzi.ini", "nvxia.ini", "jianke.ini", "shusheng.ini"};
  Map.SetView(kViewX, kViewY);
  int c0, r0, c1, r1;
  Map.GetVisibleRange(c0, r0, c1, r1);
  int inView = 0, slot = 1, player = 100;
  for (int r = r0 + 6; r <= r1 - 12 && (slot <= 32 || player <= 107); r += 2) {
    for (int c = c0 + 2; c <= c1 - 2 && (slot <= 32 || player <= 107); c += 2) {
      if (Map.GetFlags(c, r) != 0) continue;
      if (slot <= 32) {
        Seat(slot, kMap[slot % 3], c, r);
        ++slot;
      } else {
        Seat(player, kPlayers[player % 4], c, r);
        ++player;
      }
      ++inView;
    }
  }
  for (int r = 4; r < Map.Rows() - 4 && slot <= 96; r += 3) {
    for (int c = 2; c < Map.Columns() - 2 && slot <= 96; c += 3) {
      if (Map.GetFlags(c, r) != 0 || (r >= r0 && r <= r1 && c >= c0 && c <= c1)) continue;
      Seat(slot, kMap[slot % 3], c, r);
      ++slot;
    }
  }
  Npc[5].res.m_ShowTrack = 1;
  Npc[101].res.m_ShowTrack = 1;
  return inView == 40 && slot == 97 && player == 108;
}

void Frame(bool characters) {
  Map.TickTiles();
  Map.Update();
  Map.ResetLights(26);
  for (int i = 0; i < 8; ++i) Map.AddLight(28 + i, 110 + 3 * i, 31);
  if (characters) {
    NpcSet.Light();
    NpcSet.Update();
  }
  Map.Darken(31);
  DDSetClipRect(WvRect{0, 0, 640, 480});
  if (DDLockBackBuf()) {
    Map.Draw();
    DDUnlockBackBuf();
  }
}

// The map frame of the view, as the map benchmark has it, without characters.
void BM_MapFrame(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  FreeAll();
  Map.SetView(kViewX, kViewY);
  for (auto _ : state) Frame(false);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterFrame(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok || !SeatAll()) {
    state.SkipWithError("the characters could not be seated");
    return;
  }
  for (auto _ : state) {
    Frame(true);
    // The figures stay in the view: a stand-in of the steps moves nobody.
    if (Map.OriginX() != kViewX || Map.OriginY() != kViewY) Map.SetView(kViewX, kViewY);
  }
  FreeAll();
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
