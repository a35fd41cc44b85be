// The sound layer over the real SDL back end, with SDL's dummy driver
// standing in for a sound card: the device's own audio thread must pull the
// mixer, so a sound finishes and the music stream advances.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/WavWriter.h"
#include "media/DxSound.h"
#include "media/Music.h"
#include "media/WavLib.h"

namespace {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    root_ = fs::temp_directory_path() / ("varlo-sdl-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "sound");
    fs::create_directories(root_ / "music");
    gamedata::WaveSpec beep;
    beep.bitsPerSample = 8;
    beep.sampleRate = 11025;
    std::vector<float> tone;
    for (int i = 0; i < 2756; ++i) tone.push_back(0.5f * static_cast<float>(std::sin(i * 0.2)));
    std::ofstream(root_ / "sound" / "beep.wav", std::ios::binary) << gamedata::WaveBytes(beep, gamedata::PcmBytes(tone, 8));
    gamedata::WaveSpec music;
    music.channels = 2;
    std::ofstream(root_ / "music" / "m.wav", std::ios::binary)
        << gamedata::WaveBytes(music, std::string(22050 * 4 * 3, '\x10'));
    SetGameRoot(root_.string());
    DebugLogClear();
  }
  void TearDown() override {
    DSRelease();
    SetGameRoot("");
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(SdlAudioTest, ASoundPlaysToItsEndThroughTheDeviceAndAgainAfterItIsMadeAnew) {
  ASSERT_EQ(DSBackEnd.Init(plat::kFormWindow), 1) << DebugLogText();
  TWavLib lib;
  SetDataDir("\\sound");
  const int h = lib.Load("beep.wav");
  ASSERT_EQ(lib.Play(h, 0, 0, 0), 0);
  EXPECT_EQ(lib.IsPlaying(h, 0), 1);
  EXPECT_TRUE(WaitUntil([&] { return lib.IsPlaying(h, 0) == 0; }, 5000));

  lib.ReleaseAll();
  DSBackEnd.Release();
  ASSERT_EQ(DSBackEnd.Init(plat::kViewWindow), 1);
  lib.LoadAll();
  ASSERT_EQ(lib.Play(h, 1, 0, 0), 0);
  const auto* voice = static_cast<const TDXWavList*>(lib.Sound(h))->Voice(0);
  EXPECT_TRUE(WaitUntil([&] { return voice->Position() != 0; }, 5000));
  EXPECT_EQ(lib.IsPlaying(h, 0), 1);  // looping
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(SdlAudioTest, TheMusicStreamIsRefilledAsTheDevicePlaysIt) {
  ASSERT_EQ(DSBackEnd.Init(plat::kFormWindow), 1) << DebugLogText();
  TMusic music;
  ASSERT_EQ(music.Play("m.wav"), 1);
  const auto* player = static_cast<const TWAVEMusic*>(music.Player());
  // The device's thread carries the stream past the middle mark and round
  // to the start again while the frame loop services it.
  EXPECT_TRUE(WaitUntil(
      [&] {
        music.Update();
        return player->Buffer()->Position() > player->BufferSize() / 2 + 4096;
      },
      5000));
  music.Update();
  EXPECT_TRUE(WaitUntil(
      [&] {
        music.Update();
        return player->Buffer()->Position() < player->BufferSize() / 2;
      },
      5000));
  music.Free();
}

}  // namespace
