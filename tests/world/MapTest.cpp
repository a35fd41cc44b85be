/*
 * Checks how a map starts up, reads its binary file, keeps the flags and lights of its cells, and
 * loads together with the INI files beside it. The tests on bytes build a MapSpec, encode it with
 * WriteMapFile and hand the result to LoadFromBytes, so they need no files on disk. The MapFiles
 * tests write a map, traps, starts and sprites into a game folder first and then call Load, which
 * picks them up by the map's name. The two paths differ on failure: refused bytes leave the old
 * map whole, while a failed Load has already dropped its tiles.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "media/SpriteFixture.h"
#include "support/TestSupport.h"
#include "engine/WvDebug.h"
#include "world/MapFixture.h"

namespace {

using gamedata::MapSpec;
using gamedata::WriteMapFile;

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A failed Init is reported, but the test goes on with the map.
std::unique_ptr<TMap> NewMap() {
  auto map = std::make_unique<TMap>();
  EXPECT_EQ(map->Init(), 1);
  return map;
}

TEST(MapInit, MakesTheEmptyStartUpMap) {
  auto map = NewMap();
  EXPECT_EQ(map->Columns(), 100);
  EXPECT_EQ(map->Rows(), 200);
  EXPECT_EQ(map->TileWidth(), 64);
  EXPECT_EQ(map->TileHeight(), 32);
  EXPECT_EQ(map->OriginX(), 0);
  EXPECT_EQ(map->OriginY(), 0);
  EXPECT_EQ(map->AmbientLight(), 31);
  EXPECT_EQ(map->drawLayers, 7);
  // (99, 199) is the last cell of the 100 x 200 grid. A cell outside would read -1, so the 0 also
  // shows that the grid reaches this far.
  EXPECT_EQ(map->GetFlags(99, 199), 0);
}

// One spec is encoded twice with just the table format changed, so a difference between the two
// maps comes from reading the table. The extra value 65535 fills 16 bits and would show a
// narrowing or a sign error, and slot 255 covers the end of the table.
TEST(MapLoad, BothTileTableFormatsGiveTheSameTable) {
  MapSpec desc = EmptyMapSpec(30, 60);
  desc.tiles[1] = {"grass.mpc", 0, 7};
  desc.tiles[2] = {"water.mpc", 1, 0};
  desc.tiles[255] = {"wall.mpc", 0, 65535};
  desc.At(3, 4).groundTile = 2;
  desc.At(3, 4).flags = 0x80;
  auto longForm = NewMap();
  auto shortForm = NewMap();
  ASSERT_EQ(longForm->LoadFromBytes(WriteMapFile(desc)), 1);
  desc.shortTileTable = true;
  ASSERT_EQ(shortForm->LoadFromBytes(WriteMapFile(desc)), 1);
  for (int i = 0; i < 256; ++i) {
    EXPECT_STREQ(longForm->Tile(i).name, shortForm->Tile(i).name) << i;
    EXPECT_EQ(longForm->Tile(i).animated, shortForm->Tile(i).animated) << i;
    EXPECT_EQ(longForm->Tile(i).extra, shortForm->Tile(i).extra) << i;
  }
  EXPECT_STREQ(longForm->Tile(2).name, "water.mpc");
  EXPECT_EQ(longForm->Tile(255).extra, 65535);
  EXPECT_EQ(shortForm->GetCell(3, 4)->groundTile, 2);
  EXPECT_EQ(shortForm->GetBarrier(3, 4), 0x80);
}

// Bytes must be judged before anything of the loaded map is replaced. Each case loads a good map,
// offers the bad bytes, then looks for the good map's 20 x 40 size and its 0x40 flag at (1, 1).
// The exact refusal text shows which check stopped the file, not just that one did.
TEST(MapLoad, DamagedFilesAreRefusedAndTheOldMapStays) {
  MapSpec good = EmptyMapSpec(20, 40);
  good.At(1, 1).flags = 0x40;
  struct Case {
    const char* what;
    std::string bytes;
    std::string why;  // what the refusal says
  };
  MapSpec tooMany = EmptyMapSpec(300, 300);
  MapSpec zeroTile = EmptyMapSpec(20, 40);
  zeroTile.tileWidth = 0;
  std::string badMagic = WriteMapFile(EmptyMapSpec(20, 40));
  badMagic[0] = 'X';
  std::string truncated = WriteMapFile(EmptyMapSpec(20, 40));
  // Taken before the cut, because the refusal names both the length the head claims and the
  // shorter length found.
  const std::string whole = std::to_string(truncated.size());
  truncated.resize(truncated.size() - 1);
  MapSpec negative = EmptyMapSpec(20, 40);
  // The product of -20 and -40 is 800, a valid cell count, so a check on the product alone would
  // accept this head. The sign has to be looked at too.
  negative.columns = -20;
  negative.rows = -40;
  const std::string noSize = " cells is none a map may have (at most 80000 cells)";
  // A cell takes 10 bytes, so the limits are tried one cell off: 800010 is one cell above the
  // 80000 allowed, and 7990 is one short of 20 x 40. The 300 x 300 map claims just 8000 bytes
  // because its true 900000 would run into the byte limit and hide the size refusal. The 8000
  // claimed for the negative size agrees with its product of 800 cells.
  const Case cases[] = {
      {"bad magic", badMagic, "not a map file (no \"MAP\" at its start)"},
      {"more than 800000 cell bytes", WriteMapFile(EmptyMapSpec(20, 40), 800010),
       "its head claims 800010 cell bytes, more than 800000"},
      {"cell bytes disagree with the size", WriteMapFile(EmptyMapSpec(20, 40), 20 * 40 * 10 - 10),
       "its head's 7990 cell bytes do not hold its 20 x 40 cells"},
      {"more cells than the grid holds", WriteMapFile(tooMany, 8000), "its head's size of 300 x 300" + noSize},
      {"negative size", WriteMapFile(negative, 8000), "its head's size of -20 x -40" + noSize},
      {"zero tile width", WriteMapFile(zeroTile),
       "its head's tile size of 0 x " + std::to_string(zeroTile.tileHeight) + " is out of range (2 to 1024)"},
      {"cells cut short", truncated, "cut short: " + std::to_string(truncated.size()) + " of the " + whole +
                                         " bytes its head claims"},
      {"head only", std::string("MAP", 3) + std::string(125, '\0'), "its head's size of 0 x 0" + noSize},
      {"head cut short", std::string("MAP File Ver2.0"), "cut short inside its head"},
      {"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto map = NewMap();
    ASSERT_EQ(map->LoadFromBytes(WriteMapFile(good)), 1);
    std::string why;
    EXPECT_EQ(map->LoadFromBytes(c.bytes, &why), 0);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(map->Columns(), 20);
    EXPECT_EQ(map->Rows(), 40);
    EXPECT_EQ(map->GetBarrier(1, 1), 0x40);
  }
}

TEST(MapCells, FlagOperations) {
  auto map = NewMap();
  ASSERT_EQ(map->LoadFromBytes(WriteMapFile(EmptyMapSpec(10, 20))), 1);
  // Outside the map.
  EXPECT_EQ(map->GetFlags(-1, 0), -1);
  // Columns run from 0 to 9 here, so 10 is the first one outside. Outside the map GetFlags gives
  // -1, GetBarrier gives the barrier value 0x80, the grid getters give 0 and GetCell gives null.
  EXPECT_EQ(map->GetFlags(10, 0), -1);
  EXPECT_EQ(map->GetBarrier(0, 20), 0x80);
  EXPECT_EQ(map->GetNpc(-5, -5), 0);
  EXPECT_EQ(map->GetTrap(100, 0), 0);
  EXPECT_EQ(map->GetCell(0, -1), nullptr);
  map->PlaceObject(-1, 3, 5);  // changes nothing, does not crash

  map->SetFlags(2, 2, 0x08);
  // A standing NPC adds 0x42 to the 0x08 already there, which makes 0x4A.
  map->PlaceStandingNpc(2, 2, 101);
  EXPECT_EQ(map->GetFlags(2, 2), 0x4A);
  EXPECT_EQ(map->GetNpc(2, 2), 101);
  EXPECT_EQ(map->PlaceNpc(2, 2, 5), 1);  // taken: nothing changes
  EXPECT_EQ(map->GetNpc(2, 2), 101);
  map->PlaceObject(2, 2, 17);
  map->MarkFly(2, 2);
  map->SetBarrier(2, 2, 0x80);
  // The object and the fly mark add 0x05, making 0x4F. SetBarrier then replaces the 0x40 with 0x80
  // instead of adding to it, hence 0x8F. The cast compares the low byte alone, so a flag byte with
  // its top bit set matches even if it comes back negative.
  EXPECT_EQ(static_cast<std::uint8_t>(map->GetFlags(2, 2)), 0x8F);
  map->RemoveNpc(2, 2);  // keeps the barrier
  // Removing the NPC takes away just 0x02: 0x8F becomes 0x8D.
  EXPECT_EQ(static_cast<std::uint8_t>(map->GetFlags(2, 2)), 0x8D);
  EXPECT_EQ(map->GetNpc(2, 2), 0);
  map->PlaceNpc(2, 2, 7);
  map->LeaveCell(2, 2);  // keeps object, missile and mark; clears the rest
  // PlaceNpc brought 0x02 back; leaving the cell drops it together with the barrier 0x80, so 0x8F
  // becomes 0x0D.
  EXPECT_EQ(map->GetFlags(2, 2), 0x0D);
  EXPECT_EQ(map->GetObject(2, 2), 17);
  map->RemoveObject(2, 2);
  map->UnmarkFly(2, 2);
  EXPECT_EQ(map->GetFlags(2, 2), 0x08);
  EXPECT_EQ(map->GetObject(2, 2), 0);
  // A grid entry counts only while its bit is set.
  map->PlaceObject(3, 3, 9);
  // Clears the bit without going through RemoveObject, so the lookup has to consult the flags and
  // not the stored 9 alone.
  map->SetFlags(3, 3, 0);
  EXPECT_EQ(map->GetObject(3, 3), 0);

  map->SetLight(4, 4, 20);
  // RaiseLight sets a minimum and does not add: 10 leaves the 20 alone, 25 lifts it. Lowering that
  // by 30 stops at 0 instead of going negative.
  map->RaiseLight(4, 4, 10);
  EXPECT_EQ(map->GetLight(4, 4), 20);
  map->RaiseLight(4, 4, 25);
  map->LowerLight(4, 4, 30);
  EXPECT_EQ(map->GetLight(4, 4), 0);
}

// Trap names have slots 1 to 20; writes to 0 and 21 are ignored. A name keeps 31 characters plus
// its terminator, so the caller's buffer needs 32 bytes. Reading slot 21 still writes an empty
// string, which replaces the long name left in the buffer by the call before.
TEST(MapTraps, NamesAreBoundedAndNumbered) {
  auto map = NewMap();
  map->SetTrapName(1, "trap01.txt");
  map->SetTrapName(20, std::string(60, 'x').c_str());
  map->SetTrapName(21, "ignored");
  map->SetTrapName(0, "ignored");
  char out[32];
  map->GetTrapName(1, out);
  EXPECT_STREQ(out, "trap01.txt");
  map->GetTrapName(20, out);
  EXPECT_EQ(std::strlen(out), 31u);
  map->GetTrapName(21, out);
  EXPECT_STREQ(out, "");
}

}  // namespace

namespace {

class MapFiles : public testsupport::GameFolderTest {
 protected:
  // The base SetUp has to run before files are written through dir_. The map file is written but
  // not loaded, so a test can add or replace files before it calls Load.
  void SetUp() override {
    GameFolderTest::SetUp();
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    MapSpec desc = EmptyMapSpec(20, 40);
    desc.tiles[1] = {"grass.mpc", 0, 0};
    dir_.Write("Net/Maps/arena/arena.map", WriteMapFile(desc));
  }
  std::unique_ptr<TMap> map_;
};

std::string Le(std::int32_t column, std::int32_t row) { return MexPosition(column, row); }

TEST_F(MapFiles, LoadReadsTheMapTrapsAndStartPositions) {
  // The section is picked by the map's name without regard to case: [Arena] serves arena.map. The
  // same key under [other] must not leak in.
  dir_.Write("Net/Traps.ini", gamedata::IniText()
                                  .Section("other")
                                  .Key("1", "wrong.txt")
                                  .Section("Arena")
                                  .Key("1", "trap01.txt")
                                  .Key("20", "last.txt")
                                  .Text());
  dir_.Write("Net/Maps/arena/arena.mex", gamedata::IniText()
                                             .Section("ReBornPos")
                                             .Key("Count", 2)
                                             .Key("Pos01", Le(5, 300))
                                             .Key("Pos03", Le(-1, 7))
                                             .Key("Red1", 3)
                                             .Key("White2", 0)
                                             .Text());
  ASSERT_EQ(map_->Load("arena.map"), 1);
  EXPECT_EQ(map_->Columns(), 20);
  EXPECT_STREQ(map_->Tile(1).name, "grass.mpc");
  char name[32];
  map_->GetTrapName(1, name);
  EXPECT_STREQ(name, "trap01.txt");
  map_->GetTrapName(20, name);
  EXPECT_STREQ(name, "last.txt");
  map_->GetTrapName(2, name);
  EXPECT_STREQ(name, "");
  // PosNN is stored at index NN - 1. The values are kept as read, with no check against the map:
  // row 300 stays although the map has 40 rows, and so does column -1. A position the file leaves
  // out reads as (0, 0).
  EXPECT_EQ(map_->RebornPos(0), (MapCellPos{5, 300}));
  EXPECT_EQ(map_->RebornPos(2), (MapCellPos{-1, 7}));
  EXPECT_EQ(map_->RebornPos(1), (MapCellPos{0, 0}));
  std::int32_t c = 0, r = 0;
  map_->GetWhitePos(c, r);  // White1 missing (1) or White2 0 (taken as 1): position 1
  EXPECT_EQ(c, 5);
  EXPECT_NE(DebugLogText().find("Map::Load(\"arena.map\")..."), std::string::npos);
}

TEST_F(MapFiles, LoadTakesTheHeadOriginAndResetsMinimapShakeAndTileClocks) {
  MapSpec desc = EmptyMapSpec(40, 80);
  desc.originX = 256;
  desc.originY = 128;
  desc.tiles[1] = {"water.mpc", 1, 0};
  dir_.Write("Net/Maps/arena/arena.map", WriteMapFile(desc));
  // The frame count and interval of a tile come from its sprite file, found under the map's name
  // in mpc/map. The animated mark comes from the map's own tile table.
  gamedata::MpcSpec water = spritetest::BlockSet(3);
  water.interval = 120;
  dir_.Write("mpc/map/arena/water.mpc", gamedata::EncodeMpc(water));
  // Minimap and shake are switched on first, otherwise the zeros after Load could simply be left
  // over from Init.
  map_->minimapShown = 1;
  map_->Shake(1);
  ASSERT_NE(map_->Shaking(), 0);
  map_->SetViewRect(WvRect{0, 0, 640, 480});
  ASSERT_EQ(map_->Load("arena.map"), 1);
  EXPECT_EQ(map_->OriginX(), 256);
  EXPECT_EQ(map_->OriginY(), 128);
  EXPECT_EQ(map_->minimapShown, 0);
  EXPECT_EQ(map_->Shaking(), 0);
  EXPECT_EQ(map_->Tile(1).frames, 3);
  EXPECT_EQ(map_->Tile(1).interval, 120u);
  EXPECT_EQ(map_->Tile(1).animated, 1);
}

// Draws of a start position: how many found none, and the positions found.
struct Draws {
  int misses = 0;
  std::set<int> found;
};
Draws DrawStarts(const TMap& map, int times) {
  Draws d;
  for (int i = 0; i < times; ++i) {
    std::int32_t c = -1, r = -1;
    const int index = map.GetRebornPos(c, r);
    // A miss returns 0 and leaves the outputs untouched. Index 0 also stands for Pos01, so the
    // return value alone cannot tell a miss; the -1 values set before the call can.
    if (index == 0 && c == -1 && r == -1) {
      ++d.misses;
      continue;
    }
    EXPECT_EQ(c, map.RebornPos(index).column);
    EXPECT_EQ(r, map.RebornPos(index).row);
    d.found.insert(index);
  }
  return d;
}

TEST_F(MapFiles, RebornPicksAmongTheNonEmptyPositions) {
  const auto mex = [&](int count) {
    dir_.Write("Net/Maps/arena/arena.mex", gamedata::IniText()
                                               .Section("ReBornPos")
                                               .Key("Count", count)
                                               .Key("Pos02", Le(5, 6))
                                               .Key("Pos05", Le(7, 8))
                                               .Key("Pos09", Le(9, 10))
                                               .Text());
  };
  // 0x103 has the low byte 3, which matches the three positions present. The draw counts through
  // the filled positions and skips the gaps, so it reaches indexes 1, 4 and 8 and not the first
  // three slots.
  mex(0x103);  // only the low byte counts
  ASSERT_EQ(map_->Load("arena.map"), 1);
  const Draws all = DrawStarts(*map_, 300);
  EXPECT_EQ(all.misses, 0);
  EXPECT_EQ(all.found, (std::set<int>{1, 4, 8}));

  // A count above the positions present: a draw past them logs and keeps the outputs.
  mex(4);
  ASSERT_EQ(map_->Load("arena.map"), 1);
  DebugLogClear();
  // Three positions are filled, so a draw of 4 runs past the last one. The Index in the log is
  // this draw, counted from 1, not a slot in the table.
  EXPECT_GT(DrawStarts(*map_, 200).misses, 0);
  EXPECT_NE(DebugLogText().find("Count = 4, Index = 4"), std::string::npos);
}

TEST_F(MapFiles, TeamIndexesOutsideTheRangeMeanPositionOne) {
  const auto mex = [&](int red1, int red2) {
    dir_.Write("Net/Maps/arena/arena.mex", gamedata::IniText()
                                               .Section("ReBornPos")
                                               .Key("Count", 2)
                                               .Key("Pos01", Le(3, 4))
                                               .Key("Pos16", Le(30, 40))
                                               .Key("Red1", red1)
                                               .Key("Red2", red2)
                                               .Text());
    ASSERT_EQ(map_->Load("arena.map"), 1);
  };
  // 0 and 17 lie just outside 1 to 16. Both red indexes are bad, so Pos01 must come out whichever
  // of them is used.
  mex(0, 17);
  for (int i = 0; i < 20; ++i) {
    std::int32_t c = 0, r = 0;
    map_->GetRedPos(c, r);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 4);
  }
  // 16 is the highest index accepted. Both are set to it, so the result again does not depend on
  // which is used.
  mex(16, 16);
  std::int32_t c = 0, r = 0;
  map_->GetRedPos(c, r);
  EXPECT_EQ(c, 30);
}

TEST_F(MapFiles, AMissingMexKeepsTheRebornCount) {
  dir_.Write("Net/Maps/arena/arena.mex",
             gamedata::IniText().Section("ReBornPos").Key("Count", 3).Key("Pos01", Le(4, 9)).Text());
  ASSERT_EQ(map_->Load("arena.map"), 1);
  const Draws first = DrawStarts(*map_, 100);
  // Count 3 with one position: a draw of 1 finds Pos01 at index 0, draws of 2 and 3 miss.
  EXPECT_EQ(first.found, (std::set<int>{0}));
  EXPECT_GT(first.misses, 0);
  std::remove((dir_.path() + "/Net/Maps/arena/arena.mex").c_str());
  // The starts file is optional, so Load succeeds without it. The positions are cleared but the
  // count of 3 from the earlier load survives, and draws then find nothing.
  ASSERT_EQ(map_->Load("arena.map"), 1);
  EXPECT_EQ(map_->RebornPos(0), (MapCellPos{0, 0}));  // the positions are cleared
  // The count is still 3: every draw misses and says so.
  DebugLogClear();
  EXPECT_EQ(DrawStarts(*map_, 30).misses, 30);
  EXPECT_NE(DebugLogText().find("Count = 3, Index = "), std::string::npos) << DebugLogText();
  EXPECT_EQ(DebugLogText().find("Count = 0"), std::string::npos) << DebugLogText();
}

TEST_F(MapFiles, SavedTrapsReadBackAndEmptyNamesAreNotWritten) {
  // The loaded map's name becomes the section that SaveTraps writes and LoadTraps looks up, so
  // Load has to come first.
  ASSERT_EQ(map_->Load("arena.map"), 1);
  map_->SetTrapName(3, "three.txt");
  map_->SetTrapName(7, "seven.txt");
  // Writing a placeholder creates the folder that SaveTraps then writes into.
  dir_.Write("save/game/keep", "");
  map_->SaveTraps("\\save\\game\\Traps.ini");
  const std::string text = dir_.Read("save/game/Traps.ini");
  EXPECT_NE(text.find("[arena]"), std::string::npos);
  EXPECT_NE(text.find("3=three.txt"), std::string::npos);
  EXPECT_EQ(text.find("1="), std::string::npos);
  // Emptied in memory so that "three.txt" can only have come back from the file.
  map_->SetTrapName(3, "");
  map_->LoadTraps("\\save\\game\\Traps.ini");
  char name[32];
  map_->GetTrapName(3, name);
  EXPECT_STREQ(name, "three.txt");
  // A missing trap file keeps the names.
  map_->LoadTraps("\\nowhere\\Traps.ini");
  map_->GetTrapName(7, name);
  EXPECT_STREQ(name, "seven.txt");
}

// Unlike LoadFromBytes, a failed Load leaves a mixed state: tile names gone, cells and size still
// those of the old map. A caller cannot carry on with the old map after a 0.
TEST_F(MapFiles, AMissingFileFailsAfterTheOldMapWasDropped) {
  ASSERT_EQ(map_->Load("arena.map"), 1);
  EXPECT_EQ(map_->Load("missing.map"), 0);
  EXPECT_STREQ(map_->Tile(1).name, "");  // the old tiles are released first
  EXPECT_EQ(map_->Columns(), 20);         // the old cells stay
}

}  // namespace
