/*
 * Tests how the local player is saved and loaded. Save writes player.ini and the art list
 * magic.ini as a pair, and a failure leaves the old files alone. LoadNet seats the player in a
 * slot the caller names, Load in the first free map slot; both give up the player held before, so
 * a failed load leaves nobody seated. Names, slots and entry numbers are checked on the way, and
 * the record's cell is used only if no wall or object is on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/WavLib.h"
#include "world/PlayerFixture.h"

namespace {

class PlayerFileTest : public PlayerTest {
 protected:
  // Entry 1 is fire.ini at level 3 with 4 points, entry 2 is heal.ini at level 1, and the player's
  // Magic=2 points at the latter. The tests below count on these numbers.
  void SetUp() override {
    PlayerTest::SetUp();
    WriteArt("fire.ini", "Fire");
    WriteArt("heal.ini", "Heal");
    dir_.Write("\\Net\\magic.ini", gamedata::ArtListText({{1, "fire.ini", 3, 4}, {2, "heal.ini", 1, 0}}));
    gamedata::PlayerKeys keys;
    keys.Level = 4;
    keys.Exp = 450;
    keys.LevelUpExp = 700;
    keys.Fight = 0;
    keys.Money = 321;
    keys.Magic = 2;
    dir_.Write("\\Net\\Player\\Player1.ini", "[Init]\r\nName=Hero\r\nKind=2\r\n" + gamedata::PlayerKeyLines(keys));
  }
  std::string Saved(const std::string& name) const { return dir_.Read("save/game/" + name); }
};

TEST_F(PlayerFileTest, ASaveWritesTheSixKeysAndTheArtListBesideIt) {
  PlaceMe(100, 10, 20);
  Player.Level = 3;
  Player.Exp = 250;
  Player.LevelUpExp = 600;
  Player.Fight = 0;
  Player.Money = 55;
  Player.Magic = 41;
  Player.Magics.Add("fire.ini");
  ASSERT_EQ(Player.Save("player.ini"), 1);
  TMyIniFile ini;
  ASSERT_EQ(ini.Open("\\save\\game\\player.ini"), 1);
  EXPECT_EQ(ini.ReadInteger("Init", "Level", 0), 3);
  EXPECT_EQ(ini.ReadInteger("Init", "Exp", 0), 250);
  EXPECT_EQ(ini.ReadInteger("Init", "LevelUpExp", 0), 600);
  // The default is 1 because the saved value is 0: a key that was not written would show. The
  // other reads use 0 for the same reason.
  EXPECT_EQ(ini.ReadInteger("Init", "Fight", 1), 0);
  EXPECT_EQ(ini.ReadInteger("Init", "Money", 0), 55);
  EXPECT_EQ(ini.ReadInteger("Init", "Magic", 0), 41);
  TMyIniFile arts;
  ASSERT_EQ(arts.Open("\\save\\game\\magic.ini"), 1);
  EXPECT_EQ(arts.ReadString("40", "IniFile", ""), "fire.ini");
}

TEST_F(PlayerFileTest, AFailedSaveReturnsZeroAndLeavesBothOldFilesAsTheyWere) {
  // The two files are blocked in turn, so the order in which Save writes them cannot hide a
  // half-finished save.
  for (const char* blocked : {"player.ini", "magic.ini"}) {
    SetUp();
    PlaceMe(100, 10, 20);
    Player.Magics.Add("fire.ini");
    dir_.Write("\\save\\game\\player.ini", "old player");
    dir_.Write("\\save\\game\\magic.ini", "old arts");
    const std::string folder = dir_.path() + "/save/game/" + blocked;
    std::filesystem::remove(folder);
    // A folder that bears the file's name stands in the way of the new file, which makes that half
    // of the save fail.
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Player.Save("player.ini"), 0) << blocked;
    if (std::string(blocked) != "player.ini") {
      EXPECT_EQ(Saved("player.ini"), "old player") << blocked;
    }
    if (std::string(blocked) != "magic.ini") {
      EXPECT_EQ(Saved("magic.ini"), "old arts") << blocked;
    }
    EXPECT_NE(DebugLogText().find("TPlayer::Save() Failed"), std::string::npos) << blocked;
    std::filesystem::remove(folder);
  }
}

TEST_F(PlayerFileTest, ASaveTakesOnlyAPlainNameInTheSaveFolder) {
  PlaceMe(100, 10, 20);
  // Empty, climbing out, absolute, in a subfolder and with a drive letter. The character is
  // seated, so the name is the only ground for refusal.
  for (const char* name : {"", "..\\player.ini", "\\Net\\Player\\Player1.ini", "a/b.ini", "c:p.ini"}) {
    EXPECT_EQ(Player.Save(name), 0) << name;
  }
  EXPECT_EQ(Player.Save(nullptr), 0);
  // The art list has a fixed name of its own, so it could be left behind even when the player's
  // name is refused.
  EXPECT_FALSE(dir_.Exists("save/game/magic.ini"));
  EXPECT_EQ(dir_.Read("Net/Player/Player1.ini").find("Hero") != std::string::npos, true);
  // Without a character there is nothing to save.
  Player.slot = 0;
  EXPECT_EQ(Player.Save("player.ini"), 0);
}

TEST_F(PlayerFileTest, TheNetworkPlayerIsSeatedWithItsKeysArtsImageAndSounds) {
  dir_.Write("\\mpc\\ui\\Common\\InspectEye.mpc", "");
  WriteIcon("\\mpc\\ui\\Common\\InspectEye.mpc");
  dir_.Write("\\Sound\\Drink.wav", "");
  Player.spectator = 1;
  Player.dragWalk = 1;
  ASSERT_EQ(Player.LoadNet("Player1.ini", 101), 1);
  EXPECT_EQ(Player.slot, 101);
  EXPECT_EQ(Player.followed, 101);
  EXPECT_EQ(Npc[101].index, 101);
  EXPECT_EQ(Player.runMode, 1);
  EXPECT_EQ(Player.dragWalk, 0);
  EXPECT_EQ(Player.spectator, 0);
  EXPECT_EQ(Player.Level, 4);
  EXPECT_EQ(Player.Exp, 450);
  EXPECT_EQ(Player.LevelUpExp, 700);
  EXPECT_EQ(Player.Fight, 0);
  EXPECT_EQ(Player.Money, 321);
  EXPECT_EQ(Player.Magic, 2);
  // The character carries the file name of the current art, here entry 2.
  EXPECT_STREQ(Npc[101].MagicIni, "heal.ini");
  // The arts are known but not castable outside the chased side.
  EXPECT_EQ(Player.Magics[1].level, 3);
  EXPECT_EQ(Player.Magics[1].exp, 4);
  EXPECT_EQ(Player.Magics[1].active, 0);
  EXPECT_EQ(Player.Magics[2].netIndex, 2);
  EXPECT_NE(Player.spectatorImage, 0);
  EXPECT_NE(Player.drinkSound, 0);
  EXPECT_NE(Player.getObjSound, 0);
  EXPECT_EQ(Rec().panelRefreshes, 1);
  // Seating again takes the place of the image and the sounds held.
  const int image = Player.spectatorImage;
  const int drink = Player.drinkSound;
  // Loading again without giving back the handles held would raise the two counts below to 2.
  ASSERT_EQ(Player.LoadNet("Player1.ini", 101), 1);
  EXPECT_EQ(Player.spectatorImage, image);
  EXPECT_EQ(ImgLib.Count(image), 1);
  EXPECT_EQ(WavLib.Count(drink), 1);
  Player.Free();
  EXPECT_EQ(Player.slot, 0);
  EXPECT_EQ(Player.spectatorImage, 0);
  EXPECT_EQ(ImgLib.Count(image), 0);
  EXPECT_EQ(Npc[101].index, 0);
}

TEST_F(PlayerFileTest, WithEveryArtGivenTheListLoadsActiveAndTheFirstQuickEntryIsCurrent) {
  Option.AllMagic = 1;
  ASSERT_EQ(Player.LoadNet("Player1.ini", 100), 1);
  // The file says Magic=2, but with the option on the arts go into the quick entries from 40 on,
  // and 40 becomes current.
  EXPECT_EQ(Player.Magic, 40);
  EXPECT_EQ(Player.Magics[40].active, 1);
  EXPECT_STREQ(Player.Magics[40].fileName, "fire.ini");
  EXPECT_STREQ(Npc[100].MagicIni, "fire.ini");
  // Switching the option on reloads the list.
  Player.Magics.Clear();
  Option.AllMagic = 0;
  Option.ToggleAllMagic();
  EXPECT_EQ(Player.Magics.GetCount(), 2);
  EXPECT_EQ(Player.Magics[41].active, 1);
}

TEST_F(PlayerFileTest, EntryNumbersAndNamesFromFilesAndPeersAreChecked) {
  dir_.Write("\\Net\\Player\\Bad.ini", "[Init]\r\nMagic=50\r\n");
  dir_.Write("\\Net\\Player\\Neg.ini", "[Init]\r\nMagic=-3\r\n");
  ASSERT_EQ(Player.LoadNet("Bad.ini", 100), 1);
  // 50 is past the last entry and -3 below the first; both are read as 0, no art. The values after
  // it are the defaults for keys the file lacks.
  EXPECT_EQ(Player.Magic, 0);
  EXPECT_EQ(Player.Level, 1);
  EXPECT_EQ(Player.LevelUpExp, 100);
  EXPECT_EQ(Player.Money, 100);
  EXPECT_EQ(Player.Fight, 1);
  ASSERT_EQ(Player.LoadNet("Neg.ini", 100), 1);
  EXPECT_EQ(Player.Magic, 0);
  // A refused slot also costs the player seated by the load before it, as Player.slot is 0
  // afterwards.
  for (const int slot : {0, -1, 108, 1000}) {
    EXPECT_EQ(Player.LoadNet("Player1.ini", slot), 0) << slot;
    EXPECT_EQ(Player.slot, 0) << slot;
  }
  for (const char* name : {"..\\Player\\Player1.ini", "\\Net\\Player\\Player1.ini", "", "none.ini"}) {
    EXPECT_EQ(Player.LoadNet(name, 100), 0) << name;
  }
  EXPECT_EQ(Player.LoadNet(nullptr, 100), 0);
  EXPECT_NE(DebugLogText().find("TPlayer::Load() Failed"), std::string::npos);
}

TEST_F(PlayerFileTest, ALoadKeepsWallsAndObjectsOnTheRecordsCellAndClearsOnlyAStaleMark) {
  // In flags 0x80 is the wall, 0x01 the object and 0x42 the character mark, so 0xC2 is a wall with
  // a mark. No character is placed in slot 9, which makes its mark stale.
  struct Case {
    const char* what;
    std::uint8_t flags;
    int objectThere, npcThere;
    bool onItsCell;
  };
  const Case cases[] = {
      {"a clean cell", 0, 0, 0, true},
      {"a stale character mark", 0x42, 0, 9, true},
      {"a wall", 0x80, 0, 0, false},
      {"an object", 0x01, 4, 0, false},
      {"a wall and an object", 0x81, 4, 0, false},
      {"a stale mark on a wall", 0xC2, 0, 9, false},
  };
  for (const Case& c : cases) {
    SetUp();
    dir_.Write("\\save\\game\\player.ini", "[Init]\r\nName=Hero\r\nKind=2\r\nMapX=12\r\nMapY=24\r\n");
    Map.SetFlags(12, 24, c.flags);
    if (c.objectThere) Map.PlaceObject(12, 24, c.objectThere);
    if (c.npcThere) Map.PlaceStandingNpc(12, 24, c.npcThere);
    // Set again because placing may change the flags; the load has to start from exactly the row's
    // bits.
    Map.SetFlags(12, 24, c.flags);
    ASSERT_EQ(Player.Load("player.ini"), 1) << c.what;
    const TNpc& me = *Player.Character();
    const auto flags = static_cast<std::uint8_t>(Map.GetFlags(12, 24));
    EXPECT_EQ(flags & 0x80, c.flags & 0x80) << c.what << ": the wall stays";
    EXPECT_EQ(flags & 0x01, c.flags & 0x01) << c.what << ": the object's mark stays";
    EXPECT_EQ(Map.GetObject(12, 24), c.objectThere) << c.what;
    EXPECT_EQ(me.MapX == 12 && me.MapY == 24, c.onItsCell) << c.what;
    EXPECT_EQ(Map.GetNpc(me.MapX, me.MapY), Player.slot) << c.what << ": registered where it stands";
    EXPECT_NE(Map.GetNpc(12, 24), 9) << c.what << ": the stale mark went";
  }
}

TEST_F(PlayerFileTest, AMissingSaveLeavesThePlayerFreed) {
  PlaceMe(100, 10, 20);
  EXPECT_EQ(Player.Load("player.ini"), 0);
  EXPECT_EQ(Player.slot, 0);
  EXPECT_EQ(Npc[100].index, 0);
  EXPECT_NE(DebugLogText().find("TPlayer::Load(\"player.ini\")..."), std::string::npos);
  EXPECT_NE(DebugLogText().find("TPlayer::Load() Failed"), std::string::npos);
}

TEST_F(PlayerFileTest, ASavedPlayerTakesTheFirstFreeMapSlot) {
  dir_.Write("\\save\\game\\player.ini", dir_.Read("Net/Player/Player1.ini"));
  Place(1, 3, 3);
  Place(2, 4, 4);
  ASSERT_EQ(Player.Load("player.ini"), 1);
  EXPECT_EQ(Player.slot, 3);
  EXPECT_EQ(Player.followed, 3);
  EXPECT_EQ(Player.Money, 321);
  EXPECT_EQ(Player.Magics.GetCount(), 2) << "from the network game's list";
  // A full table of map characters has no room (the player's own slot
  // would be given back first).
  Player.slot = 0;
  // An index other than 0 marks a slot as taken, so the search finds none free.
  for (int s = 1; s <= NpcSlots::kLastPlaced; ++s) Npc[s].index = s;
  EXPECT_EQ(Player.Load("player.ini"), 0);
  EXPECT_EQ(Player.slot, 0);
}

}  // namespace
