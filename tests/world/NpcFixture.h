// Characters on a small map in a temporary game folder, with the display
// open: one-colour sprites of known frame counts, their shadows, resource
// files and records written by the tests, and the character table emptied
// around every test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "media/MpcLib.h"
#include "media/ShdLib.h"
#include "media/SpriteFixture.h"
#include "media/WavLib.h"
#include "platform/Clock.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"
#include "world/Player.h"

namespace npctest {

// A sprite of `perDirection` frames in each of `directions` directions;
// every frame a w x h block of palette entry `colour` (1..3).
inline std::string Sprite(int perDirection, int directions = 1, int interval = 50, int colour = 1, int w = 8,
                          int h = 6) {
  gamedata::MpcSpec desc;
  desc.width = w;
  desc.height = h;
  desc.directions = directions;
  desc.interval = interval;
  desc.palette = spritetest::kColours;
  for (int n = 0; n < perDirection * directions; ++n) desc.frames.push_back(spritetest::Block(w, h, colour));
  return gamedata::EncodeMpc(desc);
}

inline std::string Shadow(int frames, int w = 8, int h = 6) { return gamedata::EncodeShd(spritetest::ShadowSet(frames, w, h)); }

// Removes every occupant of the table and the player's link to it.
inline void EmptyTable() {
  for (TNpc& n : Npc) {
    n.FreeDataRes();
    n.res.Free();
  }
  Player.slot = 0;
  Player.followed = 0;
}

class NpcTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    clock_.SetTick(1000);
    plat::SetClock(&clock_);
    savedQueries_ = NpcDrawQueryTable();
    ASSERT_EQ(Map.Init(), 1);
    LoadMap(EmptyMapSpec(20, 40));
    EmptyTable();
    DebugLogClear();
  }
  void TearDown() override {
    EmptyTable();
    NpcDrawQueryTable() = savedQueries_;
    plat::SetClock(nullptr);
    SpriteTest::TearDown();
  }

  static gamedata::MapSpec EmptyMapSpec(int columns, int rows) {
    gamedata::MapSpec desc;
    desc.Resize(columns, rows);
    return desc;
  }
  void LoadMap(const gamedata::MapSpec& desc) {
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    Map.SetView(0, 0);
    Map.ResetLights(31);
  }

  // "\mpc\character\<name>" and, for a name with an extension, its shadow.
  void WriteSprite(const std::string& name, const std::string& bytes) {
    dir_.Write("\\mpc\\character\\" + name, bytes);
  }
  void WriteShadow(const std::string& name, const std::string& bytes) {
    dir_.Write("\\mpc\\character\\" + name, bytes);
  }
  // A resource file in "\ini\npcres": section -> {Image, Shade, Sound}.
  void WriteRes(const std::string& name, const std::map<std::string, std::vector<std::string>>& sections) {
    gamedata::IniText ini;
    for (const auto& [section, keys] : sections) {
      ini.Section(section);
      static const char* const kKeys[] = {"Image", "Shade", "Sound"};
      for (std::size_t i = 0; i < keys.size() && i < 3; ++i) ini.Key(kKeys[i], keys[i]);
    }
    dir_.Write("\\ini\\npcres\\" + name, ini.Text());
  }
  // The usual test figure "t.ini": Stand 4 frames, Walk 8, Run 8, all in
  // 8 directions, each with its shadow.
  void WriteStandardFigure() {
    WriteSprite("stand.mpc", Sprite(4, 8));
    WriteShadow("stand.shd", Shadow(32));
    WriteSprite("walk.mpc", Sprite(8, 8));
    WriteShadow("walk.shd", Shadow(64));
    WriteSprite("run.mpc", Sprite(8, 8));
    WriteShadow("run.shd", Shadow(64));
    WriteRes("t.ini", {{"Stand", {"stand.mpc", "stand.shd", ""}},
                       {"Walk", {"walk.mpc", "walk.shd", ""}},
                       {"Run", {"run.mpc", "run.shd", ""}}});
  }

  // Loads a record from INI text (section "INIT") into a slot.
  TNpc& LoadRecord(int slot, const std::string& text, int playerFlag = 1) {
    dir_.Write("\\rec.ini", text);
    TMyIniFile ini;
    EXPECT_EQ(ini.Open("\\rec.ini"), 1);
    TNpc& npc = Npc[slot];
    npc.Init(slot);
    npc.Load(ini, "INIT", playerFlag);
    return npc;
  }
  // A taken slot with the standard figure, registered on a cell.
  TNpc& Place(int slot, int column, int row, const std::string& extra = "") {
    TNpc& npc = LoadRecord(slot, gamedata::IniText().Section("INIT").Key("NpcIni", "t.ini").Text() + extra);
    npc.LoadDataRes();
    npc.SetPos(column, row);
    return npc;
  }

  plat::ManualClock clock_;
  NpcDrawQueries savedQueries_{};
};

}  // namespace npctest
