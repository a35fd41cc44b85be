// One frame of map drawing on the demo folder's large map (all layers, the
// light pass with light sources, animated tiles), and a whole game frame as
// the game state draws it (clear, the map with everything that stands on
// it, the cursor, the flip that copies the back buffer into the presented
// surface), against filling the same back buffer with memcpy, the
// memory-bandwidth floor. The whole frame is also reported as a share of
// the 33.3 ms a frame has at 30 frames a second. (Lit drawing through the
// visibility mask, characters, objects and missiles join it through the
// same calls as they are built.)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "platform/Platform.h"
#include "world/Map.h"
#include "engine/MouseCursor.h"

namespace {

struct Fixture {
  std::string root;
  bool ok = false;

  Fixture() {
    char pattern[] = "/tmp/varlo-mapbench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return;
    root = std::string(dir) + "/game";
    if (std::system((std::string(VARLO_MKGAME_BIN) + " " + root + " >/dev/null").c_str()) != 0) return;
    SetGameRoot(root);
    DataFile.Open("\\Data\\NetRes.dat");
    plat::CreateMainWindow("bench", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    if (!DDInit(plat::kFormWindow)) return;
    if (!Map.Init() || !Map.Load("valley.map")) return;
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    MouseCursor.Init();
    MouseCursor.Show();
    MouseCursor.SetPos(320, 240);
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

void BM_MapFrame(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  Map.SetView(24 * 64, 100 * 16);  // over the river and the forest
  int frame = 0;
  for (auto _ : state) {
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
    ++frame;
  }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_GameFrame(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the demo map did not load");
    return;
  }
  // Over the forest, where the top layer (the trees' crowns) is in view.
  Map.SetView(24 * 64, 100 * 16);
  Map.drawLayers = 7;
  for (auto _ : state) {
    Map.TickTiles();
    Map.Update();
    Map.ResetLights(26);
    for (int i = 0; i < 8; ++i) Map.AddLight(28 + i, 110 + 3 * i, 31);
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
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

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
