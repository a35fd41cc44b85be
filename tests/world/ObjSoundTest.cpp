// Sounding objects on the headless mixer: loops that follow the view, calls
// that never overlap themselves, voices shared by many objects of one wave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "media/DxSound.h"
#include "media/SoundFixture.h"
#include "media/WavLib.h"
#include "platform/headless/HeadlessAudio.h"
#include "world/ObjFixture.h"

namespace objtest {
namespace {

// Each test writes its waves and resets the audio fault before loading objects. The waves are flat
// at 12000, so a difference between left and right in the mix comes from pan and volume, not from
// the samples.
class ObjSound : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    plat::headless::SetAudioFault(std::nullopt);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    WriteFlat("fire.wav", 2205);   // 0.1 s, looped
    WriteFlat("bird.wav", 11025);  // 0.5 s
  }
  void TearDown() override {
    // Objects go first, while the sound system their voices belong to is still up.
    ObjSet.Clear();
    DSRelease();
    ObjTest::TearDown();
  }

  void WriteFlat(const std::string& name, std::size_t frames) const {
    dir_.Write("\\sound\\" + name,
               gamedata::WaveBytes({}, soundtest::Bytes16(std::vector<std::int16_t>(frames, 12000))));
  }

  static ObjRecord Sound(int kind, int column, int row, const std::string& wav) {
    ObjRecord r = At(kind, column, row);
    // With no picture file, the record stands for a wave alone.
    r.ObjFile.clear();
    r.WavFile = wav;
    return r;
  }

  // Null if the library has no sound under the object's handle. The tests dereference the result
  // at once, so they ask only for objects whose wave has loaded.
  static const plat::AudioVoice* Voice(const TObj& o, int voice) {
    auto* s = static_cast<TDXWavList*>(WavLib.Sound(static_cast<int>(o.soundHandle)));
    return s ? s->Voice(voice) : nullptr;
  }

  // Counts the playing voices of the whole wave, not of this object alone: objects that share a
  // handle all get the same number.
  static int Playing(const TObj& o) {
    int n = 0;
    for (int v = 0; v < kWavVoices; ++v) n += WavLib.IsPlaying(static_cast<int>(o.soundHandle), v);
    return n;
  }
};

TEST_F(ObjSound, ALoopStartsAtOnceAndItsPanAndVolumeFollowTheView) {
  LoadRecords({Sound(ObjKind::LoopSound, 14, 12, "fire.wav")});
  const TObj& torch = Obj[1];
  ASSERT_EQ(torch.soundChannel, 0);
  ASSERT_EQ(Playing(torch), 1);
  EXPECT_NE(Voice(torch, 0)->Status() & plat::kAudioLooping, 0u);
  struct Case {
    int viewX, viewY;
  };
  // The object stays in its cell while the view moves, so pan and volume can follow only if Update
  // sets them again on the running voice. The map may give a volume below the mixer's floor, hence
  // the max in the expected value.
  for (const Case& c : {Case{0, 0}, Case{576, 128}, Case{300, 60}}) {
    Map.SetView(c.viewX, c.viewY);
    ObjSet.Update();
    EXPECT_EQ(Voice(torch, 0)->Pan(), Map.GetPan(14, 12)) << c.viewX;
    EXPECT_EQ(Voice(torch, 0)->Volume(), std::max(Map.GetVolume(14, 12), plat::kAudioVolumeSilent)) << c.viewX;
  }
  // Right of the view's centre: the right side is the louder.
  Map.SetView(0, 0);
  ObjSet.Update();
  ASSERT_GT(Map.GetPan(14, 12), 0);
  // Pan was checked as a number above; here the mixed samples are summed to show that a positive
  // pan really favours the right.
  const soundtest::Heard heard = soundtest::Listen(512);
  long long left = 0, right = 0;
  for (std::size_t i = 0; i < heard.left.size(); ++i) {
    left += std::abs(heard.left[i]);
    right += std::abs(heard.right[i]);
  }
  EXPECT_GT(right, left);
  EXPECT_GT(left + right, 0);
}

TEST_F(ObjSound, ARandomCallNeverOverlapsItself) {
  LoadRecords({Sound(ObjKind::RandomSound, 5, 5, "bird.wav")});
  const TObj& bird = Obj[1];
  EXPECT_EQ(Playing(bird), 0);  // nothing at the start
  int calls = 0;
  bool wasPlaying = false;
  std::vector<std::int16_t> out(735 * 2);
  for (int frame = 0; frame < 8000; ++frame) {
    clock_->AdvanceMs(33);
    ObjSet.Update();
    const int playing = Playing(bird);
    ASSERT_LE(playing, 1) << frame;
    // Counts a call on its first playing frame only. A call of 0.5 s spans about 15 updates of 33
    // ms, and a second start in that time would show as two voices. The bounds below are wide
    // because no seed is set here.
    if (playing && !wasPlaying) ++calls;
    wasPlaying = playing > 0;
    plat::headless::RenderAudio(out.data(), 735);  // a frame's worth of sound
  }
  // One chance in 400 a frame: about 20 calls.
  EXPECT_GE(calls, 2);
  EXPECT_LE(calls, 80);
}

TEST_F(ObjSound, ARandomCallPlaysOnlyWhenTheUpdatesDrawOfFourHundredIsZero) {
  LoadRecords({Sound(ObjKind::RandomSound, 5, 5, "bird.wav")});
  const TObj& bird = Obj[1];
  // Zero comes last because the call it starts would still be playing in later rounds, which
  // expect silence. Seeding right before Update makes the draw of 400 the chosen one.
  for (const int draw : {1, 2, 40, 200, 399, 0}) {
    LoggedRandomSeed(testsupport::SeedDrawing(400, draw));
    ObjSet.Update();
    EXPECT_EQ(Playing(bird), draw == 0 ? 1 : 0) << draw;
  }
}

TEST_F(ObjSound, FourTorchesOnOneWaveStealNoVoice) {
  LoadRecords({Sound(3, 2, 12, "fire.wav"), Sound(3, 6, 12, "fire.wav"), Sound(3, 10, 12, "fire.wav"),
               Sound(3, 14, 12, "fire.wav")});
  EXPECT_EQ(Obj[1].soundHandle, Obj[4].soundHandle);
  // The wave has three voices to give, so the fourth object is left with -1 instead of cutting off
  // another.
  EXPECT_EQ(std::make_tuple(Obj[1].soundChannel, Obj[2].soundChannel, Obj[3].soundChannel, Obj[4].soundChannel),
            std::make_tuple(0, 1, 2, -1));
  // ASSERT_GE leaves only this lambda, but that is enough to keep a channel of -1 from reaching
  // Voice.
  const auto check = [&](int slot) {
    const TObj& o = Obj[slot];
    ASSERT_GE(o.soundChannel, 0) << slot;
    EXPECT_EQ(Voice(o, o.soundChannel)->Pan(), Map.GetPan(o.MapX, o.MapY)) << slot;
  };
  // Repeated updates show that the waiting fourth object does not take a voice in use when it
  // tries again.
  for (int i = 0; i < 3; ++i) ObjSet.Update();
  for (int slot : {1, 2, 3}) check(slot);
  EXPECT_EQ(Obj[4].soundChannel, -1);
  // The second goes: its voice stops and the fourth takes it.
  const int freed = Obj[2].soundChannel;
  Obj[2].Free();
  // Asked through the first object, but counted over the shared wave: three voices less the freed
  // one.
  EXPECT_EQ(Playing(Obj[1]), 2);
  ObjSet.Update();
  EXPECT_EQ(Obj[4].soundChannel, freed);
  for (int slot : {1, 3, 4}) check(slot);
  EXPECT_EQ(Playing(Obj[1]), 3);
}

TEST_F(ObjSound, LoopsStartWhenEffectsAreSwitchedOnLater) {
  // Must come before loading, since a loop otherwise starts as soon as its record is loaded.
  Option.SoundEffect = 0;
  LoadRecords({Sound(ObjKind::LoopSound, 6, 6, "fire.wav"), Sound(ObjKind::LoopSound, 8, 8, "fire.wav")});
  EXPECT_EQ(Obj[1].soundChannel, -1);
  for (int i = 0; i < 5; ++i) ObjSet.Update();
  EXPECT_EQ(Playing(Obj[1]), 0);
  Option.SoundEffect = 1;
  ObjSet.Update();
  EXPECT_EQ(Obj[1].soundChannel, 0);
  EXPECT_EQ(Obj[2].soundChannel, 1);
  // Both loops share one wave, so the count through the first object is 2.
  EXPECT_EQ(Playing(Obj[1]), 2);
  ObjSet.Clear();
  EXPECT_EQ(WavLib.Count(1), 0);
}

}  // namespace
}  // namespace objtest
