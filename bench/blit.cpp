// The run blitters against their peers on the same pixels: SDL's
// RLE-accelerated colour-key blit, SDL's per-surface alpha blit, and memcpy
// of a whole frame (the memory-bandwidth floor); and the title's picture
// faded while drawing against its kept faded copy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/Blit.h"
#include "engine/DxDraw.h"
#include "engine/SpriteFrame.h"
#include "engine/WvBmp16.h"
#include "gamedata/SpriteFrameWriter.h"
#include "platform/Platform.h"

namespace {

constexpr std::uint16_t kKey = 0xF81F;  // the colour key of the SDL sprites; no palette entry uses it

struct Sprite {
  int w = 0, h = 0;
  std::vector<int> cells;  // palette index or -1
  std::string bytes;
  SpriteFrame frame;
  SDL_Surface* surface = nullptr;
};

// An SDL surface of the sprite's pixels with the colour key and RLE asked
// for; SDL encodes the runs at its first blit.
SDL_Surface* MakeSurface(const Sprite& sp, const std::vector<std::uint16_t>& palette) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sp.w, sp.h, 16, SDL_PIXELFORMAT_RGB565);
  auto* px = static_cast<std::uint16_t*>(s->pixels);
  for (int y = 0; y < sp.h; ++y) {
    for (int x = 0; x < sp.w; ++x) {
      const int c = sp.cells[y * sp.w + x];
      px[y * (s->pitch / 2) + x] = c < 0 ? kKey : palette[c];
    }
  }
  SDL_SetColorKey(s, SDL_TRUE, kKey);
  SDL_SetSurfaceRLE(s, 1);
  return s;
}

struct Fixture {
  std::vector<std::uint16_t> palette = std::vector<std::uint16_t>(256);
  std::vector<Sprite> characters;  // character-sized sprites
  std::vector<Sprite> tiles;       // 64x32 map tiles
  SDL_Surface* target = nullptr;   // SDL's destination, 640x480 RGB565
  std::vector<std::uint16_t> frameCopy = std::vector<std::uint16_t>(640 * 480);
  std::int64_t characterPixels = 0;

  Fixture() {
    plat::CreateMainWindow("bench", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    DDInit(plat::kFormWindow);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    DDLockBackBuf();
    std::mt19937 rng(7);
    for (auto& p : palette) {
      p = static_cast<std::uint16_t>(rng());
      if (p == kKey) p ^= 1;
    }
    // Figures: a body, a head and a shadowy cloak edge, with holes between
    // the legs and around the arms, as character frames have.
    const int sizes[][2] = {{48, 80}, {56, 88}, {64, 96}, {72, 104}, {80, 112}, {88, 120}, {96, 128}, {64, 112}};
    for (const auto& s : sizes) {
      Sprite sp;
      sp.w = s[0];
      sp.h = s[1];
      sp.cells.assign(static_cast<std::size_t>(sp.w) * sp.h, -1);
      const double cx = sp.w / 2.0;
      for (int y = 0; y < sp.h; ++y) {
        for (int x = 0; x < sp.w; ++x) {
          const double fy = static_cast<double>(y) / sp.h, dx = (x - cx) / (sp.w / 2.0);
          bool in = false;
          if (fy < 0.22) in = std::hypot(dx * 2.2, (fy - 0.11) * 9) < 1;                       // head
          else if (fy < 0.62) in = std::abs(dx) < 0.55 + 0.35 * (fy - 0.22);                     // body
          else in = std::abs(std::abs(dx) - 0.35) < 0.2 + 0.05 * std::sin(y * 0.5);              // legs
          if (in) sp.cells[y * sp.w + x] = static_cast<int>((x * 7 + y * 13 + (rng() & 15)) & 0xFF);
        }
      }
      characterPixels += sp.w * sp.h;
      characters.push_back(std::move(sp));
    }
    // Isometric tiles: a 64x32 diamond.
    for (int t = 0; t < 4; ++t) {
      Sprite sp;
      sp.w = 64;
      sp.h = 32;
      sp.cells.assign(64 * 32, -1);
      for (int y = 0; y < 32; ++y) {
        const int half = y < 16 ? 2 * y + 2 : 2 * (31 - y) + 2;
        for (int x = 32 - half; x < 32 + half; ++x) sp.cells[y * 64 + x] = static_cast<int>((x + y * 3 + t * 50) & 0xFF);
      }
      tiles.push_back(std::move(sp));
    }
    target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 16, SDL_PIXELFORMAT_RGB565);
    for (auto* list : {&characters, &tiles}) {
      for (Sprite& sp : *list) {
        sp.bytes = gamedata::EncodeSpriteFrame(sp.w, sp.h, sp.cells);
        sp.frame.Load(reinterpret_cast<const std::uint8_t*>(sp.bytes.data()), sp.bytes.size(), FrameKind::Colour);
        sp.surface = MakeSurface(sp, palette);
      }
    }
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Positions where every character lies wholly on the screen.
constexpr int kPositions = 24;
int PosX(int i) { return 20 + (i * 97) % 520; }
int PosY(int i) { return 10 + (i * 61) % 340; }

void SetItems(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPositions);
  state.SetBytesProcessed(state.iterations() * kPositions * F().characterPixels * 2 /
                          static_cast<std::int64_t>(F().characters.size()));
}

void BM_Sprite_Ours(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    for (int i = 0; i < kPositions; ++i) {
      BlitSprite(PosX(i), PosY(i), &f.characters[i % f.characters.size()].frame, f.palette.data());
    }
    benchmark::ClobberMemory();
  }
  SetItems(state);
}

void BM_Sprite_SdlRleColorKey(benchmark::State& state) {
  Fixture& f = F();
  for (Sprite& sp : f.characters) {
    SDL_Rect r{0, 0, 0, 0};
    SDL_BlitSurface(sp.surface, nullptr, f.target, &r);  // the first blit encodes the runs
  }
  for (auto _ : state) {
    for (int i = 0; i < kPositions; ++i) {
      SDL_Rect r{PosX(i), PosY(i), 0, 0};
      SDL_BlitSurface(f.characters[i % f.characters.size()].surface, nullptr, f.target, &r);
    }
    benchmark::ClobberMemory();
  }
  SetItems(state);
}

void BM_Alpha_Ours(benchmark::State& state) {
  Fixture& f = F();
  DDSetAlphaLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kPositions; ++i) {
      BlitSpriteAlpha(PosX(i), PosY(i), &f.characters[i % f.characters.size()].frame, f.palette.data());
    }
    benchmark::ClobberMemory();
  }
  DDSetAlphaLevel(16);
  SetItems(state);
}

void BM_Alpha_SdlSurfaceAlpha(benchmark::State& state) {
  Fixture& f = F();
  // Level a of 32 is alpha 8a of 255. SDL encodes a surface's runs for the
  // alpha it has at its first blit and draws wrongly when the alpha changes
  // afterwards: every level gets fresh surfaces.
  const auto alpha = static_cast<Uint8>(std::min<std::int64_t>(255, state.range(0) * 8));
  std::vector<SDL_Surface*> surfaces;
  for (const Sprite& sp : f.characters) {
    SDL_Surface* s = MakeSurface(sp, f.palette);
    SDL_SetSurfaceAlphaMod(s, alpha);
    SDL_Rect r{0, 0, 0, 0};
    SDL_BlitSurface(s, nullptr, f.target, &r);
    surfaces.push_back(s);
  }
  for (auto _ : state) {
    for (int i = 0; i < kPositions; ++i) {
      SDL_Rect r{PosX(i), PosY(i), 0, 0};
      SDL_BlitSurface(surfaces[i % surfaces.size()], nullptr, f.target, &r);
    }
    benchmark::ClobberMemory();
  }
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
  SetItems(state);
}

// A game frame: the screen covered by staggered 64x32 tiles, then 20
// characters over them.
void BM_Frame_TilesAndSprites(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    int n = 0;
    for (int row = -1; row < 31; ++row) {
      for (int col = -1; col < 11; ++col) {
        BlitSprite(col * 64 - (row & 1 ? 0 : 32), row * 16 - 16, &f.tiles[(n++) % f.tiles.size()].frame,
                   f.palette.data());
      }
    }
    for (int i = 0; i < 20; ++i) {
      BlitSprite(PosX(i), PosY(i), &f.characters[i % f.characters.size()].frame, f.palette.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}

void BM_Frame_Memcpy(benchmark::State& state) {
  Fixture& f = F();
  std::uint16_t* back = DDGetBackBufPtr();
  for (auto _ : state) {
    std::memcpy(back, f.frameCopy.data(), 640 * 480 * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}

// DDClear of the whole back buffer with a colour whose bytes differ, against
// memset of the same bytes (the store-bandwidth floor).
void BM_Clear_DDClear(benchmark::State& state) {
  F();
  DDSetClipRect(WvRect{0, 0, 640, 480});
  for (auto _ : state) {
    DDClear(0x1234);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}

void BM_Clear_Memset(benchmark::State& state) {
  F();
  std::uint16_t* back = DDGetBackBufPtr();
  for (auto _ : state) {
    std::memset(back, 0x12, 640 * 480 * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}

// The title's picture standing at level 31 (the title's steady state): faded
// while drawing each frame (the reference), against the kept faded copy.
struct TitlePicture {
  WvBmp16 bmp;
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(640 * 480);
  TitlePicture() {
    F();
    bmp.New(640, 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const auto p = static_cast<std::uint16_t>(x * 37 + y * 1031);
        pixels[static_cast<std::size_t>(y) * 640 + x] = p;
        bmp.PutPixel(x, y, p);
      }
    }
    bmp.SetAlpha(31);
  }
};

TitlePicture& T() {
  static TitlePicture t;
  return t;
}

void BM_Title_FadeWhileDrawing(benchmark::State& state) {
  TitlePicture& t = T();
  DDSetClipRect(WvRect{0, 0, 640, 480});
  for (auto _ : state) {
    BlitBitmapFade(0, 0, 640, 480, t.pixels.data(), 31);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}

void BM_Title_KeptFade(benchmark::State& state) {
  TitlePicture& t = T();
  DDSetClipRect(WvRect{0, 0, 640, 480});
  for (auto _ : state) {
    t.bmp.Draw(0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}

BENCHMARK(BM_Clear_DDClear);
BENCHMARK(BM_Clear_Memset);
BENCHMARK(BM_Sprite_Ours);
BENCHMARK(BM_Sprite_SdlRleColorKey);
BENCHMARK(BM_Alpha_Ours)->Arg(16)->Arg(20);
BENCHMARK(BM_Alpha_SdlSurfaceAlpha)->Arg(16)->Arg(20);
BENCHMARK(BM_Frame_TilesAndSprites);
BENCHMARK(BM_Frame_Memcpy);
BENCHMARK(BM_Title_FadeWhileDrawing);
BENCHMARK(BM_Title_KeptFade);

}  // namespace

BENCHMARK_MAIN();
