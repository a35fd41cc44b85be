// A shadow file through the shadow library, loaded at once and deferred,
// every frame drawn solid and darkening around the screen's edges.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzGame.h"
#include "media/ShdLib.h"
#include "world/Option.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  game.Write("f.shd", data, size);
  for (int dynamic : {0, 1}) {
    Option.DynamicLoad = dynamic;
    auto lib = std::make_unique<TShdLib>();
    const int h = lib->Load("\\f.shd");
    const TShdList* set = lib->Set(h);
    for (int trans : {0, 1}) {
      Option.ShadowTrans = trans;
      for (const auto& p : fuzzgame::kPositions) {
        for (int f = -1; f < 65; ++f) lib->Draw(h, p[0], p[1], f);
      }
    }
    (void)set;
    lib->Free(h);
  }
  return 0;
}
