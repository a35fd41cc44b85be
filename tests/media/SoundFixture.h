// A game folder with an open headless sound device, default options, and
// helpers to write wave files and hear what the device mixes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/WavWriter.h"
#include "media/DxSound.h"
#include "platform/headless/HeadlessAudio.h"
#include "support/TestSupport.h"
#include "world/Option.h"

namespace soundtest {

struct Heard {
  std::vector<std::int16_t> left, right;
};

inline Heard Listen(std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  plat::headless::RenderAudio(out.data(), frames);
  Heard h;
  for (std::size_t i = 0; i < frames; ++i) {
    h.left.push_back(out[2 * i]);
    h.right.push_back(out[2 * i + 1]);
  }
  return h;
}

// 16-bit samples as the bytes of a wave file.
inline std::string Bytes16(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (std::int16_t s : samples) {
    out.push_back(static_cast<char>(static_cast<std::uint16_t>(s) & 0xFF));
    out.push_back(static_cast<char>(static_cast<std::uint16_t>(s) >> 8));
  }
  return out;
}

class SoundTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Option = TOption{};
    plat::headless::SetAudioFault(std::nullopt);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
  }
  void TearDown() override {
    DSRelease();
    plat::headless::SetAudioFault(std::nullopt);
    Option = TOption{};
    GameFolderTest::TearDown();
  }

  // A mono 16-bit 22050 Hz sound of `frames` samples of one value.
  void WriteFlat(const std::string& name, std::size_t frames, std::int16_t value) {
    dir_.Write(name, gamedata::WaveBytes({}, Bytes16(std::vector<std::int16_t>(frames, value))));
  }
};

}  // namespace soundtest
