// One frame of map drawing on the demo folder's large map (all layers, the
// light pass with light sources, animated tiles) against filling the same
// back buffer with memcpy, the memory-bandwidth floor; the same frames with
// sector visibility, and the visibility's update on its own. A whole game
// frame as the game state draws it (clear, the map with everything that
// stands on it lit through the visibility mask, the cursor, the flip that
// copies the back buffer into the presented surface) is also reported as a
// percentage of the 33.3 ms a frame has at 30 frames a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/MouseCursor.h"
#include "gamedata/GameTree.h"
#include "script/Script.h"
#include "support/BenchFixture.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcAI.h"
#include "world/ViewAngle.h"

namespace {

// The demo valley, with the cursor shown in the middle of the screen.
const bench::DemoValley& Shared() {
  static const bool cursor = [] {
    if (!bench::Valley().ok) return false;
    MouseCursor.Init();
    MouseCursor.Show();
    MouseCursor.SetPos(320, 240);
    return true;
  }();
  (void)cursor;
  return bench::Valley();
}

// The valley's courtyard, where the gate and two chamber doorways face the
// viewer.
constexpr int kCourtyardColumn = 15, kCourtyardRow = 72;

// Centres the view on a cell; the viewer standing there.
SightViewer ViewOn(int column, int row) {
  int x, y;
  Map.CellToWorld(column, row, x, y);
  Map.SetView(x + 32 - 320, y + 16 - 240);
  Map.CellToScreen(column, row, x, y);
  return SightViewer{column, row, x + 32, y + 16};
}

// Sectors off (every cell visible), or loaded with the viewer's
// computation done.
bool Sectors(bool on, const SightViewer* viewer) {
  Sight.Reset();
  if (!on) return true;
  if (!Sight.LoadSectors("valley.map")) return false;
  Sight.Update(Map.GetViewRect(), viewer);
  return Sight.Ready();
}

void DrawFrames(benchmark::State& state, const SightViewer* viewer) {
  for (auto _ : state) {
    if (viewer) Sight.Update(Map.GetViewRect(), viewer);
    Map.TickTiles();
    Map.Update();
    Map.ResetLights(26);
    for (int i = 0; i < 8; ++i) Map.AddLight(28 + i, 110 + 3 * i, 31);
    Map.Darken(31);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    if (DDLockBackBuf()) {
      Map.Draw();
      DDUnlockBackBuf();
    }
    benchmark::DoNotOptimize(DDGetBitCount());
  }
}

void BM_MapFrame(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  if (!f.ok || !Sectors(false, nullptr)) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  Map.SetView(24 * 64, 100 * 16);  // over the river and the forest
  DrawFrames(state, nullptr);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

// The same view with sectors on: the viewer stands in the open ground.
void BM_MapFrameSectors(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  Map.SetView(24 * 64, 100 * 16);
  int column, row;
  Map.WorldToCell(Map.OriginX() + 320, Map.OriginY() + 240, column, row);
  const SightViewer viewer = ViewOn(column, row);
  if (!f.ok || !Sectors(true, &viewer)) {
    state.SkipWithError("the sectors did not load");
    return;
  }
  DrawFrames(state, &viewer);
  Sectors(false, nullptr);
}
BENCHMARK(BM_MapFrameSectors)->Unit(benchmark::kMicrosecond);

// The fort from its courtyard, without and with sectors: there the
// visibility hides the chambers and draws the ground beyond three
// doorways through the mask.
void BM_MapFrameFort(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  ViewOn(kCourtyardColumn, kCourtyardRow);
  if (!f.ok || !Sectors(false, nullptr)) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  DrawFrames(state, nullptr);
}
BENCHMARK(BM_MapFrameFort)->Unit(benchmark::kMicrosecond);

void BM_MapFrameFortSectors(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  const SightViewer viewer = ViewOn(kCourtyardColumn, kCourtyardRow);
  if (!f.ok || !Sectors(true, &viewer)) {
    state.SkipWithError("the sectors did not load");
    return;
  }
  DrawFrames(state, &viewer);
  Sectors(false, nullptr);
}
BENCHMARK(BM_MapFrameFortSectors)->Unit(benchmark::kMicrosecond);

// A whole game frame in the fort's courtyard with sectors on: the view's
// visibility, lights, clear, the map with the top layer in view and what
// stands on it, lit through the mask beyond the doorways, the cursor, and
// the flip (its copy to the display; the fixture leaves presents unpaced).
void BM_GameFrame(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  SightViewer viewer = ViewOn(kCourtyardColumn, kCourtyardRow);
  if (!f.ok || !Sectors(true, &viewer)) {
    state.SkipWithError("the sectors did not load");
    return;
  }
  Map.drawLayers = 7;
  int step = 1;
  for (auto _ : state) {
    viewer.x += step;  // the viewer moves: the visibility computes every frame
    step = -step;
    Sight.Update(Map.GetViewRect(), &viewer);
    Map.TickTiles();
    Map.Update();
    Map.ResetLights(26);
    for (int i = 0; i < 8; ++i) Map.AddLight(kCourtyardColumn - 4 + i, kCourtyardRow - 6 + 2 * i, 31);
    Map.Darken(31);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    DDClear(0);
    if (DDLockBackBuf()) {
      Map.Draw();
      MouseCursor.Animate();
      MouseCursor.Draw();
      DDUnlockBackBuf();
    }
    DDFlip();
    benchmark::ClobberMemory();
  }
  // Elapsed time / (iterations / 3000): 100 x 30 x the time of one frame,
  // the percentage of a 30 Hz frame's 33.3 ms.
  state.counters["percent_of_33ms"] = benchmark::Counter(static_cast<double>(state.iterations()) / 3000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Sectors(false, nullptr);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The visibility's update in the courtyard with the viewer moved a pixel
// each time, so that every update computes.
void BM_SightUpdate(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  SightViewer viewer = ViewOn(kCourtyardColumn, kCourtyardRow);
  if (!f.ok || !Sectors(true, &viewer)) {
    state.SkipWithError("the sectors did not load");
    return;
  }
  int step = 1;
  for (auto _ : state) {
    viewer.x += step;
    step = -step;
    Sight.Update(Map.GetViewRect(), &viewer);
    benchmark::DoNotOptimize(Sight.GetScreenMask());
  }
  Sectors(false, nullptr);
}
BENCHMARK(BM_SightUpdate)->Unit(benchmark::kMicrosecond);

// The same viewer every time: the last computation stays.
void BM_SightUpdateStill(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  const SightViewer viewer = ViewOn(kCourtyardColumn, kCourtyardRow);
  if (!f.ok || !Sectors(true, &viewer)) {
    state.SkipWithError("the sectors did not load");
    return;
  }
  for (auto _ : state) {
    Sight.Update(Map.GetViewRect(), &viewer);
    benchmark::DoNotOptimize(Sight.GetScreenMask());
  }
  Sectors(false, nullptr);
}
BENCHMARK(BM_SightUpdateStill)->Unit(benchmark::kNanosecond);

// The worst frame of the AI: 96 fighters of two sides, all at a decision
// point in one update, facing each other across a wall within their vision,
// so that every enemy search scans all 99 slots and tests its sight to
// every enemy without finding one.
void BM_AiFrame(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  for (int slot = 1; slot <= 96; ++slot) {
    TNpc& npc = Npc[slot];
    npc.Init(slot);
    npc.Kind = NpcKind::Fighter;
    npc.Relation = slot & 1;
    npc.Life = npc.LifeMax = 100;
    npc.damageTarget = &npc.Life;
    npc.VisionRadius = 10;
    npc.StandSpeed = 1 << 30;  // no patrol legs: the search is the cost
    // Two columns of characters 7 columns apart, each side facing the
    // other side's column.
    npc.MapX = (slot & 1) ? 20 : 27;
    npc.MapY = 20 + 2 * (slot / 2);
    npc.Dir = (slot & 1) ? 6 : 2;
    npc.m_Doing = NpcAction::Stand;
  }
  std::vector<std::uint8_t> saved;
  for (int row = 0; row < Map.Rows(); ++row) {
    saved.push_back(Map.GetBarrier(23, row));
    Map.SetBarrier(23, row, 0x80);
  }
  for (auto _ : state) {
    for (int slot = 1; slot <= 96; ++slot) {
      Npc[slot].PeopleIdx = 0;
      NpcAI.Process(slot);
    }
    benchmark::DoNotOptimize(Npc[1].PeopleIdx);
  }
  for (int row = 0; row < Map.Rows(); ++row) Map.SetBarrier(23, row, saved[static_cast<std::size_t>(row)]);
  for (int slot = 1; slot <= 96; ++slot) {
    if (Npc[slot].PeopleIdx != 0) state.SkipWithError("a fighter found an enemy through the wall");
    Npc[slot].index = 0;
  }
}
BENCHMARK(BM_AiFrame)->Unit(benchmark::kMicrosecond);

// One frame's script step at the full statement budget: a loop of
// assignments, conditions and jumps that never waits. Compared with
// BM_MapFrame.
void BM_ScriptContinue(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  if (!f.ok || !gamedata::WriteFile(f.root, "\\script\\Common\\bench.txt",
                                    "@a: $n = 1; If ($n == 1) @b; $m = 3; @b: $n = 2; Goto @a;")) {
    state.SkipWithError("no game folder");
    return;
  }
  Script.Reset();
  SetDataDir("\\script\\Common");
  if (!Script.Run("bench.txt")) {
    state.SkipWithError("the script did not start");
    return;
  }
  for (auto _ : state) {
    // The loop is never stopped as a runaway here: each iteration stands
    // for the first frames of one.
    Script.sinceWait = 0;
    Script.Continue();
  }
  if (Script.State != ScriptState::Running || Script.sinceWait != TScript::kStatementBudget) {
    state.SkipWithError("the script did not run its budget");
  }
  state.counters["statements"] = TScript::kStatementBudget;
  Script.Reset();
}
BENCHMARK(BM_ScriptContinue)->Unit(benchmark::kMicrosecond);

// The end of a frame that changed a variable: the saved game's "game.ini"
// read, updated and written through a temporary file and a rename (with
// its flush to the disk). Real time: most of it is waiting for the disk.
void BM_ScriptVarsWrite(benchmark::State& state) {
  const bench::DemoValley& f = Shared();
  if (!f.ok) {
    state.SkipWithError("no game folder");
    return;
  }
  Script.ReloadVars();
  std::int32_t n = 0;
  const int writes = Script.vars.Writes();
  for (auto _ : state) {
    Script.SetVar("n", ++n);
    Script.SaveVars();
  }
  if (Script.vars.Writes() - writes != state.iterations() || Script.vars.Dirty()) {
    state.SkipWithError("a write failed");
  }
}
BENCHMARK(BM_ScriptVarsWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint16_t> src(640 * 480, 0x1234), dst(640 * 480);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
