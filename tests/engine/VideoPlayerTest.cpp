// The platform's video player: timing, drawing into the back buffer,
// sound through its own device, and files it must refuse or survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/VideoFixture.h"
#include "platform/Video.h"

namespace {

using videotest::Clip;
using videotest::kBlue;
using videotest::kRed;
using videotest::Near;

class VideoPlayerTest : public videotest::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // The player plays through a device of its own, as while the game's
    // sound is released for a video.
    DSRelease();
  }

  bool Open(const Clip& clip) {
    Write("clip.avi", videotest::MakeAvi(clip));
    return player_.Open(Path("clip.avi"));
  }

  // Runs the player with the back buffer as its target; true when it drew.
  bool Step() {
    Lock();
    const DDSurface s = DDGetDrawSurface();
    plat::VideoTarget t{s.pixels, static_cast<int>(s.stride * 2), DDGetWidth(), DDGetHeight(), format_};
    const bool drew = player_.Update(&t);
    DDUnlockBackBuf();
    return drew;
  }

  plat::VideoPlayer player_{plat::kViewWindow};
  plat::PixelFormat format_;
};

TEST_F(VideoPlayerTest, PicturesComeOnTimeScaledToTheDestination) {
  ASSERT_TRUE(Open(Clip{}));
  EXPECT_EQ(player_.Width(), 160);
  EXPECT_EQ(player_.Height(), 120);
  EXPECT_TRUE(player_.HasSound());
  EXPECT_EQ(player_.Length(), 1000u);
  ASSERT_TRUE(player_.Play());
  EXPECT_EQ(player_.Position(), 0u);

  ASSERT_TRUE(Step());
  // 160 x 120 stretched over the whole 640 x 480 view.
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}}) EXPECT_TRUE(Near(At(x, y), kRed)) << x << "," << y;
  EXPECT_FALSE(Step());  // nothing new until the next picture is due
  EXPECT_EQ(player_.MsToNextEvent(), 100);

  clock_->AdvanceMs(60);
  EXPECT_EQ(player_.Position(), 60u);
  EXPECT_EQ(player_.MsToNextEvent(), 40);
  // Late: only the picture due now is drawn, the ones passed are skipped.
  clock_->AdvanceMs(640);
  ASSERT_TRUE(Step());
  EXPECT_TRUE(Near(At(320, 240), kBlue));
  EXPECT_FALSE(Step());

  player_.Stop();
  clock_->AdvanceMs(5000);
  EXPECT_EQ(player_.Position(), 700u);
  EXPECT_EQ(player_.MsToNextEvent(), -1);
  player_.Play();
  clock_->AdvanceMs(290);
  EXPECT_EQ(player_.Position(), 990u);
  clock_->AdvanceMs(20);
  Step();
  EXPECT_EQ(player_.Position(), 1000u);
}

TEST_F(VideoPlayerTest, DrawsInEitherPixelFormatAndOnlyInsideTheTarget) {
  Clip clip;
  clip.split = true;
  ASSERT_TRUE(Open(clip));
  player_.Play();
  format_ = plat::PixelFormat{16, 0x7C00, 0x03E0, 0x001F};
  ASSERT_TRUE(Step());
  EXPECT_TRUE(Near(At(100, 240), kRed, false));
  EXPECT_TRUE(Near(At(540, 240), kBlue, false));

  // A destination partly off the buffer is cut to it.
  Lock();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) Px(x, y) = 0x1234;
  }
  DDUnlockBackBuf();
  format_ = plat::PixelFormat{};
  player_.SetDestination(-320, 240, 640, 480);
  ASSERT_TRUE(Step());
  EXPECT_EQ(At(320, 239), 0x1234);
  EXPECT_TRUE(Near(At(8, 244), kBlue));
  EXPECT_TRUE(Near(At(316, 479), kBlue));
  EXPECT_EQ(At(320, 240), 0x1234);

  // A format the player cannot write is left alone.
  player_.SetDestination(0, 0, 640, 480);
  format_ = plat::PixelFormat{16, 0x001F, 0x07E0, 0xF800};
  EXPECT_FALSE(Step());
  EXPECT_EQ(At(320, 240), 0x1234);
}

TEST_F(VideoPlayerTest, TheSoundPlaysThroughTheMixerFromTheStart) {
  ASSERT_TRUE(Open(Clip{}));
  ASSERT_TRUE(player_.Play());
  ASSERT_TRUE(player_.SoundPlaying());
  // Half scale sine: an RMS near 16000 / sqrt 2.
  EXPECT_GT(videotest::Loudness(2205), 9000);
  for (int i = 0; i < 9; ++i) {
    clock_->AdvanceMs(100);
    Step();
    EXPECT_GT(videotest::Loudness(2205), 9000) << i;
  }
  // Past the sound's end the ring plays silence.
  clock_->AdvanceMs(200);
  Step();
  videotest::Loudness(4410);
  EXPECT_LT(videotest::Loudness(2205), 10);
}

// Sound at another rate than the mixer's is resampled by one resampler for
// the whole stream: the tone arrives whole and without a click.
TEST_F(VideoPlayerTest, SoundAtOtherRatesArrivesWholeAndContinuous) {
  for (int rate : {11025, 22050, 44100, 48000}) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
      Clip clip;
      clip.soundRate = rate;
      clip.soundChannels = channels;
      ASSERT_TRUE(Open(clip));
      ASSERT_TRUE(player_.Play());
      std::vector<std::int16_t> left;
      for (int i = 0; i < 14; ++i) {
        std::vector<std::int16_t> out(2 * 2205);
        plat::headless::RenderAudio(out.data(), 2205);
        for (std::size_t k = 0; k < out.size(); k += 2) left.push_back(out[k]);
        clock_->AdvanceMs(100);
        Step();
      }
      player_.Close();
      // The tone's length: from its first to its last loud sample.
      std::size_t first = left.size(), last = 0;
      for (std::size_t k = 0; k < left.size(); ++k) {
        if (std::abs(left[k]) > 4000) {
          first = std::min(first, k);
          last = k;
        }
      }
      ASSERT_LT(first, last);
      EXPECT_NEAR(static_cast<double>(last - first), 22050.0, 60.0);
      // A 440 Hz sine of 16000 moves at most 2 pi 440 / 22050 * 16000, about
      // 2000, from one sample to the next; a lost stretch jumps further.
      int jumps = 0, worst = 0;
      for (std::size_t k = first + 1; k <= last; ++k) {
        const int step = std::abs(left[k] - left[k - 1]);
        worst = std::max(worst, step);
        if (step > 2400) ++jumps;
      }
      EXPECT_EQ(jumps, 0) << "largest step " << worst;
    }
  }
}

TEST_F(VideoPlayerTest, WithoutASoundDeviceTheVideoPlaysSilently) {
  plat::headless::SetAudioFault(plat::AudioDevice::Step::Open);
  ASSERT_TRUE(Open(Clip{}));
  ASSERT_TRUE(player_.Play());
  EXPECT_FALSE(player_.SoundPlaying());
  ASSERT_TRUE(Step());
  clock_->AdvanceMs(1000);
  Step();
  EXPECT_EQ(player_.Position(), 1000u);
}

TEST_F(VideoPlayerTest, AFileWithOnlyPicturesOrOnlySoundPlaysToItsEnd) {
  for (const bool sound : {false, true}) {
    SCOPED_TRACE(sound);
    Clip clip;
    clip.sound = sound;
    clip.seconds = 0.5;
    gamedata::AviSpec desc;
    std::string bytes = videotest::MakeAvi(clip);
    if (sound) {
      // Sound alone.
      desc.sound = videotest::Tone(0.5);
      std::string error;
      ASSERT_TRUE(gamedata::EncodeAvi(desc, bytes, error)) << error;
    }
    Write("clip.avi", bytes);
    ASSERT_TRUE(player_.Open(Path("clip.avi")));
    EXPECT_EQ(player_.HasSound(), sound);
    EXPECT_EQ(player_.Width(), sound ? 0 : 160);
    player_.Play();
    int steps = 0;
    while (player_.Position() < player_.Length() && steps < 100) {
      clock_->AdvanceMs(20);
      Step();
      ++steps;
    }
    EXPECT_NEAR(steps, 25, 2);
  }
}

// Files that claim far more than they hold end when what they hold is
// played, and files that cannot be decoded from the start are refused.
TEST_F(VideoPlayerTest, DamagedFilesEndWhenTheirContentEnds) {
  const std::string good = videotest::MakeAvi(Clip{});
  std::string longClaim = good;
  // Headers claiming an hour: the main header's frame count and every
  // stream header's length.
  videotest::PutLe32(longClaim, videotest::FindTag(longClaim, "avih") + 8 + 16, 36000);
  for (std::size_t at = videotest::FindTag(longClaim, "strh"); at != std::string::npos;
       at = videotest::FindTag(longClaim, "strh", at + 4)) {
    const bool video = longClaim.compare(at + 8, 4, "vids") == 0;
    videotest::PutLe32(longClaim, at + 8 + 32, video ? 36000 : 22050 * 3600);
  }
  std::string noIndex = longClaim.substr(0, videotest::FindTag(longClaim, "idx1"));
  std::string truncated = good.substr(0, good.size() / 2);
  std::string garbage = good.substr(0, videotest::FindTag(good, "movi") + 4) + std::string(4000, '\xA5');

  struct Case {
    const char* name;
    const std::string* bytes;
    bool opens;
    std::uint32_t claimedMs;  // the length it claims, at least
  };
  for (const Case& c : {Case{"long claim", &longClaim, true, 3000000}, Case{"long claim, no index", &noIndex, true, 3000000},
                        Case{"truncated", &truncated, true, 0}, Case{"garbage after the header", &garbage, true, 0}}) {
    SCOPED_TRACE(c.name);
    Write("clip.avi", *c.bytes);
    ASSERT_EQ(player_.Open(Path("clip.avi")), c.opens);
    if (!c.opens) continue;  // nothing decodable at all: refused
    EXPECT_GE(player_.Length(), c.claimedMs);
    player_.Play();
    int ms = 0;
    while (player_.Position() < player_.Length() && ms < 60000) {
      clock_->AdvanceMs(20);
      ms += 20;
      Step();
    }
    EXPECT_LE(ms, 1100);
  }
}

TEST_F(VideoPlayerTest, RefusesWhatIsNoPlayableAvi) {
  Clip raw;
  raw.codec = "rawvideo";
  raw.width = 8;
  raw.height = 8;
  raw.sound = false;
  std::string huge = videotest::MakeAvi(raw);
  // The picture size in the main header and in the stream format.
  const std::size_t avih = videotest::FindTag(huge, "avih"), strf = videotest::FindTag(huge, "strf");
  for (std::size_t at : {avih + 8 + 32, avih + 8 + 36, strf + 8 + 4, strf + 8 + 8}) videotest::PutLe32(huge, at, 20000);
  std::string wave = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string(40, '\0');
  const std::string good = videotest::MakeAvi(Clip{});

  for (const std::string& bytes : {std::string(), std::string("not a video"), wave, good.substr(0, 100), huge}) {
    Write("bad.avi", bytes);
    EXPECT_FALSE(player_.Open(Path("bad.avi"))) << bytes.size();
    EXPECT_FALSE(player_.IsOpen());
  }
  EXPECT_FALSE(player_.Open(Path("missing.avi")));
  EXPECT_FALSE(player_.Open(dir_.path()));
  // The raw file itself plays: only its size was wrong.
  Write("raw.avi", videotest::MakeAvi(raw));
  EXPECT_TRUE(player_.Open(Path("raw.avi")));
}

}  // namespace
