// Players' names as peers send them (any bytes): the input's first byte
// splits the rest into two names, compared as the joiner's own look and the
// host's seating compare them, and each asked whether it holds the chat's
// separator, without fonts and with both fonts loaded (glyphs of their own
// for every code but a few drawn alike or as nothing). A name reads as
// itself, and the two compare alike either way round.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "frontend/PlayerName.h"
#include "gamedata/FontWriter.h"
#include "media/Font16.h"
#include "media/Fontfx.h"

namespace {

struct Fonts {
  TFont16 dot16;
  TFontfx fx20;
  bool loaded = false;
  Fonts() {
    const fuzzgame::Game& game = fuzzgame::TheGame();
    std::string asc(4096, '\0'), hz(87 * 94 * 32, '\0');
    for (std::size_t i = 0; i < asc.size(); ++i) asc[i] = static_cast<char>(i * 37 + i / 16 + 1);
    for (std::size_t i = 0; i < hz.size(); ++i) hz[i] = static_cast<char>(i * 41 + i / 32 + 3);
    asc.replace(16 * ' ', 16, 16, '\0');
    asc.replace(16 * 'l', 16, asc, 16 * 'I', 16);
    hz.replace(0, 32, 32, '\0');
    std::vector<gamedata::CoverageGlyph> glyphs(8178);
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i].assign(400, static_cast<std::uint8_t>((i * 7 + 1) % 8));
    glyphs[0].assign(400, 0);
    glyphs[5].clear();
    const std::string fx = gamedata::EncodeFontfx(20, 20, glyphs);
    game.Write("font/ASC16.FNT", reinterpret_cast<const std::uint8_t*>(asc.data()), asc.size());
    game.Write("font/HZK16.FNT", reinterpret_cast<const std::uint8_t*>(hz.data()), hz.size());
    game.Write("font/libian20.fon", reinterpret_cast<const std::uint8_t*>(fx.data()), fx.size());
    loaded = dot16.Load() == 1 && fx20.LoadFont("libian20.fon") == 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fonts fonts;
  if (!fonts.loaded || size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], rest.size());
  const std::string_view a = rest.substr(0, split), b = rest.substr(split);
  for (const bool withFonts : {false, true}) {
    const TFont16* dot16 = withFonts ? &fonts.dot16 : nullptr;
    const TFontfx* fx20 = withFonts ? &fonts.fx20 : nullptr;
    if (!PlayerNamesLookAlike(a, a, dot16, fx20) || !PlayerNamesLookAlike(b, b, dot16, fx20)) std::abort();
    if (PlayerNamesLookAlike(a, b, dot16, fx20) != PlayerNamesLookAlike(b, a, dot16, fx20)) std::abort();
    fuzzgame::Ignore(PlayerNameHoldsChatSeparator(a, dot16, fx20), PlayerNameHoldsChatSeparator(b, dot16, fx20));
  }
  return 0;
}
