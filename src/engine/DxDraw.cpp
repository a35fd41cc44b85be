#include "engine/DxDraw.h"

#include "engine/RunCache.h"

#include <cstring>

#include <algorithm>
#include <new>
#include <vector>

#include "engine/WvDebug.h"
#include "platform/Display.h"

namespace {

// Bounds a back buffer to what any display of this program can need, so a
// broken display report cannot ask for gigabytes.
constexpr int kMaxSurfaceSide = 16384;

struct DisplayState {
  int mode = kDDModeWindow;
  int width = 640;
  int height = 480;
  int pitch = 1280;
  int requestedBpp = 16;
  int bitCount = 16;
  std::uint32_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
  std::uint32_t colorMask = 0xFFFF;
  std::uint32_t blendMask = 0x07E0F81F;
  int shadowLevel = 16;
  int alphaLevel = 16;
  std::uint16_t outlineColor = 0xFFFF;
  plat::WindowId window = plat::kNoWindow;
  plat::WindowId clipperWindow = plat::kNoWindow;
  bool directDraw = false;
  bool primary = false;
  bool clipper = false;
  std::vector<std::uint16_t> backBuffer;  // bufferStride x bufferHeight pixels while it exists
  int bufferWidth = 0;
  int bufferHeight = 0;
  int bufferStride = 0;
  std::uint16_t* locked = nullptr;
  WvRect clip{0, 0, 640, 480};
};

constinit DisplayState g_dd;

bool BackBufferExists() { return !g_dd.backBuffer.empty(); }

// The clip rectangle cut to the back buffer: the one the drawing code uses.
WvRect DrawClip() {
  WvRect r = g_dd.clip;
  r.right = std::min(r.right, g_dd.bufferWidth);
  r.bottom = std::min(r.bottom, g_dd.bufferHeight);
  r.left = std::min(r.left, r.right);
  r.top = std::min(r.top, r.bottom);
  return r;
}

bool InClip(int x, int y) {
  const WvRect r = DrawClip();
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void FreeBackBuffer() {
  g_dd.locked = nullptr;
  g_dd.backBuffer.clear();
  g_dd.backBuffer.shrink_to_fit();
  g_dd.bufferWidth = g_dd.bufferHeight = g_dd.bufferStride = 0;
}

}  // namespace

void DDSetDisplayConfig(int mode, int width, int height) {
  g_dd.mode = mode;
  g_dd.width = width;
  g_dd.height = height;
}

int DDGetMode() { return g_dd.mode; }
int DDGetWidth() { return g_dd.width; }
int DDGetHeight() { return g_dd.height; }
int DDGetPitch() { return g_dd.pitch; }
int DDGetBitCount() { return g_dd.bitCount; }
std::uint32_t DDGetRGBMask() { return g_dd.colorMask; }
std::uint32_t DDGetBlendMask() { return g_dd.blendMask; }
std::uint16_t* DDGetBackBufPtr() { return g_dd.locked; }

int DDSetCooperativeLevel() {
  if (!g_dd.directDraw) return 0;
  // Exclusive full screen needs a window to own the display; the normal
  // level of a window does not.
  return g_dd.mode == kDDModeFullScreen && g_dd.window == plat::kNoWindow ? 0 : 1;
}

int DDSetDisplayMode() {
  if (g_dd.mode != kDDModeFullScreen) return 1;
  if (!plat::DisplaySetFullScreen(true, g_dd.width, g_dd.height)) return 0;
  DebugLog("DirectDraw::SetDisplayMode()...");
  DebugLog("Screen Width = %d", g_dd.width);
  DebugLog("Screen Height = %d", g_dd.height);
  DebugLog("Screen BPP = %d", g_dd.requestedBpp);
  return 1;
}

int DDGetDisplayMode() {
  plat::DisplayMode mode;
  if (!plat::DisplayGetMode(mode)) return 0;
  g_dd.width = mode.width;
  g_dd.height = mode.height;
  g_dd.pitch = mode.pitch;
  DebugLog("DirectDraw::GetDisplayMode()...");
  DebugLog("Screen Width = %d", g_dd.width);
  DebugLog("Screen Height = %d", g_dd.height);
  DebugLog("Screen Pitch = %d", g_dd.pitch);
  DebugLog("Refresh Rate = %d", mode.refreshRate);
  return 1;
}

int DDCreatePrimarySurface() {
  if (g_dd.primary) plat::DisplayReleaseSurface();
  g_dd.primary = plat::DisplayCreateSurface(g_dd.width, g_dd.height);
  return g_dd.primary ? 1 : 0;
}

int DDCreateBackBufSurface() {
  FreeBackBuffer();
  if (g_dd.width <= 0 || g_dd.height <= 0 || g_dd.width > kMaxSurfaceSide || g_dd.height > kMaxSurfaceSide ||
      g_dd.pitch < g_dd.width * 2 || g_dd.pitch > kMaxSurfaceSide * 4 || g_dd.pitch % 2 != 0) {
    return 0;
  }
  try {
    g_dd.backBuffer.assign(static_cast<std::size_t>(g_dd.pitch / 2) * static_cast<std::size_t>(g_dd.height), 0);
  } catch (const std::bad_alloc&) {
    FreeBackBuffer();
    return 0;
  }
  g_dd.bufferWidth = g_dd.width;
  g_dd.bufferHeight = g_dd.height;
  g_dd.bufferStride = g_dd.pitch / 2;
  return 1;
}

int DDCreateClipper() {
  g_dd.clipper = false;
  g_dd.clipperWindow = plat::kNoWindow;
  if (g_dd.mode == kDDModeFullScreen) return 1;
  g_dd.clipper = true;
  if (g_dd.window == plat::kNoWindow) {
    DebugLog("DirectDraw::Set Clipper Window Handle Failed");
    g_dd.clipper = false;
    return 0;
  }
  g_dd.clipperWindow = g_dd.window;
  if (!g_dd.primary) {
    DebugLog("DirectDraw::Attach Clipper to Suface Failed");
    g_dd.clipper = false;
    return 0;
  }
  return 1;
}

int DDGetSurfaceDesc() {
  if (!BackBufferExists()) {
    DebugLog("DirectDraw::GetSurfaceDesc() Failed");
    return 0;
  }
  const plat::PixelFormat format = plat::DisplayGetFormat();
  g_dd.pitch = g_dd.bufferStride * 2;
  g_dd.bitCount = format.bitCount;
  g_dd.redMask = format.redMask;
  g_dd.greenMask = format.greenMask;
  g_dd.blueMask = format.blueMask;
  g_dd.colorMask = g_dd.redMask | g_dd.greenMask | g_dd.blueMask;
  g_dd.blendMask = (g_dd.colorMask & 0x8000) ? 0x07E0F81F : 0x03E07C1F;
  DebugLog("DirectDraw::GetSurfaceDesc()...");
  DebugLog("Surface Width   = %d", g_dd.bufferWidth);
  DebugLog("Surface Height  = %d", g_dd.bufferHeight);
  DebugLog("Surface lPicth  = %d", g_dd.pitch);
  DebugLog("RGB Bit Count   = %d", g_dd.bitCount);
  DebugLog("RGB 16 Bit Mask = %x", g_dd.colorMask);
  DebugLog("RGB 32 Bit Mask = %x", g_dd.blendMask);
  return 1;
}

int DDInit(plat::WindowId window) {
  if (g_dd.directDraw) DDRelease();
  // The pixel format may change: runs converted for the old one go.
  BlitRunCache().Clear();
  g_dd.window = window;
  g_dd.directDraw = plat::MainWindowExists();
  if (!g_dd.directDraw) {
    DebugLog("DirectDraw::DirectDrawCreate() Failed");
    return 0;
  }
  if (!DDSetCooperativeLevel()) {
    DebugLog("DirectDraw::SetCooperativeLevel() Failed");
    return 0;
  }
  if (!DDSetDisplayMode()) {
    DebugLog("DirectDraw::SetDisplayMode() Failed");
    return 0;
  }
  if (!DDGetDisplayMode()) {
    DebugLog("DirectDraw::GetDisplayMode() Failed");
    return 0;
  }
  if (!DDCreatePrimarySurface()) {
    DebugLog("DirectDraw::CreatePrimarySurface() Failed");
    return 0;
  }
  if (!DDCreateBackBufSurface()) {
    DebugLog("DirectDraw::CreateBackBufSurface() Failed");
    return 0;
  }
  if (!DDCreateClipper()) {
    DebugLog("DirectDraw::CreateClipper() Failed");
    return 0;
  }
  if (!DDGetSurfaceDesc()) {
    DebugLog("DirectDraw::GetSurfaceDesc() Failed");
    return 0;
  }
  // The clip rectangle stays as it was, cut to the new screen.
  g_dd.clip = DDClampRect(g_dd.clip);
  return 1;
}

void DDRelease() {
  // Releasing an exclusive DirectDraw object gives the desktop its mode
  // back, whatever mode the next DDInit is configured for; the platform's
  // full screen must go the same way, or a switch to a window would stay
  // full screen.
  if (g_dd.directDraw && plat::DisplayIsFullScreen()) plat::DisplaySetFullScreen(false, 0, 0);
  g_dd.clipper = false;
  g_dd.clipperWindow = plat::kNoWindow;
  FreeBackBuffer();
  if (g_dd.primary) plat::DisplayReleaseSurface();
  g_dd.primary = false;
  g_dd.directDraw = false;
}

void DDRestoreSurfaces() {
  // The back buffer lives in our own memory and is never lost; the
  // presentation surface can be.
  if (g_dd.primary && plat::DisplayIsLost()) plat::DisplayRestore();
}

void DDSetClipperWindow(plat::WindowId window) {
  if (window == g_dd.clipperWindow) return;
  g_dd.clipperWindow = window;
  // Binding a clipper to a window only decides where a windowed present
  // may draw; the platform's surface always belongs to the main window.
}

plat::WindowId DDGetClipperWindow() { return g_dd.clipperWindow; }

int DDLockBackBuf() {
  if (!BackBufferExists() || (g_dd.primary && plat::DisplayIsLost())) {
    DDRestoreSurfaces();
    return 0;
  }
  g_dd.locked = g_dd.backBuffer.data();
  return 1;
}

void DDUnlockBackBuf() { g_dd.locked = nullptr; }

WvRect DDClampRect(const WvRect& r) {
  WvRect out = r;
  out.left = std::clamp(out.left, 0, std::max(g_dd.width, 0));
  out.top = std::clamp(out.top, 0, std::max(g_dd.height, 0));
  out.right = std::min(out.right, g_dd.width);
  out.bottom = std::min(out.bottom, g_dd.height);
  // A rectangle wholly off the screen (or inverted) becomes empty at its
  // clamped corner, never inverted.
  out.right = std::max(out.right, out.left);
  out.bottom = std::max(out.bottom, out.top);
  return out;
}

void DDSetClipRect(const WvRect& rect) { g_dd.clip = DDClampRect(rect); }
void DDGetClipRect(WvRect& rect) { rect = g_dd.clip; }

namespace {

// n pixels of one value with wide stores: memset when both bytes agree (0,
// white), else 64-bit words of four pixels after the pixels up to the first
// 8-byte boundary.
void FillPixels(std::uint16_t* p, std::size_t n, std::uint16_t pixel) {
  if ((pixel & 0xFF) == (pixel >> 8)) {
    std::memset(p, pixel & 0xFF, n * sizeof(std::uint16_t));
    return;
  }
  // The pattern is written once, then copied on in doubling steps of at
  // most 16 KB (a source that stays in the first-level cache): the C
  // library's copy uses the widest stores the processor has.
  constexpr std::size_t kStep = 8192;  // pixels
  const std::size_t head = std::min<std::size_t>(n, 64);
  for (std::size_t i = 0; i < head; ++i) p[i] = pixel;
  std::size_t done = head;
  while (done < n) {
    const std::size_t chunk = std::min({done, n - done, kStep});
    std::memcpy(p + done, p, chunk * sizeof(std::uint16_t));
    done += chunk;
  }
}

}  // namespace

void DDClear(std::uint32_t color) {
  if (!BackBufferExists()) return;
  const auto pixel = static_cast<std::uint16_t>(color);
  const WvRect r = DrawClip();
  if (r.right <= r.left || r.bottom <= r.top) return;
  std::uint16_t* first = g_dd.backBuffer.data() + static_cast<std::size_t>(r.top) * g_dd.bufferStride;
  // A clip as wide as the buffer's rows is one span.
  if (r.left == 0 && r.right == g_dd.bufferStride) {
    FillPixels(first, static_cast<std::size_t>(r.bottom - r.top) * g_dd.bufferStride, pixel);
    return;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    FillPixels(first + static_cast<std::size_t>(y - r.top) * g_dd.bufferStride + r.left,
               static_cast<std::size_t>(r.right - r.left), pixel);
  }
}

void DDFlip() {
  if (!g_dd.primary || !BackBufferExists()) return;
  plat::PresentRect update{0, 0, g_dd.bufferWidth, g_dd.bufferHeight};
  if (g_dd.mode != kDDModeFullScreen) {
    // A window copies only the update rectangle onto the desktop.
    const WvRect r = DrawClip();
    update = plat::PresentRect{r.left, r.top, r.right, r.bottom};
  }
  plat::DisplayPresent(g_dd.backBuffer.data(), g_dd.bufferStride * 2, g_dd.bufferWidth, g_dd.bufferHeight, update);
}

std::uint16_t DDRGB16(int red, int green, int blue) {
  const auto r = static_cast<unsigned>(red) & 0xFF, g = static_cast<unsigned>(green) & 0xFF,
             b = static_cast<unsigned>(blue) & 0xFF;
  if (g_dd.colorMask & 0x8000) return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  return static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

int DDGetShadowLevel() { return g_dd.shadowLevel; }
int DDGetAlphaLevel() { return g_dd.alphaLevel; }
void DDSetAlphaLevel(int level) {
  if (static_cast<unsigned>(level) < 33) g_dd.alphaLevel = level;
}
void DDSetOutlineColor(std::uint16_t pixel) { g_dd.outlineColor = pixel; }
std::uint16_t DDGetOutlineColor() { return g_dd.outlineColor; }

void DDPutPixel(int x, int y, std::uint16_t pixel) {
  if (!g_dd.locked || !InClip(x, y)) return;
  g_dd.locked[static_cast<std::size_t>(y) * g_dd.bufferStride + x] = pixel;
}

void DDGetPixel(int x, int y, std::uint16_t& pixel) {
  if (!g_dd.locked || !InClip(x, y)) return;
  pixel = g_dd.locked[static_cast<std::size_t>(y) * g_dd.bufferStride + x];
}

void DDHLine(int x1, int x2, int y, std::uint16_t pixel) {
  if (x1 > x2) std::swap(x1, x2);
  // Only the part inside the clip rectangle can draw; the rest would be a
  // long walk of refused pixels.
  const WvRect r = DrawClip();
  x1 = std::max(x1, r.left);
  x2 = std::min(x2, r.right - 1);
  for (int x = x1; x <= x2; ++x) DDPutPixel(x, y, pixel);
}

void DDVLine(int x, int y1, int y2, std::uint16_t pixel) {
  if (y1 > y2) std::swap(y1, y2);
  const WvRect r = DrawClip();
  y1 = std::max(y1, r.top);
  y2 = std::min(y2, r.bottom - 1);
  for (int y = y1; y <= y2; ++y) DDPutPixel(x, y, pixel);
}

void DDFrameRect(const WvRect& r, std::uint16_t pixel) {
  DDHLine(r.left, r.right, r.top, pixel);
  DDHLine(r.left, r.right, r.bottom, pixel);
  DDVLine(r.left, r.top, r.bottom, pixel);
  DDVLine(r.right, r.top, r.bottom, pixel);
}

DDSurface DDGetDrawSurface() {
  DDSurface s;
  s.pixels = g_dd.locked;
  s.stride = g_dd.bufferStride;
  s.clip = DrawClip();
  s.blendMask = g_dd.blendMask;
  s.maskWidth = g_dd.bufferWidth;
  return s;
}
