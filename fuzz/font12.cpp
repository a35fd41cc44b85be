// The 6x12 font through its loader, then every byte drawn as text and as
// single glyphs around the screen's edges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "media/Font12.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  game.Write("font/ASC12.FNT", data, size);
  TFont12 font;
  if (!font.Load("ASC12.FNT")) return 0;
  static const std::string text = [] {
    std::string t;
    for (int c = 1; c < 256; ++c) t.push_back(static_cast<char>(c));
    return t;
  }();
  for (const auto& p : fuzzgame::kPositions) {
    font.TextOut(p[0], p[1], text.c_str());
    for (int c = 0; c < 256; ++c) font.DrawChar(p[0], p[1], static_cast<std::uint8_t>(c), 0xFFFF);
  }
  return 0;
}
