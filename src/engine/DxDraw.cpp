#include "engine/DxDraw.h"

#include <algorithm>
#include <vector>

#include "engine/WvDebug.h"
#include "platform/Display.h"

namespace {

// The stand-ins for the display object, the two surfaces and the clipper:
// "created" flags over the platform display and our own back buffer.
struct DisplayState {
  int mode = 0;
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
  std::vector<std::uint16_t> backBuffer;  // pitch / 2 * height pixels while it exists
  std::uint16_t* locked = nullptr;
  WvRect clip{0, 0, 640, 480};
};

DisplayState g_dd;

bool BackBufferExists() { return !g_dd.backBuffer.empty(); }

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

int DDSetCooperativeLevel() { return g_dd.directDraw ? 1 : 0; }

int DDSetDisplayMode() {
  if (g_dd.mode != 1) return 1;
  if (!plat::DisplayOpen(true, g_dd.width, g_dd.height)) return 0;
  DebugLog("DirectDraw::SetDisplayMode()...");
  DebugLog("Screen Width = %d", g_dd.width);
  DebugLog("Screen Height = %d", g_dd.height);
  DebugLog("Screen BPP = %d", g_dd.requestedBpp);
  return 1;
}

int DDGetDisplayMode() {
  if (g_dd.mode != 1 && !plat::DisplayIsOpen() && !plat::DisplayOpen(false, g_dd.width, g_dd.height)) return 0;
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
  g_dd.primary = plat::DisplayIsOpen();
  return g_dd.primary ? 1 : 0;
}

int DDCreateBackBufSurface() {
  g_dd.backBuffer.clear();
  if (g_dd.width <= 0 || g_dd.height <= 0 || g_dd.pitch < g_dd.width * 2) return 0;
  g_dd.backBuffer.assign(static_cast<std::size_t>(g_dd.pitch / 2) * static_cast<std::size_t>(g_dd.height), 0);
  return 1;
}

int DDCreateClipper() {
  g_dd.clipper = false;
  if (g_dd.mode == 1) return 1;
  g_dd.clipper = true;
  g_dd.clipperWindow = g_dd.window;
  return 1;
}

int DDGetSurfaceDesc() {
  if (!BackBufferExists()) {
    DebugLog("DirectDraw::GetSurfaceDesc() Failed");
    return 0;
  }
  const plat::PixelFormat format = plat::DisplayGetFormat();
  g_dd.bitCount = format.bitCount;
  g_dd.redMask = format.redMask;
  g_dd.greenMask = format.greenMask;
  g_dd.blueMask = format.blueMask;
  g_dd.colorMask = g_dd.redMask | g_dd.greenMask | g_dd.blueMask;
  g_dd.blendMask = (g_dd.colorMask & 0x8000) ? 0x07E0F81F : 0x03E07C1F;
  DebugLog("DirectDraw::GetSurfaceDesc()...");
  DebugLog("Surface Width   = %d", g_dd.width);
  DebugLog("Surface Height  = %d", g_dd.height);
  DebugLog("Surface lPicth  = %d", g_dd.pitch);
  DebugLog("RGB Bit Count   = %d", g_dd.bitCount);
  DebugLog("RGB 16 Bit Mask = %x", g_dd.colorMask);
  DebugLog("RGB 32 Bit Mask = %x", g_dd.blendMask);
  return 1;
}

int DDInit(plat::WindowId window) {
  if (g_dd.directDraw) DDRelease();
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
  g_dd.clip = DDClampRect(WvRect{0, 0, g_dd.width, g_dd.height});
  return 1;
}

void DDRelease() {
  if (g_dd.directDraw) plat::DisplayClose();
  g_dd.clipper = false;
  g_dd.clipperWindow = plat::kNoWindow;
  g_dd.locked = nullptr;
  g_dd.backBuffer.clear();
  g_dd.backBuffer.shrink_to_fit();
  g_dd.primary = false;
  g_dd.directDraw = false;
}

void DDRestoreSurfaces() {
  // Our surfaces live in ordinary memory and are never lost.
}

void DDSetClipperWindow(plat::WindowId window) {
  if (window == g_dd.clipperWindow) return;
  g_dd.clipperWindow = window;
}

int DDLockBackBuf() {
  if (!BackBufferExists()) {
    DDRestoreSurfaces();
    return 0;
  }
  g_dd.locked = g_dd.backBuffer.data();
  return 1;
}

void DDUnlockBackBuf() { g_dd.locked = nullptr; }

WvRect DDClampRect(const WvRect& r) {
  WvRect out = r;
  out.left = std::clamp(out.left, 0, g_dd.width);
  out.top = std::clamp(out.top, 0, g_dd.height);
  out.right = std::clamp(out.right, 0, g_dd.width);
  out.bottom = std::clamp(out.bottom, 0, g_dd.height);
  // A rectangle wholly off the screen becomes empty, never inverted.
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  return out;
}

void DDSetClipRect(const WvRect& rect) { g_dd.clip = DDClampRect(rect); }
void DDGetClipRect(WvRect& rect) { rect = g_dd.clip; }

void DDClear(std::uint32_t color) {
  if (!BackBufferExists()) return;
  const auto pixel = static_cast<std::uint16_t>(color);
  const int stride = g_dd.pitch / 2;
  for (int y = g_dd.clip.top; y < g_dd.clip.bottom; ++y) {
    std::uint16_t* row = g_dd.backBuffer.data() + static_cast<std::size_t>(y) * stride;
    std::fill(row + g_dd.clip.left, row + g_dd.clip.right, pixel);
  }
}

void DDFlip() {
  if (!g_dd.primary || !BackBufferExists()) return;
  plat::DisplayPresent(g_dd.backBuffer.data(), g_dd.pitch, g_dd.width, g_dd.height);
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
  if (!g_dd.locked || x < g_dd.clip.left || x >= g_dd.clip.right || y < g_dd.clip.top || y >= g_dd.clip.bottom) return;
  g_dd.locked[static_cast<std::size_t>(y) * (g_dd.pitch / 2) + x] = pixel;
}

void DDGetPixel(int x, int y, std::uint16_t& pixel) {
  if (!g_dd.locked || x < g_dd.clip.left || x >= g_dd.clip.right || y < g_dd.clip.top || y >= g_dd.clip.bottom) return;
  pixel = g_dd.locked[static_cast<std::size_t>(y) * (g_dd.pitch / 2) + x];
}

void DDHLine(int x1, int x2, int y, std::uint16_t pixel) {
  if (x1 > x2) std::swap(x1, x2);
  for (int x = x1; x <= x2; ++x) DDPutPixel(x, y, pixel);
}

void DDVLine(int x, int y1, int y2, std::uint16_t pixel) {
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) DDPutPixel(x, y, pixel);
}

void DDFrameRect(const WvRect& r, std::uint16_t pixel) {
  DDHLine(r.left, r.right, r.top, pixel);
  DDHLine(r.left, r.right, r.bottom, pixel);
  DDVLine(r.left, r.top, r.bottom, pixel);
  DDVLine(r.right, r.top, r.bottom, pixel);
}
