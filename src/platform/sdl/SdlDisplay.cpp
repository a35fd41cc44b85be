// The back buffer shown through an RGB565 streaming texture. Full screen is
// a desktop-sized window with a letterboxed logical size, so switching
// between it and a window never changes the video mode of the system.
//
// Where no window manager applies a full-screen state (a bare X server),
// SDL would believe the window covers the desktop while X keeps it at its
// old size; there the window is made borderless and moved and sized over
// the desktop by hand. After every switch the picture is fitted into the
// output as it really is: scaled with its aspect kept, black bars around.
// Scaling is nearest-pixel; where the output holds the picture twice or
// more it is integer-scaled (every pixel the same size, wider borders).
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/common/Internal.h"
#include "platform/sdl/SdlInternal.h"

namespace plat {
namespace {

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int g_surfaceW = 0;
int g_surfaceH = 0;
bool g_fullScreen = false;
int g_fullW = 640;
int g_fullH = 480;
int g_windowW = 0;  // the window's own size, given back when full screen ends
int g_windowH = 0;
bool g_byHand = false;  // full screen made by hand: no window manager applies the state
bool g_lost = false;
int g_fitW = 0, g_fitH = 0;  // the output size the picture was last fitted to
internal::PresentPacer g_pacer;
// What the texture holds, to tell a flip of the very picture shown from a
// new one: the window keeps showing it, so only the wait for the refresh is
// done (the title flips at the refresh rate, mostly the same picture, and a
// present in a software renderer costs milliseconds). Stale when the
// window or the texture may have lost it.
std::vector<std::uint16_t> g_shown;
bool g_stale = true;

// The refresh rate of the window's display, 0 when unknown.
int RefreshRate(SDL_Window* window) {
  SDL_DisplayMode dm{};
  const int index = SDL_GetWindowDisplayIndex(window);
  return SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &dm) == 0 ? dm.refresh_rate : 0;
}

// Fits the picture into the renderer's output as it is now.
void FitPicture(bool force = false) {
  if (!g_renderer || g_surfaceW <= 0 || g_surfaceH <= 0) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(g_renderer, &w, &h) != 0) return;
  if (!force && w == g_fitW && h == g_fitH) return;
  g_stale = true;
  g_fitW = w;
  g_fitH = h;
  const bool twice = w >= 2 * g_surfaceW && h >= 2 * g_surfaceH;
  SDL_RenderSetIntegerScale(g_renderer, twice ? SDL_TRUE : SDL_FALSE);
  SDL_RenderSetLogicalSize(g_renderer, g_surfaceW, g_surfaceH);
}

// Moves and sizes the window over its display's desktop, without a frame.
bool CoverDesktop(SDL_Window* window) {
  SDL_Rect desktop{};
  const int index = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &desktop) != 0) return false;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, desktop.x, desktop.y);
  SDL_SetWindowSize(window, desktop.w, desktop.h);
  return true;
}

// Waits (pumping events) until X holds the window at the size SDL gives it,
// as a window manager applies a switch a little later; bounded.
void SettleWindow(SDL_Window* window) {
  if (!sdl::X11Available(window)) return;
  for (int i = 0; i < 100; ++i) {
    SDL_PumpEvents();
    int w = 0, h = 0, xw = 0, xh = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (sdl::X11WindowSize(window, xw, xh) && xw == w && xh == h) return;
    SDL_Delay(10);
  }
}

void DestroyTexture() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  g_texture = nullptr;
}

bool EnsureRenderer() {
  if (g_renderer) return true;
  SDL_Window* window = sdl::MainWindow();
  if (!window) return false;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  // Mouse motion as the device reports it, as DirectInput gave it: not
  // scaled by the picture's scale in full screen, whatever the screen's
  // size (the renderer reads this when it is made).
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  // Nearest-pixel scaling keeps the 640x480 picture sharp in full screen.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!g_renderer) g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  g_pacer.Reset();
  return g_renderer != nullptr;
}

bool MakeTexture() {
  DestroyTexture();
  g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, g_surfaceW, g_surfaceH);
  if (!g_texture) return false;
  g_shown.assign(static_cast<std::size_t>(g_surfaceW) * g_surfaceH, 0);
  g_stale = true;
  FitPicture(true);
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  // A new texture holds garbage; the surface starts black like a fresh
  // primary surface.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g_texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < g_surfaceH; ++y) std::fill_n(static_cast<char*>(pixels) + y * pitch, g_surfaceW * 2, 0);
    SDL_UnlockTexture(g_texture);
  }
  return true;
}

}  // namespace

namespace sdl {
void DisplayShutdown() {
  DestroyTexture();
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_renderer = nullptr;
  g_fullScreen = false;
  g_byHand = false;
  g_lost = false;
  g_fitW = g_fitH = 0;
}
void DisplayShown() {
  SDL_Window* window = MainWindow();
  if (!window || !g_fullScreen || !g_byHand) return;
  // A window mapped after it was placed keeps the place it was created at:
  // place it again.
  CoverDesktop(window);
  SettleWindow(window);
  FitPicture(true);
}

void DisplayExposed() { g_stale = true; }

bool ReadShownFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (!g_renderer || !g_texture) return false;
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderFlush(g_renderer);  // draw now, with the logical size still set
  if (SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0) return false;
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // The logical size would scale the rectangle; read the whole output.
  SDL_RenderSetLogicalSize(g_renderer, 0, 0);
  SDL_RenderSetViewport(g_renderer, nullptr);
  const int ok = SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3);
  SDL_RenderSetLogicalSize(g_renderer, g_surfaceW, g_surfaceH);
  return ok == 0;
}

}  // namespace sdl

bool DisplaySetFullScreen(bool fullScreen, int width, int height) {
  SDL_Window* window = sdl::MainWindow();
  if (!window) return false;
  if (fullScreen && (width <= 0 || height <= 0)) return false;
  if (fullScreen && !g_fullScreen) SDL_GetWindowSize(window, &g_windowW, &g_windowH);
  if (fullScreen) {
    if (!g_fullScreen) {
      if (sdl::X11HasWindowManager(window)) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
        g_byHand = false;
      } else {
        // Nothing would apply a full-screen state: cover the desktop.
        if (!CoverDesktop(window)) return false;
        g_byHand = true;
      }
    }
    g_fullScreen = true;
    g_fullW = width;
    g_fullH = height;
  } else if (g_fullScreen) {
    if (!g_byHand && SDL_SetWindowFullscreen(window, 0) != 0) return false;
    g_fullScreen = false;
    g_byHand = false;
    // Without a window manager nothing restores the window's size.
    if (g_windowW > 0 && g_windowH > 0) SDL_SetWindowSize(window, g_windowW, g_windowH);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // The frame and caption come back only now that the window is not full
    // screen.
    sdl::ApplyWindowStyle();
  }
  SettleWindow(window);
  FitPicture(true);
  return true;
}

bool DisplayIsFullScreen() { return g_fullScreen; }

bool DisplayGetMode(DisplayMode& mode) {
  SDL_Window* window = sdl::MainWindow();
  if (!window) return false;
  if (g_fullScreen) {
    mode.width = g_fullW;
    mode.height = g_fullH;
  } else {
    SDL_GetWindowSize(window, &mode.width, &mode.height);
  }
  mode.pitch = mode.width * 2;
  mode.refreshRate = RefreshRate(window);
  return mode.width > 0 && mode.height > 0;
}

PixelFormat DisplayGetFormat() { return PixelFormat{}; }

bool DisplayCreateSurface(int width, int height) {
  DestroyTexture();
  g_lost = false;
  if (width <= 0 || height <= 0 || !EnsureRenderer()) return false;
  g_surfaceW = width;
  g_surfaceH = height;
  return MakeTexture();
}

void DisplayReleaseSurface() {
  DestroyTexture();
  g_lost = false;
}

bool DisplayHasSurface() { return g_texture != nullptr; }
bool DisplayIsLost() { return g_lost; }

bool DisplayRestore() {
  if (!g_lost) return true;
  if (!g_renderer || !MakeTexture()) return false;
  g_lost = false;
  return true;
}

bool DisplayPresent(const std::uint16_t* pixels, int pitchBytes, int width, int height, const PresentRect& update) {
  if (!g_texture || g_lost || !pixels) return false;
  const int left = std::max(update.left, 0), top = std::max(update.top, 0);
  const int right = std::min({update.right, width, g_surfaceW}), bottom = std::min({update.bottom, height, g_surfaceH});
  FitPicture();
  bool changed = g_stale;
  if (right > left && bottom > top) {
    const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint16_t);
    for (int y = top; y < bottom; ++y) {
      const auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * pitchBytes) + left;
      std::uint16_t* kept = g_shown.data() + static_cast<std::size_t>(y) * g_surfaceW + left;
      if (std::memcmp(kept, row, bytes) != 0) {
        std::memcpy(kept, row, bytes);
        changed = true;
      }
    }
    if (changed) {
      const SDL_Rect rect{left, top, right - left, bottom - top};
      const auto* first = reinterpret_cast<const unsigned char*>(pixels) + top * pitchBytes + left * 2;
      if (SDL_UpdateTexture(g_texture, &rect, first, pitchBytes) != 0) {
        g_lost = true;
        g_stale = true;
        return false;
      }
    }
  }
  if (!changed) {
    g_pacer.Pace(RefreshRate(sdl::MainWindow()));
    return true;
  }
  g_stale = false;
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
  // A present held back by the display comes a refresh after the last one
  // and waits no further here; one that returned at once (no vertical sync,
  // as under Xvfb) waits for the next refresh interval.
  g_pacer.Pace(RefreshRate(sdl::MainWindow()));
  return true;
}

}  // namespace plat
