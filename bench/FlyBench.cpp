// Missiles on the demo folder's large map: one frame with 200 flying
// objects (fans, rings, walls and areas relaunched as they end) among 40
// characters, each frame's update, light pass and map drawing, against the
// same map frame without missiles; and the cost of 200 bright lights on a
// lit and on a dark map.
#include <benchmark/benchmark.h>

#include <iterator>

#include "engine/DxDraw.h"
#include "platform/Clock.h"
#include "support/BenchFixture.h"
#include "world/Fly.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"

namespace {

constexpr int kViewX = 24 * 64, kViewY = 100 * 16;  // over the river and the forest
constexpr int kCharacters = 40;

// The demo valley on a clock the frames move.
struct Fixture {
  bool ok = bench::Valley().ok;
  plat::ManualClock clock;

  Fixture() { plat::SetClock(&clock); }
  ~Fixture() { plat::SetClock(nullptr); }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void MapFrame() {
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
}

void BM_MapFrame(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  Map.SetView(kViewX, kViewY);
  for (auto _ : state) {
    MapFrame();
    benchmark::DoNotOptimize(DDGetBitCount());
  }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

// 40 characters on free cells of the view, each facing its own way.
void PlaceCharacters() {
  int c0, r0, c1, r1;
  Map.GetVisibleRange(c0, r0, c1, r1);
  int slot = 1;
  for (int r = r0 + 6; r < r1 - 6 && slot <= kCharacters; r += 3) {
    for (int c = c0 + 2; c < c1 - 2 && slot <= kCharacters; c += 2) {
      if (Map.GetBarrier(c, r) != 0 || Map.GetNpc(c, r) != 0) continue;
      TNpc& n = Npc[slot];
      n.index = slot;
      n.Life = n.LifeMax = 1 << 30;
      n.MapX = c;
      n.MapY = r;
      n.Dir = slot % 8;
      n.m_DesX = c + 3 - slot % 7;
      n.m_DesY = r + 4 - slot % 9;
      Map.PlaceNpc(c, r, slot);
      ++slot;
    }
  }
}

void BM_FlyFrame(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  Map.SetView(kViewX, kViewY);
  PlaceCharacters();
  static const char* const kArts[] = {"magic-fan.ini", "magic-bladering.ini", "magic-icewall.ini",
                                      "magic-sparkcross.ini", "magic-fireball.ini", "magic-firewall.ini"};
  int next = 0;
  const auto active = [] {
    int n = 0;
    for (const TFly& fly : Fly) n += fly.active;
    return n;
  };
  const auto refill = [&] {
    // Relaunch as objects end, from one character after another.
    for (int tries = 0; tries < 8 && active() < 190; ++tries, ++next) {
      FlySet.Launch(1 + next % kCharacters, kArts[next % std::size(kArts)], 10, 0);
    }
  };
  for (int i = 0; i < 60; ++i) {
    refill();
    f.clock.AdvanceMs(33);
    FlySet.Update();
  }
  long long objects = 0, frames = 0;
  for (auto _ : state) {
    f.clock.AdvanceMs(33);
    FlySet.Update();
    state.PauseTiming();
    refill();
    state.ResumeTiming();
    Map.TickTiles();
    Map.Update();
    Map.ResetLights(26);
    NpcSet.Light();
    FlySet.Light();
    Map.Darken(31);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    if (DDLockBackBuf()) {
      Map.Draw();
      DDUnlockBackBuf();
    }
    objects += active();
    ++frames;
  }
  state.counters["objects"] = frames ? static_cast<double>(objects) / frames : 0;
  FlySet.StopAll();
  for (int slot = 1; slot <= kCharacters; ++slot) {
    Map.RemoveNpc(Npc[slot].MapX, Npc[slot].MapY);
    Npc[slot].index = 0;
  }
}
BENCHMARK(BM_FlyFrame)->Unit(benchmark::kMicrosecond);

// 200 lights of level 31 over the view at the given ambient level.
void BM_DarkMapLights(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  Map.SetView(kViewX, kViewY);
  const int ambient = static_cast<int>(state.range(0));
  int c0, r0, c1, r1;
  Map.GetVisibleRange(c0, r0, c1, r1);
  for (auto _ : state) {
    Map.ResetLights(ambient);
    for (int i = 0; i < 200; ++i) Map.AddLight(c0 + 1 + i % 10, r0 + 2 + (i / 10) * 2, 31);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DarkMapLights)->Arg(26)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
