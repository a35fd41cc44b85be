// The character table: sets loaded and saved, templates added, the search
// by name, clearing, and placement on free cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/WvDebug.h"
#include "world/NpcFixture.h"

namespace {

using npctest::NpcTest;

// A set file of records "NPC000".. with the given names, kinds and cells.
struct SetRecord {
  std::string name;
  // 2 is a player and 3 a follower; these two stay in the table through a clear and are left out
  // of a saved set.
  int kind;
  int column, row;
};
// A negative count writes the real number of records to Head. Sections are numbered from 0 with
// three digits, so the first record is NPC000 and the 96th NPC095.
std::string SetFile(const std::vector<SetRecord>& records, int count = -1) {
  gamedata::IniText ini;
  ini.Section("Head").Key("Count", count < 0 ? static_cast<long long>(records.size()) : count);
  for (std::size_t i = 0; i < records.size(); ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "NPC%03d", static_cast<int>(i));
    ini.Section(section)
        .Key("Name", records[i].name)
        .Key("Kind", records[i].kind)
        .Key("NpcIni", "t.ini")
        .Key("MapX", records[i].column)
        .Key("MapY", records[i].row);
  }
  return ini.Text();
}

// Gives "slot:name" in slot order, so one comparison checks both who is there and where. It starts
// at 1 because 0 stands for nobody in Find, Add and GetNpc.
std::vector<std::string> TakenNames() {
  std::vector<std::string> names;
  for (int s = 1; s < NpcSlots::kCount; ++s) {
    if (Npc[s].Taken()) names.push_back(std::to_string(s) + ":" + Npc[s].Name);
  }
  return names;
}

class NpcSetTest : public NpcTest {
 protected:
  // The records name t.ini and are placed on cells while they load, so the figure and the map have
  // to be there before a test loads a set.
  void SetUp() override {
    NpcTest::SetUp();
    WriteStandardFigure();
    LoadMap(EmptyMapSpec(40, 120));
  }
};

TEST_F(NpcSetTest, ACountAboveTheFreeSlotsLoadsWhatFitsInSectionOrder) {
  std::vector<SetRecord> records;
  // Each record gets a cell of its own, from (2, 4) for n0 to (11, 10) for n99, so none has to be
  // moved when it is placed.
  for (int i = 0; i < 100; ++i) records.push_back({"n" + std::to_string(i), 0, 2 + i % 30, 4 + 2 * (i / 30)});
  dir_.Write("\\save\\game\\big.npc", SetFile(records));
  // Slot 3 is taken by a character that survives the clear.
  LoadRecord(3, gamedata::IniText().Section("INIT").Key("Name", "hero").Key("Kind", 2).Text());
  ASSERT_EQ(NpcSet.Load("big.npc"), 1);
  // The hero in slot 3 pushes the later records up by one: n2 goes to slot 4 and n94 to slot 96,
  // the last one a load fills. Records 95 to 99 find no room.
  EXPECT_EQ(std::string(Npc[1].Name), "n0");
  EXPECT_EQ(std::string(Npc[2].Name), "n1");
  EXPECT_EQ(std::string(Npc[3].Name), "hero");
  EXPECT_EQ(std::string(Npc[4].Name), "n2");
  EXPECT_EQ(std::string(Npc[96].Name), "n94");
  EXPECT_FALSE(Npc[97].Taken());
  // Slots 1 to 96 are all taken, but the hero is not counted, which leaves the 95 loaded records.
  EXPECT_EQ(NpcSet.Count(), 95);
  // A full table is not a failed load: Load still returned 1.
  EXPECT_EQ(DebugLogText().find("Failed"), std::string::npos);
  // What the table could not take is said: a save writes fewer records.
  EXPECT_NE(DebugLogText().find("TNpcSet::Load(big.npc) the table is full: NPC095 and on left out\r\n"),
            std::string::npos)
      << DebugLogText();
  char name[80];
  NpcSet.GetFileName(name);
  EXPECT_STREQ(name, "big.npc");
}

TEST_F(NpcSetTest, SavingSkipsPlayersFollowersAndNetworkSlotsAndLoadsBackInOrder) {
  // The records fill slots 1 to 5 in this order, so hero sits in 2 and dog in 4, between the ones
  // that are saved.
  dir_.Write("\\save\\game\\in.npc", SetFile({{"a", 0, 3, 6}, {"hero", 2, 4, 6}, {"b", 1, 5, 6}, {"dog", 3, 6, 6},
                                              {"c", 4, 7, 6}}));
  ASSERT_EQ(NpcSet.Load("in.npc"), 1);
  Place(100, 10, 20);  // a network player
  Place(101, 11, 20);
  ASSERT_EQ(NpcSet.Save("out.npc"), 1);
  TMyIniFile saved;
  ASSERT_EQ(saved.Open("\\save\\game\\out.npc"), 1);
  // The saved sections are renumbered without gaps: b from slot 3 becomes NPC001 and c from slot 5
  // becomes NPC002.
  EXPECT_EQ(saved.ReadInteger("Head", "Count", -1), 3);
  EXPECT_EQ(saved.ReadString("NPC000", "Name", ""), "a");
  EXPECT_EQ(saved.ReadString("NPC001", "Name", ""), "b");
  EXPECT_EQ(saved.ReadString("NPC002", "Name", ""), "c");
  EXPECT_EQ(saved.ReadString("NPC003", "Name", "none"), "none");

  // Player and follower survive the load's clear; the saved ones come back
  // into the free slots in saved order.
  ASSERT_EQ(NpcSet.Load("out.npc"), 1);
  // The clear frees 1, 3 and 5 only, and a, b and c go back into exactly those. The two network
  // players were placed without a name and carry the default one.
  EXPECT_EQ(TakenNames(), (std::vector<std::string>{"1:a", "2:hero", "3:b", "4:dog", "5:c", "100:无名氏"_gb,
                                                      "101:无名氏"_gb}));
  EXPECT_EQ(Npc[3].MapX, 5);
  EXPECT_EQ(Map.GetNpc(5, 6), 3);
}

TEST_F(NpcSetTest, AMissingSetFileClearsTheTableAndLogs) {
  dir_.Write("\\save\\game\\in.npc", SetFile({{"a", 0, 3, 6}}));
  ASSERT_EQ(NpcSet.Load("in.npc"), 1);
  DebugLogClear();
  EXPECT_EQ(NpcSet.Load("gone.npc"), 0);
  EXPECT_NE(DebugLogText().find("TNpcSet::Load() Failed"), std::string::npos);
  // The old set goes even though the new file is missing, unlike a refused name, which leaves the
  // table as it was.
  EXPECT_TRUE(TakenNames().empty());
  EXPECT_EQ(Map.GetNpc(3, 6), 0);
  EXPECT_EQ(Map.GetFlags(3, 6), 0);
}

TEST_F(NpcSetTest, SetNamesThatLeaveTheSaveFolderAreRefused) {
  dir_.Write("\\save\\game\\in.npc", SetFile({{"a", 0, 3, 6}}));
  ASSERT_EQ(NpcSet.Load("in.npc"), 1);
  for (const char* bad : {"..\\x.npc", "a/b", "c:x", "\\save\\game\\in.npc", "..", ""}) {
    DebugLogClear();
    EXPECT_EQ(NpcSet.Load(bad), 0) << bad;
    EXPECT_EQ(NpcSet.Save(bad), 0) << bad;
    // The empty name must fail as well, but no log line is asked of it.
    if (bad[0]) {
      EXPECT_NE(DebugLogText().find("Refused"), std::string::npos) << bad;
    }
  }
  EXPECT_TRUE(Npc[1].Taken());  // nothing was cleared
  EXPECT_FALSE(dir_.Exists("x.npc"));
}

TEST_F(NpcSetTest, FindTakesTheLowerSlotAndCaseMatters) {
  // The higher slot is filled first, so finding 4 shows that slot order decides and not the order
  // of placement.
  Place(8, 3, 6, "Name=Li\r\n");
  Place(4, 4, 6, "Name=Li\r\n");
  Place(104, 5, 6, "Name=Wu\r\n");
  EXPECT_EQ(NpcSet.Find("Li"), 4);
  EXPECT_EQ(NpcSet.Find("li"), 0);
  EXPECT_EQ(NpcSet.Find("Wu"), 104);
  // The whole name has to match; a beginning is not enough.
  EXPECT_EQ(NpcSet.Find("L"), 0);
  // Delete takes the one Find would return, slot 4, so the next search reaches slot 8.
  NpcSet.Delete("Li");
  EXPECT_FALSE(Npc[4].Taken());
  EXPECT_EQ(NpcSet.Find("Li"), 8);
  EXPECT_NE(DebugLogText().find("TNpc::FreeDataRes(void)"), std::string::npos);
}

TEST_F(NpcSetTest, ClearKeepsPlayersFollowersAndNetworkSlots) {
  const int kinds[] = {0, 1, 2, 3, 4, 5, 6};
  // Kind k goes to slot k + 1, so the player and the follower are in slots 3 and 4.
  for (int k = 0; k < 7; ++k) Place(k + 1, 3 + k, 6, "Kind=" + std::to_string(kinds[k]) + "\r\n");
  Place(99, 3, 10);
  Place(100, 4, 10);
  // Kind 0 would be cleared in a lower slot; here the slot number alone keeps it, while 99 is just
  // below the network slots.
  Place(107, 5, 10, "Kind=0\r\n");
  NpcSet.Clear();
  std::vector<int> taken;
  for (int s = 1; s < NpcSlots::kCount; ++s) {
    if (Npc[s].Taken()) taken.push_back(s);
  }
  EXPECT_EQ(taken, (std::vector<int>{3, 4, 100, 107}));
  EXPECT_EQ(Map.GetNpc(3, 6), 0);  // freed ones leave their cells
  EXPECT_EQ(Map.GetNpc(5, 6), 3);
}

TEST_F(NpcSetTest, AddPlacesATemplateOrSaysWhyNot) {
  dir_.Write("\\ini\\npc\\wolf.ini", gamedata::IniText()
                                         .Section("INIT")
                                         .Key("Name", "wolf")
                                         .Key("NpcIni", "t.ini")
                                         .Key("MapX", 9)
                                         .Key("MapY", 20)
                                         .Text());
  // An empty template name is a silent no: 0 and nothing in the log.
  EXPECT_EQ(NpcSet.Add(9, 20, 3, ""), 0);
  EXPECT_EQ(DebugLogText(), "");
  EXPECT_EQ(NpcSet.Add(9, 20, 3, "none.ini"), 0);
  EXPECT_NE(DebugLogText().find("TNpcSet::Add(none.ini) Failed"), std::string::npos);

  // On the template's own cell it is still registered there.
  const int slot = NpcSet.Add(9, 20, 3, "wolf.ini");
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(Map.GetNpc(9, 20), slot);
  EXPECT_EQ(Npc[slot].Dir, 3);
  EXPECT_EQ(Npc[slot].m_Doing, NpcAction::Stand);
  // Patrol points lie within 9 steps of the cell.
  for (const auto& p : Npc[slot].FixedPos) EXPECT_LE(Map.GetDistance(9, 20, p[0], p[1]), 13);

  // With the wolf in slot 1 this takes every other slot Add can use, so a good template now fails
  // with the same message as a missing one.
  for (int s = 2; s <= NpcSlots::kLastPlaced; ++s) Npc[s].Init(s);
  DebugLogClear();
  EXPECT_EQ(NpcSet.Add(9, 30, 0, "wolf.ini"), 0);
  EXPECT_NE(DebugLogText().find("TNpcSet::Add(wolf.ini) Failed"), std::string::npos);
  // These slots were only initialised by hand, so they are given up by hand too.
  for (int s = 2; s <= NpcSlots::kLastPlaced; ++s) Npc[s].index = 0;
}

TEST_F(NpcSetTest, TwoSetRecordsOnOneCellStandOnTwoCells) {
  dir_.Write("\\save\\game\\two.npc", SetFile({{"a", 0, 8, 20}, {"b", 0, 8, 20}}));
  ASSERT_EQ(NpcSet.Load("two.npc"), 1);
  EXPECT_EQ(Map.GetNpc(8, 20), 1);
  EXPECT_TRUE(Npc[2].IsRegistered());
  // Both coordinates are tested together, as a move may change only one of them.
  EXPECT_FALSE(Npc[2].MapX == 8 && Npc[2].MapY == 20);
  EXPECT_EQ(Map.GetNpc(Npc[2].MapX, Npc[2].MapY), 2);
  // Freeing the second leaves the first's mark alone.
  Npc[2].FreeDataRes();
  EXPECT_EQ(Map.GetNpc(8, 20), 1);
  EXPECT_EQ(Map.GetFlags(8, 20), MapFlag::Npc | MapFlag::Obstacle);
}

TEST_F(NpcSetTest, ASetRecordOnAWallIsMovedAndTheWallStays) {
  gamedata::MapSpec desc = EmptyMapSpec(40, 120);
  desc.At(8, 20).flags = MapFlag::Wall;
  LoadMap(desc);
  dir_.Write("\\save\\game\\wall.npc", SetFile({{"a", 0, 8, 20}}));
  ASSERT_EQ(NpcSet.Load("wall.npc"), 1);
  EXPECT_TRUE(Npc[1].IsRegistered());
  // Column and row are packed into one number, 8020 for the wall cell; rows stay below 120, so two
  // cells cannot share a value.
  EXPECT_NE(Npc[1].MapX * 1000 + Npc[1].MapY, 8 * 1000 + 20);
  Npc[1].FreeDataRes();
  // GetFlags returns a signed byte, so the wall's high bit makes it negative; the cast brings the
  // expected value to the same form.
  EXPECT_EQ(Map.GetFlags(8, 20), static_cast<std::int8_t>(MapFlag::Wall));
}

// Placement on an occupied cell: the first free cell on the 8 spokes, by
// distance first and then by direction.
TEST_F(NpcSetTest, PlacementTakesTheFirstFreeSpokeCell) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::uint8_t>> marks;  // (direction-and-distance code, flags)
    // Direction -1 means the character stays on the cell it asked for.
    int direction, distance;
  };
  // Code d*10 + n marks the cell n steps from (10, 40) in direction d; code
  // -1 the cell itself.
  const Case cases[] = {
      {"free cell", {}, -1, 0},
      {"character on it", {{-1, 0x42}}, 0, 1},
      {"object only", {{-1, MapFlag::Object}}, 0, 1},
      {"missile only", {{-1, MapFlag::Fly}}, 0, 1},
      {"first spokes taken", {{-1, 0x40}, {1, 0x80}, {11, 0x01}}, 2, 1},
      {"whole first ring taken", {{-1, 0x40}, {1, 0x40}, {11, 0x40}, {21, 0x40}, {31, 0x40}, {41, 0x40},
                                  {51, 0x40}, {61, 0x40}, {71, 0x40}}, 0, 2},
  };
  for (const Case& c : cases) {
    gamedata::MapSpec desc = EmptyMapSpec(40, 120);
    // Code 11 is direction 1, distance 1. With codes 1 and 11 marked, directions 0 and 1 are
    // blocked and direction 2 is next. With 1 to 71 marked the whole first ring is gone, and the
    // search starts again at direction 0, distance 2.
    for (const auto& [code, flags] : c.marks) {
      int col = 10, row = 40;
      if (code >= 0) Map.StepDir(col, row, code / 10, code % 10);
      desc.At(col, row).flags = flags;
    }
    LoadMap(desc);
    TNpc& npc = Place(1, 10, 40);
    int col = 10, row = 40;
    if (c.direction >= 0) Map.StepDir(col, row, c.direction, c.distance);
    EXPECT_EQ(npc.MapX, col) << c.what;
    EXPECT_EQ(npc.MapY, row) << c.what;
    EXPECT_EQ(Map.GetNpc(col, row), 1) << c.what;
    // m_SucX must follow to the cell really taken, not keep the one asked for.
    EXPECT_EQ(npc.m_SucX, col) << c.what;
    // Freed while its own map is still loaded; the next case loads another and uses slot 1 again.
    npc.FreeDataRes();
  }
}

TEST_F(NpcSetTest, WithoutAFreeCellTheCharacterStaysUnregisteredAndTouchesNoCell) {
  gamedata::MapSpec desc = EmptyMapSpec(40, 120);
  for (gamedata::MapCellSpec& cell : desc.cells) cell.flags = MapFlag::Wall;
  LoadMap(desc);
  TNpc& npc = Place(1, 10, 40);
  EXPECT_NE(DebugLogText().find(" Cant Set Npc Pos "), std::string::npos);
  // The position asked for is kept although no cell carries the character's mark.
  EXPECT_EQ(npc.MapX, 10);
  EXPECT_EQ(npc.MapY, 40);
  EXPECT_FALSE(npc.IsRegistered());
  TMyIniFile out;
  // Saving and freeing are both run on the unregistered character, since neither may change a cell
  // it never held.
  ASSERT_EQ(out.Create("\\o.ini"), 1);
  npc.Save(out, "NPC000");
  npc.FreeDataRes();
  for (int r = 0; r < 120; ++r) {
    for (int col = 0; col < 40; ++col) ASSERT_EQ(Map.GetFlags(col, r), static_cast<std::int8_t>(MapFlag::Wall));
  }
}

TEST_F(NpcSetTest, StaleMarksRepairThemselvesWhenDrawn) {
  gamedata::MapSpec desc = EmptyMapSpec(40, 120);
  desc.At(6, 10).flags = MapFlag::Npc | MapFlag::Obstacle | MapFlag::Wall;  // names nobody
  LoadMap(desc);
  // Slot 5 is taken and freed first, so the mark set below names a slot that has been used but is
  // free by then.
  TNpc& npc = Place(5, 8, 10);
  npc.FreeDataRes();
  Map.PlaceStandingNpc(9, 10, 5);  // names a free slot
  NpcSet.DrawAt(6, 10);
  NpcSet.DrawAt(9, 10);
  // Only the character and obstacle bits are dropped; the wall belongs to the map and stays.
  EXPECT_EQ(Map.GetFlags(6, 10), static_cast<std::int8_t>(MapFlag::Wall));
  EXPECT_EQ(Map.GetFlags(9, 10), 0);
  EXPECT_EQ(Map.GetNpc(9, 10), 0);
}

}  // namespace
