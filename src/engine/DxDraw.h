// The display: one 16-bit back buffer in memory, locked once per frame,
// written through its pointer and pitch, and presented by DDFlip.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"
#include "platform/Platform.h"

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
