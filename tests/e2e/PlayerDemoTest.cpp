// The demo game folder's content for the local player: every goods file
// and art of the network list loads with its name and icon, the level table
// teaches arts the network list holds, the pick-up scripts give what exists,
// and the class records carry the six player keys.
#include <gtest/gtest.h>

#include <string>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "gamedata/DemoPlayerData.h"
#include "media/ImgLib.h"
#include "support/TestSupport.h"
#include "world/GoodsList.h"
#include "world/MagicList.h"
#include "world/Option.h"

namespace {

// Checks the demo folder's player content by reading it through the game's own loaders and
// comparing the result with the gamedata tables. One game folder is built for the whole suite and
// shared through the static dir_, which works because the tests only read from it. Before each
// test the game root is pointed at that folder, Option is reset and the resource pack is opened;
// afterwards the pack is closed and both paths are cleared. Entry 0 stands for "not added" or "not
// found" in the lists, so it is asserted against before an entry is used.
class PlayerDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    ASSERT_TRUE(e2e::MakeGameFolder(Game()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Game() { return dir_->path() + "/game"; }
  void SetUp() override {
    SetGameRoot(Game());
    Option = TOption{};
    // The pack's name is relative to the game root, so the root has to be set first.
    ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  }
  void TearDown() override {
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
  }
  static testsupport::TempDir* dir_;
};
testsupport::TempDir* PlayerDemo::dir_ = nullptr;

TEST_F(PlayerDemo, EveryGoodsFileLoadsWithItsNameAndIcon) {
  int worn = 0;
  for (const gamedata::DemoGoods& d : gamedata::DemoGoodsList()) {
    SCOPED_TRACE(d.file);
    TGoodsList list;
    const int e = list.Add(d.file.c_str());
    ASSERT_NE(e, 0);
    EXPECT_EQ(std::string(list[e].Name), d.goods.Name);
    EXPECT_EQ(list[e].Kind, d.goods.Kind);
    ASSERT_NE(list[e].iconHandle, 0);
    EXPECT_EQ(ImgLib.GetFrameCount(list[e].iconHandle), 1);
    worn += d.goods.Kind == GoodsKind::Equipment;
    list.Clear();
  }
  // Both ends of the worn range count, hence the + 1.
  EXPECT_EQ(worn, TGoodsList::kLastWorn - TGoodsList::kFirstWorn + 1) << "one piece for every worn entry";
}

TEST_F(PlayerDemo, TheNetworkListsArtsLoadWithNamesIconsAndCosts) {
  TMagicList list;
  ASSERT_EQ(list.Load("\\Net\\magic.ini", 0), 1);
  EXPECT_EQ(list.GetCount(), static_cast<int>(gamedata::DemoNetArts().size()));
  for (const gamedata::ArtListEntry& a : gamedata::DemoNetArts()) {
    SCOPED_TRACE(a.file);
    const int e = list.FindByIndex(a.section);
    ASSERT_NE(e, 0);
    // This is the placeholder name an art reads with when its file holds no record.
    EXPECT_STRNE(list[e].Name, "名字错误"_gb);
    EXPECT_EQ(std::string(list[e].Name), gamedata::FindDemoArtKeys(a.file)->Name);
    EXPECT_NE(list[e].iconHandle, 0);
    EXPECT_GT(list[e].ManaCost, 0);
    EXPECT_GT(list[e].LevelupExp, 0);
  }
  list.Clear();
  // Every art file the list can show has its icon.
  for (const gamedata::DemoArtKeys& a : gamedata::DemoArtListKeys()) {
    SCOPED_TRACE(a.file);
    const int e = list.Add(a.file.c_str());
    ASSERT_NE(e, 0);
    EXPECT_EQ(std::string(list[e].Name), a.keys.Name);
    EXPECT_NE(list[e].iconHandle, 0);
    // Deleting the entry keeps the list at one art at a time, so the loop does not depend on how
    // many the list can hold.
    list.Delete(e);
  }
}

TEST_F(PlayerDemo, TenLevelsTeachArtsOfTheNetworkListAtTwoFourAndSix) {
  TMyIniFile table;
  ASSERT_EQ(table.Open("\\ini\\level\\level.ini"), 1);
  std::int32_t last = 0;
  for (int l = 1; l <= 10; ++l) {
    const std::string s = "Level" + std::to_string(l);
    const std::int32_t next = table.ReadInteger(s, "LevelUpExp", 0);
    // With last starting at 0, a missing LevelUpExp reads as 0 and fails here, as does a level
    // that costs no more than the one before.
    EXPECT_GT(next, last) << s;
    last = next;
    const std::string art = table.ReadString(s, "NewMagic", "");
    EXPECT_EQ(!art.empty(), l == 2 || l == 4 || l == 6) << s;
    if (art.empty()) continue;
    bool listed = false;
    for (const gamedata::ArtListEntry& a : gamedata::DemoNetArts()) listed = listed || a.file == art;
    EXPECT_TRUE(listed) << art << ": a cast must travel with an index the other machines know";
  }
  // The table must end at level 10: the default 0 comes back when there is no Level11 cost.
  EXPECT_EQ(table.ReadInteger("Level11", "LevelUpExp", 0), 0);
}

TEST_F(PlayerDemo, ThePickUpScriptsGiveGoodsThatExist) {
  for (const char* map : {"arena", "valley"}) {
    for (const gamedata::DemoScript& s : gamedata::DemoPickUpScripts()) {
      SCOPED_TRACE(std::string(map) + " " + s.file);
      std::string text;
      ASSERT_TRUE(ReadWholeFile("\\script\\Map\\" + std::string(map) + "\\" + s.file, text));
      const std::size_t open = text.find("AddGoods(\"");
      // A script that gives no goods only has to be readable.
      if (open == std::string::npos) continue;
      // The prefix is 10 characters long: in AddGoods("pill.ini") found at 0, the name starts at
      // 10, the closing quote is at 18, and 18 - 10 gives its 8 characters.
      const std::string goods = text.substr(open + 10, text.find('"', open + 10) - open - 10);
      TMyIniFile ini;
      EXPECT_EQ(ini.Open("\\ini\\goods\\" + goods), 1) << goods;
    }
  }
}

TEST_F(PlayerDemo, EveryClassRecordCarriesTheSixPlayerKeys) {
  int records = 0;
  for (int n = 0; n < 4; ++n) {
    TMyIniFile ini;
    if (!ini.Open("\\Net\\Player\\Player" + std::to_string(n) + ".ini")) continue;
    ++records;
    for (const char* key : {"Level", "Exp", "LevelUpExp", "Fight", "Money", "Magic"}) {
      // The odd default tells a missing key from one that is present with the value 0.
      EXPECT_NE(ini.ReadInteger("Init", key, -12345), -12345) << n << " " << key;
    }
  }
  // No record at all skips the test, but one to three of them fail the count below.
  if (records == 0) GTEST_SKIP() << "the class records are not in the demo yet";
  EXPECT_EQ(records, 4);
}

}  // namespace
