// A writer of AVI files through libavformat, for the demo videos and the
// tests: pictures painted by a callback, encoded with an encoder of
// libavcodec, and an optional PCM sound stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/BitmapWriter.h"

namespace gamedata {

struct AviSpec {
  int width = 640;
  int height = 480;
  int fps = 15;
  int frames = 0;  // 0: no picture stream
  // Paints picture `index` into width x height pixels, top row first.
  std::function<void(int index, std::vector<Rgb>& pixels)> paint;
  // "mpeg4" (lossy, small) or "rawvideo" (24-bit, exact).
  std::string codec = "mpeg4";
  int quality = 3;  // the MPEG-4 quantiser, 1 (best) to 31
  // Interleaved 16-bit samples; empty: no sound stream.
  std::vector<std::int16_t> sound;
  int sampleRate = 22050;
  int channels = 2;
};

// The whole file; false with a reason in `error` when it cannot be made.
bool EncodeAvi(const AviSpec& desc, std::string& out, std::string& error);

}  // namespace gamedata
