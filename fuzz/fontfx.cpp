// An anti-aliased font file through its loader, then text and glyphs of
// every lead byte drawn around the screen's edges.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzGame.h"
#include "media/Fontfx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  game.Write("f.fon", data, size);
  auto font = std::make_unique<TFontfx>();
  // A file the loader turns down ends the run here, so the drawing below works only on a font that
  // loaded.
  if (!font->LoadFont("\\f.fon")) return 0;
  // Starts at 1 because TextOut gets a C string, which a zero byte would end. The 0xA3 added last
  // is a lead byte with only the terminator after it.
  static const std::string text = [] {
    std::string t;
    for (int c = 1; c < 256; ++c) t.push_back(static_cast<char>(c));
    return t + "\xA3";
  }();
  for (const auto& p : fuzzgame::kPositions) {
    font->SetTextArea(p[0] & 0xFF, 20);
    font->TextOut(p[0], p[1], text.c_str());
    // Leads run 0xA1, 0xA4 up to 0xFE and second bytes 0, 17 up to 255, so 32 x 16 = 512 pairs are
    // drawn at each position.
    for (int lead = 0xA1; lead < 0x100; lead += 3) {
      for (int second = 0; second < 0x100; second += 17) {
        font->DrawGlyph(p[0], p[1], static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(second), 0xFFFF);
        font->DrawChar(p[0], p[1], static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(lead));
      }
    }
  }
  return 0;
}
