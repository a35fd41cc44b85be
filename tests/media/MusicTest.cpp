// Streamed music, heard through the headless device with the frame loop's
// Update between pieces of output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/Music.h"
#include "media/SoundFixture.h"
#include "world/Option.h"
#include "platform/System.h"

namespace {

using soundtest::Listen;

// Frames in one second at the 22050 Hz of the test tracks, which is also the length of half the
// two-second stream buffer, so the tests count their positions in it.
constexpr std::size_t kSecond = 22050;

// Frame i of a test track sounds i % 20000 + 1 on the left and its negative
// on the right, so what is heard tells which frame of the file it is (and
// never looks like silence).
std::int16_t Mark(std::size_t frame) { return static_cast<std::int16_t>(frame % 20000 + 1); }

// Both channels are 16-bit, so a frame takes 4 bytes and Track(kSecond) holds 88200 bytes of
// sound, exactly half the stream buffer.
std::string Track(std::size_t frames) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < frames; ++i) {
    s.push_back(Mark(i));
    s.push_back(static_cast<std::int16_t>(-Mark(i)));
  }
  gamedata::WaveSpec desc;
  desc.channels = 2;
  return gamedata::WaveBytes(desc, soundtest::Bytes16(s));
}

// TearDown releases the device before music_ is destroyed, so a test that ends without Free leaves
// a player that outlives its device.
class MusicTest : public soundtest::SoundTest {
 protected:
  // Output in pieces of 1024 frames with an Update before each, as the
  // frame loop would.
  std::vector<std::int16_t> Stream(std::size_t frames) {
    std::vector<std::int16_t> left;
    while (left.size() < frames) {
      // Update gets its turn at least once in 1024 frames, far less than the 22050 of a buffer
      // half, so no half of a test track can pass between two calls.
      music_.Update();
      const auto piece = Listen(std::min<std::size_t>(1024, frames - left.size())).left;
      left.insert(left.end(), piece.begin(), piece.end());
    }
    return left;
  }

  // Where in `heard` the file's frames run from `first` on for `count`
  // frames starting at `at`.
  static ::testing::AssertionResult Plays(const std::vector<std::int16_t>& heard, std::size_t at, std::size_t first,
                                          std::size_t count) {
    // The caller must keep at + count inside heard, as nothing checks it here. Marks repeat after
    // 20000 frames, so a match gives the place in the file modulo 20000: frame 22050 sounds 2051,
    // just as frame 2050 does.
    for (std::size_t i = 0; i < count; ++i) {
      if (heard[at + i] != Mark(first + i)) {
        return ::testing::AssertionFailure() << "at " << at + i << " heard " << heard[at + i] << ", wanted file frame "
                                             << first + i;
      }
    }
    return ::testing::AssertionSuccess();
  }
  static ::testing::AssertionResult Silent(const std::vector<std::int16_t>& heard, std::size_t at, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (heard[at + i] != 0) return ::testing::AssertionFailure() << "sound at " << at + i;
    }
    return ::testing::AssertionSuccess();
  }

  // Call this only once Play has made a player: music_.Player() is null after Free, or when Play
  // found no device. The cast relies on the player being a TWAVEMusic.
  const TWAVEMusic& Player() { return *static_cast<const TWAVEMusic*>(music_.Player()); }

  TMusic music_;
};

TEST_F(MusicTest, TheBufferHoldsTwoSecondsWithMarksAtItsStartAndMiddle) {
  dir_.Write("\\music\\a.wav", Track(100));
  gamedata::WaveSpec small;
  small.sampleRate = 11025;
  small.bitsPerSample = 8;
  dir_.Write("\\music\\b.wav", gamedata::WaveBytes(small, std::string(100, '\x80')));
  struct Case {
    const char* name;
    std::uint32_t size;
  };
  // The size follows from the format and not from the 100 frames of sound: 22050 frames x 4 bytes
  // x 2 seconds is 176400, and 11025 x 1 byte x 2 is 22050.
  for (const Case& c : {Case{"a.wav", 176400}, Case{"b.wav", 22050}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(music_.Play(c.name), 1);
    EXPECT_EQ(Player().BufferSize(), c.size);
    EXPECT_EQ(Player().Buffer()->Size(), c.size);
    EXPECT_EQ(Player().Notify(0).offset, 0u);
    EXPECT_EQ(Player().Notify(1).offset, c.size / 2);
    EXPECT_EQ(GetDataDir(), "\\music\\");
  }
}

TEST_F(MusicTest, TheFileStreamsAfterASilentFirstHalfAndEndsItsLoopInsideAHalfWithSilence) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 3 / 2));
  ASSERT_EQ(music_.Play("a.wav"), 1);
  // The file is 33075 frames, one and a half halves. It sounds from 22050 to 55125, silence pads
  // that half up to 66150, and the loop starts again on the next half.
  const auto heard = Stream(kSecond * 5);
  EXPECT_TRUE(Silent(heard, 0, kSecond));  // the buffer started as silence
  EXPECT_TRUE(Plays(heard, kSecond, 0, kSecond * 3 / 2));
  EXPECT_TRUE(Silent(heard, kSecond * 5 / 2, kSecond / 2));  // the rest of the last half
  EXPECT_TRUE(Plays(heard, kSecond * 3, 0, kSecond * 3 / 2));
}

TEST_F(MusicTest, AFileEndingExactlyAtAHalfLoopsWithAWholeSilentHalf) {
  dir_.Write("\\music\\a.wav", Track(kSecond));
  ASSERT_EQ(music_.Play("a.wav"), 1);
  // The file fills its half to the last frame, so there is no room for padding in it; the half
  // after it is silent, and the file comes round every 44100 frames.
  const auto heard = Stream(kSecond * 6);
  EXPECT_TRUE(Plays(heard, kSecond, 0, kSecond));
  EXPECT_TRUE(Silent(heard, kSecond * 2, kSecond));
  EXPECT_TRUE(Plays(heard, kSecond * 3, 0, kSecond));
  EXPECT_TRUE(Silent(heard, kSecond * 4, kSecond));
}

// The options reach the game's music: switching it off stops BgMusic,
// switching it on resumes it, and the volume goes to its stream.
TEST_F(MusicTest, OptionChangesReachTheMusic) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 8));
  // Does for the global BgMusic what Stream does for music_, since the options act on BgMusic.
  const auto stream = [](std::size_t frames) {
    std::vector<std::int16_t> left;
    while (left.size() < frames) {
      BgMusic.Update();
      const auto piece = Listen(std::min<std::size_t>(1024, frames - left.size())).left;
      left.insert(left.end(), piece.begin(), piece.end());
    }
    return left;
  };
  Option.MusicEffect = 1;
  Option.MuiscVolume = 0;
  ASSERT_EQ(BgMusic.Play("a.wav"), 1);
  // The extra 2000 frames get past the silent first half, so the last sample heard is file frame
  // 1999, which sounds 2000.
  auto heard = stream(kSecond + 2000);
  ASSERT_NE(heard.back(), 0);
  Option.SetMusicEffect(0);
  EXPECT_TRUE(Silent(stream(4000), 0, 4000));
  Option.SetMusicEffect(1);
  heard = stream(2000);
  // Sound this early shows that the music went on inside the track; a restart would have given a
  // second of silence first.
  EXPECT_NE(heard[10], 0);
  // -2000 hundredths of a dB: a tenth of the amplitude.
  const int loud = std::abs(stream(1).front());
  Option.SetMusicVolume(-2000);
  const int quiet = std::abs(stream(1).front());
  // The two samples are neighbouring frames and so differ by one before scaling. With loud near
  // 4000, quiet should be near 400, and the tolerance is about 82.
  EXPECT_NEAR(quiet, loud / 10.0, loud / 50.0 + 2);
  EXPECT_EQ(Option.MusicEffect, 1);
  // Far down the scale the music goes off by itself, and back on.
  Option.SetMusicVolume(-9000);
  // The volume call itself clears the MusicEffect option, and raising the volume again sets it, so
  // the two settings can't be tested independently.
  EXPECT_EQ(Option.MusicEffect, 0);
  EXPECT_TRUE(Silent(stream(3000), 0, 3000));
  Option.SetMusicVolume(0);
  EXPECT_EQ(Option.MusicEffect, 1);
  EXPECT_NE(stream(100).back(), 0);
  // BgMusic is global and outlives the fixture, so its player is given up while the device still
  // exists.
  BgMusic.Free();
  Option = TOption{};
}

TEST_F(MusicTest, StopThenResumeGoesOnAtTheSameSample) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 4));
  ASSERT_EQ(music_.Play("a.wav"), 1);
  auto heard = Stream(kSecond + 3000);
  music_.Stop();
  EXPECT_TRUE(Silent(Stream(5000), 0, 5000));
  music_.Resume();
  const auto after = Stream(kSecond * 2);
  // Frames 0 to 2999 were heard before the stop. The next sample is frame 3000, with no silent
  // half in between, and the 5000 silent frames cost the track nothing.
  EXPECT_TRUE(Plays(after, 0, 3000, kSecond * 2));
}

TEST_F(MusicTest, PlayingAgainRestartsAndAMissingFileKeepsTheCurrentTrack) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 4));
  ASSERT_EQ(music_.Play("a.wav"), 1);
  Stream(kSecond * 2);
  ASSERT_EQ(music_.Play("a.wav"), 1);
  auto heard = Stream(kSecond * 2);
  EXPECT_TRUE(Silent(heard, 0, kSecond));
  EXPECT_TRUE(Plays(heard, kSecond, 0, kSecond));

  // Name takes the new name although Play fails and the old track keeps sounding, so Name does not
  // tell what is heard. The stream goes on at file frame 22050, where the last two seconds left
  // it.
  EXPECT_EQ(music_.Play("nowhere.wav"), 0);
  EXPECT_EQ(music_.Name(), "nowhere.wav");
  heard = Stream(kSecond);
  EXPECT_TRUE(Plays(heard, 0, kSecond, kSecond));
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(MusicTest, AnUnplayableFileStopsTheOldTrackAndReportsFailure) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 4));
  dir_.Write("\\music\\bad.wav", "RIFF....WAVEjunk");
  ASSERT_EQ(music_.Play("a.wav"), 1);
  Stream(kSecond * 2);
  // Unlike a missing file, one that is found but can't be read ends the old track. The player
  // itself remains, without a buffer, which is why Player() may still be used below.
  EXPECT_EQ(music_.Play("bad.wav"), 0);
  EXPECT_EQ(DebugLogText(), "TMusic::Play(bad.wav) Fail: cut short inside its head\r\n");
  EXPECT_EQ(Player().Buffer(), nullptr);
  EXPECT_TRUE(Silent(Stream(kSecond), 0, kSecond));
}

TEST_F(MusicTest, WithMusicOffTheStreamWaitsForResumeFromTheBufferStart) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 4));
  Option.MusicEffect = 0;
  // Play succeeds with music off: the track is loaded but its buffer is not started. The updates
  // during the silent second must not use up any of the file.
  ASSERT_EQ(music_.Play("a.wav"), 1);
  EXPECT_EQ(Player().Buffer()->Status(), 0u);
  EXPECT_TRUE(Silent(Stream(kSecond), 0, kSecond));
  music_.Resume();
  const auto heard = Stream(kSecond * 2);
  EXPECT_TRUE(Silent(heard, 0, kSecond));
  EXPECT_TRUE(Plays(heard, kSecond, 0, kSecond));
}

TEST_F(MusicTest, ANewTrackStartsAtTheMusicVolumeOption) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 3));
  Option.MuiscVolume = -2000;
  ASSERT_EQ(music_.Play("a.wav"), 1);
  EXPECT_EQ(Player().Buffer()->Volume(), -2000);
  const auto heard = Stream(kSecond + 15010);
  // File frame 15000 sounds 15001, and a tenth of that rounds to 1500. The stream runs 10 frames
  // longer so that this index lies inside it.
  EXPECT_EQ(heard[kSecond + 15000], std::lrint(Mark(15000) * 0.1));
  music_.SetVolume(0);
  EXPECT_EQ(Player().Buffer()->Volume(), 0);
}

TEST_F(MusicTest, WithoutADeviceOrANameNothingStarts) {
  dir_.Write("\\music\\a.wav", Track(100));
  EXPECT_EQ(music_.Play(""), 0);
  EXPECT_EQ(music_.Play(nullptr), 0);
  DSBackEnd.Release();
  // No player is made without a device, so the three calls below must cope with a null one.
  EXPECT_EQ(music_.Play("a.wav"), 0);
  EXPECT_EQ(music_.Player(), nullptr);
  music_.Update();
  music_.Stop();
  music_.Resume();
}

TEST_F(MusicTest, FreeBeforeAVideoAndANewPlayerAfterIt) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 4));
  ASSERT_EQ(music_.Play("a.wav"), 1);
  Stream(kSecond * 2);
  music_.Free();
  EXPECT_EQ(music_.Player(), nullptr);
  DSBackEnd.Release();
  ASSERT_EQ(DSBackEnd.Init(plat::kViewWindow), 1);
  ASSERT_EQ(music_.Play("a.wav"), 1);
  EXPECT_NE(music_.Player(), nullptr);
  // The new player starts from the beginning, with the silent half and then file frame 0, though
  // the old one was already a second into the file.
  EXPECT_TRUE(Plays(Stream(kSecond * 2), kSecond, 0, kSecond));
}

TEST_F(MusicTest, APlayerLeftOverFromAReleasedDeviceIsHarmless) {
  dir_.Write("\\music\\a.wav", Track(kSecond * 4));
  ASSERT_EQ(music_.Play("a.wav"), 1);
  DSBackEnd.Release();  // without Free first
  // These calls reach a player whose device is gone and must return without touching it; the next
  // Play has to work on the new device.
  music_.Update();
  music_.Resume();
  music_.SetVolume(-100);
  ASSERT_EQ(DSBackEnd.Init(plat::kViewWindow), 1);
  ASSERT_EQ(music_.Play("a.wav"), 1);
  EXPECT_TRUE(Plays(Stream(kSecond * 2), kSecond, 0, kSecond));
}

TEST_F(MusicTest, MusicMissingFromTheGameFolderIsTakenFromTheCdRom) {
  testsupport::TempDir cd;
  cd.Write("\\music\\a.wav", Track(kSecond * 2));
  const std::string mounts = dir_.path() + "/mounts";
  // The stream is a temporary, closed at the end of this statement, so the table is complete on
  // disk before it is put to use.
  std::ofstream(mounts) << "/dev/sr0 " << cd.path() << " iso9660 ro 0 0\n";
  plat::SetMountTable(mounts);
  // The result is kept and checked later because a failing ASSERT returns at once, which would
  // leave the test's mount table in place for the tests that follow.
  const int played = music_.Play("a.wav");
  plat::SetMountTable("/proc/mounts");
  ASSERT_EQ(played, 1);
  EXPECT_NE(Player().Path().find(cd.path()), std::string::npos);
  EXPECT_TRUE(Plays(Stream(kSecond * 2), kSecond, 0, kSecond));
}

}  // namespace
