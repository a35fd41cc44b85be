// The mixer, rendered offline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/Audio.h"

namespace {

using plat::AudioFormat;
using plat::AudioMixer;
using plat::AudioVoice;

// Drives the mixer without a sound device: voices are created and filled, Render is called for an
// exact number of frames, and the samples, positions and events that result are compared. Each
// Render call carries on where the last one ended, so the order and the frame counts of the calls
// are part of what a test checks. Positions, marks and write offsets are in bytes, while Render
// counts frames. The last two tests cover voices that outlive the mixer's shutdown and voices that
// change while another thread renders.
constexpr std::uint32_t kAllCaps = plat::kAudioCapVolume | plat::kAudioCapPan | plat::kAudioCapMarks;

struct Stereo {
  std::vector<std::int16_t> left, right;
};

// Renders the next frames and splits the interleaved output into its sides. This moves every
// playing voice on, so two calls never hear the same stretch unless a voice loops or is set back.
Stereo Render(AudioMixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  mixer.Render(out.data(), frames);
  Stereo s;
  for (std::size_t i = 0; i < frames; ++i) {
    s.left.push_back(out[2 * i]);
    s.right.push_back(out[2 * i + 1]);
  }
  return s;
}

std::vector<std::int16_t> Sine(std::size_t frames, double periodFrames, double amplitude) {
  std::vector<std::int16_t> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * static_cast<double>(i) / periodFrames)));
  }
  return s;
}

// Makes a voice with every capability and fills it; null when the mixer refuses the format. With
// two channels the samples are interleaved, so 8 samples are 4 frames.
std::unique_ptr<AudioVoice> Voice16(AudioMixer& mixer, const std::vector<std::int16_t>& samples, int channels = 1,
                                    std::uint32_t rate = plat::kAudioRate) {
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  auto v = mixer.CreateVoice(AudioFormat{channels, 16, rate}, bytes, kAllCaps);
  if (v) v->Write(0, samples.data(), bytes);  // the test host is little-endian
  return v;
}

// Returned as a double so that the ratio of two peaks is not cut to a whole number.
double Peak(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// Zero counts as positive, so a wave that passes through an exact 0 is counted once there, not
// twice.
int ZeroCrossings(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

TEST(AudioMixer, ToneAtFullVolumeIsExactAndMinus600HalvesTheAmplitudeBy10ToTheMinus03) {
  AudioMixer mixer;
  const auto tone = Sine(2205, 50, 10000);  // 441 Hz
  auto v = Voice16(mixer, tone);
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->Play(false));
  const Stereo full = Render(mixer, 2205);
  EXPECT_EQ(full.left, tone);
  EXPECT_EQ(full.right, tone);

  // Set back to the start so that both peaks come from the same samples. Volume is in hundredths
  // of a decibel: -600 gives 10^(-600/2000), about 0.501.
  ASSERT_TRUE(v->SetPosition(0));
  ASSERT_TRUE(v->SetVolume(-600));
  ASSERT_TRUE(v->Play(false));
  const Stereo quiet = Render(mixer, 2205);
  const double ratio = Peak(quiet.left) / Peak(full.left);
  EXPECT_NEAR(ratio, std::pow(10.0, -0.3), 0.001);
  EXPECT_EQ(quiet.left, quiet.right);
}

TEST(AudioMixer, PanFollowsTheAttenuationLawOnTheOtherSide) {
  struct Case {
    std::int32_t pan;
    double left, right;
  };
  // A negative pan weakens the right side and a positive one the left, by the same law as the
  // volume: 2000 gives 10^(-2000/2000) = 0.1 on the left. The near side keeps its full level.
  const Case cases[] = {
      {-10000, 1.0, 0.0}, {10000, 0.0, 1.0}, {0, 1.0, 1.0}, {-600, 1.0, std::pow(10.0, -0.3)}, {2000, 0.1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    AudioMixer mixer;
    auto v = Voice16(mixer, std::vector<std::int16_t>(100, 20000));
    ASSERT_TRUE(v->SetPan(c.pan));
    v->Play(false);
    const Stereo out = Render(mixer, 100);
    // At a level of 20000 the tolerance is two sample steps.
    EXPECT_NEAR(out.left[50] / 20000.0, c.left, 0.0001);
    EXPECT_NEAR(out.right[50] / 20000.0, c.right, 0.0001);
  }
}

TEST(AudioMixer, OneShotStopsAtItsEndWhileALoopGoesOn) {
  AudioMixer mixer;
  auto once = Voice16(mixer, std::vector<std::int16_t>(100, 1000));
  auto loop = Voice16(mixer, std::vector<std::int16_t>(100, 20));
  loop->SetPan(-10000);  // loop on the left only, one-shot on both
  once->Play(false);
  loop->Play(true);
  const Stereo out = Render(mixer, 300);
  // The right side carries the one-shot alone: frame 99 is its last and frame 100 the first silent
  // one. On the left the two add up, 1000 + 20 = 1020, until only the loop is left.
  for (int i : {0, 99}) EXPECT_EQ(out.right[i], 1000) << i;
  for (int i : {100, 299}) EXPECT_EQ(out.right[i], 0) << i;
  for (int i : {0, 150, 299}) EXPECT_EQ(out.left[i], i < 100 ? 1020 : 20) << i;
  EXPECT_EQ(once->Status(), 0u);
  EXPECT_EQ(once->Position(), 0u);  // a finished one-shot starts over when played again
  EXPECT_EQ(loop->Status(), plat::kAudioPlaying | plat::kAudioLooping);
  EXPECT_EQ(loop->Position(), 0u);  // 300 frames: three times round
  EXPECT_EQ(mixer.PlayingCount(), 1u);
}

TEST(AudioMixer, SamplesOfEveryFormatReachBothChannels) {
  AudioMixer mixer;
  // 8 bits: unsigned around 128; stereo keeps its sides apart.
  auto mono8 = mixer.CreateVoice(AudioFormat{1, 8, plat::kAudioRate}, 4, kAllCaps);
  const std::uint8_t m8[] = {192, 192, 192, 192};
  mono8->Write(0, m8, 4);
  auto stereo8 = mixer.CreateVoice(AudioFormat{2, 8, plat::kAudioRate}, 8, kAllCaps);
  const std::uint8_t s8[] = {129, 127, 129, 127, 129, 127, 129, 127};
  stereo8->Write(0, s8, 8);
  auto stereo16 = Voice16(mixer, {1000, -2000, 1000, -2000, 1000, -2000, 1000, -2000}, 2);
  for (auto* v : {mono8.get(), stereo8.get(), stereo16.get()}) v->Play(false);
  const Stereo out = Render(mixer, 2);
  // An 8-bit sample becomes (value - 128) * 256: 192 gives 16384, 129 gives 256 and 127 gives
  // -256. The left sum is 17640 and the right 14128, both within 16 bits, so no clipping hides a
  // wrong share.
  EXPECT_EQ(out.left[0], 64 * 256 + 256 + 1000);
  EXPECT_EQ(out.right[0], 64 * 256 - 256 - 2000);
}

TEST(AudioMixer, AnElevenKilohertzSourceIsResampledToTheDeviceRate) {
  AudioMixer mixer;
  const auto tone = Sine(11025, 25, 16000);  // one second of 441 Hz at 11025 Hz
  auto v = Voice16(mixer, tone, 1, 11025);
  v->Play(false);
  const Stereo out = Render(mixer, 22050 + 100);
  // Two output frames per source frame: the even ones are the source's own.
  for (int i : {0, 2, 1000, 22000}) EXPECT_EQ(out.left[i], tone[i / 2]) << i;
  // Output frame 1001 falls halfway between source samples 500 and 501, so it is their mean, give
  // or take the rounding.
  EXPECT_NEAR(out.left[1001], (tone[500] + tone[501]) / 2.0, 1.0);
  const std::vector<std::int16_t> second(out.left.begin(), out.left.begin() + 22050);
  // The silent tail is left out of the count. One second of 441 Hz changes sign twice in each
  // period, hence 882.
  EXPECT_NEAR(ZeroCrossings(second), 882, 2);  // still 441 Hz
  EXPECT_NEAR(Peak(second), 16000, 200);
  for (int i = 22050; i < 22150; ++i) ASSERT_EQ(out.left[i], 0) << i;  // it lasts one second
  EXPECT_EQ(v->Status(), 0u);
}

TEST(AudioMixer, DuplicatesShareTheSamplesAndPlayOnTheirOwn) {
  AudioMixer mixer;
  auto first = Voice16(mixer, std::vector<std::int16_t>(64, 0));
  auto copy = first->Duplicate();
  ASSERT_TRUE(copy);
  const std::vector<std::int16_t> later(64, 3000);
  first->Write(0, later.data(), 128);  // written after duplicating
  // At -10000 the copy adds 3000 * 10^-5 = 0.03, which is lost in a 16-bit sample, so only the
  // first voice is heard although both advance.
  copy->SetVolume(-10000);
  first->Play(false);
  copy->Play(false);
  EXPECT_EQ(Render(mixer, 1).left[0], 3000);
  copy->SetVolume(0);
  EXPECT_EQ(Render(mixer, 1).left[0], 6000);
  first->Stop();
  EXPECT_EQ(Render(mixer, 1).left[0], 3000);
  // Positions are in bytes: the first voice played two frames of 2 bytes before its stop, the copy
  // three.
  EXPECT_EQ(first->Position(), 4u);  // a stop keeps the place
  EXPECT_EQ(copy->Position(), 6u);
}

TEST(AudioMixer, LoudVoicesSaturateInsteadOfWrapping) {
  AudioMixer mixer;
  auto a = Voice16(mixer, std::vector<std::int16_t>(8, 30000));
  auto b = a->Duplicate();
  auto c = Voice16(mixer, std::vector<std::int16_t>(8, -30000));
  auto d = c->Duplicate();
  a->Play(false), b->Play(false);
  // The sum is 60000; cut to 16 bits without a limit it would come out as -5536.
  EXPECT_EQ(Render(mixer, 1).left[0], 32767);
  // The first pair must stop before the next render, or the two pairs would cancel out to 0.
  a->Stop(), b->Stop(), c->Play(false), d->Play(false);
  EXPECT_EQ(Render(mixer, 1).left[0], -32768);
}

TEST(AudioMixer, MarksAreSignalledOnceWhenPlaybackReachesThem) {
  AudioMixer mixer;
  // A frame takes 4 bytes, so 176400 bytes are 44100 frames, and the mark at byte 88200 is frame
  // 22050.
  auto stream = mixer.CreateVoice(AudioFormat{2, 16, plat::kAudioRate}, 176400, kAllCaps);
  auto start = std::make_shared<plat::AudioEvent>(), middle = std::make_shared<plat::AudioEvent>();
  ASSERT_TRUE(stream->SetMarks({{0, start}, {88200, middle}}));
  stream->Play(true);
  std::vector<std::int16_t> out(2 * 22050);
  mixer.Render(out.data(), 22050);  // frames 0 .. 22049
  EXPECT_TRUE(start->Take());
  EXPECT_FALSE(start->Take());  // auto reset
  EXPECT_FALSE(middle->IsSignalled());
  mixer.Render(out.data(), 1);  // frame 22050 is the middle
  EXPECT_TRUE(middle->Take());
  // Plays frames 22051 to 44099, the last of the loop, so the mark at 0 is still one frame away.
  mixer.Render(out.data(), 22049);
  EXPECT_FALSE(start->IsSignalled());
  mixer.Render(out.data(), 1);  // round again to 0
  EXPECT_TRUE(start->Take());
  // Stopped just before a mark, resumed there: reached once only.
  mixer.Render(out.data(), 22049);
  EXPECT_FALSE(middle->IsSignalled());
  stream->Stop();
  // A stopped voice does not advance, however much is rendered, so the next frame it plays is
  // still 22050.
  mixer.Render(out.data(), 1000);
  EXPECT_FALSE(middle->IsSignalled());
  stream->Play(true);
  mixer.Render(out.data(), 1);
  EXPECT_TRUE(middle->Take());
  mixer.Render(out.data(), 100);
  EXPECT_FALSE(middle->IsSignalled());
}

TEST(AudioMixer, RefusesWhatItCannotPlayOrWasNotAskedFor) {
  AudioMixer mixer;
  EXPECT_FALSE(mixer.CreateVoice(AudioFormat{3, 16, 22050}, 600, kAllCaps));
  EXPECT_FALSE(mixer.CreateVoice(AudioFormat{1, 24, 22050}, 600, kAllCaps));
  EXPECT_FALSE(mixer.CreateVoice(AudioFormat{1, 16, 50}, 600, kAllCaps));
  EXPECT_FALSE(mixer.CreateVoice(AudioFormat{2, 16, 22050}, 3, kAllCaps));  // no whole frame
  EXPECT_FALSE(mixer.CreateVoice(AudioFormat{1, 8, 22050}, plat::kAudioMaxBytes + 1, kAllCaps));
  // Created with no capabilities: volume, pan and marks are refused even though the values
  // themselves are in range.
  auto plain = mixer.CreateVoice(AudioFormat{1, 16, 22050}, 100, 0);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->SetVolume(-100));
  EXPECT_FALSE(plain->SetPan(100));
  EXPECT_FALSE(plain->SetMarks({{0, std::make_shared<plat::AudioEvent>()}}));
  std::int16_t two[2] = {};
  EXPECT_FALSE(plain->Write(98, two, 4));  // past the end
  // Offset plus length wraps round to 3 in 32 bits, so a plain check of the sum against the size
  // would let this write through.
  EXPECT_FALSE(plain->Write(0xFFFFFFFFu, two, 4));
  EXPECT_FALSE(plain->SetPosition(100));
  auto full = mixer.CreateVoice(AudioFormat{1, 16, 22050}, 100, kAllCaps);
  // Offset 100 is the first byte past a buffer of 100, so no playback could reach a mark there.
  EXPECT_FALSE(full->SetMarks({{100, std::make_shared<plat::AudioEvent>()}}));
  EXPECT_FALSE(full->SetMarks({{0, nullptr}}));
  EXPECT_TRUE(full->SetVolume(500));  // clamped
  EXPECT_EQ(full->Volume(), 0);
  EXPECT_TRUE(full->SetPan(-20000));
  EXPECT_EQ(full->Pan(), -10000);
}

TEST(AudioMixer, AfterShutdownEveryVoiceIsLostAndMayStillBeDestroyed) {
  auto mixer = std::make_unique<AudioMixer>();
  auto v = Voice16(*mixer, std::vector<std::int16_t>(10, 100));
  v->Play(true);
  mixer->Shutdown();
  // Status reports the loss alone, without the playing and looping bits the voice had before the
  // shutdown.
  EXPECT_EQ(v->Status(), plat::kAudioLost);
  EXPECT_FALSE(v->Restore());
  EXPECT_FALSE(v->Play(false));
  EXPECT_FALSE(v->SetVolume(0));
  EXPECT_FALSE(v->Duplicate());
  EXPECT_FALSE(mixer->CreateVoice(AudioFormat{}, 100, 0));
  EXPECT_EQ(mixer->VoiceCount(), 0u);
  EXPECT_EQ(Render(*mixer, 4).left, std::vector<std::int16_t>(4, 0));
  mixer.reset();  // the mixer goes before its voice
  v.reset();
}

TEST(AudioMixer, VoicesChangeWhileAnotherThreadMixes) {
  AudioMixer mixer;
  std::atomic<bool> done{false};
  std::atomic<int> pieces{0};
  // Takes the mixer, the flag and the counter by reference, so the thread has to be joined before
  // any of them goes out of scope.
  std::thread output([&] {
    std::vector<std::int16_t> out(512);
    while (!done.load()) {
      mixer.Render(out.data(), 256);
      ++pieces;
      // A sound card's thread waits between pieces; without a pause it
      // would keep the lock to itself.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  const std::vector<std::int16_t> samples(300, 500);
  for (int i = 0; i < 2000; ++i) {
    // Both voices are destroyed at the end of each round, often while still playing. Channels
    // alternate and rates run from 8000 to 12900, so the mixer meets changing formats as well.
    auto v = Voice16(mixer, samples, 1 + i % 2, 8000 + 100 * static_cast<std::uint32_t>(i % 50));
    auto d = v->Duplicate();
    v->Play(i % 3 == 0);
    d->SetPan(i * 7 % 20001 - 10000);
    d->Play(false);
    if (i % 5 == 0) v->Write(0, samples.data(), 200);
  }
  while (pieces.load() < 20) std::this_thread::yield();
  done = true;
  output.join();
  // Counted after the join; each round's voice and duplicate must have left the mixer when they
  // were destroyed.
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

}  // namespace
