// Small AVI files for the video tests, and a test with the display, the
// input devices, a sound device and a manual clock in place.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DisplayFixture.h"
#include "engine/InputFixture.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "gamedata/AviWriter.h"
#include "media/DxSound.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessInput.h"
#include "support/TestSupport.h"

namespace videotest {

// Colours the test pictures are painted in, and a tolerance for the lossy
// codec.
inline constexpr gamedata::Rgb kRed{220, 30, 30}, kBlue{30, 40, 220}, kGreen{30, 200, 40};

struct Clip {
  int width = 160, height = 120, fps = 10;
  double seconds = 1.0;
  bool sound = true;
  int soundRate = 22050;
  int soundChannels = 2;
  std::string codec = "mpeg4";
  // Picture colour by time: the first half red, the second blue.
  gamedata::Rgb first = kRed, second = kBlue;
  // Paints the left half `first` and the right half `second` all along.
  bool split = false;
};

// A 440 Hz tone at half scale, 22050 Hz stereo unless told otherwise.
inline std::vector<std::int16_t> Tone(double seconds, int rate = 22050, int channels = 2) {
  std::vector<std::int16_t> out;
  const int frames = static_cast<int>(seconds * rate);
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * 3.14159265358979 * 440 * i / rate)));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

inline std::string MakeAvi(const Clip& c) {
  gamedata::AviSpec desc;
  desc.width = c.width;
  desc.height = c.height;
  desc.fps = c.fps;
  desc.codec = c.codec;
  desc.frames = static_cast<int>(std::lround(c.seconds * c.fps));
  desc.paint = [&](int index, std::vector<gamedata::Rgb>& px) {
    const bool late = index >= desc.frames / 2;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool right = x >= c.width / 2;
        px[static_cast<std::size_t>(y) * c.width + x] = (c.split ? right : late) ? c.second : c.first;
      }
    }
  };
  if (c.sound) {
    desc.sound = Tone(c.seconds, c.soundRate, c.soundChannels);
    desc.sampleRate = c.soundRate;
    desc.channels = c.soundChannels;
  }
  std::string bytes, error;
  EXPECT_TRUE(gamedata::EncodeAvi(desc, bytes, error)) << error;
  return bytes;
}

// Offset of the first chunk or list tagged `tag` (4 characters), npos when
// none.
inline std::size_t FindTag(const std::string& avi, const char* tag, std::size_t from = 0) {
  return avi.find(std::string(tag, 4), from);
}

inline void PutLe32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A 16-bit pixel near an 8-bit colour (5-6-5 or 5-5-5).
inline bool Near(std::uint16_t px, gamedata::Rgb c, bool is565 = true, int tolerance = 40) {
  const int r = (px >> (is565 ? 11 : 10) & 0x1F) * 255 / 31;
  const int g = is565 ? (px >> 5 & 0x3F) * 255 / 63 : (px >> 5 & 0x1F) * 255 / 31;
  const int b = (px & 0x1F) * 255 / 31;
  return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
}

inline double Loudness(std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  plat::headless::RenderAudio(out.data(), frames);
  double sum = 0;
  for (std::int16_t v : out) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(out.size()));
}

// The display open in full screen, the input devices acquired, a sound
// device open, a manual clock and a fresh game folder.
class VideoTest : public testsupport::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    SetGameRoot(dir_.path());
    SetDataDir("");
    plat::headless::SetAudioFault(std::nullopt);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    plat::headless::InputReset();
    MessageQueue.Clear();
    ASSERT_TRUE(OpenInputDevices());
  }
  void TearDown() override {
    DIRelease();
    plat::headless::InputReset();
    MessageQueue.Clear();
    DSRelease();
    SetDataDir("");
    SetGameRoot("");
    DisplayTest::TearDown();
  }

  void Write(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  // A pixel of the back buffer.
  std::uint16_t At(int x, int y) {
    Lock();
    const std::uint16_t v = Px(x, y);
    DDUnlockBackBuf();
    return v;
  }
  std::string Path(const std::string& relative) const { return dir_.path() + "/" + relative; }

  testsupport::TempDir dir_;
  testsupport::ScopedManualClock clock_;
};

}  // namespace videotest
