// Application loop, main window and message box over SDL2.
#include <SDL.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "platform/Platform.h"
#include "platform/common/Internal.h"
#include "platform/sdl/SdlInternal.h"

namespace plat {
namespace {

SDL_Window* g_window = nullptr;
bool g_quit = false;
std::uint64_t g_idleCalls = 0;
bool g_bordered = true;  // the style asked for
int g_exitStatus = 0;

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Our own handlers turn SIGINT and SIGTERM into a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "varlo2net: no display: %s\n", SDL_GetError());
    g_exitStatus = 1;
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing: the game
  // would run unseen until killed.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr,
                 "varlo2net: no display (SDL's \"%s\" video driver shows nothing); run the game on an X desktop "
                 "or set DISPLAY\n",
                 driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_exitStatus = 1;
    return false;
  }
  return true;
}

void HandleEvent(const SDL_Event& e, const AppHandlers& h) {
  switch (e.type) {
    case SDL_QUIT:
      g_quit = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          g_quit = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (h.activate) h.activate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          sdl::DisplayExposed();
          if (h.paint) h.paint();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          sdl::DisplayExposed();
          break;
        default:
          break;
      }
      break;
    default:
      sdl::DispatchEvent(e);
      break;
  }
}

}  // namespace

namespace sdl {
SDL_Window* MainWindow() { return g_window; }

void ApplyWindowStyle() {
  if (!g_window || (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0 || DisplayIsFullScreen()) return;
  SDL_SetWindowBordered(g_window, g_bordered ? SDL_TRUE : SDL_FALSE);
}
}  // namespace sdl

void Startup(int, char**) { internal::InstallQuitSignals(); }

void PostQuit() { g_quit = true; }
bool QuitPosted() { return g_quit || internal::QuitSignalled(); }

void RunMessageLoop(const AppHandlers& h) {
  for (;;) {
    if (QuitPosted()) break;
    SDL_Event e;
    if (SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&e)) {
      HandleEvent(e, h);
      continue;
    }
    RunDueTimers();
    ++g_idleCalls;
    if (h.idle) h.idle();
  }
}

void WaitForEvent(int timeoutMs) {
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_WaitEventTimeout(nullptr, timeoutMs);
}

std::uint64_t IdleCount() { return g_idleCalls; }

bool CreateMainWindow(const char* title, int w, int h) {
  if (g_window) return true;
  if (EnsureVideo()) {
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_HIDDEN);
  }
  if (!g_window && g_exitStatus == 0) std::fprintf(stderr, "varlo2net: cannot open a window: %s\n", SDL_GetError());
  return g_window != nullptr;
}

void DestroyMainWindow() {
  sdl::DisplayShutdown();
  if (g_window) SDL_DestroyWindow(g_window);
  g_window = nullptr;
}

bool MainWindowExists() { return g_window != nullptr; }

// The style is remembered and applied when the window is not full screen;
// leaving full screen applies it (see SdlDisplay.cpp).
void SetPopupStyle() {
  g_bordered = false;
  sdl::ApplyWindowStyle();
}

void SetWindowedStyle() {
  g_bordered = true;
  sdl::ApplyWindowStyle();
}

void ShowMainWindow(bool) {
  if (!g_window) return;
  // Full screen already covers the desktop; a window keeps its 640x480
  // client area, so "maximised" needs no further step here.
  SDL_ShowWindow(g_window);
  SDL_RaiseWindow(g_window);
  sdl::DisplayShown();
}

void SetClientSize(int w, int h) {
  // Full screen keeps the desktop's size, also where it is made by hand.
  if (g_window && !(SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) && !DisplayIsFullScreen()) {
    SDL_SetWindowSize(g_window, w, h);
  }
}

void HideSystemCursor() { SDL_ShowCursor(SDL_DISABLE); }

void MessageBox(WindowId, const char* text, const char* caption) {
  // Also on the console: a box may not be seen, or not shown at all.
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", g_window);
}

void ShowFailedStart(const char* text, const char* caption) {
  // No display, no window: standard error holds the message.
  if (isatty(STDERR_FILENO) || g_exitStatus != 0) return;
  // Not owned by the game's window, which was never shown.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", nullptr);
}

int ExitStatus() { return g_exitStatus; }

bool AcquireInstanceLock() { return internal::AcquireNamedLock(""); }

void Trace(const char*, ...) {}

}  // namespace plat
