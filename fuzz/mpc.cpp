// A sprite file through the image and the sprite library, loaded at once
// and deferred, with every frame drawn in every way at positions around the
// screen's edges: nothing may read past the file or write past the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzGame.h"
#include "media/ImgLib.h"
#include "media/MpcLib.h"
#include "world/Option.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  static std::vector<std::uint8_t> mask = [] {
    std::vector<std::uint8_t> m(fuzzgame::kW * fuzzgame::kH);
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(i * 5);
    return m;
  }();
  game.Write("f.mpc", data, size);
  for (int dynamic : {0, 1}) {
    Option.DynamicLoad = dynamic;
    auto img = std::make_unique<TImgLib>();
    auto mpc = std::make_unique<TMpcLib>();
    const int i = img->Load("\\f.mpc");
    const int m = mpc->Load("\\f.mpc");
    const int frames = std::min(img->GetFrameCount(i), 64) + 1;
    fuzzgame::Ignore(img->GetFramesPerDirection(i), mpc->GetFramesPerDirection(m), img->GetInterval(i),
                     mpc->GetHeight(m));
    for (const auto& p : fuzzgame::kPositions) {
      for (int f = -1; f < frames; ++f) {
        img->Draw(i, p[0], p[1], f);
        img->DrawAnchored(i, p[0], p[1], f);
        img->DrawAlpha(i, p[0], p[1], f);
        img->DrawPixelAlpha(i, p[0], p[1], f);
        mpc->Draw(m, p[0], p[1], f, f);
        mpc->DrawAlpha(m, p[0], p[1], f, 40);
        mpc->DrawPixelAlpha(m, p[0], p[1], f);
        mpc->DrawOutline(m, p[0], p[1], f);
        mpc->DrawLit(m, p[0], p[1], f, f * 3, mask.data());
      }
    }
    img->SetColor(i, 300, 128, -1, 40);
    img->Free(i);
    mpc->Free(m);
  }
  return 0;
}
