// The 16-dot font's two files through its loader: the first two bytes of
// the input give the length of "ASC16.FNT", the rest is "HZK16.FNT"; then
// text and glyphs of every code drawn around the screen's edges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "media/Font16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  if (size < 2) return 0;
  const std::size_t asc = std::min<std::size_t>(size - 2, data[0] | std::size_t{data[1]} << 8 | 0x0F00);
  game.Write("font/ASC16.FNT", data + 2, asc);
  game.Write("font/HZK16.FNT", data + 2 + asc, size - 2 - asc);
  TFont16 font;
  font.Load();
  static const std::string text = [] {
    std::string t;
    for (int c = 1; c < 256; ++c) t.push_back(static_cast<char>(c));
    return t + "\xB0";
  }();
  for (const auto& p : fuzzgame::kPositions) {
    font.SetTextArea(p[1] & 0x1FF, 17);
    font.TextOut(p[0], p[1], text.c_str());
    for (int lead = 0; lead < 0x100; lead += 5) {
      for (int second = 0; second < 0x100; second += 13) {
        font.DrawHz(p[0], p[1], static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(second), 0xFFFF);
      }
      font.DrawAsc(p[0], p[1], static_cast<std::uint8_t>(lead), 0x1234);
    }
  }
  return 0;
}
