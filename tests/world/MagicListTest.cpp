/*
 * Exercises TMagicList, which keeps arts in entries 1 to 49, with 40 to 44 as the quick entries
 * and 0 as the answer for "none". Arts enter by Add, by Load or directly through Put, and
 * activating one can move it into a quick entry. The tests follow what must survive such moves,
 * above all the network index, and check how experience, levels and icons change with an entry.
 * They also save a list and load it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "world/MagicList.h"
#include "world/PlayerFixture.h"

namespace {

class MagicListTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The third value is the mana cost at level 1. Each further level adds one, so art 1 costs 10
    // at level 1 and 11 at level 2.
    for (int i = 1; i <= 9; ++i) WriteArt(A(i), "Art" + std::to_string(i), 10 * i);
  }
  static std::string A(int i) { return "art" + std::to_string(i) + ".ini"; }
  // An entry holding art i, active or not, without moving it.
  static void Put(TMagicList& list, int entry, int art, int active) {
    TMagic& m = list[entry];
    m = TMagic{};
    std::snprintf(m.fileName, sizeof m.fileName, "%s", A(art).c_str());
    m.level = 1;
    list.LoadItem(entry);
    m.active = active;
  }
  // Turns an entry into short text for comparing: "art1.ini+" is active, "art1.ini-" is inactive,
  // and an empty entry gives "".
  static std::string At(const TMagicList& list, int entry) {
    const TMagic& m = list[entry];
    return m.fileName[0] ? std::string(m.fileName) + (m.active ? "+" : "-") : "";
  }
  void WriteList(const std::vector<gamedata::ArtListEntry>& entries) {
    dir_.Write("\\Net\\magic.ini", gamedata::ArtListText(entries));
  }
};

TEST_F(MagicListTest, SelectMovesAnActivatedArtIntoTheFirstQuickEntryWithoutAnActiveArt) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, int>> start;  // entry, art, active
    int entry, flag;
    int endsIn;
    std::vector<std::pair<int, std::string>> after;
  };
  // The art takes the first quick entry that is empty or inactive, and whatever was there goes
  // back to the art's old entry. With 40 and 41 active, an art from entry 3 ends in 42. With all
  // five active it stays in 3 but is activated all the same.
  const Case cases[] = {
      {"into an empty quick entry", {{3, 1, 0}}, 3, 1, 40, {{40, "art1.ini+"}, {3, ""}}},
      {"an inactive art there changes places", {{3, 1, 0}, {40, 2, 0}}, 3, 1, 40, {{40, "art1.ini+"}, {3, "art2.ini-"}}},
      {"past the active ones",
       {{3, 1, 0}, {40, 2, 1}, {41, 4, 1}},
       3,
       1,
       42,
       {{42, "art1.ini+"}, {40, "art2.ini+"}, {41, "art4.ini+"}, {3, ""}}},
      {"all five active: it stays",
       {{3, 1, 0}, {40, 2, 1}, {41, 4, 1}, {42, 5, 1}, {43, 6, 1}, {44, 7, 1}},
       3,
       1,
       3,
       {{3, "art1.ini+"}}},
      {"a quick art moves up to the first free one", {{42, 1, 0}, {40, 2, 0}}, 42, 1, 40,
       {{40, "art1.ini+"}, {42, "art2.ini-"}}},
      {"deactivating never moves", {{40, 1, 1}, {3, 2, 1}}, 3, 0, 3, {{3, "art2.ini-"}, {40, "art1.ini+"}}},
      {"an empty entry takes no quick entry", {{40, 2, 0}}, 3, 1, 3, {{3, ""}, {40, "art2.ini-"}}},
      {"entry 0 is left alone", {{40, 2, 0}}, 0, 1, 0, {{40, "art2.ini-"}}},
      {"an entry past the list is left alone", {{40, 2, 0}}, 50, 1, 50, {{40, "art2.ini-"}}},
  };
  for (const Case& c : cases) {
    TMagicList list;
    for (const auto& [e, art, active] : c.start) Put(list, e, art, active);
    // Select changes its argument to the entry where the art ends up, so it needs a variable of
    // its own; the table is const.
    int entry = c.entry;
    list.Select(entry, c.flag);
    EXPECT_EQ(entry, c.endsIn) << c.what;
    for (const auto& [e, text] : c.after) EXPECT_EQ(At(list, e), text) << c.what << " entry " << e;
    // Entry 0 stands for "none", so no case may leave anything in it.
    EXPECT_EQ(list[0].fileName[0], 0) << c.what;
    EXPECT_EQ(list[0].active, 0) << c.what;
  }
}

TEST_F(MagicListTest, LearningStartsAtLevelTenWithoutANetworkIndexAndAKnownArtIsOnlyActivated) {
  TMagicList list;
  const int e = list.Add(A(3).c_str());
  ASSERT_EQ(e, 40);
  EXPECT_EQ(list[e].level, 10);
  EXPECT_EQ(list[e].exp, 0);
  EXPECT_EQ(list[e].netIndex, 0);
  EXPECT_EQ(list[e].active, 1);
  EXPECT_STREQ(list[e].Name, "Art3");
  EXPECT_EQ(list[e].ManaCost, 39);  // level 10 of a cost of 30 + level - 1
  EXPECT_EQ(list[e].LevelupExp, 1000);
  EXPECT_EQ(list[e].AddExp, 20);
  // Made inactive and moved to 7, the art must be found there, activated and brought back to 40.
  // The count of 1 shows that no second copy was learned.
  list[e].active = 0;
  list.Swap(40, 7);
  EXPECT_EQ(list.Add(A(3).c_str()), 40);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Add(""), 0);
  EXPECT_EQ(list.Add(nullptr), 0);
  EXPECT_EQ(list.Add("..\\art1.ini"), 0);
}

TEST_F(MagicListTest, AFullListLearnsNothing) {
  TMagicList list;
  // A file name alone makes an entry taken, so the list can be filled without any art files behind
  // the names.
  for (int e = 1; e < TMagicList::kEntries; ++e) {
    std::snprintf(list[e].fileName, sizeof list[e].fileName, "x%d.ini", e);
  }
  EXPECT_EQ(list.FindFree(), 0);
  EXPECT_EQ(list.Add(A(1).c_str()), 0);
  EXPECT_EQ(list.Find(A(1).c_str()), 0);
  EXPECT_EQ(list.GetCount(), 49);
}

TEST_F(MagicListTest, ExperienceRaisesOneLevelAtMostAndNothingAtTheTop) {
  TMagicList list;
  Put(list, 5, 1, 1);
  ASSERT_EQ(list[5].LevelupExp, 100);
  list.AddExp(5, 99);
  EXPECT_EQ(list[5].level, 1);
  // Reading the posted messages also empties them, so each later check sees only what came since
  // the one before.
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::MagicChanged});
  // The total becomes 99 + 500 = 599, which is past the thresholds of levels 2 to 5 as well, yet
  // one call raises one level. The experience is kept whole and not reduced by the threshold.
  list.AddExp(5, 500);  // enough for several levels: one
  EXPECT_EQ(list[5].level, 2);
  EXPECT_EQ(list[5].exp, 599);
  EXPECT_EQ(list[5].LevelupExp, 200);
  EXPECT_EQ(list[5].ManaCost, 11);
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::MagicChanged});
  EXPECT_STREQ(MessagePanel.Label.Text, "你修炼的武功等级提升了"_gb);
  list[5].level = 10;
  // At level 10 the call does nothing at all: the experience stays at 599 and no message is
  // posted.
  list.AddExp(5, 1000);
  EXPECT_EQ(list[5].level, 10);
  EXPECT_EQ(list[5].exp, 599);
  EXPECT_TRUE(Posted().empty());
  list.AddExp(6, 10);   // empty
  list.AddExp(0, 10);   // never used
  list.AddExp(77, 10);  // outside
  EXPECT_TRUE(Posted().empty());
}

TEST_F(MagicListTest, SetLevelLeavesExperienceOneBelowTheNextLevel) {
  TMagicList list;
  Put(list, 5, 2, 1);
  list.SetLevel(5, 3);
  EXPECT_EQ(list[5].level, 3);
  // Level 3 ends at 300, so the experience is set to 299 and a single further point brings level
  // 4.
  EXPECT_EQ(list[5].exp, 299);
  EXPECT_EQ(list[5].ManaCost, 22);
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::MagicChanged});
  list.AddExp(5, 1);
  EXPECT_EQ(list[5].level, 4);
  for (const int bad : {-1, 11, 1000}) {
    list.SetLevel(5, bad);
    EXPECT_EQ(list[5].level, 4) << bad;
  }
}

TEST_F(MagicListTest, AMissingArtFileKeepsTheEntryWithTheErrorTextsAndCostsNothing) {
  TMagicList list;
  // The name has an acceptable form, so the entry is made even though there is no file to read.
  const int e = list.Add("gone.ini");
  ASSERT_NE(e, 0);
  EXPECT_STREQ(list[e].Name, "名字错误"_gb);
  EXPECT_STREQ(list[e].Intro, "没有简介"_gb);
  EXPECT_EQ(list[e].ManaCost, 0);
  EXPECT_EQ(list[e].LevelupExp, 0);
  EXPECT_EQ(list[e].iconHandle, 0);
}

TEST_F(MagicListTest, SevenArtsLoadInPlaceInactiveOrTheFirstFiveIntoTheQuickEntries) {
  std::vector<gamedata::ArtListEntry> entries;
  // The values are the section number, the file, the level and the experience.
  for (int i = 1; i <= 7; ++i) entries.push_back({i, A(i), 2, 5});
  WriteList(entries);
  {
    TMagicList list;
    // With 0 as the second argument, each art stays inactive in the entry numbered like its
    // section.
    ASSERT_EQ(list.Load("\\Net\\magic.ini", 0), 1);
    for (int i = 1; i <= 7; ++i) {
      EXPECT_EQ(At(list, i), A(i) + "-") << i;
      EXPECT_EQ(list[i].netIndex, i);
      EXPECT_EQ(list[i].level, 2);
      EXPECT_EQ(list[i].exp, 5);
    }
    for (int q = 40; q <= 44; ++q) EXPECT_EQ(At(list, q), "") << q;
  }
  TMagicList list;
  // With 1, each art is activated as it is loaded. Sections 1 to 5 take entries 40 to 44; 6 and 7
  // find no quick entry left and stay active where they are.
  ASSERT_EQ(list.Load("\\Net\\magic.ini", 1), 1);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(At(list, 39 + i), A(i) + "+") << i;
    // The index remains the section number after the move: the art of section 3 sits in entry 42
    // and still has index 3.
    EXPECT_EQ(list[39 + i].netIndex, i);
    EXPECT_EQ(At(list, i), "") << i;
  }
  EXPECT_EQ(At(list, 6), A(6) + "+");
  EXPECT_EQ(At(list, 7), A(7) + "+");
  EXPECT_EQ(list.GetCount(), 7);
  // A cast travels as the network index.
  EXPECT_EQ(list.FindByIndex(3), 42);
  EXPECT_EQ(list.FindByIndex(7), 7);
  EXPECT_EQ(list.FindByIndex(8), 0);
}

TEST_F(MagicListTest, ArtsOfTheQuickSectionsKeepTheirIndexWhenTheirEntriesWereTaken) {
  WriteList({{1, A(1)}, {2, A(2)}, {40, A(3)}, {44, A(4)}, {45, A(5)}});
  TMagicList list;
  ASSERT_EQ(list.Load("\\Net\\magic.ini", 1), 1);
  EXPECT_EQ(list.GetCount(), 5);
  // Sections 1 and 2 moved into 40 and 41; section 40's art found 40 taken.
  EXPECT_EQ(At(list, 40), A(1) + "+");
  EXPECT_EQ(At(list, 41), A(2) + "+");
  // Where the displaced art goes is left open; what counts is that index 40 still leads to it,
  // since a cast names the art by that number.
  const int third = list.FindByIndex(40);
  ASSERT_NE(third, 0);
  EXPECT_EQ(std::string(list[third].fileName), A(3));
  EXPECT_EQ(list[third].active, 1);
  EXPECT_EQ(list.FindByIndex(44), list.Find(A(4).c_str()));
  EXPECT_EQ(list.FindByIndex(45), list.Find(A(5).c_str()));
}

TEST_F(MagicListTest, IndexZeroNamesNoArt) {
  TMagicList list;
  list.Add(A(1).c_str());  // learned in play: index 0
  // Every art learned in play has index 0, so a search for 0 could not tell them apart and must
  // find none.
  EXPECT_EQ(list.FindByIndex(0), 0);
  EXPECT_EQ(list.FindByIndex(-1), 0);
}

TEST_F(MagicListTest, LevelsFromTheFileAreHeldWithinZeroToTen) {
  // Level -3 is raised to 0 and 99 is lowered to 10. The fourth name contains a path and is
  // skipped, which leaves three arts.
  WriteList({{1, A(1), -3, 0}, {2, A(2), 99, 0}, {3, A(3), 0, 0}, {4, "..\\art1.ini", 1, 0}});
  TMagicList list;
  ASSERT_EQ(list.Load("\\Net\\magic.ini", 0), 1);
  EXPECT_EQ(list[1].level, 0);
  EXPECT_EQ(list[2].level, 10);
  EXPECT_EQ(list[3].level, 0);
  EXPECT_EQ(list[4].fileName[0], 0);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(MagicListTest, AMissingListLeavesTheListEmptyWithItsLogLine) {
  TMagicList list;
  // Learned beforehand to show that a failed Load still empties the list.
  list.Add(A(1).c_str());
  EXPECT_EQ(list.Load("\\Net\\none.ini", 0), 0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_NE(DebugLogText().find("TMagicList::Load() Failed !"), std::string::npos);
}

TEST_F(MagicListTest, SavedSectionsFollowThePresentPlacesAndLoadBack) {
  TMagicList list;
  Put(list, 2, 1, 1);
  Put(list, 40, 2, 1);
  list[40].level = 4;
  list[40].exp = 77;
  ASSERT_EQ(list.Save("\\save\\game\\magic.ini"), 1);
  TMyIniFile ini;
  ASSERT_EQ(ini.Open("\\save\\game\\magic.ini"), 1);
  // Counts the arts, not the highest section, which is 40 here.
  EXPECT_EQ(ini.ReadInteger("Head", "Count", 0), 2);
  EXPECT_EQ(ini.ReadString("2", "IniFile", ""), A(1));
  EXPECT_EQ(ini.ReadString("40", "IniFile", ""), A(2));
  EXPECT_EQ(ini.ReadInteger("40", "Level", 0), 4);
  EXPECT_EQ(ini.ReadInteger("40", "Exp", 0), 77);
  TMagicList back;
  ASSERT_EQ(back.Load("\\save\\game\\magic.ini", 0), 1);
  // Both arts were active when saved, but a Load with 0 brings them back inactive.
  EXPECT_EQ(At(back, 2), A(1) + "-");
  EXPECT_EQ(At(back, 40), A(2) + "-");
  EXPECT_EQ(back[40].level, 4);
  EXPECT_EQ(back[40].exp, 77);
  // Put left no index; the loaded art takes the number of the section it was saved under.
  EXPECT_EQ(back[40].netIndex, 40);
}

TEST_F(MagicListTest, IconsAreHeldOncePerEntryAndGivenBack) {
  WriteIcon("\\mpc\\magic\\art1.ini.mpc");
  TMagicList list;
  const int e = list.Add(A(1).c_str());
  const int icon = list[e].iconHandle;
  ASSERT_NE(icon, 0);
  EXPECT_EQ(list.GetIcon(A(1).c_str()), icon);
  EXPECT_EQ(list.GetIcon(""), 0);
  EXPECT_EQ(list.GetIcon(A(2).c_str()), 0);
  // Add starts at level 10, where experience has no effect. Going back to level 1 and loading the
  // entry again restores a threshold that the next call can pass.
  list[e].level = 1;
  list.LoadItem(e);
  list.AddExp(e, 1000);  // a level gained reads the file again
  // The entry's file has been read several times by now, and each reading must leave a single
  // reference to the icon.
  EXPECT_EQ(ImgLib.Count(icon), 1);
  list.Delete(e);
  EXPECT_EQ(ImgLib.Count(icon), 0);
  EXPECT_EQ(list[e].fileName[0], 0);
  // Entries 0 and 50 lie just outside the usable range and must be ignored.
  list.Delete(0);
  list.Delete(50);
}

}  // namespace
