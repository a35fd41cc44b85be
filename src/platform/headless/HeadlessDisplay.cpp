// A display in memory: the presented frames are kept for screenshots and
// tests, the pixel format is chosen by the script.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/common/Internal.h"
#include "platform/headless/HeadlessInternal.h"

namespace plat {
namespace {

constexpr int kDesktopWidth = 640;  // the window's client area
constexpr int kDesktopHeight = 480;

bool g_fullScreen = false;
int g_fullW = 640;
int g_fullH = 480;
PixelFormat g_format;
bool g_surface = false;
bool g_lost = false;
std::vector<std::uint16_t> g_frame;  // the surface's pixels, g_frameW x g_frameH
int g_frameW = 0;
int g_frameH = 0;
std::uint64_t g_presents = 0;
// Presents come at most at the refresh, 60 a second, on the platform's
// clock, as on a real window whose presents do not wait for the display
// (the sdl back end under Xvfb): a screen without a frame timer of its own
// waits for its frame here too. The scripts' "refresh wait" (the display's
// own wait) and "refresh none" (the platform's) pace alike; "refresh free"
// does not pace at all, for the benchmarks, which time a frame's work and
// never the wait for the display.
constexpr int kRefreshHz = 60;
internal::PresentPacer g_pacer;
bool g_paced = true;

void PutLe(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

namespace headless {

unsigned char ExpandChannel(std::uint16_t pixel, std::uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  int bits = 0;
  while (mask >> (shift + bits) & 1) ++bits;
  const std::uint32_t v = (pixel & mask) >> shift;
  const std::uint32_t max = (1u << bits) - 1;
  return static_cast<unsigned char>(v * 255 / max);
}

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
  if (w[0] == "refresh" && w.size() == 2 && (w[1] == "wait" || w[1] == "none" || w[1] == "free")) {
    g_pacer.Reset();
    g_paced = w[1] != "free";
    return true;
  }
  if (w[0] == "lose" && w.size() == 1) {
    if (g_surface) g_lost = true;
    Trace("display surface lost");
    return true;
  }
  return false;
}

void ResetDisplay() {
  g_fullScreen = false;
  g_format = PixelFormat{};
  g_surface = false;
  g_lost = false;
  g_frame.clear();
  g_frameW = g_frameH = 0;
  g_presents = 0;
  g_pacer.Reset();
  g_paced = true;
}

const std::vector<std::uint16_t>& PresentedFrame(int& width, int& height) {
  width = g_frameW;
  height = g_frameH;
  return g_frame;
}

std::uint64_t PresentCount() { return g_presents; }

bool WriteScreenshot(const std::string& path) {
  if (!g_presents || g_frame.empty()) return false;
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
      out.push_back(ExpandChannel(p, g_format.blueMask));
      out.push_back(ExpandChannel(p, g_format.greenMask));
      out.push_back(ExpandChannel(p, g_format.redMask));
    }
    for (int pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace headless

bool DisplaySetFullScreen(bool fullScreen, int width, int height) {
  if (!MainWindowExists()) return false;
  if (fullScreen && (width <= 0 || height <= 0)) return false;
  if (fullScreen) {
    g_fullW = width;
    g_fullH = height;
    Trace("display full screen %dx%d", width, height);
  } else if (g_fullScreen) {
    Trace("display window");
  }
  g_fullScreen = fullScreen;
  return true;
}

bool DisplayIsFullScreen() { return g_fullScreen; }

bool DisplayGetMode(DisplayMode& mode) {
  if (!MainWindowExists()) return false;
  mode.width = g_fullScreen ? g_fullW : kDesktopWidth;
  mode.height = g_fullScreen ? g_fullH : kDesktopHeight;
  mode.pitch = mode.width * 2;
  mode.refreshRate = kRefreshHz;
  return true;
}

PixelFormat DisplayGetFormat() { return g_format; }

bool DisplayCreateSurface(int width, int height) {
  g_surface = false;
  g_lost = false;
  if (width <= 0 || height <= 0) return false;
  g_frameW = width;
  g_frameH = height;
  g_frame.assign(static_cast<std::size_t>(width) * height, 0);
  g_surface = true;
  Trace("display surface %dx%d", width, height);
  return true;
}

void DisplayReleaseSurface() {
  if (g_surface) Trace("display surface released");
  g_surface = false;
  g_lost = false;
}

bool DisplayHasSurface() { return g_surface; }
bool DisplayIsLost() { return g_lost; }

bool DisplayRestore() {
  if (g_lost) Trace("display surface restored");
  g_lost = false;
  return g_surface;
}

bool DisplayPresent(const std::uint16_t* pixels, int pitchBytes, int width, int height, const PresentRect& update) {
  if (!g_surface || g_lost || !pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
  const int left = std::max(update.left, 0), top = std::max(update.top, 0);
  const int right = std::min({update.right, width, g_frameW}), bottom = std::min({update.bottom, height, g_frameH});
  for (int y = top; y < bottom; ++y) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                             static_cast<std::size_t>(y) * pitchBytes);
    std::copy(row + left, row + std::max(left, right), g_frame.begin() + static_cast<std::ptrdiff_t>(y) * g_frameW + left);
  }
  ++g_presents;
  if (g_paced) g_pacer.Pace(kRefreshHz);
  return true;
}

}  // namespace plat
