// The demo game folder's characters, loaded by the program's own readers
// from a folder mkgame wrote: every declared action with its directions and
// a shadow of as many frames, feet on the cell centre, the figure's front
// toward where it faces, the player figures and map sets complete, and not
// one failed load.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DisplayFixture.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/MpcLib.h"
#include "media/ShdLib.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Option.h"

namespace {

struct FigureDecl {
  const char* res;
  int directions;
  std::vector<int> actions;  // action slots with a sprite
};

const std::vector<FigureDecl>& Figures() {
  static const std::vector<FigureDecl> figures = {
      {"langzi", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},   {"nvxia", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"jianke", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},   {"shusheng", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"bandit", 8, {0, 1, 2, 4, 8, 9}}, {"villager", 8, {0, 1, 2}}, {"wolf", 8, {0, 1, 2, 4, 8, 9}},
      {"dummy", 1, {0, 8, 9}},
  };
  return figures;
}

class DemoFigures : public testsupport::DisplayTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    folder_ = dir_->path() + "/game";
    made_ = e2e::MakeGameFolder(folder_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(made_);
    DisplayTest::SetUp();
    SetGameRoot(folder_);
    ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
    Option = TOption{};
    Option.DynamicLoad = 0;  // every file read whole at once: a bad one logs
    DebugLogClear();
    Lock();
  }
  void TearDown() override {
    for (TNpc& n : Npc) {
      n.FreeDataRes();
      n.res.Free();
    }
    DataFile.Close();
    Option = TOption{};
    SetDataDir("");
    SetGameRoot("");
    DisplayTest::TearDown();
  }

  // The box of the pixels a draw changes on a black screen (empty if none),
  // with the mean column of those pixels.
  template <class Draw>
  WvRect Drawn(Draw&& draw, double* meanX = nullptr) {
    const std::uint16_t background = DDRGB16(96, 96, 96);
    DDClear(background);
    draw();
    WvRect r{640, 480, 0, 0};
    double sum = 0;
    long n = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (Px(x, y) == background) continue;
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
        sum += x;
        ++n;
      }
    }
    if (meanX) *meanX = n ? sum / n : 0;
    return r.right > r.left ? r : WvRect{};
  }

  static testsupport::TempDir* dir_;
  static std::string folder_;
  static bool made_;
};

testsupport::TempDir* DemoFigures::dir_ = nullptr;
std::string DemoFigures::folder_;
bool DemoFigures::made_ = false;

TEST_F(DemoFigures, EveryDeclaredActionLoadsWithItsDirectionsAndAMatchingShadow) {
  std::vector<std::unique_ptr<TNpcRes>> sets;
  for (const FigureDecl& f : Figures()) {
    sets.push_back(std::make_unique<TNpcRes>());
    TNpcRes& r = *sets.back();
    ASSERT_EQ(r.Load((std::string(f.res) + ".ini").c_str()), 1) << f.res;
    for (int slot = 0; slot < TNpcRes::kSlots; ++slot) {
      const bool declared = std::find(f.actions.begin(), f.actions.end(), slot) != f.actions.end();
      const int h = static_cast<int>(r.HasAction(slot));
      EXPECT_EQ(h != 0, declared) << f.res << " action " << slot;
      if (!h) continue;
      EXPECT_EQ(MpcLib.GetDirections(h), f.directions) << f.res << " action " << slot;
      const int shadow = static_cast<int>(r.shadows[slot].handle);
      ASSERT_NE(shadow, 0) << f.res << " action " << slot;
      ASSERT_NE(ShdLib.Set(shadow), nullptr);
      EXPECT_EQ(static_cast<int>(ShdLib.Set(shadow)->Header().frames), MpcLib.GetFrameCount(h))
          << f.res << " action " << slot;
    }
    // The effects: poison, frost, and the frozen default for the third.
    for (int e = 0; e < TNpcRes::kEffects; ++e) EXPECT_NE(r.effectImages[e].handle, 0u) << f.res << " effect " << e;
  }
  // All figures at once, every file read whole, and nothing failed.
  const std::string log = DebugLogText();
  EXPECT_EQ(log.find("ail"), std::string::npos) << log;
}

// Standing figures put their feet on the cell's centre and their front
// toward where they face: left of the centre facing left (2), right of it
// facing right (6).
TEST_F(DemoFigures, FeetStandOnTheCellCentreAndTheFrontLeadsTheWay) {
  const int cx = 288, cy = 224;  // a cell whose centre is (320, 240)
  for (const FigureDecl& f : Figures()) {
    TNpcRes r;
    r.Load((std::string(f.res) + ".ini").c_str());
    r.SetAction(0);
    for (int d = 0; d < f.directions; ++d) {
      double meanX = 0;
      const WvRect box = Drawn([&] { r.Draw(cx, cy, d, 31); }, &meanX);
      ASSERT_GT(box.right, box.left) << f.res << " direction " << d;
      // The lowest pixels are the feet (and their outline).
      EXPECT_NEAR(box.bottom - 1, 240, 2) << f.res << " direction " << d;
      int left = 640, right = 0;
      for (int x = 0; x < 640; ++x) {
        if (Px(x, box.bottom - 1) != DDRGB16(96, 96, 96)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      EXPECT_NEAR((left + right) / 2.0, 320, 8) << f.res << " direction " << d;
      if (f.directions == 8 && d == 2) {
        EXPECT_LT(meanX, 320) << f.res;
      }
      if (f.directions == 8 && d == 6) {
        EXPECT_GT(meanX, 320) << f.res;
      }
    }
    // The shadow falls to the lower right of the feet.
    const WvRect shadow = Drawn([&] { r.DrawShadow(cx, cy, 0); });
    EXPECT_GT(shadow.right, 330) << f.res;
    EXPECT_GE(shadow.bottom, 240) << f.res;
    r.Free();
  }
}

TEST_F(DemoFigures, PlayerFiguresAndMapSetsLoadWhole) {
  for (int figure = 0; figure < 4; ++figure) {
    SetDataDir("\\Net\\Player");
    TMyIniFile ini;
    ASSERT_EQ(ini.Open("Player" + std::to_string(figure) + ".ini"), 1) << figure;
    TNpc& npc = Npc[100 + figure];
    npc.Init(100 + figure);
    npc.Load(ini, "Init", 0);
    EXPECT_EQ(npc.Kind, NpcKind::Player);
    EXPECT_EQ(npc.PathFinder, 1);
    EXPECT_NE(npc.FlyIni[0], 0);
    EXPECT_NE(npc.BodyIni[0], 0);
    npc.LoadDataRes();
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) EXPECT_NE(npc.res.HasAction(slot), 0u) << figure << " " << slot;
  }
  ASSERT_EQ(Map.Init(), 1);
  struct SetDecl {
    const char* map;
    int characters;
  };
  for (const SetDecl& s : {SetDecl{"arena", 6}, SetDecl{"valley", 12}}) {
    ASSERT_EQ(Map.Load((std::string(s.map) + ".map").c_str()), 1);
    ASSERT_EQ(NpcSet.Load((std::string(s.map) + ".npc").c_str()), 1) << s.map;
    EXPECT_EQ(NpcSet.Count(), s.characters) << s.map;
    for (int slot = 1; slot <= s.characters; ++slot) {
      EXPECT_TRUE(Npc[slot].IsRegistered()) << s.map << " " << slot;
      EXPECT_NE(Npc[slot].res.HasAction(0), 0u) << s.map << " " << slot;
    }
  }
  // The valley's villagers walk the road: patrol points near where they stand.
  for (int slot = 1; slot <= 12; ++slot) {
    if (std::string(Npc[slot].NpcIni) != "villager.ini") continue;
    EXPECT_EQ(Npc[slot].Action, 1);
    for (int k = 0; k < 4; ++k) EXPECT_LE(Map.GetDistance(Npc[slot].MapX, Npc[slot].MapY, Npc[slot].FixedPos[k][0], Npc[slot].FixedPos[k][1]), 8);
  }
  const std::string log = DebugLogText();
  EXPECT_EQ(log.find("ail"), std::string::npos) << log;
}

// Every character leaves a body it names: a map object drawn in its
// directions, of kind 2 (it fades) for the living, 5 (it stays) for the
// dummy's remains. The fighters attack with a missile of their own.
TEST_F(DemoFigures, EveryCharacterNamesABodyAndEveryFighterAnAttack) {
  ASSERT_EQ(Map.Init(), 1);
  ASSERT_EQ(Map.Load("arena.map"), 1);
  ObjSet.Clear();
  struct Decl {
    std::string file;  // in "\ini\npc" or "\Net\Player"
    int bodyKind;
  };
  std::vector<Decl> decls = {{"\\ini\\npc\\wolf.ini", 2},   {"\\ini\\npc\\bandit.ini", 2},
                             {"\\ini\\npc\\archer.ini", 2}, {"\\ini\\npc\\thief.ini", 2},
                             {"\\ini\\npc\\chief.ini", 2},  {"\\ini\\npc\\villager.ini", 2},
                             {"\\ini\\npc\\dummy.ini", 5}};
  for (int figure = 0; figure < 4; ++figure) decls.push_back({"\\Net\\Player\\Player" + std::to_string(figure) + ".ini", 2});
  int column = 4;
  for (const Decl& d : decls) {
    TMyIniFile ini;
    ASSERT_EQ(ini.Open(d.file), 1) << d.file;
    char body[32], fly[32], kind[8];
    ini.ReadString(d.file.find("Player") != std::string::npos ? "Init" : "INIT", "BodyIni", "", body, sizeof body);
    ini.ReadString(d.file.find("Player") != std::string::npos ? "Init" : "INIT", "FlyIni", "", fly, sizeof fly);
    ini.ReadString(d.file.find("Player") != std::string::npos ? "Init" : "INIT", "Kind", "0", kind, sizeof kind);
    const int slot = ObjSet.Add(column, 30, 3, body);
    column += 2;
    ASSERT_GT(slot, 0) << d.file << " " << body;
    EXPECT_EQ(Obj[slot].Kind, d.bodyKind) << body;
    EXPECT_GT(MpcLib.GetFrameCount(static_cast<int>(Obj[slot].res.image.handle)), 0) << body;
    if (std::string(kind) == "1" || std::string(kind) == "2") {
      EXPECT_NE(fly[0], 0) << d.file;
    }
  }
  ObjSet.Clear();
  // The chief's death runs the valley's script of its fall.
  TMyIniFile chief;
  ASSERT_EQ(chief.Open("\\ini\\npc\\chief.ini"), 1);
  char script[32];
  chief.ReadString("INIT", "DeathScript", "", script, sizeof script);
  EXPECT_STREQ(script, "chief-dead.txt");
  EXPECT_FALSE(e2e::ReadGameFile(folder_, std::string("\\Script\\Map\\valley\\") + script).empty());
  const std::string log = DebugLogText();
  EXPECT_EQ(log.find("ail"), std::string::npos) << log;
}

}  // namespace
