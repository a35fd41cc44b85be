// Missile kinds: art files read for a level, the -1 rules, the cache by
// file name and level, failed loads and the full list.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/IniText.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"
#include "world/FlyFixture.h"

namespace {

using flytest::FlyTest;
using gamedata::IniText;

// Art files are written as raw text here where a test needs absent keys or values that the art
// writer would not show plainly.
class FlyKinds : public FlyTest {
 protected:
  void Write(const std::string& name, const std::string& text) { dir_.Write("\\ini\\magic\\" + name, text); }
  int Lines(const std::string& text) {
    int n = 0;
    // Compares whole lines, so a message that only contains the text is not counted.
    for (const std::string& line : testsupport::SplitLines(DebugLogText())) n += line == text;
    return n;
  }
};

TEST_F(FlyKinds, EveryKeyIsReadFromInitAndFromTheLevelsSection) {
  gamedata::ArtSpec art;
  art.MoveKind = 7;
  art.SpecialKind = 2;
  art.Attribute = 3;
  art.Speed = 9;
  art.Region = 1;
  art.AlphaBlend = 1;
  art.FlyingLum = 28;
  art.VanishLum = 30;
  art.FlyStartFrame = 1;
  art.FlyEndFrame = 3;
  art.FlyKeyFrame = 2;
  // Every value differs between the two levels, so reading the wrong section shows: UseEffect is
  // 100 at level 1 and 200 at level 2.
  for (int i = 1; i <= 2; ++i) {
    gamedata::ArtLevel l;
    l.UseEffect = 100 * i;
    l.DamageIntervalFrame = 5 * i;
    l.LineWidth = 2 + i;
    l.WaitFrame = 3 * i;
    l.LifeFrame = i;
    l.LevelupExp = 1000 * i;
    l.ThewCost = 7 * i;
    l.ManaCost = 11 * i;
    l.FlyingImage = "fly.mpc";
    l.VanishImage = "vanish.mpc";
    l.FlyingSound = "fly.wav";
    l.VanishSound = "vanish.wav";
    art.levels.push_back(l);
  }
  WriteArt("full.ini", art);
  TFlyDrs* k = FlyList.Get("full.ini", 2);
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->Usable());
  EXPECT_STREQ(k->fileName, "full.ini");
  EXPECT_EQ(k->level, 2);
  EXPECT_EQ(k->MoveKind, 7);
  EXPECT_EQ(k->SpecialKind, 2);
  EXPECT_EQ(k->Attribute, 3);
  EXPECT_EQ(k->Speed, 9);
  EXPECT_EQ(k->Region, 1);
  EXPECT_EQ(k->AlphaBlend, 1);
  EXPECT_EQ(k->FlyingLum, 28);
  EXPECT_EQ(k->VanishLum, 30);
  EXPECT_EQ(k->FlyStartFrame, 1);
  EXPECT_EQ(k->FlyEndFrame, 3);
  EXPECT_EQ(k->FlyKeyFrame, 2);
  EXPECT_EQ(k->UseEffect, 200);
  EXPECT_EQ(k->DamageIntervalFrame, 10);
  EXPECT_EQ(k->LineWidth, 4);
  EXPECT_EQ(k->WaitFrame, 6);
  EXPECT_EQ(k->LifeFrame, 2 * 4);  // rounds of the 4-frame flying image
  EXPECT_EQ(k->LevelupExp, 2000);
  EXPECT_EQ(k->ThewCost, 14);
  EXPECT_EQ(k->ManaCost, 22);
  EXPECT_STREQ(k->images[0].name, "fly.mpc");
  EXPECT_STREQ(k->images[1].name, "vanish.mpc");
  EXPECT_STREQ(k->sounds[0].name, "fly.wav");
  EXPECT_STREQ(k->sounds[1].name, "vanish.wav");
  ASSERT_GE(k->images[0].handle, 1);
  EXPECT_EQ(ImgLib.Set(k->images[0].handle)->Path(), "\\mpc\\effect\\fly.mpc");
  EXPECT_EQ(ImgLib.GetFramesPerDirection(k->images[1].handle), 3);
  ASSERT_GE(k->sounds[0].handle, 1);
  EXPECT_EQ(WavLib.Sound(k->sounds[0].handle)->Path(), "\\sound\\fly.wav");

  // Free gives the images and sounds back and clears the record.
  const int image = k->images[0].handle, sound = k->sounds[1].handle;
  // Free sets the handles to 0, so they were copied beforehand to ask the libraries about them. A
  // count of 0 means that the last use was given back.
  k->Free();
  EXPECT_EQ(ImgLib.Count(image), 0);
  EXPECT_EQ(WavLib.Count(sound), 0);
  EXPECT_STREQ(k->fileName, "");
  EXPECT_EQ(k->images[0].handle, 0);
  EXPECT_STREQ(k->sounds[1].name, "");
}

TEST_F(FlyKinds, AnEmptyFileAndAMissingLevelGiveTheDefaults) {
  // There is a section Init without keys and no section for level 4, so each value below is a
  // default.
  Write("empty.ini", IniText().Section("Init").Text());
  TFlyDrs* k = FlyList.Get("empty.ini", 4);
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->Usable());
  EXPECT_EQ(k->MoveKind, 0);
  EXPECT_EQ(k->Speed, 4);
  EXPECT_EQ(k->FlyingLum, 16);
  EXPECT_EQ(k->VanishLum, 24);
  EXPECT_EQ(k->WaitFrame, 2);
  EXPECT_EQ(k->UseEffect, 0);
  EXPECT_EQ(k->LineWidth, 0);
  // No image: the library's one frame, so -1 becomes 1.
  EXPECT_EQ(k->images[0].handle, 0);
  EXPECT_EQ(k->LifeFrame, 1);
  EXPECT_EQ(k->DamageIntervalFrame, 1);
  EXPECT_EQ(k->FlyEndFrame, 1);
  EXPECT_STREQ(k->images[0].name, "");
}

// With 8 frames per direction, a life of 3 rounds becomes 24 frames. A life of -1 counts as one
// round and gives 8, while -2 is simply multiplied to -16. For the interval and the end frame only
// -1 is replaced, by 8; other values, 0 and -2 among them, stay as written.
TEST_F(FlyKinds, TheMinusOneRulesMultiplyLifeByTheFramesPerDirection) {
  dir_.Write("\\mpc\\effect\\eight.mpc", flytest::EffectSprite(2, 8));
  struct Case {
    int lifeFrame, damageInterval, flyEnd;
    int life, interval, end;
  };
  const Case cases[] = {
      {3, -1, -1, 24, 8, 8},
      {-1, -2, 5, 8, -2, 5},
      {-2, 0, -2, -16, 0, -2},
      {0, 4, 0, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifeFrame);
    Write("rule.ini", IniText()
                          .Section("Init")
                          .Key("FlyEndFrame", c.flyEnd)
                          .Section("Level1")
                          .Key("LifeFrame", c.lifeFrame)
                          .Key("DamageIntervalFrame", c.damageInterval)
                          .Key("FlyingImage", "eight.mpc")
                          .Text());
    // A record of its own, outside FlyList: the list would return the first row's values for
    // rule.ini and never read the rewritten file.
    TFlyDrs k;
    ASSERT_EQ(k.Load("rule.ini", 1), 1);
    EXPECT_EQ(k.LifeFrame, c.life);
    EXPECT_EQ(k.DamageIntervalFrame, c.interval);
    EXPECT_EQ(k.FlyEndFrame, c.end);
    k.Free();
  }
}

TEST_F(FlyKinds, LongLivesWrapAndLongNamesAreCut) {
  dir_.Write("\\mpc\\effect\\eight.mpc", flytest::EffectSprite(1, 8));
  const std::string longName(40, 'x');
  Write("wrap.ini", IniText()
                        .Section("Level1")
                        .Key("LifeFrame", 2147483647)
                        .Key("FlyingImage", "eight.mpc")
                        .Key("VanishSound", longName)
                        .Text());
  TFlyDrs k;
  ASSERT_EQ(k.Load("wrap.ini", 1), 1);
  // The full product is 0x3FFFFFFF8; its low 32 bits, 0xFFFFFFF8, read as a signed number are -8.
  EXPECT_EQ(k.LifeFrame, -8);  // 0x7FFFFFFF * 8 on 32 bits
  // Of the 40 characters 31 are kept, leaving one place of the 32 for the terminating zero.
  EXPECT_EQ(std::string(k.sounds[1].name), longName.substr(0, 31));
  k.Free();
}

TEST_F(FlyKinds, OneReadPerFileAndLevel) {
  WriteArt("a.ini", flytest::Art(2, 3));
  TFlyDrs* first = FlyList.Get("a.ini", 1);
  ASSERT_NE(first, nullptr);
  // Later changes to the file are not read again.
  WriteArt("a.ini", flytest::Art(4, 3));
  EXPECT_EQ(FlyList.Get("a.ini", 1), first);
  // Kind 2 comes from the first version of the file; the rewritten one says 4.
  EXPECT_EQ(first->MoveKind, 2);
  EXPECT_EQ(FlyList.Count(), 1);
  // Another level is another record, read now.
  TFlyDrs* third = FlyList.Get("a.ini", 3);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, first);
  EXPECT_EQ(third->MoveKind, 4);
  // Level 3 is read from the rewritten file, so the two records of a.ini now differ in more than
  // their level.
  EXPECT_EQ(third->UseEffect, 30);
  EXPECT_EQ(FlyList.Count(), 2);
  // Both records share the one image.
  EXPECT_EQ(first->images[0].handle, third->images[0].handle);
  // The count is of users, not of images: each record holds one use, and each must free its own.
  EXPECT_EQ(ImgLib.Count(first->images[0].handle), 2);
  // Names compare whole and with their case.
  EXPECT_NE(FlyList.Get("A.ini", 1), first);
  EXPECT_NE(FlyList.Get("a.ini ", 1), first);
  // The two odd spellings each took a record of their own, in addition to the two for a.ini.
  EXPECT_EQ(FlyList.Count(), 4);
}

// A failed load still occupies a record under its name and level. That record is what stops
// further reads and further log lines, so a file that appears later is not noticed.
TEST_F(FlyKinds, AMissingFileLogsOnceAndIsNeverReadAgain) {
  TFlyDrs* k = FlyList.Get("missing.ini", 2);
  ASSERT_NE(k, nullptr);
  EXPECT_FALSE(k->Usable());
  EXPECT_STREQ(k->fileName, "missing.ini");
  EXPECT_EQ(k->level, 2);
  WriteArt("missing.ini", flytest::Art(2, 2));  // too late
  EXPECT_EQ(FlyList.Get("missing.ini", 2), k);
  EXPECT_FALSE(k->Usable());
  EXPECT_EQ(FlyList.Count(), 1);
  // Two requests have been made by now, but only the first one tried to load.
  EXPECT_EQ(Lines("FlyDrs::Load(missing.ini) Fail"), 1);

  // Its launch places and plays nothing.
  FlySet.Launch(kCaster, "missing.ini", 2, 0);
  EXPECT_TRUE(ActiveSlots().empty());
  EXPECT_TRUE(flytest::g_calls.empty());
}

TEST_F(FlyKinds, AFullListGivesNoRecordAndTheLaunchDoesNothing) {
  WriteArt("a.ini", flytest::Art(2));
  // None of these files exists, which does not matter: a failed load fills a place just like a
  // good one.
  for (int i = 0; i < TFlyList::kRecords; ++i) {
    ASSERT_NE(FlyList.Get(("art" + std::to_string(i) + ".ini").c_str(), 1), nullptr);
  }
  EXPECT_EQ(FlyList.Count(), 100);
  // The file a.ini does exist, so the null result comes from the full list alone.
  EXPECT_EQ(FlyList.Get("a.ini", 1), nullptr);
  EXPECT_EQ(Lines("TFlyList::Get(a.ini) Full"), 1);
  Aim(kCaster, 16, 30);
  // The launch has to cope with a null record: it returns without an active object, a draw or a
  // sound.
  FlySet.Launch(kCaster, "a.ini", 1, 0);
  EXPECT_TRUE(ActiveSlots().empty());
  EXPECT_TRUE(flytest::g_calls.empty());
  // A record already in the list is still found.
  EXPECT_NE(FlyList.Get("art7.ini", 1), nullptr);
}

TEST_F(FlyKinds, EmptyAndOverlongNamesGiveNoRecord) {
  EXPECT_EQ(FlyList.Get("", 1), nullptr);
  EXPECT_EQ(FlyList.Get(nullptr, 1), nullptr);
  // A name of 32 characters would not fit with its terminating zero. It is refused and not cut,
  // since two long names could otherwise end up sharing one record.
  EXPECT_EQ(FlyList.Get(std::string(32, 'a').c_str(), 1), nullptr);
  EXPECT_EQ(FlyList.Count(), 0);
  const std::string longest(31, 'b');
  WriteArt(longest, flytest::Art(2));
  TFlyDrs* k = FlyList.Get(longest.c_str(), 1);
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->Usable());
  // The longest name must also be found again, which needs it stored whole.
  EXPECT_EQ(FlyList.Get(longest.c_str(), 1), k);
}

TEST_F(FlyKinds, DrawFrameIsAnchoredOrMovedByTheAnchorForPixelAlpha) {
  gamedata::ArtSpec art = flytest::Art(2);
  WriteArt("plain.ini", art);
  art.AlphaBlend = 1;
  WriteArt("alpha.ini", art);
  TFlyDrs* plain = FlyList.Get("plain.ini", 1);
  TFlyDrs* alpha = FlyList.Get("alpha.ini", 1);
  // Both records are used through their pointers below, so a null one has to end the test here.
  ASSERT_TRUE(plain && alpha);
  const long long fly = plain->images[0].handle, vanish = plain->images[1].handle;
  flytest::g_calls.clear();
  // The first argument picks the image, 0 for flying and 1 for vanishing, followed by the point
  // and the frame. Negative coordinates pass through unchanged.
  plain->DrawFrame(0, 100, 50, 3);
  plain->DrawFrame(1, -4, 7, 1);
  // With AlphaBlend one draw makes two calls: the anchor is asked first and moves 100, 50 to 105,
  // 43, then the frame is drawn there.
  alpha->DrawFrame(1, 100, 50, 2);
  const std::vector<std::string> expected = {
      "anchored" + flytest::Join({fly, 100, 50, 3}),
      "anchored" + flytest::Join({vanish, -4, 7, 1}),
      "anchor" + flytest::Join({vanish, 100, 50}),
      "alpha" + flytest::Join({vanish, 105, 43, 2}),
  };
  EXPECT_EQ(flytest::g_calls, expected);

  flytest::g_calls.clear();
  // As with the images, the first argument picks the flying or the vanishing sound; the other
  // three are handed on as they are.
  plain->PlaySound(0, 0, -300, -120);
  plain->PlaySound(1, 0, 5, 0);
  EXPECT_EQ(flytest::g_calls, (std::vector<std::string>{"play" + flytest::Join({plain->sounds[0].handle, 0, -300, -120}),
                                                         "play" + flytest::Join({plain->sounds[1].handle, 0, 5, 0})}));
}

}  // namespace
