/*
 * Checks the option block from its built-in values through the volume setters and toggles to
 * loading from an ini file. Nearly all tests work on their own local TOption, so they do not
 * depend on each other's order. The exception is the global hook for loading the magic list, which
 * the toggle test installs and removes again. The load tests write their file into the fixture's
 * game folder and then compare field by field.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/WvDebug.h"
#include "gamedata/IniText.h"
#include "support/TestSupport.h"
#include "world/Option.h"

namespace {

TEST(Option, BuiltInDefaults) {
  const TOption o;
  EXPECT_EQ(o.ShadowTrans, 1);
  EXPECT_EQ(o.PlayerTrans, 1);
  EXPECT_EQ(o.SoundEffect, 1);
  EXPECT_EQ(o.MusicEffect, 1);
  EXPECT_EQ(o.DynamicLoad, 1);
  EXPECT_EQ(o.FillBackBuf, 1);
  EXPECT_EQ(o.EnableCheat, 0);
  // Zero is not silence: it lies above the -2900 limit tested below, which fits effects that start
  // switched on.
  EXPECT_EQ(o.MuiscVolume, 0);
  EXPECT_EQ(o.SoundVolume, 0);
  EXPECT_EQ(o.AllPlayers, 0);
  EXPECT_EQ(o.AllMagic, 0);
}

// Above -2900 the effect goes on, below it goes off, and exactly -2900 leaves it as it was: 1
// stays 1 and 0 stays 0.
TEST(Option, VolumesSwitchTheirEffectAcrossMinus2900) {
  struct Case {
    std::int32_t effectBefore;
    std::int32_t volume;
    std::int32_t effectAfter;
  };
  const Case cases[] = {
      {1, -2899, 1}, {1, -2900, 1}, {1, -2901, 0}, {1, -3000, 0}, {0, -2899, 1},
      {0, -2900, 0}, {0, -2901, 0}, {0, 0, 1},     {5, -2901, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effectBefore << " then " << c.volume);
    TOption music;
    music.MusicEffect = c.effectBefore;
    music.SetMusicVolume(c.volume);
    EXPECT_EQ(music.MuiscVolume, c.volume);
    // Only zero against non-zero is compared, so the exact value of a switched-on effect is left
    // open.
    EXPECT_EQ(music.MusicEffect == 0, c.effectAfter == 0);
    EXPECT_EQ(music.SoundEffect, 1);

    TOption sound;
    sound.SoundEffect = c.effectBefore;
    sound.SetSoundVolume(c.volume);
    EXPECT_EQ(sound.SoundVolume, c.volume);
    EXPECT_EQ(sound.SoundEffect == 0, c.effectAfter == 0);
    EXPECT_EQ(sound.MusicEffect, 1);
  }
}

// At namespace scope so that the hook's lambda can count without capturing anything.
int g_loads = 0;

TEST(Option, TogglesFlipAndAllMagicLoadsTheListWhenSwitchedOn) {
  g_loads = 0;
  OptionLoadAllMagic = [] { ++g_loads; };
  TOption o;
  o.ToggleAllMagic();
  EXPECT_EQ(o.AllMagic, 1);
  o.ToggleAllMagic();
  EXPECT_EQ(o.AllMagic, 0);
  // Two toggles but one load: switching off does not call the hook.
  EXPECT_EQ(g_loads, 1);
  // Removed so that no later toggle in this program runs the test's counter.
  OptionLoadAllMagic = nullptr;
  o.ToggleAllPlayers();
  EXPECT_EQ(o.AllPlayers, 1);
  o.ToggleAllPlayers();
  EXPECT_EQ(o.AllPlayers, 0);
}

class OptionLoadTest : public testsupport::GameFolderTest {};

TEST_F(OptionLoadTest, ReadsEveryKeyAndDefaultsTheMissingOnes) {
  // For each key inFile differs from whenMissing, so a value read and a default cannot be mistaken
  // for each other.
  struct Key {
    const char* name;
    std::int32_t TOption::*field;
    std::int32_t inFile;
    std::int32_t whenMissing;
  };
  const Key keys[] = {
      {"ShadowTrans", &TOption::ShadowTrans, 0, 1}, {"PlayerTrans", &TOption::PlayerTrans, 0, 1},
      {"SoundEffect", &TOption::SoundEffect, 0, 1}, {"MusicEffect", &TOption::MusicEffect, 0, 1},
      {"DynamicLoad", &TOption::DynamicLoad, 0, 1}, {"FillBackBuf", &TOption::FillBackBuf, 0, 1},
      {"EnableCheat", &TOption::EnableCheat, 1, 0}, {"MuiscVolume", &TOption::MuiscVolume, -1500, 0},
      {"SoundVolume", &TOption::SoundVolume, -2500, 0},
  };
  // Every key present, then each one left out in turn.
  for (int omitted = -1; omitted < static_cast<int>(std::size(keys)); ++omitted) {
    // Ten rounds: -1 omits nothing, then each of the nine keys is dropped once. The count is cast
    // to int because -1 compared with an unsigned size would become huge and end the loop at once.
    SCOPED_TRACE(omitted < 0 ? "all keys" : keys[omitted].name);
    gamedata::IniText text;
    text.Section("option");  // the section name ignores case
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) {
      if (i != omitted) text.Key(keys[i].name, keys[i].inFile);
    }
    dir_.Write("\\save\\game\\option.ini", text.Text());
    TOption o;
    o.ShadowTrans = o.PlayerTrans = o.SoundEffect = 7;  // the load overwrites, even with defaults
    o.AllPlayers = o.AllMagic = 1;                      // not in the file, not touched
    ASSERT_EQ(o.Load("\\save\\game\\option.ini"), 1);
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) {
      // Load takes the switches as written and does not apply the volume rule: with every key
      // present, MusicEffect stays 0 although -1500 is above -2900.
      EXPECT_EQ(o.*keys[i].field, i == omitted ? keys[i].whenMissing : keys[i].inFile) << keys[i].name;
    }
    EXPECT_EQ(o.AllPlayers, 1);
    EXPECT_EQ(o.AllMagic, 1);
  }
}

TEST_F(OptionLoadTest, AMissingFileLogsAndChangesNothing) {
  TOption o;
  // Differs from the default 0, so a failed load that reset the fields would be noticed.
  o.SoundVolume = -100;
  EXPECT_EQ(o.Load("\\save\\game\\option.ini"), 0);
  EXPECT_EQ(o.SoundVolume, -100);
  EXPECT_NE(DebugLogText().find("TOption::Load(\\save\\game\\option.ini) Failed"), std::string::npos);
}

}  // namespace
