// The demo folder's missiles: every art file loads at every level with its
// pictures and sounds, both INI readers see the same values in it, and on
// the demo maps a fireball lights the ground while fans and walls draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "gamedata/DemoArts.h"
#include "media/ImgLib.h"
#include "media/WaveFile.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"
#include "support/TestSupport.h"
#include "world/Fly.h"
#include "world/FlyDrs.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/MapDraw.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

// The slot of the Npc table used for the caster. PlaceCaster fills it in, the tests launch from
// it, and TearDown sets its index back to 0.
constexpr int kCaster = 7;

// The game folder is built once for the suite and kept in statics, while the display, the map and
// the clock are set up anew for each test. Map, FlySet, FlyList, Npc and the step table are
// globals that outlive a test, so TearDown has to put back whatever a test changes in them.
class DemoMissiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    game_ = dir_->path() + "/game";
    // Only kept here; SetUp asserts it, so that each test fails by itself when the folder could
    // not be made.
    made_ = e2e::MakeGameFolder(game_);
  }
  static void TearDownTestSuite() { delete dir_; }

  // The order matters: the game root comes before the first file that is opened under it, and the
  // window before the display. The back buffer stays locked for the whole test, because Frame
  // reads its pixels directly.
  void SetUp() override {
    ASSERT_TRUE(made_);
    SetGameRoot(game_);
    ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
    plat::CreateMainWindow("missiles", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    ASSERT_EQ(DDLockBackBuf(), 1);
    // Saved before the first change, for TearDown and for the tests that switch the fly step off
    // and on again.
    savedSteps_ = MapDrawStepTable();
    MapDrawStepTable().cellState = [](int, int) { return 1; };
    ASSERT_EQ(Map.Init(), 1);
    clock_->SetTick(5000);
    // Drops what the setup itself logged, so that a later search of the log sees the test's own
    // lines only.
    DebugLogClear();
  }
  // Flying objects point to their record through kind, so they are stopped before the records are
  // freed, and the records are freed before the list forgets them.
  void TearDown() override {
    FlySet.StopAll();
    for (int i = 0; i < FlyList.Count(); ++i) FlyList.Record(i)->Free();
    FlyList.Clear();
    Npc[kCaster].index = 0;
    MapDrawStepTable() = savedSteps_;
    Map.Shake(0);
    DDUnlockBackBuf();
    DDRelease();
    plat::headless::ResetDisplay();
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
    DebugLogClear();
  }

  // A caster on the first free cell from (column, row) rightwards.
  static void PlaceCaster(int column, int row, int dir) {
    while (Map.GetBarrier(column, row) != 0 || (Map.GetFlags(column, row) & MapFlag::Npc)) ++column;
    // The column may have moved right in the search, so callers read MapX and MapY back instead of
    // trusting what they passed. The destination starts as the caster's own cell; a test moves it
    // away before launching.
    TNpc& n = Npc[kCaster];
    n.index = kCaster;
    n.MapX = n.m_DesX = column;
    n.MapY = n.m_DesY = row;
    n.Dir = dir;
    n.Relation = 0;
    Map.PlaceNpc(column, row, kCaster);
  }
  // The clock moves before each update, so each one sees a new time: 6 updates cover 204 ms.
  void Step(int updates) {
    for (int i = 0; i < updates; ++i) {
      clock_->AdvanceMs(34);
      FlySet.Update();
    }
  }
  // Starts over from the ambient level on each call, so no missile light is left from the call
  // before. The missiles add theirs after the reset, which would wipe it out otherwise.
  static void Lights(int ambient, bool missiles) {
    Map.ResetLights(ambient);
    if (missiles) FlySet.Light();
    Map.Darken(31);
  }
  // Copies the picture out, since the next call draws over it. The pitch is in bytes and may be
  // wider than the view, so it is halved to count 16-bit pixels; the copy has exactly 640 to a
  // row.
  static std::vector<std::uint16_t> Frame() {
    DDClear(0);
    Map.Draw();
    std::vector<std::uint16_t> out(640 * 480);
    const std::uint16_t* p = DDGetBackBufPtr();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) out[static_cast<std::size_t>(y) * 640 + x] = p[y * (DDGetPitch() / 2) + x];
    }
    return out;
  }
  // Red and blue have 5 bits and green 6, so green is halved to weigh the same: 0xFFFF gives 31 +
  // 31 + 31 = 93.
  static int Brightness(std::uint16_t p) { return (p >> 11) + ((p >> 5) & 63) / 2 + (p & 31); }

  testsupport::ScopedManualClock clock_;
  MapDrawSteps savedSteps_{};
  static testsupport::TempDir* dir_;
  static std::string game_;
  static bool made_;
};

testsupport::TempDir* DemoMissiles::dir_ = nullptr;
std::string DemoMissiles::game_;
bool DemoMissiles::made_ = false;

TEST_F(DemoMissiles, EveryArtLoadsAtEveryLevelWithItsPicturesAndSoundsAndBothReadersAgree) {
  ASSERT_FALSE(gamedata::DemoArts().empty());
  for (const gamedata::DemoArt& a : gamedata::DemoArts()) {
    SCOPED_TRACE(a.file);
    ASSERT_LT(a.file.size(), 32u);
    SetDataDir("\\ini\\magic");
    TMyIniFile ini;
    ASSERT_EQ(ini.Open(a.file), 1);
    EXPECT_EQ(ini.ReadInteger("Init", "MoveKind", -99), a.art.MoveKind);
    ASSERT_EQ(a.art.levels.size(), static_cast<std::size_t>(gamedata::kDemoArtLevels));
    for (int level = 1; level <= gamedata::kDemoArtLevels; ++level) {
      SCOPED_TRACE(level);
      const gamedata::ArtLevel& l = a.art.levels[static_cast<std::size_t>(level - 1)];
      TFlyDrs k;
      ASSERT_EQ(k.Load(a.file.c_str(), level), 1);
      EXPECT_EQ(k.MoveKind, a.art.MoveKind);
      EXPECT_EQ(k.SpecialKind, a.art.SpecialKind);
      EXPECT_EQ(k.Speed, a.art.Speed);
      EXPECT_EQ(k.Region, a.art.Region);
      EXPECT_EQ(k.UseEffect, l.UseEffect);
      EXPECT_EQ(k.LineWidth, l.LineWidth);
      EXPECT_EQ(k.WaitFrame, l.WaitFrame);
      EXPECT_EQ(k.ManaCost, l.ManaCost);
      const std::string section = "Level" + std::to_string(level);
      // The sound checks of the level before left the data directory at "\\sound".
      SetDataDir("\\ini\\magic");
      EXPECT_EQ(ini.ReadInteger(section, "ManaCost", -99), k.ManaCost);
      EXPECT_EQ(ini.ReadInteger(section, "LevelupExp", -99), k.LevelupExp);
      EXPECT_EQ(ini.ReadInteger(section, "UseEffect", -99), k.UseEffect);
      const int n = ImgLib.GetFramesPerDirection(k.images[0].handle);
      // The table counts whole runs of the flying picture, and -1 stands for one run. With 8
      // frames per direction, -1 gives 8 and 3 gives 24.
      EXPECT_EQ(k.LifeFrame, l.LifeFrame == -1 ? n : l.LifeFrame * n);
      // Phase 0 is flying and 1 vanishing, for pictures and sounds alike. An empty name is valid
      // and has no handle to check.
      for (int phase = 0; phase < 2; ++phase) {
        const std::string image = phase == 0 ? l.FlyingImage : l.VanishImage;
        EXPECT_STREQ(k.images[phase].name, image.c_str());
        if (!image.empty()) {
          ASSERT_GE(k.images[phase].handle, 1) << image;
          EXPECT_GT(ImgLib.GetFrameCount(k.images[phase].handle), 0) << image;
          EXPECT_GE(ImgLib.GetDirections(k.images[phase].handle), 1) << image;
        }
        const std::string sound = phase == 0 ? l.FlyingSound : l.VanishSound;
        EXPECT_STREQ(k.sounds[phase].name, sound.c_str());
        if (!sound.empty()) {
          EXPECT_GE(k.sounds[phase].handle, 1) << sound;
          SetDataDir("\\sound");
          TWaveFile wave;
          EXPECT_EQ(wave.Open(sound), 1) << sound;
          EXPECT_GT(wave.DataAvailable(), 0u) << sound;
        }
      }
      // Missiles that fly along a vector have pictures of 16 or 32
      // directions, or one.
      const int directions = ImgLib.GetDirections(k.images[0].handle);
      if (a.art.MoveKind >= 2 && a.art.MoveKind <= 8) {
        EXPECT_TRUE(directions == 1 || directions == 16 || directions == 32) << directions;
        if (a.art.MoveKind <= 3) {
          EXPECT_NE(directions, 32);  // their index has 16 directions
        }
      }
      // Freed only now, as the checks above still use its picture handles.
      k.Free();
    }
  }
  EXPECT_EQ(DebugLogText().find("Fail"), std::string::npos) << DebugLogText();
}

TEST_F(DemoMissiles, AFireballLightsTheGroundOfTheValley) {
  ASSERT_EQ(Map.Load("valley.map"), 1);
  Map.SetViewRect(WvRect{0, 0, 640, 480});
  Map.SetView(20 * 64 - 320, 150 * 16 - 240);
  PlaceCaster(18, 150, 6);
  Npc[kCaster].m_DesX = Npc[kCaster].MapX + 8;
  FlySet.Launch(kCaster, "magic-fireball.ini", 5, 0);
  ASSERT_EQ(Fly[0].active, 1);
  Step(6);
  // Still flying after 204 ms; the light is measured round the cell it has reached.
  ASSERT_EQ(Fly[0].phase, 0);
  const int c = Fly[0].column, r = Fly[0].row;

  Lights(26, true);
  EXPECT_EQ(Map.GetLight(c, r), 29);
  int brighter = 0;
  for (int dr = -6; dr <= 6; ++dr) {
    for (int dc = -3; dc <= 3; ++dc) brighter += Map.GetLight(c + dc, r + dr) > 26;
  }
  EXPECT_GT(brighter, 8);

  // The ground round the fireball is brighter than without its light.
  MapDrawStepTable().fly = [](int, int) {};
  // The fly step draws nothing in this frame and the next, so they differ by the light alone.
  const std::vector<std::uint16_t> lit = Frame();
  Lights(26, false);
  const std::vector<std::uint16_t> dark = Frame();
  int sx, sy;
  Map.CellToScreen(c, r, sx, sy);
  long long litSum = 0, darkSum = 0;
  for (int y = std::max(sy - 48, 0); y < std::min(sy + 80, 480); ++y) {
    for (int x = std::max(sx - 64, 0); x < std::min(sx + 128, 640); ++x) {
      litSum += Brightness(lit[static_cast<std::size_t>(y) * 640 + x]);
      darkSum += Brightness(dark[static_cast<std::size_t>(y) * 640 + x]);
    }
  }
  // At least 2 percent brighter over the whole rectangle, so a few changed pixels are not enough.
  EXPECT_GT(litSum, darkSum + darkSum / 50);
  // Far away nothing changes.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) EXPECT_EQ(lit[static_cast<std::size_t>(y) * 640 + x], dark[static_cast<std::size_t>(y) * 640 + x]);
  }

  // With its picture drawn, the fireball itself shows.
  MapDrawStepTable().fly = savedSteps_.fly;
  // The dark frame reset the lights, so they are set again; this frame then differs from the lit
  // one only by the missile's picture.
  Lights(26, true);
  const std::vector<std::uint16_t> shown = Frame();
  int changed = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != lit[i];
  EXPECT_GT(changed, 150);
}

TEST_F(DemoMissiles, AFanAndAWallFlyAndDrawOnTheArena) {
  ASSERT_EQ(Map.Load("arena.map"), 1);
  Map.SetViewRect(WvRect{0, 0, 640, 480});
  Map.SetView(15 * 64 - 320, 32 * 16 - 240);
  PlaceCaster(14, 32, 0);
  Npc[kCaster].m_DesY = Npc[kCaster].MapY + 8;
  FlySet.Launch(kCaster, "magic-fan.ini", 10, 0);
  FlySet.Launch(kCaster, "magic-icewall.ini", 10, 0);
  int fan = 0, wall = 0;
  // With only two launches, whatever is not of the fan's MoveKind 7 belongs to the wall.
  for (const TFly& f : Fly) {
    if (!f.active) continue;
    (f.kind->MoveKind == 7 ? fan : wall) += 1;
  }
  EXPECT_EQ(fan, 9);
  EXPECT_GE(wall, 5);
  Step(4);
  Lights(31, true);
  MapDrawStepTable().fly = [](int, int) {};
  // Both frames share one lighting, so the changed pixels counted below come from the missiles'
  // pictures.
  const std::vector<std::uint16_t> without = Frame();
  MapDrawStepTable().fly = savedSteps_.fly;
  const std::vector<std::uint16_t> with = Frame();
  int changed = 0;
  for (std::size_t i = 0; i < with.size(); ++i) changed += with[i] != without[i];
  EXPECT_GT(changed, 1500);

  // Let them run out: every object vanishes in the end and frees its slot.
  Step(200);
  // The 200 updates add 6800 ms to the 136 ms of the first four.
  for (const TFly& f : Fly) EXPECT_EQ(f.active, 0);
}

}  // namespace
