// Sound effects and the wave library, heard through the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/SoundFixture.h"
#include "media/WavLib.h"

namespace {

using soundtest::Listen;

class WavLibTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    lib_ = std::make_unique<TWavLib>();
    SetDataDir("\\sound");
  }
  void TearDown() override {
    lib_.reset();
    SoundTest::TearDown();
  }
  std::unique_ptr<TWavLib> lib_;
};

const TDXWavList& Dx(TWavLib& lib, int h) { return *static_cast<const TDXWavList*>(lib.Sound(h)); }

TEST_F(WavLibTest, OneFileIsSharedByDataPathAndUnloadedWithItsLastUser) {
  WriteFlat("\\sound\\Drink.wav", 100, 1000);
  const int h = lib_->Load("Drink.wav");
  ASSERT_EQ(h, 1);
  EXPECT_EQ(lib_->Load("Drink.wav"), h);
  EXPECT_EQ(lib_->Count(h), 2);
  EXPECT_EQ(lib_->Name(h), "Drink.wav");
  EXPECT_EQ(lib_->Sound(h)->Path(), "\\sound\\Drink.wav");
  EXPECT_EQ(lib_->Load("\\sound\\Drink.wav"), h);  // the same data path
  lib_->Free(h);

  lib_->Free(h);
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 0);
  EXPECT_EQ(Listen(1).left[0], 1000);
  lib_->Free(h);
  EXPECT_EQ(lib_->Count(h), 0);
  EXPECT_EQ(Dx(*lib_, h).Loaded(), 0);

  // The free slot and its sound object are reused by the next name.
  const TWavList* object = lib_->Sound(h);
  WriteFlat("\\sound\\GetObj.wav", 100, 2000);
  EXPECT_EQ(lib_->Load("GetObj.wav"), h);
  EXPECT_EQ(lib_->Sound(h), object);

  // One name under another data directory takes a slot of its own.
  WriteFlat("\\other\\GetObj.wav", 100, 3000);
  SetDataDir("\\other");
  EXPECT_EQ(lib_->Load("GetObj.wav"), 2);
}

TEST_F(WavLibTest, CountsAreSignedSoAFreeTooManyLeavesTheSlotFree) {
  WriteFlat("\\sound\\a.wav", 10, 1);
  const int h = lib_->Load("a.wav");
  lib_->Free(h);
  lib_->Free(h);
  EXPECT_EQ(lib_->Count(h), 0);
  EXPECT_EQ(lib_->FindFree(), h);
  EXPECT_EQ(lib_->FindByName("a.wav"), 0);
}

TEST_F(WavLibTest, WhenEverySlotIsTakenANewNameFailsAndAKnownOneIsStillShared) {
  for (int i = 1; i <= 99; ++i) ASSERT_EQ(lib_->Load("s" + std::to_string(i) + ".wav"), i);
  DebugLogClear();
  EXPECT_EQ(lib_->Load("one-more.wav"), 0);
  EXPECT_EQ(DebugLogText(), "TWavLib::Load(one-more.wav) Fail\r\n");
  EXPECT_EQ(lib_->Load("s42.wav"), 42);
  EXPECT_EQ(lib_->Load(""), 0);
  EXPECT_EQ(lib_->Load(static_cast<const char*>(nullptr)), 0);
}

TEST_F(WavLibTest, HandlesOutsideTheSlotsOrWithoutASoundDoNothing) {
  for (int h : {0, 100, -1, 5}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(lib_->Play(h, 1, 0, 0), -1);
    EXPECT_EQ(lib_->IsPlaying(h, 0), 0);
    lib_->Stop(h, 0);
    lib_->SetVolume(h, 0, 0);
    lib_->SetPan(h, 0, 0);
    lib_->PlaceAt(h, 10, 10);
    lib_->Free(h);
    EXPECT_EQ(lib_->Count(h), 0);
  }
}

// The sound is not placed in space: placing it, or a handle that names
// nothing, changes nothing of what is heard.
TEST_F(WavLibTest, PlacingASoundLeavesItsPlayAsItWas) {
  WriteFlat("\\sound\\drip.wav", 2000, 100);
  const int h = lib_->Load("drip.wav");
  ASSERT_GE(h, 1);
  for (const int handle : {h, 0, -1, h + 1, 1 << 20}) lib_->PlaceAt(handle, -72, 345);
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 0);
  const auto heard = Listen(1);
  EXPECT_EQ(heard.left[0], 100);
  EXPECT_EQ(heard.right[0], 100);
}

TEST_F(WavLibTest, ThreeCopiesSoundAtOnceAndAFourthIsRefused) {
  WriteFlat("\\sound\\hit.wav", 2000, 1000);
  const int h = lib_->Load("hit.wav");
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 0);
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 1);
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 2);
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), -1);
  EXPECT_EQ(Listen(1).left[0], 3000);  // one buffer's samples, three voices
  Listen(2000);
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 0);  // all three are free again
}

TEST_F(WavLibTest, TheSoundVolumeOptionOffsetsEveryPlayAndTooQuietPlaysAreRefused) {
  WriteFlat("\\sound\\step.wav", 100, 10000);
  const int h = lib_->Load("step.wav");
  struct Case {
    std::int32_t offset, volume;
    int played;  // the voice's volume afterwards, or 1 when refused
  };
  const Case cases[] = {{-600, -1900, -2500}, {-600, -2000, 1}, {0, -2500, -2500}, {0, -2501, 1}, {-300, 0, -300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume + c.offset);
    Option.SoundVolume = c.offset;
    const int voice = lib_->Play(h, 0, 0, c.volume);
    if (c.played == 1) {
      EXPECT_EQ(voice, -1);
      EXPECT_EQ(Listen(1).left[0], 0);
      continue;
    }
    ASSERT_EQ(voice, 0);
    EXPECT_EQ(Dx(*lib_, h).Voice(0)->Volume(), c.played);
    EXPECT_NEAR(Listen(1).left[0], 10000 * std::pow(10.0, c.played / 2000.0), 1);
    lib_->Stop(h, 0);
  }
}

TEST_F(WavLibTest, WithEffectsOffNothingPlaysAndADeferredSoundStaysUnloaded) {
  WriteFlat("\\sound\\a.wav", 100, 1000);
  const int h = lib_->Load("a.wav");
  Option.SoundEffect = 0;
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), -1);
  EXPECT_EQ(Dx(*lib_, h).Loaded(), 0);
  Option.SoundEffect = 1;
  EXPECT_EQ(lib_->Play(h, 0, 0, 0), 0);
  EXPECT_EQ(Dx(*lib_, h).Loaded(), 1);
}

TEST_F(WavLibTest, DeferredLoadingReadsTheFileAtTheFirstPlayOnly) {
  // Named before the file exists: with deferred loading nothing is read yet.
  const int later = lib_->Load("later.wav");
  WriteFlat("\\sound\\later.wav", 100, 700);
  EXPECT_EQ(lib_->Play(later, 0, 0, 0), 0);
  EXPECT_EQ(Listen(1).left[0], 700);

  // Without it, the load at naming fails once and the sound stays silent.
  Option.DynamicLoad = 0;
  const int now = lib_->Load("now.wav");
  EXPECT_EQ(DebugLogText(), "Sound::Load(\"\\sound\\now.wav\") fail\r\n");
  WriteFlat("\\sound\\now.wav", 100, 700);
  EXPECT_EQ(lib_->Play(now, 0, 0, 0), -1);
  EXPECT_EQ(DebugLogText(), "Sound::Load(\"\\sound\\now.wav\") fail\r\n");  // not retried every play
}

TEST_F(WavLibTest, AMissingOrDamagedFileLogsOncePerLoadAndPlaysNothing) {
  const int missing = lib_->Load("missing.wav");
  EXPECT_EQ(lib_->Play(missing, 0, 0, 0), -1);
  EXPECT_EQ(lib_->Play(missing, 0, 0, 0), -1);
  EXPECT_EQ(DebugLogText(), "Sound::Load(\"\\sound\\missing.wav\") fail\r\n");

  dir_.Write("\\sound\\empty.wav", gamedata::WaveBytes({}, ""));
  DebugLogClear();
  EXPECT_EQ(lib_->Play(lib_->Load("empty.wav"), 0, 0, 0), -1);
  EXPECT_EQ(DebugLogText(), "Sound::Load(\"\\sound\\empty.wav\") fail\r\n");
}

TEST_F(WavLibTest, ABufferHoldsOnlyTheSamplesPresentWhateverTheHeaderClaims) {
  gamedata::WaveSpec desc;
  desc.bitsPerSample = 8;
  desc.dataSize = 0x7FFFFFF0;  // far beyond the file
  dir_.Write("\\sound\\short.wav", gamedata::WaveBytes(desc, std::string(7, '\xC0')));
  const int h = lib_->Load("short.wav");
  ASSERT_EQ(lib_->Play(h, 0, 0, 0), 0);
  EXPECT_EQ(Dx(*lib_, h).Voice(0)->Size(), 7u);
  const auto heard = Listen(8).left;
  EXPECT_EQ(heard[6], 64 * 256);
  EXPECT_EQ(heard[7], 0);
}

TEST_F(WavLibTest, ALoopPlaysUntilStoppedAndLoopFlagTwoPlaysOnce) {
  WriteFlat("\\sound\\wind.wav", 100, 400);
  const int h = lib_->Load("wind.wav");
  const int looped = lib_->Play(h, 1, 0, 0);
  const int once = lib_->Play(h, 2, 0, 0);
  EXPECT_EQ(Listen(1).left[0], 800);
  Listen(500);
  EXPECT_EQ(lib_->IsPlaying(h, looped), 1);
  EXPECT_EQ(lib_->IsPlaying(h, once), 0);
  EXPECT_EQ(Listen(1).left[0], 400);
  lib_->Stop(h, looped);
  EXPECT_EQ(lib_->IsPlaying(h, looped), 0);
  EXPECT_EQ(Listen(1).left[0], 0);
}

TEST_F(WavLibTest, PanAndVolumeSteerThePlayingVoiceUnchanged) {
  WriteFlat("\\sound\\river.wav", 100, 10000);
  const int h = lib_->Load("river.wav");
  Option.SoundVolume = -1000;  // applies to Play only
  const int v = lib_->Play(h, 1, -10000, 0);
  auto heard = Listen(1);
  EXPECT_EQ(heard.right[0], 0);
  EXPECT_NEAR(heard.left[0], 10000 * std::pow(10.0, -0.5), 1);
  lib_->SetPan(h, v, 10000);
  lib_->SetVolume(h, v, -3000);  // below the play threshold: still set
  heard = Listen(1);
  EXPECT_EQ(heard.left[0], 0);
  EXPECT_NEAR(heard.right[0], 10000 * std::pow(10.0, -1.5), 1);
}

TEST_F(WavLibTest, ARefusedLoopingPlaySteersNoOtherUsersVoice) {
  // Three map objects loop one shared sound; a fourth is refused and, as
  // every looping user does, steers and stops "its" voice later.
  WriteFlat("\\sound\\fire.wav", 100, 1000);
  const int h = lib_->Load("fire.wav");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(lib_->Play(h, 1, 0, 0), i);
  const int fourth = lib_->Play(h, 1, 0, 0);
  ASSERT_EQ(fourth, -1);
  lib_->SetVolume(h, fourth, -10000);
  lib_->SetPan(h, fourth, 10000);
  lib_->Stop(h, fourth);
  EXPECT_EQ(lib_->IsPlaying(h, 0), 1);
  EXPECT_EQ(Listen(1).left[0], 3000);
}

TEST_F(WavLibTest, HandlesStayValidWhenTheDeviceIsReleasedAndMadeAgain) {
  WriteFlat("\\sound\\a.wav", 100, 500);
  WriteFlat("\\sound\\b.wav", 100, 60);
  const int a = lib_->Load("a.wav");
  const int b = lib_->Load("b.wav");
  lib_->Load("b.wav");
  lib_->Play(a, 1, 0, 0);

  // What the video does around its playback.
  lib_->ReleaseAll();
  DSBackEnd.Release();
  EXPECT_EQ(Dx(*lib_, a).Voice(0), nullptr);
  EXPECT_EQ(lib_->Play(a, 0, 0, 0), -1);  // no device: nothing, silently
  ASSERT_EQ(DSBackEnd.Init(plat::kViewWindow), 1);
  lib_->LoadAll();

  EXPECT_EQ(lib_->Count(a), 1);
  EXPECT_EQ(lib_->Count(b), 2);
  EXPECT_EQ(lib_->Name(b), "b.wav");
  EXPECT_EQ(Dx(*lib_, b).Loaded(), 1);  // loaded again, whether played before or not
  EXPECT_EQ(Listen(1).left[0], 0);      // the looping voice went with the old device
  EXPECT_EQ(lib_->Play(a, 0, 0, 0), 0);
  EXPECT_EQ(lib_->Play(b, 0, 0, 0), 0);
  EXPECT_EQ(Listen(1).left[0], 560);
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(WavLibTest, ADeviceReleasedUnderLoadedSoundsLeavesThemReloadable) {
  WriteFlat("\\sound\\a.wav", 100, 500);
  const int a = lib_->Load("a.wav");
  lib_->Play(a, 1, 0, 0);
  DSBackEnd.Release();  // without ReleaseAll first
  EXPECT_EQ(lib_->IsPlaying(a, 0), 0);
  lib_->ReleaseAll();  // the lost voices go even without a device
  ASSERT_EQ(DSBackEnd.Init(plat::kViewWindow), 1);
  EXPECT_EQ(lib_->Play(a, 0, 0, 0), 0);
  EXPECT_EQ(Listen(1).left[0], 500);
}

TEST_F(WavLibTest, UnloadAllFreesEverySlot) {
  WriteFlat("\\sound\\a.wav", 100, 500);
  const int a = lib_->Load("a.wav");
  lib_->Load("a.wav");
  lib_->Play(a, 1, 0, 0);
  lib_->UnloadAll();
  EXPECT_EQ(lib_->Count(a), 0);
  EXPECT_EQ(lib_->FindByName("a.wav"), 0);
  EXPECT_EQ(Listen(1).left[0], 0);
}

}  // namespace
