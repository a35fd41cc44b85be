// The sound device layer: set-up steps, the back-end table, buffers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/WvDebug.h"
#include "media/DxSound.h"
#include "media/SoundFixture.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

using plat::AudioDevice;
using soundtest::Listen;

// Derives the two dependent fields so that they agree with the rest: 2 channels of 16 bits give an
// align of 4 bytes, and at 44100 frames a second a byte rate of 176400.
TWaveFormat Pcm(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate) {
  const auto align = static_cast<std::uint16_t>(channels * bits / 8);
  return TWaveFormat{kWaveFormatPcm, channels, rate, rate * align, align, bits, 0};
}

// The device, the debug log and the injected fault are state of the whole process, so each test
// clears the log and the fault first and gives up its device at the end.
class DxSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLogClear();
    plat::headless::SetAudioFault(std::nullopt);
  }
  void TearDown() override {
    // Releasing twice does no harm, so this also suits tests that have released the device
    // themselves or never got one.
    DSRelease();
    plat::headless::SetAudioFault(std::nullopt);
  }
};

// Run in a fresh process: no earlier test may have stored a window.
TEST(DxSoundDeathTest, ResetBeforeAnyWindowOnlyReleases) {
  // The threadsafe style starts the test program anew for the death test. The default style would
  // fork this process and carry over a window stored by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The three conditions are folded into the exit code, since expectations in the child do not
  // reach the parent. _Exit leaves at once, without running static destructors.
  EXPECT_EXIT(
      {
        const bool fresh = DSStoredWindow() == plat::kNoWindow;
        DSReset();
        std::_Exit(fresh && !DSIsReady() && !plat::headless::AudioDeviceOpen() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DxSoundTest, InitMakesAReadyDeviceAndReleaseTakesItAway) {
  // Goes through the function table where other tests call DSInit directly; the checks mix both
  // ways to show that they act on the same device.
  ASSERT_EQ(DSBackEnd.Init(plat::kFormWindow), 1);
  EXPECT_EQ(DSBackEnd.IsReady(), 1);
  EXPECT_TRUE(plat::headless::AudioDeviceOpen());
  DSBackEnd.Release();
  EXPECT_EQ(DSIsReady(), 0);
  EXPECT_FALSE(plat::headless::AudioDeviceOpen());
  DSBackEnd.Release();  // nothing left to release
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(DxSoundTest, ASecondInitReleasesTheFirstDeviceAndKeepsTheStoredWindow) {
  ASSERT_EQ(DSInit(plat::kFormWindow), 1);
  // Remembered before the second Init, which gets a different window, so that the comparison below
  // shows the first one being kept.
  const plat::WindowId stored = DSStoredWindow();
  ASSERT_NE(stored, plat::kNoWindow);
  const TWaveFormat f = Pcm(1, 16, 22050);
  DSBuffer old;
  ASSERT_EQ(DSCreateBuffer(DSBufferDesc{kDSBufferDescSize, DSBCAPS_CTRLVOLUME, 100, 0, &f}, old), 1);
  // Playing in a loop, so the buffer is still in use when the second Init takes its device away.
  old->Play(true);

  ASSERT_EQ(DSInit(plat::kViewWindow), 1);
  EXPECT_EQ(DSStoredWindow(), stored);
  EXPECT_EQ(old->Status(), plat::kAudioLost);  // no voice dangles from the first device
  EXPECT_FALSE(old->Play(false));
  old.reset();

  // Reset releases and initialises again on the stored window.
  DSReset();
  EXPECT_EQ(DSIsReady(), 1);
  // Release and Reset must leave the function table filled, or the back end could not be started
  // through it again.
  EXPECT_EQ(DSBackEnd.Init, &DSInit);
}

TEST_F(DxSoundTest, AFailedStepIsLoggedAndLeavesNoHalfBuiltDevice) {
  struct Case {
    std::optional<AudioDevice::Step> fault;
    plat::WindowId window;
    const char* line;
  };
  // The cases follow the order of the set-up steps. The row without a fault passes no window and
  // must fail with the same line as the injected cooperative-level fault.
  const Case cases[] = {
      {AudioDevice::Step::Open, plat::kFormWindow, "DirectSound : DirectSoundCreate() Failed"},
      {AudioDevice::Step::CooperativeLevel, plat::kFormWindow, "DirectSound : SetCooperativeLevel() Failed"},
      {std::nullopt, plat::kNoWindow, "DirectSound : SetCooperativeLevel() Failed"},
      {AudioDevice::Step::Primary, plat::kFormWindow, "DirectSound : Create Primary Sound Buffer Failed"},
      {AudioDevice::Step::Format, plat::kFormWindow, "DirectSound : Set Primary Sound Buffer Format Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DebugLogClear();
    plat::headless::SetAudioFault(c.fault);
    EXPECT_EQ(DSInit(c.window), 0);
    // The whole log is compared, so a failed step writes exactly one line and the clean-up after
    // it writes none.
    EXPECT_EQ(DebugLogText(), std::string(c.line) + "\r\n");
    EXPECT_EQ(DSIsReady(), 0);
    EXPECT_FALSE(plat::headless::AudioDeviceOpen());
    // The format is a good one, so the refusal here comes from there being no device.
    DSBuffer b;
    const TWaveFormat f = Pcm(1, 16, 22050);
    EXPECT_EQ(DSCreateBuffer(DSBufferDesc{kDSBufferDescSize, 0, 100, 0, &f}, b), 0);
  }
}

TEST_F(DxSoundTest, CreateBufferRefusesWhatTheMixerCannotPlayAndLeavesNull) {
  ASSERT_EQ(DSInit(plat::kFormWindow), 1);
  const TWaveFormat good = Pcm(2, 16, 44100);
  TWaveFormat floatFormat = good;
  floatFormat.formatTag = 3;
  TWaveFormat lying = good;
  // The true byte rate of this format is 44100 * 4 = 176400; the other fields stay right, so the
  // rate alone is at fault.
  lying.avgBytesPerSec = 1000;
  struct Case {
    const char* what;
    DSBufferDesc desc;
  };
  // Each row spoils one thing and leaves the rest valid. The last asks for 3 bytes, less than the
  // 4 that one stereo 16-bit frame takes.
  const Case cases[] = {
      {"description size", DSBufferDesc{24, 0, 400, 0, &good}},
      {"primary buffer", DSBufferDesc{kDSBufferDescSize, DSBCAPS_PRIMARYBUFFER, 400, 0, &good}},
      {"no format", DSBufferDesc{kDSBufferDescSize, 0, 400, 0, nullptr}},
      {"float format", DSBufferDesc{kDSBufferDescSize, 0, 400, 0, &floatFormat}},
      {"byte rate", DSBufferDesc{kDSBufferDescSize, 0, 400, 0, &lying}},
      {"no whole frame", DSBufferDesc{kDSBufferDescSize, 0, 3, 0, &good}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DSBuffer b;
    // Fills b with a valid buffer first. Without that, the null check below would pass even if the
    // failing call left its output untouched.
    ASSERT_EQ(DSCreateBuffer(DSBufferDesc{kDSBufferDescSize, 0, 400, 0, &good}, b), 1);
    EXPECT_EQ(DSCreateBuffer(c.desc, b), 0);
    EXPECT_EQ(b, nullptr);
  }
  DSBuffer none;
  EXPECT_EQ(DSDuplicateBuffer(nullptr, none), 0);
  EXPECT_EQ(DebugLogText(), "");  // the callers log
}

TEST_F(DxSoundTest, BuffersTakeOnlyTheControlsTheyAskedFor) {
  ASSERT_EQ(DSInit(plat::kFormWindow), 1);
  const TWaveFormat f = Pcm(1, 8, 11025);
  // The flags differ so that each control is refused at least once: plain asks for none, effect
  // for volume and pan, stream for volume and marks.
  DSBuffer plain, effect, stream;
  ASSERT_EQ(DSCreateBuffer(DSBufferDesc{kDSBufferDescSize, DSBCAPS_STATIC, 64, 0, &f}, plain), 1);
  ASSERT_EQ(DSCreateBuffer(
                DSBufferDesc{kDSBufferDescSize, DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, 64, 0, &f},
                effect),
            1);
  ASSERT_EQ(DSCreateBuffer(
                DSBufferDesc{kDSBufferDescSize, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY, 64, 0, &f}, stream),
            1);
  EXPECT_FALSE(plain->SetVolume(-100));
  EXPECT_TRUE(effect->SetVolume(-100));
  EXPECT_TRUE(effect->SetPan(100));
  EXPECT_FALSE(stream->SetPan(100));
  const std::vector<plat::AudioMark> mark{{0, std::make_shared<plat::AudioEvent>()}};
  EXPECT_FALSE(effect->SetMarks(mark));
  EXPECT_TRUE(stream->SetMarks(mark));
}

TEST_F(DxSoundTest, ADuplicateSoundsTheSamplesOfItsSource) {
  ASSERT_EQ(DSInit(plat::kFormWindow), 1);
  const TWaveFormat f = Pcm(1, 16, 22050);
  DSBuffer source, copy;
  // 8 bytes are four mono frames of 16 bits, just the four samples written below.
  ASSERT_EQ(DSCreateBuffer(DSBufferDesc{kDSBufferDescSize, DSBCAPS_STATIC, 8, 0, &f}, source), 1);
  ASSERT_EQ(DSDuplicateBuffer(source.get(), copy), 1);
  const std::int16_t samples[4] = {500, 600, 700, 800};
  // Written after the duplicate was made and into the source alone. The copy can sound these
  // samples only if both share the same memory.
  source->Write(0, samples, sizeof samples);
  copy->Play(false);
  EXPECT_EQ(Listen(4).left, (std::vector<std::int16_t>{500, 600, 700, 800}));
}

}  // namespace
