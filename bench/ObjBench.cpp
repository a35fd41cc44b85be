// One frame of the demo valley's full view over its ruined fort, with every
// object of the map updated, lit and drawn, against the same frame with no
// objects on the map. The ratio of the two is what the objects cost.
#include <benchmark/benchmark.h>

#include "engine/DxDraw.h"
#include "media/DxSound.h"
#include "platform/Platform.h"
#include "support/BenchFixture.h"
#include "world/Map.h"
#include "world/ObjSet.h"

namespace {

// The demo valley with sound, for the objects' sounds.
struct Fixture {
  bool ok = bench::Valley().ok;

  Fixture() {
    if (ok) DSInit(plat::kFormWindow);
  }
  ~Fixture() {
    ObjSet.Clear();
    DSRelease();
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// The game frame's world steps that objects take part in: update, the
// light pass, the map drawing.
void Frame() {
  ObjSet.Update();
  Map.TickTiles();
  Map.Update();
  Map.ResetLights(26);
  ObjSet.Light();
  Map.Darken(31);
  DDSetClipRect(WvRect{0, 0, 640, 480});
  if (DDLockBackBuf()) {
    Map.Draw();
    DDUnlockBackBuf();
  }
  benchmark::DoNotOptimize(DDGetBitCount());
}

void Run(benchmark::State& state, bool objects) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  if (objects) {
    if (!ObjSet.LoadFromMap("valley.obj") || ObjSet.Count() == 0) {
      state.SkipWithError("the valley's objects did not load");
      return;
    }
  } else {
    ObjSet.Clear();
  }
  Map.SetView(14 * 64 - 320, 70 * 16 - 240);  // the fort, as the map opens
  for (auto _ : state) Frame();
  state.counters["objects"] = ObjSet.Count();
}

void BM_ValleyFrameWithObjects(benchmark::State& state) { Run(state, true); }
void BM_ValleyFrameWithoutObjects(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_ValleyFrameWithObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValleyFrameWithoutObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
