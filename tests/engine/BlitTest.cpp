// The blitters against a slow per-pixel reference, and the cases where one
// exact pixel matters.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <deque>
#include <random>
#include <sstream>

#include "engine/Blit.h"
#include "engine/DisplayFixture.h"
#include "engine/DxDraw.h"
#include "engine/RunCache.h"
#include "engine/SpriteFrame.h"
#include "gamedata/SpriteFrameWriter.h"

namespace {

using testsupport::DisplayTest;

// --- the reference: one channel at a time ------------------------------------

struct Channels {
  // Values in the format's own range, not scaled to 8 bits: red and blue 0 to 31, green 0 to 63 in
  // 5-6-5 and 0 to 31 in 5-5-5.
  int r, g, b;
};

Channels Split(std::uint16_t p, bool is565) {
  if (is565) return {p >> 11 & 31, p >> 5 & 63, p & 31};
  return {p >> 10 & 31, p >> 5 & 31, p & 31};
}

// Does not mask, so each channel must already be in its range; a larger value would spill into the
// channel above it.
std::uint16_t Join(Channels c, bool is565) {
  return static_cast<std::uint16_t>(is565 ? (c.r << 11 | c.g << 5 | c.b) : (c.r << 10 | c.g << 5 | c.b));
}

// The level a runs from 0, which keeps dst, to 32, which gives src exactly. The division cuts off:
// 31 over 0 at level 16 is 496 / 32 = 15. The blitters have to match this rounding to the bit.
std::uint16_t RefBlend(std::uint16_t src, std::uint16_t dst, int a, bool is565) {
  const Channels s = Split(src, is565), d = Split(dst, is565);
  const auto mix = [a](int x, int y) { return (x * a + y * (32 - a)) / 32; };
  return Join({mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b)}, is565);
}

// The same as RefBlend over black, with the same cut: green 63 at level 16 gives 31.
std::uint16_t RefScale(std::uint16_t p, int level, bool is565) {
  const Channels c = Split(p, is565);
  return Join({c.r * level / 32, c.g * level / 32, c.b * level / 32}, is565);
}

// --- scenes ----------------------------------------------------------------

enum class Kind { Sprite, Alpha, PixelAlpha, Lit, ShadowSolid, ShadowDark, Glyph, Outline, Bitmap, BitmapFade };

// The names stand in the order of Kind, whose value is the index; a new kind needs its name at the
// same place.
const char* Name(Kind k) {
  static const char* const kNames[] = {"BlitSprite",      "BlitSpriteAlpha", "BlitSpritePixelAlpha",
                                       "BlitSpriteLit",   "BlitShadowSolid", "BlitShadowDark",
                                       "BlitGlyphAA",     "DrawSpriteOutline", "BlitBitmap",
                                       "BlitBitmapFade"};
  return kNames[static_cast<int>(k)];
}

bool IsShadow(Kind k) { return k == Kind::ShadowSolid || k == Kind::ShadowDark; }
bool IsBitmap(Kind k) { return k == Kind::Bitmap || k == Kind::BitmapFade; }
// These blitters add the frame's own offsets to the position, while the others draw its top left
// cell right at x, y. Reference depends on this list being right.
bool AddsOffsets(Kind k) {
  return k == Kind::Alpha || k == Kind::PixelAlpha || k == Kind::ShadowSolid || k == Kind::ShadowDark;
}

// A picture to draw: cells are palette indexes (-1 transparent), shadow
// flags (1 or -1), glyph coverage (0..7) or bitmap pixels.
struct Scene {
  int width = 0, height = 0;
  // Row by row, width * height of them: the cell of column fx in row fy is at fy * width + fx.
  std::vector<int> cells;
  int xOffset = 0, yOffset = 0;
  int x = 0, y = 0;
  WvRect clip;
  int level = 16;  // alpha level or fade level
  bool emptyRuns = false;  // the frame holds empty runs (0x80, 0x00) too
};

std::string Describe(const Scene& s) {
  std::ostringstream out;
  out << s.width << "x" << s.height << " offsets " << s.xOffset << "," << s.yOffset << " at " << s.x << "," << s.y
      << " clip " << s.clip.left << "," << s.clip.top << "," << s.clip.right << "," << s.clip.bottom << " level "
      << s.level;
  return out.str();
}

// Tells whether a cell touches the screen. Glyph cells use 0 for nothing, sprite and shadow cells
// -1, so palette index 0 is a visible pixel.
bool Covers(Kind k, int cell) {
  if (IsBitmap(k)) return true;
  if (k == Kind::Glyph) return cell > 0;
  return cell >= 0;
}

// The shared inputs of one run: palettes, the selection mask, the screen.
struct World {
  int screenW = 0, screenH = 0;
  bool is565 = true;
  std::array<std::uint16_t, 256> palette{};
  // One entry for each palette index; the blend level comes from its top five bits.
  std::array<std::uint32_t, 256> source{};
  std::array<std::array<std::uint16_t, 256>, 12> lit{};
  std::array<const std::uint16_t*, 12> litTable{};
  // One byte for each screen pixel, found by the place on the screen and not by the place in the
  // frame. The low four bits choose the palette from lit.
  std::vector<std::uint8_t> mask;
  std::vector<std::uint16_t> screen;
  std::uint16_t glyphColour = 0;
  std::uint16_t outlineColour = 0;
};

// Builds the whole expected screen from a copy of the starting one, cell by cell, with each pixel
// clipped on its own. As the full screen is compared, a stray write by a blitter shows up too. The
// clip rectangle must lie on the screen, since the pixel index has no other check.
std::vector<std::uint16_t> Reference(const World& w, Kind k, const Scene& s) {
  std::vector<std::uint16_t> out = w.screen;
  const WvRect& c = s.clip;
  const auto put = [&](std::int64_t x, std::int64_t y, std::uint16_t p) {
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) out[y * w.screenW + x] = p;
  };
  // In 64 bits, because scenes are also placed 3 away from the ends of int, where adding an offset
  // of up to 30 or a column would overflow.
  const std::int64_t bx = std::int64_t{s.x} + (AddsOffsets(k) ? s.xOffset : 0);
  const std::int64_t by = std::int64_t{s.y} + (AddsOffsets(k) ? s.yOffset : 0);
  if (k == Kind::Outline) {
    // Frames of more than 40000 cells get no outline: 201 x 200 is 40200 and has none, 200 x 200
    // is exactly 40000 and still has one.
    if (std::int64_t{s.width} * s.height > 40000) return out;
    const auto shape = [&](int fx, int fy) {
      return fx >= 0 && fy >= 0 && fx < s.width && fy < s.height && s.cells[fy * s.width + fx] >= 0;
    };
    // Goes one cell beyond the frame on every side, since a shape that touches the frame's edge
    // has its outline outside. The shape test counts cells out there as transparent.
    for (int fy = -1; fy <= s.height; ++fy) {
      for (int fx = -1; fx <= s.width; ++fx) {
        if (shape(fx, fy)) continue;
        // Only the four direct neighbours count, so corners stay open; a transparent cell in a
        // hole of the shape is outlined as well.
        if (shape(fx - 1, fy) || shape(fx + 1, fy) || shape(fx, fy - 1) || shape(fx, fy + 1)) {
          put(bx + fx, by + fy, w.outlineColour);
        }
      }
    }
    return out;
  }
  for (int fy = 0; fy < s.height; ++fy) {
    for (int fx = 0; fx < s.width; ++fx) {
      const int cell = s.cells[fy * s.width + fx];
      if (!Covers(k, cell)) continue;
      const std::int64_t x = bx + fx, y = by + fy;
      if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) continue;
      const std::uint16_t d = out[y * w.screenW + x];
      std::uint16_t p = d;
      switch (k) {
        case Kind::Sprite: p = w.palette[cell]; break;
        case Kind::Alpha: p = RefBlend(w.palette[cell], d, s.level, w.is565); break;
        // The top five bits give 0 to 31, so this level never reaches 32 and a little of the
        // screen shows through even at the brightest entry.
        case Kind::PixelAlpha: p = RefBlend(w.palette[cell], d, static_cast<int>(w.source[cell] >> 27), w.is565); break;
        case Kind::Lit: {
          // The upper four bits are ignored. 0 leaves the screen as it is, 1 to 12 take tables 0
          // to 11, and 13 to 15 share table 11 with 12.
          const int m = w.mask[y * w.screenW + x] & 15;
          if (m) p = w.lit[std::min(m, 12) - 1][cell];
          break;
        }
        case Kind::ShadowSolid: p = 0; break;
        case Kind::ShadowDark: p = RefScale(d, 16, w.is565); break;
        // Coverage 1 to 7 becomes level 4 to 28, so even full coverage keeps 4/32 of the screen.
        case Kind::Glyph: p = RefBlend(w.glyphColour, d, 4 * cell, w.is565); break;
        case Kind::Bitmap: p = static_cast<std::uint16_t>(cell); break;
        case Kind::BitmapFade: p = RefScale(static_cast<std::uint16_t>(cell), s.level, w.is565); break;
        case Kind::Outline: break;
      }
      out[y * w.screenW + x] = p;
    }
  }
  return out;
}

// Runs of random length (longer than one control byte can hold, too).
std::vector<int> RandomCells(std::mt19937& rng, Kind k, int width, int height) {
  std::vector<int> cells(static_cast<std::size_t>(width) * height);
  std::uniform_int_distribution<int> pixel(0, 0xFFFF), index(0, 255), cover(1, 7);
  // The limit is drawn once for a picture: about one in four may have runs of up to 200 cells, the
  // others stay at 12 or less.
  std::uniform_int_distribution<int> runLen(1, rng() % 4 == 0 ? 200 : 12);
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      // Cuts the last run at the row's end, as each row is filled on its own.
      const int n = std::min(runLen(rng), width - x);
      const bool opaque = rng() % 3 != 0;
      for (int i = 0; i < n; ++i, ++x) {
        int& cell = cells[y * width + x];
        if (IsBitmap(k)) cell = pixel(rng);
        else if (k == Kind::Glyph) cell = opaque ? cover(rng) : 0;
        else if (IsShadow(k)) cell = opaque ? 1 : -1;
        else cell = opaque ? index(rng) : -1;
      }
    }
  }
  return cells;
}

struct Drawn {
  std::string bytes;  // encoded frame or glyph
  SpriteFrame frame;  // points into bytes
};

// Turns the cells into the bytes the blitters read. A glyph gets no frame, as its blitter takes
// the raw bytes, and a bitmap gets neither, as Draw makes its pixels from the cells. The frame
// points into d.bytes, so d must stay in place and unchanged while it is used.
void Encode(Kind k, const Scene& s, Drawn& d) {
  if (k == Kind::Glyph) {
    d.bytes = gamedata::EncodeGlyph(s.width, s.height, s.cells);
  } else if (IsShadow(k)) {
    std::vector<bool> shadow(s.cells.size());
    for (std::size_t i = 0; i < s.cells.size(); ++i) shadow[i] = s.cells[i] >= 0;
    d.bytes = gamedata::EncodeShadowFrame(s.width, s.height, shadow, s.xOffset, s.yOffset, s.emptyRuns);
  } else if (!IsBitmap(k)) {
    d.bytes = gamedata::EncodeSpriteFrame(s.width, s.height, s.cells, s.xOffset, s.yOffset, s.emptyRuns);
  }
  if (!d.bytes.empty() && k != Kind::Glyph) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(d.bytes.data());
    EXPECT_TRUE(d.frame.Load(data, d.bytes.size(), IsShadow(k) ? FrameKind::Shadow : FrameKind::Colour));
  }
}

void Draw(const World& w, Kind k, const Scene& s, const Drawn& d) {
  // The alpha level is state of the display code and not an argument of BlitSpriteAlpha, so it is
  // set before each draw. BlitBitmapFade takes the same level as an argument.
  DDSetAlphaLevel(s.level);
  const auto* glyph = reinterpret_cast<const std::uint8_t*>(d.bytes.data());
  std::vector<std::uint16_t> bitmap;
  if (IsBitmap(k)) {
    for (int c : s.cells) bitmap.push_back(static_cast<std::uint16_t>(c));
  }
  switch (k) {
    case Kind::Sprite: BlitSprite(s.x, s.y, &d.frame, w.palette.data()); break;
    case Kind::Alpha: BlitSpriteAlpha(s.x, s.y, &d.frame, w.palette.data()); break;
    case Kind::PixelAlpha: BlitSpritePixelAlpha(s.x, s.y, &d.frame, w.palette.data(), w.source.data()); break;
    case Kind::Lit: BlitSpriteLit(s.x, s.y, &d.frame, w.mask.data(), w.litTable.data()); break;
    case Kind::ShadowSolid: BlitShadowSolid(s.x, s.y, &d.frame); break;
    case Kind::ShadowDark: BlitShadowDark(s.x, s.y, &d.frame); break;
    case Kind::Glyph: BlitGlyphAA(s.x, s.y, s.width, s.height, glyph, w.glyphColour); break;
    case Kind::Outline: DrawSpriteOutline(s.x, s.y, &d.frame); break;
    case Kind::Bitmap: BlitBitmap(s.x, s.y, s.width, s.height, bitmap.data()); break;
    case Kind::BitmapFade: BlitBitmapFade(s.x, s.y, s.width, s.height, bitmap.data(), s.level); break;
  }
}

// Draws random and fixed scenes with the real blitters and holds the screen against Reference.
// MakeWorld makes the inputs a whole run shares, the scene methods make the pictures, and each
// draw goes Encode, Draw, compare, from the same starting screen. Compare covers every kind;
// CompareCachedRuns stays with the plain blitter and stresses the cache behind it.
class BlitCompare : public DisplayTest {
 protected:
  static constexpr int kW = 200, kH = 150;

  World MakeWorld(std::mt19937& rng, bool is565) {
    World w;
    w.screenW = kW;
    w.screenH = kH;
    w.is565 = is565;
    // Pixels of the display's format: a 5-5-5 pixel never holds the unused
    // top bit.
    std::uniform_int_distribution<int> pixel(0, is565 ? 0xFFFF : 0x7FFF), byte(0, 255);
    for (auto& p : w.palette) p = static_cast<std::uint16_t>(pixel(rng));
    // The alpha is in the top byte, over a random colour that Reference ignores.
    for (auto& p : w.source) p = static_cast<std::uint32_t>(byte(rng)) << 24 | static_cast<std::uint32_t>(pixel(rng));
    w.source[0] &= 0x00FFFFFF;  // one fully transparent entry
    for (int t = 0; t < 12; ++t) {
      for (auto& p : w.lit[t]) p = static_cast<std::uint16_t>(pixel(rng));
      w.litTable[t] = w.lit[t].data();
    }
    w.mask.resize(kW * kH);
    for (auto& m : w.mask) m = static_cast<std::uint8_t>(byte(rng));
    w.screen.resize(kW * kH);
    for (auto& p : w.screen) p = static_cast<std::uint16_t>(pixel(rng));
    w.glyphColour = static_cast<std::uint16_t>(pixel(rng));
    w.outlineColour = static_cast<std::uint16_t>(pixel(rng));
    return w;
  }

  Scene RandomScene(std::mt19937& rng, Kind k) {
    Scene s;
    std::uniform_int_distribution<int> side(1, 6), bigSide(1, 210), off(-30, 30);
    // Half of the pictures are at most 6 cells a side; the rest go up to 210 x 160, larger than
    // the 200 x 150 screen, so they can be cut on all sides at once.
    const bool big = rng() % 2 == 0;
    s.width = big ? bigSide(rng) : side(rng);
    s.height = big ? std::uniform_int_distribution<int>(1, 160)(rng) : side(rng);
    s.cells = RandomCells(rng, k, s.width, s.height);
    s.xOffset = off(rng);
    s.yOffset = off(rng);
    std::uniform_int_distribution<int> px(-260, kW + 60), py(-200, kH + 60), edge(-40, kW + 40);
    s.x = px(rng);
    s.y = py(rng);
    // About one scene in 25 lies at an end of the int range, where x plus a width or an offset
    // does not fit an int; such a picture must be clipped away and not wrap round onto the screen.
    if (rng() % 25 == 0) s.x = rng() % 2 ? INT_MAX - 3 : INT_MIN + 3;
    if (rng() % 25 == 0) s.y = rng() % 2 ? INT_MAX - 3 : INT_MIN + 3;
    // The edges are drawn independently, so the rectangle may be empty, reversed or partly off the
    // screen. One in four is then replaced by the full screen, so that enough scenes are visible.
    s.clip = WvRect{edge(rng), edge(rng), edge(rng), edge(rng)};
    if (rng() % 4 == 0) s.clip = WvRect{0, 0, kW, kH};
    s.level = std::uniform_int_distribution<int>(0, 32)(rng);
    s.emptyRuns = rng() % 3 == 0;
    return s;
  }

  // The cases the description of the blitters names, for every blitter.
  std::vector<Scene> FixedScenes(std::mt19937& rng, Kind k) {
    std::vector<Scene> out;
    Scene wide;  // 200 wide at x = -50, clip 0..100: columns 50..149 land on 0..99
    wide.width = 200;
    wide.height = 20;
    wide.cells = RandomCells(rng, k, 200, 20);
    wide.x = -50;
    wide.y = 10;
    wide.clip = WvRect{0, 0, 100, kH};
    out.push_back(wide);
    Scene above = wide;  // top rows above the clip rectangle
    above.x = 30;
    above.y = -7;
    above.clip = WvRect{0, 0, kW, kH};
    out.push_back(above);
    // The two ends of the level, where a blend has to leave the screen or replace it exactly. The
    // offsets move only the kinds that add them, here from -50, 10 to -45, 7.
    for (int level : {0, 32}) {
      Scene s = wide;
      s.level = level;
      s.xOffset = 5;
      s.yOffset = -3;
      out.push_back(s);
    }
    Scene outside = wide;  // wholly outside the clip rectangle
    outside.x = 120;
    out.push_back(outside);
    return out;
  }

  void Compare(bool is565) {
    Open(kDDModeFullScreen, kW, kH, is565 ? "565" : "555");
    // A fixed seed for each format, so a failing scene comes again on the next run.
    std::mt19937 rng(is565 ? 565 : 555);
    World w = MakeWorld(rng, is565);
    // DrawSpriteOutline takes no colour, so the display has to be given the one Reference uses.
    DDSetOutlineColor(w.outlineColour);
    Lock();
    // Relies on BitmapFade being the last kind; one added after it would not be tested.
    for (int ki = 0; ki <= static_cast<int>(Kind::BitmapFade); ++ki) {
      const Kind k = static_cast<Kind>(ki);
      SCOPED_TRACE(Name(k));
      std::vector<Scene> scenes = FixedScenes(rng, k);
      for (int i = 0; i < 250; ++i) scenes.push_back(RandomScene(rng, k));
      for (Scene& s : scenes) {
        // Set and read back at once, so that Reference clips to the rectangle the display really
        // holds and not to the raw random one.
        DDSetClipRect(s.clip);
        DDGetClipRect(s.clip);
        // Every scene starts from the same screen, so a difference belongs to this draw alone.
        SetScreen(w.screen);
        Drawn d;
        Encode(k, s, d);
        Draw(w, k, s, d);
        const auto want = Reference(w, k, s);
        const auto got = Screen();
        if (got != want) {
          std::size_t i = 0;
          while (got[i] == want[i]) ++i;
          ADD_FAILURE() << Describe(s) << ": first difference at " << i % kW << "," << i / kW << " got " << got[i]
                        << " want " << want[i];
          // Leaves only this kind's scenes: one report for each kind is enough, and the next
          // blitter is still tested.
          break;
        }
      }
    }
  }

  // The plain blitter through its pre-converted runs: scenes drawn again
  // and again (from the cache), with a budget so small that frames are
  // evicted and built again, with the palette changed in place (and the
  // cache told), and across a switch of the pixel format.
  void CompareCachedRuns() {
    std::mt19937 rng(2024);
    BlitRunCache().Clear();
    const std::size_t budget = BlitRunCache().Budget();
    // 98304 bytes, too little for the runs of all 40 scenes, so that drawing them in turn forces
    // evictions. The old budget is put back at the end, as the blitters share this cache.
    BlitRunCache().SetBudget(96 * 1024);
    for (bool is565 : {true, false, true}) {
      SCOPED_TRACE(is565 ? "565" : "555");
      Open(kDDModeFullScreen, kW, kH, is565 ? "565" : "555");
      EXPECT_EQ(BlitRunCache().Entries(), 0u);  // a new display drops the runs
      World w = MakeWorld(rng, is565);
      Lock();
      std::vector<Scene> scenes;
      for (int i = 0; i < 40; ++i) {
        scenes.push_back(RandomScene(rng, Kind::Sprite));
        if (i % 2 == 0) {  // half of them on the screen, whole or in part
          // x from -10 to 189 and y from -10 to 139, so the top left corner is on the screen or
          // just off it.
          scenes.back().x = static_cast<int>(rng() % kW) - 10;
          scenes.back().y = static_cast<int>(rng() % kH) - 10;
        }
      }
      // Sized before anything is encoded and not grown later: moving a Drawn could leave its frame
      // pointing at the old bytes.
      std::vector<Drawn> drawn(scenes.size());
      for (std::size_t i = 0; i < scenes.size(); ++i) Encode(Kind::Sprite, scenes[i], drawn[i]);
      std::uniform_int_distribution<int> pixel(0, is565 ? 0xFFFF : 0x7FFF);
      // Passes 0 and 1 draw with the first palette, 2 and 3 with the changed one, so each palette
      // is seen both with new runs and with runs that may still be cached.
      for (int pass = 0; pass < 4; ++pass) {
        if (pass == 2) {
          // The palette changes in place, as a fade changes an image set's.
          for (auto& p : w.palette) p = static_cast<std::uint16_t>(pixel(rng));
          // The palette keeps its address while its colours change, so the cache has to be told;
          // otherwise runs made with the old colours would be drawn.
          BlitPaletteChanged(w.palette.data());
        }
        for (std::size_t i = 0; i < scenes.size(); ++i) {
          // 7 and 40 have no common factor, so each pass draws every scene exactly once in a mixed
          // order, and 3 more for each pass shifts the start. The next line must use the same
          // index, or the frame would not belong to its scene.
          const Scene& sc = scenes[(i * 7 + pass * 3) % scenes.size()];
          const Drawn& d = drawn[(i * 7 + pass * 3) % scenes.size()];
          DDSetClipRect(sc.clip);
          Scene clipped = sc;
          DDGetClipRect(clipped.clip);
          SetScreen(w.screen);
          Draw(w, Kind::Sprite, clipped, d);
          const auto want = Reference(w, Kind::Sprite, clipped);
          const auto got = Screen();
          if (got != want) {
            std::size_t at = 0;
            while (got[at] == want[at]) ++at;
            ADD_FAILURE() << "pass " << pass << " " << Describe(clipped) << ": first difference at " << at % kW << ","
                          << at / kW << " got " << got[at] << " want " << want[at];
            return;
          }
          EXPECT_LE(BlitRunCache().Bytes(), BlitRunCache().Budget());
        }
      }
    }
    EXPECT_GT(BlitRunCache().Builds(), 0u);
    BlitRunCache().SetBudget(budget);
  }
};

TEST_F(BlitCompare, CachedRunsMatchTheReferenceThroughEvictionPaletteChangesAndAFormatSwitch) {
  // The counter runs on across tests, so only the difference counts. The three formats make 3 * 4
  // * 40 = 480 draws.
  const std::uint64_t builds = BlitRunCache().Builds();
  CompareCachedRuns();
  // Far more draws than builds: the runs were taken from the cache, and
  // rebuilt after eviction and after the palette changed.
  EXPECT_GT(BlitRunCache().Builds() - builds, 40u);
}

TEST(RunCache, HitsEvictsLeastRecentlyUsedAndForgetsPalettes) {
  std::vector<std::string> bytes;
  std::vector<SpriteFrame> frames(5);
  for (int i = 0; i < 5; ++i) {
    // Each frame is one solid index, so a single pixel names both the frame and the palette: frame
    // 1 gives 2 with palette a and 1001 with b.
    bytes.push_back(gamedata::EncodeSpriteFrame(40, 40, std::vector<int>(1600, i)));
    ASSERT_TRUE(frames[i].Load(reinterpret_cast<const std::uint8_t*>(bytes[i].data()), bytes[i].size(), FrameKind::Colour));
  }
  std::array<std::uint16_t, 256> a{}, b{};
  for (int i = 0; i < 256; ++i) {
    a[i] = static_cast<std::uint16_t>(i + 1);
    b[i] = static_cast<std::uint16_t>(i + 1000);
  }
  TRunCache cache;
  const TConvertedFrame* first = cache.Get(frames[1], a.data());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixels[0], 2);
  // Taken now, while the converted frame is surely still in the cache. The five frames have the
  // same shape, so this size stands for each of them.
  const std::size_t one = first->bytes;
  const TConvertedFrame* again = cache.Get(frames[1], a.data());  // a hit
  EXPECT_EQ(again->pixels[0], 2);
  EXPECT_EQ(cache.Builds(), 1u);
  EXPECT_EQ(cache.Get(frames[1], b.data())->pixels[0], 1001);  // another palette, other runs
  EXPECT_EQ(cache.Builds(), 2u);

  // Room for four and a half: 0, 1, 2, then 0 drawn again (it moves to the
  // newest end), 3, 4: the least recently used, 1, went first.
  cache.SetBudget(4 * one + one / 2);
  // The cache already holds frame 1 with a and with b. The runs with b are the oldest and go when
  // 3 comes; frame 1 with a goes when 4 comes, which leaves 2, 0, 3 and 4.
  for (int i : {0, 1, 2, 0, 3, 4}) cache.Get(frames[i], a.data());
  const std::uint64_t builds = cache.Builds();
  EXPECT_EQ(cache.Entries(), 4u);
  EXPECT_LE(cache.Bytes(), cache.Budget());
  // All four must be hits, so the build count stays as it was; only asking for frame 1 below
  // raises it.
  for (int i : {2, 0, 3, 4}) EXPECT_EQ(cache.Get(frames[i], a.data())->pixels[0], i + 1) << i;
  EXPECT_EQ(cache.Builds(), builds);
  cache.Get(frames[1], a.data());
  EXPECT_EQ(cache.Builds(), builds + 1);
  // A palette changed in place: its runs are built again.
  cache.ForgetPalette(a.data());
  // Nothing is left at all, because the only runs with palette b were evicted earlier.
  EXPECT_EQ(cache.Entries(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
  cache.Get(frames[2], a.data());
  EXPECT_EQ(cache.Builds(), builds + 2);
  // A frame larger than the whole budget is not kept.
  cache.SetBudget(one / 2);
  EXPECT_EQ(cache.Get(frames[0], a.data()), nullptr);
}

TEST_F(BlitCompare, EveryBlitterMatchesTheReferenceIn565) { Compare(true); }
TEST_F(BlitCompare, EveryBlitterMatchesTheReferenceIn555) { Compare(false); }

// --- exact pixels ------------------------------------------------------------

TEST(Blend, IsExactPerChannelAtTheEdgesOfLevelAndChannel) {
  for (bool is565 : {true, false}) {
    // Green's bits lie in the upper half and those of red and blue in the lower, which leaves free
    // bits above each channel. All three can then be multiplied by a level of up to 32 at once
    // without running into each other.
    const std::uint32_t mask = is565 ? 0x07E0F81F : 0x03E07C1F;
    const int gMax = is565 ? 63 : 31;
    std::vector<std::uint16_t> pixels;
    // The two lowest and two highest values of each channel make 64 pixels, so each level tries
    // all 64 * 64 = 4096 pairs. Errors in rounding or carry between channels would show at these
    // ends.
    for (int r : {0, 1, 30, 31}) {
      for (int g : {0, 1, gMax - 1, gMax}) {
        for (int b : {0, 1, 30, 31}) pixels.push_back(Join({r, g, b}, is565));
      }
    }
    for (int a : {0, 1, 16, 31, 32}) {
      for (std::uint16_t s : pixels) {
        for (std::uint16_t d : pixels) {
          ASSERT_EQ(BlendPixel(s, d, static_cast<std::uint32_t>(a), mask), RefBlend(s, d, a, is565))
              << is565 << " a " << a << " s " << s << " d " << d;
        }
        // A fade spreads, multiplies and divides by 32 with the shift; folding then masks off the
        // fractions that fell into the gaps.
        ASSERT_EQ(FoldPixel((SpreadPixel(s, mask) * static_cast<std::uint32_t>(a)) >> 5, mask), RefScale(s, a, is565));
      }
    }
  }
}

// Small hand-made frames on the display, where the expected pixels can be worked out by hand
// instead of being taken from a full reference picture.
class BlitEdges : public DisplayTest {
 protected:
  static std::string Frame(int w, int h, const std::vector<int>& cells, int xo = 0, int yo = 0) {
    return gamedata::EncodeSpriteFrame(w, h, cells, xo, yo);
  }
  // A checked frame over a copy of the bytes that lives as long as the test.
  SpriteFrame Load(const std::string& bytes, FrameKind kind = FrameKind::Colour) {
    const std::string& kept = kept_.emplace_back(bytes);
    SpriteFrame f;
    EXPECT_TRUE(f.Load(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size(), kind));
    return f;
  }
  // A deque because adding at its end does not move the strings already there; the frames returned
  // by Load point into them.
  std::deque<std::string> kept_;
};

TEST_F(BlitEdges, NullEmptyAndWrongKindFramesDrawNothing) {
  Lock();
  std::array<std::uint16_t, 256> palette;
  palette.fill(0x1234);
  std::array<std::uint32_t, 256> source;
  source.fill(0xFF000000u);
  const std::uint16_t* table[12];
  for (auto& t : table) t = palette.data();
  std::vector<std::uint8_t> mask(640 * 480, 1);
  const auto blitAll = [&](const SpriteFrame* f) {
    // The inputs are chosen so that a wrong draw would show: full alpha level, a mask of ones and
    // palettes of 0x1234 over a screen of 0x0F0F.
    DDSetAlphaLevel(32);
    BlitSprite(0, 0, f, palette.data());
    BlitSpriteAlpha(0, 0, f, palette.data());
    BlitSpritePixelAlpha(0, 0, f, palette.data(), source.data());
    BlitSpriteLit(0, 0, f, mask.data(), table);
    BlitShadowSolid(0, 0, f);
    BlitShadowDark(0, 0, f);
    DrawSpriteOutline(0, 0, f);
  };
  const std::vector<std::uint16_t> before(640 * 480, 0x0F0F);
  SetScreen(before);
  blitAll(nullptr);
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}, std::pair{4, -3}}) {
    std::string bytes = Frame(1, 1, {7});
    bytes.replace(4, 8, std::string("\0\0\0\0\0\0\0\0", 8));
    // Writes the sizes over the header, width at byte 4 and height at byte 8, low byte first: -3
    // becomes FD FF FF FF. Load still accepts such a frame, but it has no rows and each blitter
    // must pass over it.
    for (int i = 0; i < 4; ++i) {
      bytes[4 + i] = static_cast<char>(static_cast<std::uint32_t>(w) >> (8 * i));
      bytes[8 + i] = static_cast<char>(static_cast<std::uint32_t>(h) >> (8 * i));
    }
    const SpriteFrame f = Load(bytes);
    EXPECT_FALSE(f.HasRows());
    blitAll(&f);
  }
  BlitGlyphAA(0, 0, 0, 4, reinterpret_cast<const std::uint8_t*>("\xE1"), 0xFFFF);
  BlitGlyphAA(0, 0, 1, 1, nullptr, 0xFFFF);
  // A colour frame handed to the shadow blitters and the other way round.
  const SpriteFrame colour = Load(Frame(2, 1, {3, 3}));
  BlitShadowSolid(0, 0, &colour);
  BlitShadowDark(0, 0, &colour);
  const std::string shadowBytes = gamedata::EncodeShadowFrame(2, 1, {true, true});
  const SpriteFrame shadow = Load(shadowBytes, FrameKind::Shadow);
  BlitSprite(0, 0, &shadow, palette.data());
  BlitSpriteLit(0, 0, &shadow, mask.data(), table);
  // One look at the end covers all the calls above, as none of them may change a pixel.
  EXPECT_EQ(Screen(), before);
}

TEST_F(BlitEdges, ARunCrossingTheLeftEdgeTakesItsTailIndexes) {
  // An opaque run of 10 starting 4 pixels left of the clip: its last 6
  // pixels, from index bytes 5 to 10 of the run.
  std::array<std::uint16_t, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint16_t>(100 + i);
  const SpriteFrame f = Load(Frame(10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  Lock();
  DDSetClipRect(WvRect{20, 0, 640, 480});
  BlitSprite(16, 0, &f, palette.data());
  EXPECT_EQ(Px(19, 0), 0);
  // The palette gives 100 plus the index, so the colour tells which cell was drawn: x = 20 shows
  // the fifth cell, 105, and x = 25 the tenth, 110. The pixels on either side must stay black.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Px(20 + i, 0), 100 + 5 + i) << i;
  EXPECT_EQ(Px(26, 0), 0);
}

TEST_F(BlitEdges, DarkShadowHalvesWhiteAndPixelAlphaSkipsBlack) {
  Lock();
  const std::string shadowBytes = gamedata::EncodeShadowFrame(1, 1, {true});
  const SpriteFrame shadow = Load(shadowBytes, FrameKind::Shadow);
  Px(0, 0) = 0xFFFF;
  BlitShadowDark(0, 0, &shadow);
  // White is 31, 63, 31 and each channel is halved downwards, so 15, 31, 15.
  EXPECT_EQ(Px(0, 0), 15 << 11 | 31 << 5 | 15);

  std::array<std::uint16_t, 256> palette{};
  palette[1] = 0x0000;  // black, luminance 0
  palette[2] = 0xFFFF;
  std::array<std::uint32_t, 256> source{};
  source[2] = 0xFFu << 24;
  const SpriteFrame f = Load(Frame(2, 1, {1, 2}));
  Px(0, 0) = 0x1234;
  Px(1, 0) = 0x0000;
  BlitSpritePixelAlpha(0, 0, &f, palette.data(), source.data());
  // Entry 1 has a source of 0 and so level 0: the screen keeps its value, where a plain draw would
  // have made it black.
  EXPECT_EQ(Px(0, 0), 0x1234);
  // 255 >> 3 = 31: even the brightest entry lets 1/32 through.
  EXPECT_EQ(Px(1, 0), RefBlend(0xFFFF, 0, 31, true));
}

TEST_F(BlitEdges, LitDrawWithAZeroMaskDrawsNothingAndWithOnesEqualsThePlainDraw) {
  std::array<std::uint16_t, 256> first{}, other{};
  for (int i = 0; i < 256; ++i) {
    first[i] = static_cast<std::uint16_t>(i * 7 + 1);
    // A colour that stands out, in every table but the first, so that taking the wrong table for
    // mask value 1 would make the two draws differ.
    other[i] = 0xEEEE;
  }
  const std::uint16_t* table[12];
  table[0] = first.data();
  for (int t = 1; t < 12; ++t) table[t] = other.data();
  std::vector<int> cells(30 * 20);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i % 5 ? static_cast<int>(i % 256) : -1;
  const SpriteFrame f = Load(Frame(30, 20, cells, 9, 9));
  Lock();
  std::vector<std::uint8_t> mask(640 * 480, 0);
  // At x = -5 the first five columns are cut off, so the mask lookup is also tried with a row that
  // starts outside the screen.
  BlitSpriteLit(-5, 3, &f, mask.data(), table);
  EXPECT_EQ(Screen(), std::vector<std::uint16_t>(640 * 480, 0));
  std::fill(mask.begin(), mask.end(), 1);
  BlitSpriteLit(-5, 3, &f, mask.data(), table);
  const auto lit = Screen();
  // Clears the lit picture first, so that the plain draw has to produce each pixel itself.
  SetScreen(std::vector<std::uint16_t>(640 * 480, 0));
  BlitSprite(-5, 3, &f, first.data());
  EXPECT_EQ(Screen(), lit);
}

TEST_F(BlitEdges, GlyphCrossingTheLeftEdgeDrawsOnlyItsVisibleColumns) {
  const std::vector<int> coverage = {7, 7, 7, 7, 0, 3, 3, 7};
  const std::string glyph = gamedata::EncodeGlyph(8, 1, coverage);
  ASSERT_EQ(GlyphDataSize(reinterpret_cast<const std::uint8_t*>(glyph.data()), glyph.size(), 8, 1),
            static_cast<std::int64_t>(glyph.size()));
  Lock();
  DDSetClipRect(WvRect{7, 0, 640, 480});  // cuts the first run after two of its pixels
  BlitGlyphAA(5, 0, 8, 1, reinterpret_cast<const std::uint8_t*>(glyph.data()), 0xFFFF);
  EXPECT_EQ(Px(6, 0), 0);
  // Coverage 7 is level 28: white over black gives 31 * 28 / 32 = 27 for red and blue and 55 for
  // green. The glyph starts at 5, so x = 7 is its third column.
  EXPECT_EQ(Px(7, 0), RefBlend(0xFFFF, 0, 28, true));
  EXPECT_EQ(Px(8, 0), RefBlend(0xFFFF, 0, 28, true));
  EXPECT_EQ(Px(9, 0), 0);  // coverage 0
  EXPECT_EQ(Px(10, 0), RefBlend(0xFFFF, 0, 12, true));
  EXPECT_EQ(Px(11, 0), RefBlend(0xFFFF, 0, 12, true));
  EXPECT_EQ(Px(12, 0), RefBlend(0xFFFF, 0, 28, true));
  EXPECT_EQ(Px(13, 0), 0);
}

TEST_F(BlitEdges, ConversionsBetweenTheTwoFormats) {
  std::vector<std::uint16_t> p = {0x7FFF, 0x0000, 0x001F, 0x03E0};
  BlitConvert555To565(2, 2, p.data());
  // Green gets one more bit, which is filled with 0: 31 becomes 62, so white turns into 0xFFDF and
  // not 0xFFFF. The way back below drops that bit, 63 to 31.
  EXPECT_EQ(p, (std::vector<std::uint16_t>{0xFFDF, 0x0000, 0x001F, 0x07C0}));
  p = {0xFFFF, 0xF800, 0x07E0, 0x001F};
  BlitConvert565To555(4, 1, p.data());
  EXPECT_EQ(p, (std::vector<std::uint16_t>{0x7FFF, 0x7C00, 0x03E0, 0x001F}));
  // A width of 0 or less and a null pointer must leave everything alone; the pixel checked last
  // still has its converted value.
  BlitConvert565To555(0, 5, p.data());
  BlitConvert565To555(-1, 5, p.data());
  BlitConvert555To565(4, 1, nullptr);
  EXPECT_EQ(p[0], 0x7FFF);
}

TEST_F(BlitEdges, OutlineOfOnePixelIsItsFourNeighboursAndBigFramesHaveNone) {
  Lock();
  DDSetOutlineColor(0xAAAA);
  // The dot sits in the frame's top left corner, so two of its neighbours lie inside the frame and
  // two outside it, at x = 99 and y = 99.
  const SpriteFrame dot = Load(Frame(3, 3, {5, -1, -1, -1, -1, -1, -1, -1, -1}));
  DrawSpriteOutline(100, 100, &dot);
  const auto screen = Screen();
  // Counted over the whole screen, so a diagonal pixel or a coloured dot would be noticed.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xAAAA), 4);
  EXPECT_EQ(Px(99, 100), 0xAAAA);
  EXPECT_EQ(Px(101, 100), 0xAAAA);
  EXPECT_EQ(Px(100, 99), 0xAAAA);
  EXPECT_EQ(Px(100, 101), 0xAAAA);
  EXPECT_EQ(Px(100, 100), 0);

  SetScreen(std::vector<std::uint16_t>(640 * 480, 0));
  const SpriteFrame big = Load(Frame(201, 200, std::vector<int>(201 * 200, 1)));
  DrawSpriteOutline(10, 10, &big);
  EXPECT_EQ(Screen(), std::vector<std::uint16_t>(640 * 480, 0));
  const SpriteFrame fits = Load(Frame(200, 200, std::vector<int>(200 * 200, 1)));
  DrawSpriteOutline(10, 10, &fits);
  EXPECT_EQ(Px(9, 10), 0xAAAA);
}

TEST_F(BlitEdges, NothingIsDrawnWithoutTheLock) {
  std::array<std::uint16_t, 256> palette;
  palette.fill(0x1234);
  const SpriteFrame f = Load(Frame(2, 2, {1, 1, 1, 1}));
  const std::uint16_t bitmap[4] = {1, 2, 3, 4};
  BlitSprite(0, 0, &f, palette.data());
  BlitBitmap(0, 0, 2, 2, bitmap);
  BlitBitmapFade(0, 0, 2, 2, bitmap, 16);
  // Locked only now, to read the screen: the three draws above came before it and must have left
  // it black.
  Lock();
  EXPECT_EQ(Px(0, 0), 0);
}

}  // namespace
