// The display: one 16-bit back buffer in memory, locked once per frame,
// written through its pointer and pitch, and presented by DDFlip; the clip
// rectangle every drawing routine respects, the pixel format and the global
// drawing levels the blitters read.
//
// The "DirectDraw object" is the platform display of the main window, the
// primary surface its presentation surface (plat::DisplayCreateSurface),
// the back buffer our own memory. In a window the program's desktop is the
// window's client area, so the screen rectangle is (0, 0, width, height) in
// both modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/WvTypes.h"
#include "platform/Platform.h"

inline constexpr int kDDModeWindow = 0;
inline constexpr int kDDModeFullScreen = 1;

void DDSetDisplayConfig(int mode, int width, int height);
int DDGetMode();
int DDGetWidth();
int DDGetHeight();
int DDGetPitch();
int DDGetBitCount();
std::uint32_t DDGetRGBMask();
std::uint32_t DDGetBlendMask();
std::uint16_t* DDGetBackBufPtr();

int DDInit(plat::WindowId window);
void DDRelease();
int DDSetCooperativeLevel();
int DDSetDisplayMode();
int DDGetDisplayMode();
int DDCreatePrimarySurface();
int DDCreateBackBufSurface();
int DDCreateClipper();
int DDGetSurfaceDesc();
void DDRestoreSurfaces();
void DDSetClipperWindow(plat::WindowId window);
plat::WindowId DDGetClipperWindow();
int DDLockBackBuf();
void DDUnlockBackBuf();
void DDSetClipRect(const WvRect& rect);
void DDGetClipRect(WvRect& rect);
WvRect DDClampRect(const WvRect& rect);
void DDClear(std::uint32_t color);
void DDFlip();
std::uint16_t DDRGB16(int red, int green, int blue);

int DDGetShadowLevel();
int DDGetAlphaLevel();
void DDSetAlphaLevel(int level);
void DDSetOutlineColor(std::uint16_t pixel);
std::uint16_t DDGetOutlineColor();

void DDPutPixel(int x, int y, std::uint16_t pixel);
void DDGetPixel(int x, int y, std::uint16_t& pixel);
void DDHLine(int x1, int x2, int y, std::uint16_t pixel);
void DDVLine(int x, int y1, int y2, std::uint16_t pixel);
void DDFrameRect(const WvRect& rect, std::uint16_t pixel);

// What the blitters draw into: the locked back buffer (null while it is
// not locked), its row stride in pixels, the clip rectangle (always inside
// the buffer, even between DDSetDisplayConfig and the next DDInit) and the
// blend mask. maskWidth is the row length of the selection mask of lit
// draws: the screen width.
struct DDSurface {
  std::uint16_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  WvRect clip;
  std::uint32_t blendMask = 0x07E0F81F;
  int maskWidth = 0;
};
DDSurface DDGetDrawSurface();
