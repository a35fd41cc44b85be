// The character record: its INI form, defaults, forced keys, the checks of
// damaged values and the steps saved in the middle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "world/NpcFixture.h"

namespace {

using npctest::NpcTest;

// One row serves both ends of the round trip: OffDefaultRecord writes `in`, and the test compares
// the saved key with `expected`. The two differ only where loading overrides the file.
struct IntKey {
  const char* key;
  std::int32_t in;        // written into the file
  std::int32_t expected;  // read back from the saved record
};

// Every integer key of the record off its default (Lum, MoveSpeed and
// m_RunSD are forced and come back as 15, 2 and 4).
const std::vector<IntKey>& OffDefaultKeys() {
  // Each value must pass the checks made on loading, or it comes back changed: ObjectIdx 199 is
  // the highest accepted, and 200 would load as 0. Some rows depend on each other. m_Jumped stays
  // 1 only because m_Doing is 12, and m_SucX and m_SucY repeat MapX and MapY, so the record holds
  // no half-finished step.
  static const std::vector<IntKey> keys = {
      {"Kind", 3, 3},           {"Relation", 2, 2},       {"Life", 51, 51},          {"LifeMax", 52, 52},
      {"Thew", 53, 53},         {"ThewMax", 54, 54},      {"Mana", 55, 55},          {"ManaMax", 56, 56},
      {"Attack", 57, 57},       {"Defend", 58, 58},       {"Evade", 59, 59},         {"Exp", 60, 60},
      {"AntiHeat", 61, 61},     {"AntiCold", 62, 62},     {"AntiPoison", 63, 63},    {"StandSpeed", 64, 64},
      {"WalkSpeed", 3, 3},      {"AttackSpeed", 65, 65},  {"Dir", 5, 5},             {"AI_TYPE", 2, 2},
      {"Lum", 7, 15},           {"Action", 1, 1},         {"CurrPos", 6, 6},         {"MapX", 7, 7},
      {"MapY", 12, 12},         {"PeopleIdx", 101, 101},  {"ObjectIdx", 199, 199},   {"VisionRadius", 16, 16},
      {"AttackRadius", 5, 5},   {"DialogRadius", 3, 3},   {"PathFinder", 1, 1},      {"AttackLevel", 4, 4},
      {"MagicLevel", 6, 6},     {"m_Dodge", 1, 1},        {"m_RunSD", 9, 4},         {"m_OfsSY", -20, -20},
      {"m_Jumped", 1, 1},       {"m_WalkEnd", 1, 1},      {"m_Draw2", 1, 1},         {"Choas", 1, 1},
      {"Craze", 1, 1},          {"Count_Choas", 66, 66},  {"AddMagic", 0, 0},        {"Time_Choas", 67, 67},
      {"tremble", 68, 68},      {"m_SomeDied", 1, 1},     {"StopCount", 69, 69},     {"EndStop", 70, 70},
      {"Stop", 71, 71},         {"MoveSpeed", 7, 2},      {"CanNotToDoAnything", 1, 1},
      {"FreezeTime", 72, 72},   {"FreezeCount", 73, 73},  {"OldDoing", 3, 3},        {"m_isShow", 0, 0},
      {"m_SucX", 7, 7},         {"m_SucY", 12, 12},       {"m_DesX", 9, 9},          {"m_DesY", 14, 14},
      {"m_ProcessAI", 1, 1},    {"BePoison", 1, 1},       {"PoisonTime", 74, 74},    {"PoisonCount", 75, 75},
      {"LostBloodPer", 76, 76}, {"m_Doing", 12, 12},      {"AttackNpc", 104, 104},   {"m_ShowTrack", 1, 1},
      {"Interval_bak", 77, 77}, {"Interval", 78, 78},     {"m_nTimer", 79, 79},      {"m_nFrame", 2, 2},
  };
  return keys;
}

// Text keys have their own table because they are read back with ReadString. The pointers refer to
// string literals, so they stay valid for the whole run.
const std::vector<std::pair<const char*, const char*>>& OffDefaultStrings() {
  static const std::vector<std::pair<const char*, const char*>> keys = {
      {"Name", "Wolf A"},           {"NpcIni", "wolf.ini"},        {"BodyIni", "body-wolf.ini"},
      {"FlyIni", "bite.ini"},       {"MagicIni", "magic.ini"},     {"ScriptFile", "talk.txt"},
      {"DeathScript", "died.txt"},
  };
  return keys;
}

// Builds the INI text from both tables, then adds by hand the keys whose saved form needs a check
// of its own.
std::string OffDefaultRecord() {
  gamedata::IniText ini;
  ini.Section("INIT");
  for (const auto& [key, value] : OffDefaultStrings()) ini.Key(key, value);
  for (const IntKey& k : OffDefaultKeys()) ini.Key(k.key, k.in);
  // Four 32-bit integers, low byte first: 3, 4, -5 and 6, which load as the pairs (3, 4) and (-5,
  // 6). The negative one shows that the sign survives.
  ini.Key("FixedPos", "0300000004000000fbffffff06000000");
  // These two stay out of OffDefaultKeys because 3 and 4 do not come back; the round-trip test
  // expects 0 for both.
  ini.Key("Dodge_BeginFrame", 3).Key("Dodge_EndFrame", 4);
  return ini.Text();
}

TEST_F(NpcTest, RecordRoundTripKeepsEveryKeyButTheForcedOnes) {
  TNpc& npc = LoadRecord(5, OffDefaultRecord());
  ASSERT_EQ(npc.index, 5);
  // The pointer must lead to the Life of this very slot, so it has to be set for each record and
  // cannot be taken from another one.
  EXPECT_EQ(npc.damageTarget, &npc.Life);
  TMyIniFile out;
  ASSERT_EQ(out.Create("\\out.ini"), 1);
  // The section is saved under a different name from the INIT it was loaded from, and the file is
  // updated before a second reader opens it, so the checks below see what reached the file.
  ASSERT_EQ(npc.Save(out, "NPC000"), 1);
  ASSERT_EQ(out.UpdateFile(), 1);

  TMyIniFile back;
  ASSERT_EQ(back.Open("\\out.ini"), 1);
  for (const IntKey& k : OffDefaultKeys()) {
    // No row expects -12345, so a key that Save left out fails here instead of passing by its
    // default. The "?" for the text keys does the same.
    EXPECT_EQ(back.ReadInteger("NPC000", k.key, -12345), k.expected) << k.key;
  }
  for (const auto& [key, value] : OffDefaultStrings()) EXPECT_EQ(back.ReadString("NPC000", key, "?"), value) << key;
  // The jump frames are written but never read, so they stay 0.
  EXPECT_EQ(back.ReadInteger("NPC000", "Dodge_BeginFrame", -1), 0);
  // With -1 as the default, a result of 0 proves that the key was written.
  EXPECT_EQ(back.ReadInteger("NPC000", "Dodge_EndFrame", -1), 0);
  // The saved key covers all 8 pairs: 16 hex digits each, 128 in total. The two pairs given take
  // 32 digits, and the six unset ones are written as 96 zeros.
  EXPECT_EQ(back.ReadString("NPC000", "FixedPos", ""),
            "0300000004000000fbffffff06000000" + std::string(96, '0'));

  // And the saved record loads into the same fields.
  TNpc& again = Npc[6];
  // A different slot is used so that the values must come from the file and cannot be left over
  // from slot 5.
  again.Init(6);
  again.Load(back, "NPC000", 1);
  EXPECT_EQ(again.Life, 51);
  EXPECT_EQ(again.FixedPos[1][0], -5);
  EXPECT_EQ(again.FixedPos[1][1], 6);
  EXPECT_STREQ(again.DeathScript, "died.txt");
}

TEST_F(NpcTest, SaveWritesTheKeysInTheirOrder) {
  TNpc& npc = LoadRecord(5, OffDefaultRecord());
  TMyIniFile out;
  ASSERT_EQ(out.Create("\\out.ini"), 1);
  npc.Save(out, "NPC000");
  ASSERT_EQ(out.UpdateFile(), 1);
  std::vector<std::string> keys;
  // Section headers have no '=' and drop out here; every other line is cut at its first '='.
  for (const std::string& line : testsupport::SplitLines(dir_.Read("out.ini"))) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  // Comparing whole lists catches a missing, extra or repeated key as well as a changed order.
  // m_OfsX and m_OfsY appear here although OffDefaultKeys has no row for them.
  const std::vector<std::string> expected = {
      "Name", "NpcIni", "BodyIni", "FlyIni", "MagicIni", "Kind", "Relation", "Life", "LifeMax", "Thew", "ThewMax",
      "Mana", "ManaMax", "Attack", "Defend", "Evade", "Exp", "AntiHeat", "AntiCold", "AntiPoison", "AI_TYPE",
      "StandSpeed", "WalkSpeed", "AttackSpeed", "Dir", "Lum", "Action", "CurrPos", "FixedPos", "MapX", "MapY",
      "PeopleIdx", "ObjectIdx", "VisionRadius", "AttackRadius", "DialogRadius", "ScriptFile", "DeathScript",
      "PathFinder", "AttackLevel", "MagicLevel", "m_Dodge", "m_RunSD", "m_OfsSY", "m_Jumped", "m_WalkEnd", "m_Draw2",
      "Choas", "Craze", "Count_Choas", "AddMagic", "Time_Choas", "tremble", "m_SomeDied", "StopCount", "EndStop",
      "Stop", "MoveSpeed", "CanNotToDoAnything", "FreezeTime", "FreezeCount", "OldDoing", "m_isShow", "m_OfsX",
      "m_OfsY", "m_SucX", "m_SucY", "m_DesX", "m_DesY", "m_ProcessAI", "BePoison", "PoisonTime", "PoisonCount",
      "LostBloodPer", "m_Doing", "m_ShowTrack", "Interval_bak", "Interval", "m_nTimer", "m_nFrame", "AttackNpc",
      "Dodge_BeginFrame", "Dodge_EndFrame"};
  EXPECT_EQ(keys, expected);
}

TEST_F(NpcTest, AnEmptySectionGivesTheDefaults) {
  // Leftovers from an earlier occupant of the slot. The empty section names neither key, so the 15
  // and 2 expected below show that preparing and loading the slot replaces them.
  Npc[3].Lum = 99;
  Npc[3].MoveSpeed = 9;
  TNpc& npc = LoadRecord(3, "[INIT]\r\n");
  EXPECT_STREQ(npc.Name, "无名氏"_gb);
  EXPECT_STREQ(npc.NpcIni, "");
  const std::vector<std::pair<std::int32_t, std::int32_t>> values = {
      {npc.Kind, 0},        {npc.Life, 100},         {npc.LifeMax, 100},     {npc.Thew, 100},
      {npc.ManaMax, 100},   {npc.Attack_, 10},       {npc.Defend, 10},       {npc.Evade, 10},
      {npc.Exp, 10},        {npc.AntiHeat, 10},      {npc.AntiPoison, 10},   {npc.StandSpeed, 30},
      {npc.WalkSpeed, 0},   {npc.AttackSpeed, 1},    {npc.Lum, 15},          {npc.VisionRadius, 10},
      {npc.AttackRadius, 1}, {npc.DialogRadius, 1},  {npc.AttackLevel, 1},   {npc.MagicLevel, 1},
      {npc.m_RunSD, 4},     {npc.MoveSpeed, 2},      {npc.AddMagic, 1},      {npc.EndStop, 10},
      {npc.m_isShow, 1},    {npc.m_Doing, 0},        {npc.PathFinder, 0},    {npc.FixedPos[7][1], 0},
  };
  // The failure message gives the position in the list counted from 0, so "value 14" is Lum.
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].first, values[i].second) << "value " << i;
  EXPECT_EQ(npc.damageTarget, &npc.Life);
}

TEST_F(NpcTest, FixedPosIsPairsOfLittleEndianIntegers) {
  TNpc& npc = LoadRecord(2, gamedata::IniText()
                                .Section("INIT")
                                .Key("FixedPos", "0102000000010000ffffffff80000000")
                                .Text());
  // The bytes 01 02 00 00 give 0x201 only when the low byte comes first. In the same way 80 00 00
  // 00 below is 128, not a negative number, while four ff bytes are -1.
  EXPECT_EQ(npc.FixedPos[0][0], 0x201);
  EXPECT_EQ(npc.FixedPos[0][1], 0x100);
  EXPECT_EQ(npc.FixedPos[1][0], -1);
  EXPECT_EQ(npc.FixedPos[1][1], 0x80);
  EXPECT_EQ(npc.FixedPos[2][0], 0);  // a short key leaves the rest 0
}

// Damaged records: every value that indexes something comes into range.
TEST_F(NpcTest, OutOfRangeValuesLoadSanitised) {
  struct Case {
    const char* key;
    std::int32_t value;
    // A pointer to member lets one loop check a different field in each row.
    std::int32_t TNpc::*field;
    std::int32_t expected;
  };
  // Limits are tested from both sides where possible: m_Doing 12 stays and 13 becomes 0, Dir 7
  // stays and 8 becomes 0, PeopleIdx 107 stays and 108 becomes 0. m_Jumped falls to 0 because its
  // record has no m_Doing, which then defaults to 0.
  const Case cases[] = {
      {"m_Doing", 13, &TNpc::m_Doing, 0},         {"m_Doing", -1, &TNpc::m_Doing, 0},
      {"m_Doing", 12, &TNpc::m_Doing, 12},        {"OldDoing", 99, &TNpc::OldDoing, 0},
      {"OldDoing", 10, &TNpc::OldDoing, 10},      {"Dir", 8, &TNpc::Dir, 0},
      {"Dir", -3, &TNpc::Dir, 0},                 {"Dir", 7, &TNpc::Dir, 7},
      {"CurrPos", 8, &TNpc::CurrPos, 0},          {"CurrPos", -2147483647, &TNpc::CurrPos, 0},
      {"PeopleIdx", 108, &TNpc::PeopleIdx, 0},    {"PeopleIdx", 107, &TNpc::PeopleIdx, 107},
      {"PeopleIdx", -1, &TNpc::PeopleIdx, 0},     {"AttackNpc", 500, &TNpc::AttackNpc_, 0},
      {"ObjectIdx", 200, &TNpc::ObjectIdx, 0},    {"ObjectIdx", 199, &TNpc::ObjectIdx, 199},
      {"WalkSpeed", -3, &TNpc::WalkSpeed, 0},     {"m_Jumped", 1, &TNpc::m_Jumped, 0},
  };
  for (const Case& c : cases) {
    TNpc& npc = LoadRecord(4, gamedata::IniText().Section("INIT").Key(c.key, c.value).Text());
    EXPECT_EQ(npc.*(c.field), c.expected) << c.key << "=" << c.value;
  }
  // A jump flag survives only in the jump action.
  TNpc& jumping = LoadRecord(4, gamedata::IniText().Section("INIT").Key("m_Doing", 12).Key("m_Jumped", 1).Text());
  EXPECT_EQ(jumping.m_Jumped, 1);
}

// A record saved mid-step keeps the step only when it is one the map allows
// now, toward its neighbour in Dir, with offsets on that way within a cell.
TEST_F(NpcTest, AStepSavedMidWayIsKeptOnlyWhenItStillFits) {
  gamedata::MapSpec desc = EmptyMapSpec(20, 40);
  // The wall must be set before LoadMap, which turns the description into map bytes. The map must
  // in turn be in place before any record loads, since the step is judged during the load.
  desc.At(7, 12).flags = MapFlag::Wall;  // east of (6, 12)
  LoadMap(desc);
  // The sign of the offset has to agree with the next cell. With m_SucX 6 ahead of MapX 5, offsets
  // 8 and 24 are kept, but -8 and 40 are not. With m_SucX equal to MapX the character is already
  // registered on the new cell and still approaching it, so -8 is kept and 8 is not.
  struct Case {
    const char* what;
    int doing, dir, sucX, sucY, ofsX, ofsY, mapX;
    bool kept;
  };
  // From (5, 12), direction 6 (east) leads to (6, 12).
  const Case cases[] = {
      {"ahead, on the way", 2, 6, 6, 12, 8, 0, 5, true},
      {"running", 3, 6, 6, 12, 24, 0, 5, true},
      {"another cell", 2, 6, 7, 12, 8, 0, 5, false},
      {"off the way", 2, 6, 6, 12, 8, 2, 5, false},
      {"past the half before crossing", 2, 6, 6, 12, 40, 0, 5, false},
      {"behind the start", 2, 6, 6, 12, -8, 0, 5, false},
      {"into a wall", 2, 6, 7, 12, 8, 0, 6, false},
      {"standing", 0, 6, 6, 12, 8, 0, 5, false},
      {"past the half on the new cell", 2, 6, 5, 12, -8, 0, 5, true},
      {"ahead without a next cell", 2, 6, 5, 12, 8, 0, 5, false},
  };
  for (const Case& c : cases) {
    TNpc& npc = LoadRecord(4, gamedata::IniText()
                                  .Section("INIT")
                                  .Key("m_Doing", c.doing)
                                  .Key("Dir", c.dir)
                                  .Key("MapX", c.mapX)
                                  .Key("MapY", 12)
                                  .Key("m_SucX", c.sucX)
                                  .Key("m_SucY", c.sucY)
                                  .Key("m_OfsX", c.ofsX)
                                  .Key("m_OfsY", c.ofsY)
                                  .Text());
    if (c.kept) {
      // Only X is compared, because in the kept cases the Y values, 0 and 12, are the same as
      // after a reset. In the last kept case m_SucX is 5 either way, and the offset -8 alone shows
      // that the step survived.
      EXPECT_EQ(npc.m_OfsX, c.ofsX) << c.what;
      EXPECT_EQ(npc.m_SucX, c.sucX) << c.what;
    } else {
      // A refused step is undone as a whole: both offsets go to 0 and the next cell becomes the
      // character's own, so it stands squarely on MapX, MapY.
      EXPECT_EQ(npc.m_OfsX, 0) << c.what;
      EXPECT_EQ(npc.m_OfsY, 0) << c.what;
      EXPECT_EQ(npc.m_SucX, npc.MapX) << c.what;
      EXPECT_EQ(npc.m_SucY, npc.MapY) << c.what;
    }
  }
}

TEST_F(NpcTest, AnOwnPlayerRecordBecomesThePlayersCharacterOnlyWithTheFlag) {
  const std::string text = gamedata::IniText().Section("INIT").Key("Kind", 2).Text();
  // Flag 0 loads the same Kind 2 record without touching Player, whose slot and followed are still
  // 0 from EmptyTable in SetUp.
  LoadRecord(100, text, 0);
  EXPECT_EQ(Player.slot, 0);
  EXPECT_EQ(Player.followed, 0);
  LoadRecord(7, text, 1);
  EXPECT_EQ(Player.slot, 7);
  EXPECT_EQ(Player.followed, 7);
  // The flag alone is not enough: a Kind 1 record loaded with it leaves the link on slot 7.
  LoadRecord(8, gamedata::IniText().Section("INIT").Key("Kind", 1).Text(), 1);
  EXPECT_EQ(Player.slot, 7);
}

TEST_F(NpcTest, InitPreparesTheSlotAndKeepsTheRest) {
  TNpc& npc = Npc[9];
  // Every field set here differs from what Init would give it, so the checks can tell kept from
  // reset. Life and Kind survive, while Exp, MapX and m_Jumped do not. Init alone therefore does
  // not clear a used slot; LoadRecord follows it with Load.
  npc.Life = 33;
  npc.Kind = 4;
  npc.Exp = 0;
  npc.MapX = 5;
  npc.m_Jumped = 1;
  npc.Init(9);
  EXPECT_EQ(npc.index, 9);
  EXPECT_EQ(npc.Life, 33);
  EXPECT_EQ(npc.Kind, 4);
  EXPECT_EQ(npc.Exp, 10);
  EXPECT_EQ(npc.MapX, 0);
  EXPECT_EQ(npc.m_Jumped, 0);
  EXPECT_EQ(npc.MoveSpeed, 2);
  EXPECT_EQ(npc.m_RunSD, 4);
  EXPECT_EQ(npc.EndStop, 10);
  EXPECT_EQ(npc.damageTarget, &npc.Life);
}

}  // namespace
