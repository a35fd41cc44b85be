// The libraries and fonts against the raw calls under them, on the same
// frames, glyphs and positions: a 640x480 screen of anchored sprites
// (ground tiles, figures and their shadows) through the sprite and shadow
// libraries against the blitters called directly, and a screen of text in
// each font against the glyph blitter or plain pixel writes. The fonts are
// made from the system's fonts, as mkgame makes them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Blit.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "gamedata/FontSource.h"
#include "gamedata/FontWriter.h"
#include "gamedata/GameTree.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "media/CellAnchor.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "media/MpcLib.h"
#include "media/ShdLib.h"
#include "platform/Platform.h"
#include "world/Option.h"

namespace {

// Lines are drawn 24 pixels apart, so 20 of them fill the 480 rows of the screen: the last starts
// at 456.
constexpr int kLines = 20;
// Mixes ASCII with Chinese so that one-byte and two-byte characters both get drawn. WriteFonts
// makes Chinese glyphs for this text alone, so a new character here needs no other change as long
// as GB2312 has it.
const char* const kText = "Varlo 2 Net 网络对战 江湖刀光剑影 0123456789 ABCDEFGHIJ";

// One library draw call worked out in advance; x and y are the position before anchoring, which
// the library or AnchorOnCell applies.
struct Draw {
  int handle, x, y, frame;
};

struct Fixture {
  std::string root;
  std::vector<Draw> tiles, figures;
  std::unique_ptr<TFontfx> fx = std::make_unique<TFontfx>();
  TFont16 f16;
  TFont12 f12;
  std::string text;  // GB2312

  // The order matters: the root must be set before anything loads from it, and text must be
  // converted before WriteFonts walks its bytes.
  Fixture() {
    char pattern[] = "/tmp/varlo-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
    // literal.
    root = mkdtemp(pattern);
    SetGameRoot(root);
    plat::CreateMainWindow("bench", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    DDInit(plat::kFormWindow);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    // Taken once and held, so the benchmarks draw into a locked buffer and no lock is timed.
    DDLockBackBuf();
    gb::FromUtf8(kText, text);
    WriteSprites();
    WriteFonts();
  }
  ~Fixture() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void WriteSprites() {
    std::vector<gamedata::Rgb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 90});
    // Diamond ground tiles 64 x 32 and figures of 64 x 96 with a hole
    // between the legs, each with a matching shadow.
    gamedata::MpcSpec tile;
    tile.width = 64;
    tile.height = 32;
    tile.palette = palette;
    std::vector<int> cells(64 * 32, -1);
    for (int y = 0; y < 32; ++y) {
      // Half the width of the row: 2 at y = 0 (x 30 to 33), 32 at y = 15 and 16 (all 64 pixels),
      // and 2 again at y = 31. Pixels outside keep the -1 they started with.
      const int half = y < 16 ? 2 * y + 2 : 2 * (31 - y) + 2;
      for (int x = 32 - half; x < 32 + half; ++x) cells[y * 64 + x] = (x * 3 + y * 5) & 0xFF;
    }
    tile.frames.push_back(gamedata::EncodeSpriteFrame(64, 32, cells));
    gamedata::WriteFile(root, "\\mpc\\map\\tile.mpc", gamedata::EncodeMpc(tile));
    gamedata::MpcSpec figure;
    figure.width = 64;
    figure.height = 96;
    figure.directions = 8;
    figure.bottom = 4;
    figure.palette = palette;
    gamedata::ShdSpec shadow;
    shadow.width = 64;
    shadow.height = 96;
    for (int d = 0; d < 8; ++d) {
      std::vector<int> px(64 * 96, -1);
      std::vector<bool> sh(64 * 96, false);
      for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 64; ++x) {
          const int dx = x - 32;
          // The trunk widens downwards, from |dx| < 10 at the top to |dx| < 19 at y = 59. From y =
          // 60 each leg covers |dx| 4 to 12, which leaves seven empty columns in the middle and
          // splits each row into separate runs.
          const bool body = y < 60 ? std::abs(dx) < 10 + y / 6 : std::abs(std::abs(dx) - 8) < 5;
          if (body) px[y * 64 + x] = (x + y * 7 + d * 30) & 0xFF;
          // A band 39 pixels wide on rows 81 to 95 that slides left by one pixel a row: at y = 95
          // its centre is x = 17, and the frame's left edge cuts it. It doesn't depend on d, so
          // the eight shadows are alike.
          if (y > 80 && std::abs(dx + (y - 80)) < 20) sh[y * 64 + x] = true;
        }
      }
      figure.frames.push_back(gamedata::EncodeSpriteFrame(64, 96, px));
      shadow.frames.push_back(gamedata::EncodeShadowFrame(64, 96, sh));
    }
    gamedata::WriteFile(root, "\\mpc\\character\\man.mpc", gamedata::EncodeMpc(figure));
    gamedata::WriteFile(root, "\\mpc\\character\\man.shd", gamedata::EncodeShd(shadow));
    Option.DynamicLoad = 0;
    const int t = MpcLib.Load("\\mpc\\map\\tile.mpc");
    const int m = MpcLib.Load("\\mpc\\character\\man.mpc");
    const int s = ShdLib.Load("\\mpc\\character\\man.shd");
    // The cells of the screen on the staggered grid, and 40 figures.
    for (int row = 0; row < 32; ++row) {
      // 352 tiles: even rows start at x = -32 and odd rows at 0, each row 16 pixels below the
      // last. Rows run from y = -16 to 480, so the edge tiles also exercise clipping.
      for (int col = 0; col < 11; ++col) tiles.push_back({t, 64 * col - (row % 2 ? 0 : 32), 16 * (row - 1), 0});
    }
    // The multipliers scatter the figures repeatably: i = 6 gives x = 40 + 582 % 560 = 62, y = 60
    // + 318 = 378 and frame 6.
    for (int i = 0; i < 40; ++i) figures.push_back({m, 40 + (i * 97) % 560, 60 + (i * 53) % 400, i % 8});
    shadowHandle = s;
  }
  // The initialiser runs before the constructor's body, so it doesn't undo the handle that
  // WriteSprites stores.
  int shadowHandle = 0;

  void WriteFonts() {
    // Only the characters of the text, from the same sources as mkgame.
    std::unordered_map<std::uint32_t, gamedata::MonoGlyph> unifont;
    gamedata::ReadUnifontHex("/usr/share/unifont/unifont.hex", unifont);
    // Two-byte tables hold 87 rows of 94 glyphs, and both bytes count from 0xA1. Slots the text
    // doesn't use keep their default glyph.
    std::vector<gamedata::MonoGlyph> ascii(256), hz(87 * 94);
    std::vector<gamedata::CoverageGlyph> aa(87 * 94);
    gamedata::FtFont cjk, fixed;
    cjk.Open("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 16, nullptr);
    fixed.Open("/usr/share/fonts/X11/misc/6x12.pcf.gz", 12, nullptr);
    std::vector<gamedata::MonoGlyph> small(96);
    for (std::uint32_t c = 32; c < 127; ++c) {
      if (unifont.count(c)) ascii[c] = unifont[c];
      fixed.Mono(c, 6, 12, 0, fixed.Ascent(), small[c - 32]);
      // The antialiased font has no ASCII table, so the full-width forms stand in: 'A' (0x41)
      // becomes U+FF21, GB2312 code 0xA3C1, slot 2 * 94 + 32 = 220. Characters without a code are
      // skipped.
      const std::uint16_t full = gb::CodeOf(0xFF00 + c - 0x20);
      if (full) cjk.Coverage(0xFF00 + c - 0x20, 20, 20, 2, 16, aa[(full >> 8) * 94 - 0xA1 * 94 + (full & 0xFF) - 0xA1]);
    }
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const auto lead = static_cast<std::uint8_t>(text[i]), second = static_cast<std::uint8_t>(text[i + 1]);
      if (lead < 0xA1) continue;
      const std::uint32_t u = gb::UnicodeOf(static_cast<std::uint16_t>(lead << 8 | second));
      const int index = (lead - 0xA1) * 94 + (second - 0xA1);
      gamedata::MonoGlyph g = unifont[u];
      hz[index] = gamedata::MonoGlyph(16, 16);
      for (int y = 0; y < 16; ++y) {
        // Centres a narrower glyph in the 16-dot cell: one 8 wide moves right by 4, one 16 wide
        // stays put.
        for (int x = 0; x < g.width; ++x) hz[index].on[y * 16 + x + (16 - g.width) / 2] = g.At(x, y);
      }
      cjk.Coverage(u, 20, 20, 2, 16, aa[index]);
      // Steps over the second byte, which is itself 0xA1 or more and would otherwise be taken for
      // a lead byte.
      ++i;
    }
    gamedata::WriteFile(root, "\\font\\ASC16.FNT", gamedata::EncodeDotFont(ascii, 256, 8, 16));
    gamedata::WriteFile(root, "\\font\\HZK16.FNT", gamedata::EncodeDotFont(hz, 87 * 94, 16, 16));
    gamedata::WriteFile(root, "\\font\\ASC12.FNT", gamedata::EncodeDotFont(small, 96, 6, 12));
    gamedata::WriteFile(root, "\\font\\libian20.fon", gamedata::EncodeFontfx(20, 20, aa));
    // The fonts can load only now that their files are written.
    f16.Load();
    f12.Load("ASC12.FNT");
    fx->LoadFont("libian20.fon");
    // No wrapping: the text runs off the screen's right edge as the raw
    // draws do.
    f16.SetTextArea(4096, 20);
    fx->SetTextArea(4096, 24);
    f16.SetColor(0xFFFF);
    // BM_Text_Fontfx_RawGlyphBlits passes this same colour to the blitter; change both together.
    fx->SetColor(0xFFE0);
    f12.SetColor(0x07FF);
  }
};

// Built on the first call, which each benchmark makes before its timed loop, and shared by them
// all, so setup is never measured. The folder goes when the program exits.
Fixture& F() {
  static Fixture f;
  return f;
}

void BM_Sprites_Library(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    for (const Draw& d : f.tiles) MpcLib.Draw(d.handle, d.x, d.y, d.frame, 31);
    for (const Draw& d : f.figures) {
      ShdLib.Draw(f.shadowHandle, d.x, d.y, d.frame);
      MpcLib.Draw(d.handle, d.x, d.y, d.frame, 20);
    }
    benchmark::ClobberMemory();
  }
  // A figure counts as two items, shadow and body: 352 + 2 * 40 = 432 per iteration, the same
  // count as in the raw version.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.tiles.size() + 2 * f.figures.size()));
}

// The same frames, palettes and anchored positions, worked out beforehand.
void BM_Sprites_RawBlitters(benchmark::State& state) {
  Fixture& f = F();
  struct Raw {
    int x, y;
    const SpriteFrame* frame;
    const std::uint16_t* palette;
  };
  std::vector<Raw> tiles, figures, shadows;
  // Does the library's lookups ahead of the timing. The result points to a frame and palette
  // obtained from the set, so the sets have to stay loaded while the loop runs.
  const auto raw = [](const Draw& d, int brightness) {
    TMpcList* set = MpcLib.Set(d.handle);
    const SpriteFrame* frame = set->UseFrame(d.frame);
    // Copies, because AnchorOnCell moves the position in place and the Draw must stay as it was.
    int x = d.x, y = d.y;
    AnchorOnCell(frame->Width(), frame->Height(), set->Header().bottom, x, y);
    return Raw{x, y, frame, set->Palette(static_cast<std::uint32_t>(brightness))};
  };
  for (const Draw& d : f.tiles) tiles.push_back(raw(d, 31));
  for (const Draw& d : f.figures) {
    figures.push_back(raw(d, 20));
    TShdList* s = ShdLib.Set(f.shadowHandle);
    int x = d.x, y = d.y;
    AnchorOnCell(s->Header().width, s->Header().height, s->Header().bottom, x, y);
    shadows.push_back({x, y, s->UseFrame(d.frame), nullptr});
  }
  for (auto _ : state) {
    for (const Raw& r : tiles) BlitSprite(r.x, r.y, r.frame, r.palette);
    // Shadow i belongs to figure i, as both were pushed in the same pass; each shadow goes down
    // just before its figure, as in the library version.
    for (std::size_t i = 0; i < figures.size(); ++i) {
      BlitShadowDark(shadows[i].x, shadows[i].y, shadows[i].frame);
      BlitSprite(figures[i].x, figures[i].y, figures[i].frame, figures[i].palette);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tiles.size() + 2 * figures.size()));
}

void BM_Text_Fontfx(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    for (int line = 0; line < kLines; ++line) f.fx->TextOut(0, line * 24, f.text.c_str());
    benchmark::ClobberMemory();
  }
  // Items are bytes of text, so a Chinese character counts twice. The other text benchmarks count
  // the same way, which keeps their rates comparable.
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(f.text.size()));
}

// The glyph blitter at the same places with the same glyphs.
void BM_Text_Fontfx_RawGlyphBlits(benchmark::State& state) {
  Fixture& f = F();
  std::vector<const std::uint8_t*> glyphs;
  std::vector<int> xs;
  int p = 0;
  for (std::size_t i = 0; i < f.text.size(); ++i) {
    std::uint8_t lead = static_cast<std::uint8_t>(f.text[i]), second = 0;
    if (lead >= 0xA1) {
      second = static_cast<std::uint8_t>(f.text[++i]);
    } else if (lead > 32 && lead < 128) {
      // ASCII is mapped to its full-width form, as in WriteFonts: 'A' (0x41) becomes 0xA3 0xC1.
      second = static_cast<std::uint8_t>(lead + 0x80);
      lead = 0xA3;
    } else {
      // A space draws nothing but still advances the pen.
      p += 16;
      continue;
    }
    if (const std::uint8_t* g = f.fx->Glyph(lead, second)) {
      glyphs.push_back(g);
      xs.push_back(p);
    }
    // Advances even when Glyph returned null, so later characters keep their places. The step is
    // 16 although the cells are 20 wide, so neighbouring cells overlap by 4.
    p += 16;
  }
  const int w = f.fx->GlyphWidth(), h = f.fx->GlyphHeight();
  for (auto _ : state) {
    for (int line = 0; line < kLines; ++line) {
      for (std::size_t g = 0; g < glyphs.size(); ++g) BlitGlyphAA(xs[g], line * 24, w, h, glyphs[g], 0xFFE0);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(f.text.size()));
}

void BM_Text_Font16(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    for (int line = 0; line < kLines; ++line) f.f16.TextOut(0, line * 24, f.text.c_str());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(f.text.size()));
}

void BM_Text_Font12(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    for (int line = 0; line < kLines; ++line) f.f12.TextOut(0, line * 24, f.text.c_str());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(f.text.size()));
}

// The 16-dot text's pixels written straight into the buffer, without the
// clipped pixel write: the floor under the font's own drawing.
void BM_Text_Font16_RawPixels(benchmark::State& state) {
  Fixture& f = F();
  // On a buffer cleared to 0, any nonzero pixel afterwards belongs to the text.
  DDClear(0);
  f.f16.TextOut(0, 0, f.text.c_str());
  std::vector<int> lit;  // offsets in the line of the lit pixels
  const DDSurface s = DDGetDrawSurface();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The offset already includes the row, so adding it to a line's first pixel is enough. Only
      // the visible 640 columns are scanned, which matters because the writes below aren't
      // clipped.
      if (s.pixels[y * s.stride + x]) lit.push_back(static_cast<int>(y * s.stride + x));
    }
  }
  for (auto _ : state) {
    for (int line = 0; line < kLines; ++line) {
      // The lowest row written is 19 * 24 + 15 = 471, inside the 480 rows; more lines or a wider
      // spacing would need checking against that.
      std::uint16_t* base = s.pixels + line * 24 * s.stride;
      for (int o : lit) base[o] = 0xFFFF;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(f.text.size()));
}

}  // namespace

// Benchmarks run in the order they're registered, so the raw versions report right after their
// library counterparts.
BENCHMARK(BM_Sprites_Library);
BENCHMARK(BM_Sprites_RawBlitters);
BENCHMARK(BM_Text_Fontfx);
BENCHMARK(BM_Text_Fontfx_RawGlyphBlits);
BENCHMARK(BM_Text_Font16);
BENCHMARK(BM_Text_Font16_RawPixels);
BENCHMARK(BM_Text_Font12);

BENCHMARK_MAIN();
