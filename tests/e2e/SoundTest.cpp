// The demo game folder's sounds and music, and the headless game's sound
// device at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "media/DxSound.h"
#include "media/Music.h"
#include "media/WavLib.h"
#include "media/WaveFile.h"
#include "platform/headless/HeadlessAudio.h"
#include "support/TestSupport.h"

namespace {

// Rendering is what moves playback on, so a test lets time pass by calling this. Each frame is two
// interleaved samples: 1024 frames fill 2048 values.
std::vector<std::int16_t> Listen(std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  plat::headless::RenderAudio(out.data(), frames);
  return out;
}

// Both from and count are in samples, not frames, and must lie within s; count must not be 0. The
// squares are summed as double, since three full-scale samples squared would overflow an int.
double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(count));
}

class DemoSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    ASSERT_TRUE(e2e::MakeGameFolder(Game()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Game() { return dir_->path() + "/game"; }
  void SetUp() override {
    // The root has to be set before the pack is opened, because the pack's path is given relative
    // to it.
    SetGameRoot(Game());
    ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
  }
  // Undoes SetUp in reverse. The data directory is cleared too, so that a folder set by one test
  // does not reach the next.
  void TearDown() override {
    DSRelease();
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
  }
  static testsupport::TempDir* dir_;
};
testsupport::TempDir* DemoSounds::dir_ = nullptr;

TEST_F(DemoSounds, EverySoundTheProgramNamesPlaysFromThePack) {
  const char* const names[] = {"\\sound\\界-拖起.wav"_gb, "\\sound\\界-拖放.wav"_gb, "\\sound\\界-弹出菜单.wav"_gb,
                               "\\sound\\界-取消.wav"_gb, "Drink.wav", "GetObj.wav", "ReadBook.wav"};
  // The last three names carry no folder and are found through this one; the first four give their
  // own path.
  SetDataDir("\\sound");
  TWavLib lib;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const int h = lib.Load(name);
    ASSERT_EQ(lib.Play(h, 0, 0, 0), 0);
    // Two seconds at 22050 frames a second. They must be rendered before IsPlaying is asked, or
    // the sound would not have run out yet.
    const auto heard = Listen(22050 * 2);
    EXPECT_EQ(lib.IsPlaying(h, 0), 0);  // short: over within two seconds
    int peak = 0;
    for (std::int16_t v : heard) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 13000);  // made to peak at 45% of full scale (the demo's mix)
  }
}

TEST_F(DemoSounds, BothTracksAreLongLoopsThatStreamAndAreNoBareTone) {
  for (const char* name : {"ZbNet01.wav", "ZbNet04.wav"}) {
    SCOPED_TRACE(name);
    TWaveFile wave;
    ASSERT_EQ(wave.Open("\\music\\" + std::string(name)), 1);
    const double seconds = static_cast<double>(wave.DataSize) / wave.Format.avgBytesPerSec;
    EXPECT_GE(seconds, 20.0);
    EXPECT_EQ(wave.Format.channels, 2);
    // Whole seconds less one frame: the stream pads its last half of the
    // loop with a single silent frame before it starts again.
    const std::uint32_t frames = wave.DataSize / wave.Format.blockAlign;
    EXPECT_EQ(frames % 22050, 22049u) << frames;
    wave.Close();

    TMusic music;
    ASSERT_EQ(music.Play(name), 1);
    std::vector<std::int16_t> heard;
    // 264600 / 1024 rounds down to 258 pieces, just under 12 seconds. Update runs before each
    // piece of about 46 ms, so the stream is refilled as it is heard.
    for (int piece = 0; piece < 22050 * 12 / 1024; ++piece) {
      music.Update();
      const auto p = Listen(1024);
      heard.insert(heard.end(), p.begin(), p.end());
    }
    // Sound in every second after the first (silent while the stream
    // fills), and its loudness and pitch move: a tune, not a held tone.
    std::vector<double> loudness, crossings;
    // Ten seconds in quarters of 5512 frames make 40 windows; the last ends at frame 242548,
    // inside the 264192 heard.
    for (std::size_t s = 1; s < 11; ++s) {
      for (std::size_t q = 0; q < 4; ++q) {
        const std::size_t from = (s * 22050 + q * 5512) * 2;
        loudness.push_back(Rms(heard, from, 5512 * 2));
        int z = 0;
        // Counts sign changes on one channel, a rough measure of pitch: a 440 Hz tone would give
        // about 220 in a quarter second.
        for (std::size_t i = from + 2; i < from + 5512 * 2; i += 2) z += (heard[i - 2] < 0) != (heard[i] < 0);
        crossings.push_back(z);
      }
    }
    for (double l : loudness) EXPECT_GT(l, 500);
    const auto spread = [](const std::vector<double>& v) {
      double lo = v[0], hi = v[0];
      for (double x : v) lo = std::min(lo, x), hi = std::max(hi, x);
      // A held tone gives a ratio near 1; the limit of 1.3 asks for a highest value 30% above the
      // lowest.
      return hi / lo;
    };
    EXPECT_GT(spread(loudness), 1.3);
    EXPECT_GT(spread(crossings), 1.3);
  }
}

TEST(HeadlessSound, TheDeviceOpensAtStartUpAndItsOutputFollowsTheClock) {
  testsupport::TempDir game;
  ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
  const std::string record = game.path() + "/out.wav", trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 instance e2e-sound\n0 trace " + trace + "\n0 clock manual 10\n0 sound record " +
                                          record + "\n1 trace-time\n101 trace-time\n101 quit\n"),
            0);
  EXPECT_FALSE(e2e::InOrder(e2e::Lines(e2e::ReadFile(game.path() + "/debug.txt")), {"DirectSound Init fail !"}));
  // The sound of the clock's time after the first idle call: 100 calls of
  // 10 ms and what the paced presents of the logo and the title slept.
  long first = -1, last = -1;
  for (const std::string& l : e2e::Lines(e2e::ReadFile(trace))) {
    // The first tick found goes to first and later ones to last; 6 is the length of " tick ".
    const std::size_t at = l.find(" tick ");
    if (at == std::string::npos) continue;
    (first < 0 ? first : last) = std::stol(l.substr(at + 6));
  }
  ASSERT_GE(last - first, 1000) << e2e::ReadFile(trace);
  const std::string wave = e2e::ReadFile(record);
  // A 44-byte header, then four bytes a frame. Dividing before the last multiplication keeps whole
  // frames only: 1010 ms give 22270 frames, or 89080 bytes.
  ASSERT_EQ(wave.size(), 44u + static_cast<std::size_t>(last - first) * 22050u / 1000u * 4u);
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  EXPECT_EQ(wave.substr(36, 4), "data");
}

TEST(HeadlessSound, AFailedDeviceIsLoggedAndTheGameRunsOn) {
  testsupport::TempDir game;
  ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
  ASSERT_EQ(e2e::RunGame(game.path(), "0 instance e2e-nosound\n0 sound fail cooperative\n10 quit\n"), 0);
  const auto log = e2e::Lines(e2e::ReadFile(game.path() + "/debug.txt"));
  // The third logo frame logged after both failure lines shows that the game went on without its
  // sound device.
  EXPECT_TRUE(e2e::InOrder(log, {"DirectSound : SetCooperativeLevel() Failed", "DirectSound Init fail !",
                                 "nLogoCount 3"}))
      << e2e::ReadFile(game.path() + "/debug.txt");
}

}  // namespace
