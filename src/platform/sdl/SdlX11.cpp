// What the X server itself says about the main window: SDL keeps its own
// idea of the window's size, which a full-screen request changes at once
// even where nothing will apply it (an X server without a window manager).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl/SdlInternal.h"

namespace plat::sdl {
namespace {

bool X11Of(SDL_Window* window, Display*& display, ::Window& handle) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  handle = info.info.x11.window;
  return display != nullptr;
}

// The 32-bit items of a window property, or 0 when it has none.
unsigned long Items(Display* display, ::Window window, const char* name, Atom type, long* out, long count) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return 0;
  Atom actual = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom, 0, count, False, type, &actual, &format, &n, &after, &data) !=
          Success ||
      !data) {
    return 0;
  }
  if (format != 32) n = 0;
  for (unsigned long i = 0; i < n && static_cast<long>(i) < count; ++i) out[i] = reinterpret_cast<long*>(data)[i];
  XFree(data);
  return n;
}

}  // namespace

bool X11Available(SDL_Window* window) {
  Display* d = nullptr;
  ::Window w = 0;
  return X11Of(window, d, w);
}

bool X11HasWindowManager(SDL_Window* window) {
  Display* d = nullptr;
  ::Window w = 0;
  if (!X11Of(window, d, w)) return true;  // not X: the system's own full screen applies
  long check = 0;
  if (!Items(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) || check == 0) return false;
  // The check window names itself too while its manager lives.
  long self = 0;
  return Items(d, static_cast<::Window>(check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &self, 1) && self == check;
}

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
  Display* d = nullptr;
  ::Window w = 0;
  if (!X11Of(window, d, w)) return false;
  XSync(d, False);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  width = a.width;
  height = a.height;
  return true;
}

bool X11FrameExtents(SDL_Window* window, int extents[4]) {
  Display* d = nullptr;
  ::Window w = 0;
  if (!X11Of(window, d, w)) return false;
  long v[4] = {};
  if (Items(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, v, 4) != 4) return false;
  for (int i = 0; i < 4; ++i) extents[i] = static_cast<int>(v[i]);
  return true;
}

}  // namespace plat::sdl
