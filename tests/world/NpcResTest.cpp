// Character resources with the real libraries: what a resource file loads,
// that every handle is released once, the effect fallback, the animation
// clock and its interval rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "world/NpcFixture.h"

namespace {

using npctest::NpcTest;
using npctest::Shadow;
using npctest::Sprite;

class NpcResTest : public NpcTest {
 protected:
  // A full figure "full.ini": every action with sprite, shadow and sound,
  // the jump's sound named but never loaded, effect images and sounds.
  void WriteFullFigure() {
    const char* const actions[] = {"Stand", "Stand1", "Walk", "Walk1", "Run",  "Attack",
                                   "Attack1", "Attack2", "Magic", "Hurt", "Death"};
    std::map<std::string, std::vector<std::string>> sections;
    int frames = 2;
    for (const char* a : actions) {
      const std::string base = std::string("f-") + a;
      WriteSprite(base + ".mpc", Sprite(frames, 8));
      WriteShadow(base + ".shd", Shadow(frames * 8));
      dir_.Write("\\sound\\" + base + ".wav", "");
      sections[a] = {base + ".mpc", base + ".shd", base + ".wav"};
      ++frames;
    }
    WriteRes("full.ini", sections);
    // The effects follow in their own section.
    std::string text = dir_.Read("ini/npcres/full.ini");
    text += gamedata::IniText()
                .Section("Special")
                .Key("SpecialImage1", "poison.mpc")
                .Key("SpecialSound1", "poison.wav")
                .Key("SpecialImage2", "nothere.mpc")
                .Key("SpecialSound2", "")
                .Key("SpecialImage3", "")
                .Key("SpecialSound3", "")
                .Text();
    dir_.Write("\\ini\\npcres\\full.ini", text);
    dir_.Write("\\mpc\\effect\\poison.mpc", Sprite(5));
    dir_.Write("\\mpc\\effect\\" + std::string("冰冻1.mpc"_gb), Sprite(3));
  }

  // Every handle the set holds, with the library count it has now.
  static std::vector<std::pair<std::string, int>> Handles(const TNpcRes& r) {
    std::vector<std::pair<std::string, int>> out;
    for (int s = 0; s < TNpcRes::kSlots; ++s) {
      if (r.images[s].handle) out.push_back({"image" + std::to_string(s), MpcLib.Count(static_cast<int>(r.images[s].handle))});
      if (r.shadows[s].handle) out.push_back({"shadow" + std::to_string(s), ShdLib.Count(static_cast<int>(r.shadows[s].handle))});
      if (r.sounds[s].handle) out.push_back({"sound" + std::to_string(s), WavLib.Count(static_cast<int>(r.sounds[s].handle))});
    }
    for (int e = 0; e < TNpcRes::kEffects; ++e) {
      if (r.effectImages[e].handle) out.push_back({"effect" + std::to_string(e), MpcLib.Count(static_cast<int>(r.effectImages[e].handle))});
      if (r.effectSounds[e].handle) out.push_back({"effectsound" + std::to_string(e), WavLib.Count(static_cast<int>(r.effectSounds[e].handle))});
    }
    return out;
  }
};

TEST_F(NpcResTest, AFileLoadsEveryActionAndEachHandleIsReleasedOnce) {
  WriteFullFigure();
  TNpcRes a, b;
  ASSERT_EQ(a.Load("full.ini"), 1);
  ASSERT_EQ(b.Load("full.ini"), 1);
  EXPECT_EQ(a.loaded, 1);
  for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
    EXPECT_NE(a.HasAction(s), 0u) << s;
    EXPECT_NE(a.shadows[s].handle, 0u) << s;
  }
  for (int s = 0; s <= 9; ++s) EXPECT_NE(a.sounds[s].handle, 0u) << s;
  EXPECT_EQ(a.HasAction(10), 0u);
  EXPECT_EQ(a.HasAction(11), 0u);
  // The jump's sound keeps its name but is not loaded.
  EXPECT_STREQ(a.sounds[12].name, "f-Walk1.wav");
  EXPECT_EQ(a.sounds[12].handle, 0u);
  for (const auto& [what, count] : Handles(a)) EXPECT_EQ(count, 2) << what;

  // A sprite loaded by script into the special slot goes with the rest.
  WriteSprite("spin.mpc", Sprite(3, 8));
  WriteShadow("spin.shd", Shadow(24));
  ASSERT_EQ(a.LoadAction(NpcAction::Special, "spin.mpc"), 1);
  const int spin = static_cast<int>(a.HasAction(NpcAction::Special));
  const int spinShadow = static_cast<int>(a.shadows[NpcAction::Special].handle);
  EXPECT_EQ(MpcLib.Count(spin), 1);
  EXPECT_EQ(ShdLib.Count(spinShadow), 1);

  const auto held = Handles(a);
  TNpcRes kept;  // copies of the handles to look at after the frees
  kept = a;
  a.Free();
  b.Free();
  EXPECT_EQ(a.loaded, 0);
  EXPECT_EQ(a.HasAction(0), 0u);
  for (int s = 0; s < TNpcRes::kSlots; ++s) {
    EXPECT_EQ(MpcLib.Count(static_cast<int>(kept.images[s].handle)), 0) << s;
    EXPECT_EQ(ShdLib.Count(static_cast<int>(kept.shadows[s].handle)), 0) << s;
    EXPECT_EQ(WavLib.Count(static_cast<int>(kept.sounds[s].handle)), 0) << s;
  }
  for (int e = 0; e < TNpcRes::kEffects; ++e) {
    EXPECT_EQ(MpcLib.Count(static_cast<int>(kept.effectImages[e].handle)), 0) << e;
    EXPECT_EQ(WavLib.Count(static_cast<int>(kept.effectSounds[e].handle)), 0) << e;
  }
  EXPECT_FALSE(held.empty());
}

TEST_F(NpcResTest, AnEffectImageThatDoesNotLoadFallsBackToItsFrozenDefault) {
  WriteFullFigure();
  TNpcRes r;
  r.Load("full.ini");
  EXPECT_NE(r.effectImages[0].handle, 0u);  // its own image
  EXPECT_STREQ(r.effectImages[0].name, "poison.mpc");
  EXPECT_NE(r.effectImages[1].handle, 0u);  // "nothere.mpc" -> "冰冻1.mpc"
  EXPECT_STREQ(r.effectImages[1].name, "冰冻1.mpc"_gb);
  EXPECT_EQ(r.effectImages[2].handle, 0u);  // neither exists
  r.SetEffect(1, 1);
  EXPECT_EQ(r.effectShown[1], 1);
  EXPECT_EQ(r.effectFrames[1], 3);
  r.SetEffect(2, 1);
  EXPECT_EQ(r.effectShown[2], 0);
  r.SetEffect(1, 0);
  EXPECT_EQ(r.effectShown[1], 0);
  r.SetEffect(7, 1);  // ignored
  r.Free();
}

TEST_F(NpcResTest, AMissingFileOrSpriteLeavesTheActionMissing) {
  WriteSprite("stand.mpc", Sprite(4, 8));
  WriteRes("half.ini", {{"Stand", {"stand.mpc", "", ""}}, {"Run", {"", "", ""}}, {"Walk", {"gone.mpc", "", ""}}});
  TNpcRes r;
  ASSERT_EQ(r.Load("half.ini"), 1);
  EXPECT_NE(r.HasAction(NpcAction::Stand), 0u);
  EXPECT_EQ(r.HasAction(NpcAction::Run), 0u);
  EXPECT_EQ(r.HasAction(NpcAction::Walk), 0u);
  r.Free();
  TNpcRes none;
  EXPECT_EQ(none.Load("no-such-file.ini"), 1);
  EXPECT_EQ(none.loaded, 1);
  for (int s = 0; s < TNpcRes::kSlots; ++s) EXPECT_EQ(none.HasAction(s), 0u);
  EXPECT_EQ(none.HasAction(-1), 0u);
  EXPECT_EQ(none.HasAction(13), 0u);
  none.Free();
}

TEST_F(NpcResTest, LoadActionNamesTheShadowOnACopyAndRefusesBadSlots) {
  WriteSprite("spin.mpc", Sprite(3, 8));
  WriteShadow("spin.shd", Shadow(24));
  TNpcRes r;
  char name[] = "spin.mpc";
  EXPECT_EQ(r.LoadAction(5, name), 1);
  EXPECT_STREQ(name, "spin.mpc");
  EXPECT_NE(r.shadows[5].handle, 0u);
  EXPECT_EQ(r.LoadAction(13, name), 0);
  EXPECT_EQ(r.LoadAction(-1, name), 0);
  EXPECT_EQ(r.LoadAction(6, "ab"), 0);  // no such sprite, and too short for a shadow name
  EXPECT_EQ(r.shadows[6].handle, 0u);
  r.FreeAction(5);
  EXPECT_EQ(r.HasAction(5), 0u);
  r.FreeAction(40);
  r.Free();
}

// SetAction takes the sprite's own interval unless SetInterval changed the
// one in use, which then survives action changes until RestoreInterval.
TEST_F(NpcResTest, TheIntervalInUseFollowsTheSpriteUnlessItWasSet) {
  WriteSprite("a.mpc", Sprite(4, 1, 50));
  WriteSprite("b.mpc", Sprite(4, 1, 120));
  WriteRes("ab.ini", {{"Stand", {"a.mpc", "", ""}}, {"Walk", {"b.mpc", "", ""}}});
  TNpcRes r;
  r.Load("ab.ini");
  struct Step {
    const char* what;
    int setInterval;  // -1 none, -2 restore
    int action;
    int interval, bak;
  };
  const Step steps[] = {
      {"stand", -1, 0, 50, 50},      {"walk", -1, 2, 120, 120}, {"fast, walk", 0, 2, 0, 120},
      {"fast, stand", -1, 0, 0, 50}, {"restore", -2, -1, 50, 50}, {"walk again", -1, 2, 120, 120},
  };
  for (const Step& s : steps) {
    if (s.setInterval >= 0) r.SetInterval(s.setInterval);
    if (s.setInterval == -2) r.RestoreInterval();
    if (s.action >= 0) r.SetAction(s.action);
    EXPECT_EQ(r.Interval, s.interval) << s.what;
    EXPECT_EQ(r.Interval_bak, s.bak) << s.what;
  }
  r.SetAction(20);  // ignored
  EXPECT_EQ(r.current, 2);
  r.Free();
}

TEST_F(NpcResTest, TheClockChangesFrameOnlyAfterItsIntervalAndWraps) {
  WriteSprite("a.mpc", Sprite(3, 8, 100));
  WriteRes("a.ini", {{"Stand", {"a.mpc", "", ""}}});
  TNpcRes r;
  r.Load("a.ini");
  r.SetAction(0);
  EXPECT_EQ(r.framesPerDirection, 3);
  EXPECT_EQ(r.directions, 8);
  clock_.AdvanceMs(100);
  EXPECT_EQ(r.Tick(), 0);  // exactly the interval: not yet
  clock_.AdvanceMs(1);
  EXPECT_EQ(r.Tick(), 1);
  EXPECT_EQ(r.m_nFrame, 1);
  clock_.AdvanceMs(101);
  r.Tick();
  clock_.AdvanceMs(101);
  r.Tick();
  EXPECT_EQ(r.m_nFrame, 0);  // wrapped
  EXPECT_EQ(r.HalfFrames(), 1);
  // Interval 0: every tick at least 1 ms after the last change.
  r.SetInterval(0);
  EXPECT_EQ(r.Tick(), 0);
  clock_.AdvanceMs(1);
  EXPECT_EQ(r.Tick(), 1);
  // A frame beyond the count (a damaged record) wraps too.
  r.m_nFrame = 7;
  clock_.AdvanceMs(1);
  r.Tick();
  EXPECT_EQ(r.m_nFrame, 0);
  // Without a sprite every change is a change to frame 0.
  r.SetAction(9);
  clock_.AdvanceMs(2);
  EXPECT_EQ(r.Tick(), 1);
  EXPECT_EQ(r.m_nFrame, 0);
  r.Free();
}

TEST_F(NpcResTest, LoadDataResStartsTheSavedActionAndAFrozenOnesEarlierAction) {
  WriteStandardFigure();
  TNpc& walker = LoadRecord(2, gamedata::IniText().Section("INIT").Key("NpcIni", "t.ini").Key("m_Doing", 2).Text());
  walker.LoadDataRes();
  EXPECT_EQ(walker.res.current, 2);
  EXPECT_EQ(walker.res.framesPerDirection, 8);
  TNpc& frozen = LoadRecord(
      3, gamedata::IniText().Section("INIT").Key("NpcIni", "t.ini").Key("m_Doing", 10).Key("OldDoing", 3).Text());
  frozen.LoadDataRes();
  EXPECT_EQ(frozen.m_Doing, NpcAction::Frozen);
  EXPECT_EQ(frozen.res.current, 3);
  EXPECT_NE(frozen.res.HasAction(frozen.res.current), 0u);
}

}  // namespace
