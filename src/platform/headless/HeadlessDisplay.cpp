// A display in memory: frames are kept for screenshots.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"

namespace plat {
namespace {

bool g_open = false;
bool g_fullScreen = false;
int g_width = 640;
int g_height = 480;
PixelFormat g_format;
std::vector<std::uint16_t> g_frame;  // last presented frame, g_frameW x g_frameH
int g_frameW = 0;
int g_frameH = 0;
std::uint64_t g_presents = 0;

void PutLe(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Expands a channel of the given mask to 8 bits.
unsigned char Channel(std::uint16_t pixel, std::uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  int bits = 0;
  while (mask >> (shift + bits) & 1) ++bits;
  const std::uint32_t v = (pixel & mask) >> shift;
  const std::uint32_t max = (1u << bits) - 1;
  return static_cast<unsigned char>(v * 255 / max);
}

}  // namespace

namespace headless {

bool HandleDisplayCommand(const std::vector<std::string>& w) {
  if (w[0] == "bpp" && w.size() == 2) {
    g_format.bitCount = std::stoi(w[1]);
    return true;
  }
  if (w[0] == "format" && w.size() == 2 && (w[1] == "565" || w[1] == "555")) {
    if (w[1] == "565") g_format = PixelFormat{g_format.bitCount, 0xF800, 0x07E0, 0x001F};
    else g_format = PixelFormat{g_format.bitCount, 0x7C00, 0x03E0, 0x001F};
    return true;
  }
  return false;
}

bool WriteScreenshot(const std::string& path) {
  if (g_frame.empty()) return false;
  const int w = g_frameW, h = g_frameH;
  const int rowBytes = (w * 3 + 3) & ~3;
  std::vector<unsigned char> out;
  out.reserve(54 + static_cast<std::size_t>(rowBytes) * h);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, 54 + rowBytes * h, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint32_t>(w), 4);
  PutLe(out, static_cast<std::uint32_t>(h), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(rowBytes * h), 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const std::uint16_t p = g_frame[static_cast<std::size_t>(y) * w + x];
      out.push_back(Channel(p, g_format.blueMask));
      out.push_back(Channel(p, g_format.greenMask));
      out.push_back(Channel(p, g_format.redMask));
    }
    for (int pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace headless

bool DisplayOpen(bool fullScreen, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  g_open = true;
  g_fullScreen = fullScreen;
  g_width = width;
  g_height = height;
  Trace("display %s %dx%d", fullScreen ? "full screen" : "window", width, height);
  return true;
}

void DisplayClose() {
  if (g_open) Trace("display closed");
  g_open = false;
}

bool DisplayIsOpen() { return g_open; }
bool DisplayIsFullScreen() { return g_open && g_fullScreen; }

bool DisplayGetMode(DisplayMode& mode) {
  if (!g_open) return false;
  mode.width = g_width;
  mode.height = g_height;
  mode.pitch = g_width * 2;
  mode.refreshRate = 60;
  return true;
}

PixelFormat DisplayGetFormat() { return g_format; }

bool DisplayPresent(const std::uint16_t* pixels, int pitchBytes, int width, int height) {
  if (!g_open || !pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
  g_frameW = width;
  g_frameH = height;
  g_frame.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                             static_cast<std::size_t>(y) * pitchBytes);
    std::copy(row, row + width, g_frame.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  ++g_presents;
  return true;
}

}  // namespace plat
