// One frame of the demo valley's full view over its ruined fort, with every
// object of the map updated, lit and drawn, against the same frame with no
// objects on the map. The ratio of the two is what the objects cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "media/DxSound.h"
#include "platform/Platform.h"
#include "world/Map.h"
#include "world/ObjSet.h"

namespace {

struct Fixture {
  std::string root;
  bool ok = false;

  Fixture() {
    char pattern[] = "/tmp/varlo-objbench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return;
    root = std::string(dir) + "/game";
    if (std::system((std::string(VARLO_MKGAME_BIN) + " " + root + " >/dev/null").c_str()) != 0) return;
    SetGameRoot(root);
    DataFile.Open("\\Data\\NetRes.dat");
    plat::CreateMainWindow("bench", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    if (!DDInit(plat::kFormWindow)) return;
    DSInit(plat::kFormWindow);
    if (!Map.Init() || !Map.Load("valley.map")) return;
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    ok = true;
  }
  ~Fixture() {
    ObjSet.Clear();
    DSRelease();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(root).parent_path(), ec);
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
