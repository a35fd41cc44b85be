// Video playback as the screens use it: state 12 while a video plays, the
// title after it, Esc, the CD-ROM copy, and the sound handed to the video
// and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MciVideo.h"
#include "engine/VideoFixture.h"
#include "gamedata/WavWriter.h"
#include "media/Music.h"
#include "media/WavLib.h"
#include "platform/System.h"
#include "platform/Video.h"
#include "shell/Screen.h"

namespace {

using videotest::Clip;
using videotest::Near;

// The value of ScreenPrevState at each entry to the title, so its size counts the entries. It is a
// global because the hook that fills it captures nothing.
std::vector<int> g_titleEntries;

class MciVideoTest : public videotest::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // The table is shared by the whole program, so it is copied before the title hook is replaced,
    // and TearDown puts the copy back.
    saved_ = ScreenStepTable();
    ScreenStepTable().enter[ScreenId::Title] = [] { g_titleEntries.push_back(ScreenPrevState); };
    g_titleEntries.clear();
    // Starting from Logo lets a test tell a refused video (still Logo) from a playing one (Video)
    // and a finished one (Title).
    ScreenState = ScreenPrevState = ScreenId::Logo;
    VideoParentWindow = plat::kViewWindow;
    ASSERT_EQ(MciVideo.Create(), 1);
    // A sound effect the program holds, playing a steady value.
    std::string samples;
    // Each sample is the two bytes 40 1F, low byte first: 0x1F40 = 8000. The explicit length 2
    // takes exactly those bytes.
    for (int i = 0; i < 22050; ++i) samples += std::string("\x40\x1f", 2);  // 8000
    Write("\\sound\\flat.wav", gamedata::WaveBytes({}, samples));
    SetDataDir("\\sound");
    sound_ = WavLib.Load("flat.wav");
    ASSERT_NE(sound_, 0);
    plat::headless::TakeLastWait();
  }
  // Video and sounds are let go before the base fixture is torn down. The mount table is also
  // restored here, since the CD-ROM test points it at a file in its own temporary folder.
  void TearDown() override {
    MciVideo.Destroy();
    WavLib.UnloadAll();
    BgMusic.Free();
    plat::SetMountTable("/proc/mounts");
    ScreenStepTable() = saved_;
    ScreenState = ScreenPrevState = 1;
    VideoTest::TearDown();
  }

  // The effect plays and is heard.
  bool EffectHeard() {
    // Play gives 0 on success and -1 while the sound is released to a video. The effect's steady
    // 8000 must measure above 7000, and it is stopped again so that it cannot add to a later
    // measurement.
    if (WavLib.Play(sound_, 0, 0, 0) != 0) return false;
    const bool heard = videotest::Loudness(256) > 7000;
    WavLib.Stop(sound_, 0);
    return heard;
  }

  // Runs video frames 10 ms apart until the state changes; the number run.
  int RunToTheEnd(int limit = 1000) {
    // The clock moves after every frame, the last one included, so on return it stands 10 ms past
    // the frame that ended the video. The limit keeps a video that never ends from hanging the
    // test.
    int frames = 0;
    while (ScreenState == ScreenId::Video && frames < limit) {
      MciVideo.RunFrame();
      ++frames;
      clock_->AdvanceMs(10);
    }
    return frames;
  }

  ScreenSteps saved_{};
  int sound_ = 0;
};

TEST_F(MciVideoTest, AVideoPlaysInStateTwelveWithTheSoundReleasedThenTheTitle) {
  Write("\\video\\clip.avi", videotest::MakeAvi(Clip{}));
  ASSERT_EQ(MciVideo.Play("\\video\\clip.avi"), 1);
  EXPECT_EQ(ScreenState, ScreenId::Video);
  EXPECT_EQ(ScreenPrevState, ScreenId::Logo);
  EXPECT_EQ(MciVideo.EndPosition(), 1000u);
  // The game's sound is gone while the video plays; the video's is heard.
  EXPECT_EQ(DSBackEnd.IsReady(), 0);
  EXPECT_EQ(BgMusic.Player(), nullptr);
  EXPECT_EQ(WavLib.Play(sound_, 0, 0, 0), -1);
  EXPECT_EQ(WavLib.Name(sound_), "flat.wav");  // the handle stays

  MciVideo.RunFrame();
  EXPECT_TRUE(Near(At(0, 0), videotest::kRed));
  EXPECT_TRUE(Near(At(639, 479), videotest::kRed));
  EXPECT_GT(videotest::Loudness(2205), 9000);
  // It waits for the next picture rather than spinning.
  EXPECT_EQ(plat::headless::TakeLastWait(), 50);
  // At 90 ms the wait is only 10, up to the picture due at 100 ms. The wait follows the clock and
  // is not a fixed length.
  clock_->AdvanceMs(90);
  MciVideo.RunFrame();
  EXPECT_EQ(plat::headless::TakeLastWait(), 10);

  // Frames run at 90, 100 and so on up to 1000 ms, where the end is seen. The closing 10 ms step
  // then makes the clock 1010.
  const int frames = RunToTheEnd();
  // The end comes on the first frame that sees the end position.
  EXPECT_EQ(clock_->TickCount(), 1010u) << frames;
  EXPECT_EQ(ScreenState, ScreenId::Title);
  // One entry with this value means the title was entered exactly once, and that ScreenPrevState
  // was already Video when its enter hook ran.
  EXPECT_EQ(g_titleEntries, std::vector<int>{ScreenId::Video});
  EXPECT_EQ(MciVideo.EndPosition(), 0u);
  EXPECT_FALSE(MciVideo.Window()->IsOpen());
  // The sound is back, and the effects play again.
  EXPECT_EQ(DSBackEnd.IsReady(), 1);
  EXPECT_TRUE(EffectHeard());
}

TEST_F(MciVideoTest, EscStopsAtOnceWhileOtherKeysAndClicksAreIgnored) {
  Write("\\video\\clip.avi", videotest::MakeAvi(Clip{}));
  ASSERT_EQ(MciVideo.Play("\\video\\clip.avi"), 1);
  struct Input {
    const char* name;
    void (*press)(bool down);
  };
  const Input ignored[] = {
      {"A", [](bool d) { plat::headless::SetKey(30, d); }},
      {"Enter", [](bool d) { plat::headless::SetKey(28, d); }},
      {"Space", [](bool d) { plat::headless::SetKey(57, d); }},
      {"left button", [](bool d) { plat::headless::SetMouseButton(false, d); }},
      {"right button", [](bool d) { plat::headless::SetMouseButton(true, d); }},
      {"motion", [](bool d) { plat::headless::MoveMouse(d ? 40 : -40, 7); }},
  };
  for (const Input& in : ignored) {
    SCOPED_TRACE(in.name);
    // Press and release each get a frame of their own. Six inputs make 12 frames, or 120 ms, far
    // from the clip's end at 1000 ms, so the video cannot finish by itself during the loop.
    for (bool down : {true, false}) {
      in.press(down);
      MciVideo.RunFrame();
      clock_->AdvanceMs(10);
      EXPECT_EQ(ScreenState, ScreenId::Video);
      // Input during a video must not wait in the queue, where the title would receive it as its
      // own.
      EXPECT_EQ(MessageQueue.Count(), 0);
    }
  }
  // Scan code 1 is Esc. The clock check below shows that the key ended the video and not its end
  // position.
  plat::headless::SetKey(1, true);
  MciVideo.RunFrame();
  EXPECT_EQ(ScreenState, ScreenId::Title);
  EXPECT_LT(clock_->TickCount(), 1000u);
  EXPECT_EQ(g_titleEntries.size(), 1u);
  EXPECT_EQ(DSBackEnd.IsReady(), 1);
  EXPECT_TRUE(EffectHeard());
  EXPECT_FALSE(MciVideo.Window()->IsOpen());
}

// A refusal must come before the state changes, and must leave the sound working. One player takes
// all the bad names in turn, so a refused file must not spoil the next attempt either.
TEST_F(MciVideoTest, AVideoThatCannotBePlayedLeavesStateAndSoundAlone) {
  Write("\\video\\empty.avi", "");
  Write("\\video\\text.avi", "this is no video at all");
  Write("\\video\\head.avi", videotest::MakeAvi(Clip{}).substr(0, 200));
  for (const char* name : {"\\video\\missing.avi", "\\video\\empty.avi", "\\video\\text.avi", "\\video\\head.avi",
                           "\\video"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MciVideo.Play(name), 0);
    EXPECT_EQ(ScreenState, ScreenId::Logo);
    EXPECT_TRUE(g_titleEntries.empty());
    EXPECT_EQ(DSBackEnd.IsReady(), 1);
    EXPECT_TRUE(EffectHeard());
  }
  // Without its window nothing plays.
  MciVideo.Destroy();
  // This clip is a good one, so only the destroyed window can be the reason for the refusal.
  Write("\\video\\clip.avi", videotest::MakeAvi(Clip{}));
  EXPECT_EQ(MciVideo.Play("\\video\\clip.avi"), 0);
  EXPECT_EQ(DSBackEnd.IsReady(), 1);
}

TEST_F(MciVideoTest, TheCdRomCopyPlaysWhenTheGameFolderHasNone) {
  testsupport::TempDir cd;
  // Both pictures are green while the default clip starts red, so the colour on screen tells which
  // copy is playing.
  Clip green;
  green.first = green.second = videotest::kGreen;
  // The letter case differs from the name given to Play on purpose: the lookup on the CD has to
  // match regardless of case.
  cd.Write("VIDEO/Logo.AVI", videotest::MakeAvi(green));
  const std::string mounts = dir_.path() + "/mounts";
  // The second line mounts the temporary folder as iso9660, which is what makes it the CD-ROM
  // here.
  Write("mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + cd.path() + " iso9660 ro 0 0\n");
  plat::SetMountTable(mounts);

  ASSERT_EQ(MciVideo.Play("\\video\\logo.avi"), 1);
  MciVideo.RunFrame();
  EXPECT_TRUE(Near(At(320, 240), videotest::kGreen));
  RunToTheEnd();
  EXPECT_EQ(ScreenState, ScreenId::Title);

  // The game folder's own copy comes first.
  Write("\\video\\logo.avi", videotest::MakeAvi(Clip{}));
  ASSERT_EQ(MciVideo.Play("\\video\\logo.avi"), 1);
  MciVideo.RunFrame();
  EXPECT_TRUE(Near(At(320, 240), videotest::kRed));
}

TEST_F(MciVideoTest, ADamagedVideoEndsInTheTitleWithTheSoundBack) {
  const std::string good = videotest::MakeAvi(Clip{});
  std::string overwritten = good;
  const std::size_t movi = videotest::FindTag(good, "movi");
  // Keeps the headers, the first 100 bytes from the movi tag and the last 2000 bytes, so the file
  // still looks like a video while its middle is ruined.
  std::fill(overwritten.begin() + static_cast<std::ptrdiff_t>(movi) + 100, overwritten.end() - 2000, '\xFF');
  // In order: the first third, the first two thirds, intact headers followed by 20000 junk bytes
  // after the four letters of the tag, and the overwritten middle.
  const std::string cases[] = {good.substr(0, good.size() / 3), good.substr(0, good.size() * 2 / 3),
                               good.substr(0, movi + 4) + std::string(20000, '\x5A'), overwritten};
  int played = 0;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    Write("\\video\\bad.avi", bytes);
    // The case before may have ended in Title. Without this the check for a refused file could not
    // expect Logo.
    ScreenState = ScreenId::Logo;
    // Refused at once, or played as far as it goes.
    if (MciVideo.Play("\\video\\bad.avi") == 1) {
      ++played;
      // A whole clip takes about 101 frames at 10 ms each, so damage may shorten playback but not
      // drag it on.
      EXPECT_LT(RunToTheEnd(), 110);
      EXPECT_EQ(ScreenState, ScreenId::Title);
    } else {
      EXPECT_EQ(ScreenState, ScreenId::Logo);
    }
    EXPECT_EQ(DSBackEnd.IsReady(), 1);
    EXPECT_TRUE(EffectHeard());
  }
  // At least three of the four must start, or a player that refused everything would pass without
  // testing playback of damaged data.
  EXPECT_GE(played, 3);
}

}  // namespace
