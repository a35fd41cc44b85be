// The back buffer shown through an RGB565 streaming texture.
#include <SDL.h>

#include "platform/Display.h"
#include "platform/sdl/SdlInternal.h"

namespace plat {
namespace {

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int g_width = 640;
int g_height = 480;
bool g_fullScreen = false;
bool g_open = false;

void FreeRenderer() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_texture = nullptr;
  g_renderer = nullptr;
}

}  // namespace

namespace sdl {
void DisplayShutdown() {
  FreeRenderer();
  g_open = false;
}
}  // namespace sdl

bool DisplayOpen(bool fullScreen, int width, int height) {
  SDL_Window* window = sdl::MainWindow();
  if (!window || width <= 0 || height <= 0) return false;
  g_open = false;
  if (fullScreen) {
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  if (!g_renderer) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_renderer) return false;
  }
  if (g_texture && (g_width != width || g_height != height)) {
    SDL_DestroyTexture(g_texture);
    g_texture = nullptr;
  }
  if (!g_texture) {
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!g_texture) return false;
  }
  SDL_RenderSetLogicalSize(g_renderer, width, height);
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  g_width = width;
  g_height = height;
  g_fullScreen = fullScreen;
  g_open = true;
  return true;
}

void DisplayClose() {
  SDL_Window* window = sdl::MainWindow();
  if (window && g_fullScreen) SDL_SetWindowFullscreen(window, 0);
  g_open = false;
}

bool DisplayIsOpen() { return g_open; }
bool DisplayIsFullScreen() { return g_open && g_fullScreen; }

bool DisplayGetMode(DisplayMode& mode) {
  if (!g_open) return false;
  mode.width = g_width;
  mode.height = g_height;
  mode.pitch = g_width * 2;
  SDL_DisplayMode dm{};
  SDL_Window* window = sdl::MainWindow();
  const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
  mode.refreshRate = SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &dm) == 0 ? dm.refresh_rate : 0;
  return true;
}

PixelFormat DisplayGetFormat() { return PixelFormat{}; }

bool DisplayPresent(const std::uint16_t* pixels, int pitchBytes, int width, int height) {
  if (!g_open || !g_texture || !pixels) return false;
  SDL_Rect rect{0, 0, width < g_width ? width : g_width, height < g_height ? height : g_height};
  if (SDL_UpdateTexture(g_texture, &rect, pixels, pitchBytes) != 0) return false;
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
  return true;
}

}  // namespace plat
