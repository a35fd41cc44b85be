/*
 * Exercises TGoodsList against goods files that the fixture writes for each test. Goods sit in
 * entries 1 to 99, and 0 answers "no entry". A new name takes a free entry, 82 to 84 first and
 * then from 1 upward, while a name already held only gains a unit. Entries are emptied when their
 * last unit goes, and a watcher given to the list hears when a worn entry is filled or emptied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "world/GoodsList.h"
#include "world/PlayerFixture.h"

namespace {

// Keeps the calls as text in the order they arrive, so one vector comparison checks the entries,
// the direction and the sequence together.
struct Watcher : TGoodsWatcher {
  std::vector<std::string> events;
  void WornEntered(int entry) override { events.push_back("in " + std::to_string(entry)); }
  void WornLeft(int entry) override { events.push_back("out " + std::to_string(entry)); }
};

class GoodsListTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    gamedata::GoodsSpec potion;
    potion.Name = "Potion";
    potion.Icon = "potion.mpc";
    potion.Life = 50;
    potion.Cost = 12;
    WriteGoods("potion.ini", potion);
    WriteIcon("\\mpc\\goods\\potion.mpc");
    // A full list holds 99 different goods, so these hundred files can fill it without repeating a
    // name; a repeat would only raise a count.
    for (int i = 0; i < 100; ++i) {
      gamedata::GoodsSpec g;
      g.Name = "G" + std::to_string(i);
      WriteGoods("g" + std::to_string(i) + ".ini", g);
    }
  }
  static std::string G(int i) { return "g" + std::to_string(i) + ".ini"; }
};

TEST_F(GoodsListTest, ThreeUnitsShareOneEntryAndTheLastReleaseFreesTheIcon) {
  TGoodsList list;
  const int e = list.Add("potion.ini");
  ASSERT_EQ(e, 82);
  EXPECT_EQ(list.Add("potion.ini"), 82);
  EXPECT_EQ(list.Add("potion.ini"), 82);
  EXPECT_EQ(list[82].count, 3);
  EXPECT_EQ(list.GetTotalCount(), 3);
  EXPECT_STREQ(list[82].Name, "Potion");
  EXPECT_EQ(list[82].Life, 50);
  EXPECT_EQ(list[82].Cost, 12);
  // Copied because the last release sets the entry's handle to 0, and the library's count is still
  // asked for afterwards.
  const int icon = list[82].iconHandle;
  ASSERT_NE(icon, 0);
  // Three units hold the icon once: the reference belongs to the entry, not to the unit.
  EXPECT_EQ(ImgLib.Count(icon), 1);
  list.Release(82);
  list.Release(82);
  EXPECT_EQ(list[82].count, 1);
  EXPECT_EQ(ImgLib.Count(icon), 1);
  list.Release(82);
  EXPECT_EQ(list[82].fileName[0], 0);
  EXPECT_EQ(list[82].count, 0);
  EXPECT_EQ(list[82].iconHandle, 0);
  EXPECT_EQ(ImgLib.Count(icon), 0);
  EXPECT_EQ(list.Find("potion.ini"), 0);
}

TEST_F(GoodsListTest, NewGoodsTakeTheFreeQuickEntriesFirst) {
  TGoodsList list;
  EXPECT_EQ(list.Add(G(1).c_str()), 82);
  EXPECT_EQ(list.Add(G(2).c_str()), 83);
  EXPECT_EQ(list.Add(G(3).c_str()), 84);
  EXPECT_EQ(list.Add(G(4).c_str()), 1);
  EXPECT_EQ(list.Add(G(5).c_str()), 2);
  // A quick entry freed later is taken again before the rest.
  list.Release(83);
  // Entries 82 and 84 still hold g1 and g3, so 83 is the only quick entry free; 1 and 2 hold g4
  // and g5, which leaves 3 as the next free one.
  EXPECT_EQ(list.Add(G(6).c_str()), 83);
  EXPECT_EQ(list.FindFree(), 3);
}

TEST_F(GoodsListTest, WornGoodsAreFoundAndCountedLikeAnyOther) {
  TGoodsList list;
  list.Add(G(1).c_str());
  // Swapping with an empty entry is a plain move. Entry 82 is then free, yet the next Add must
  // answer 93, because held goods are looked up before a free entry is chosen.
  list.Swap(82, 93);
  EXPECT_EQ(list.Find(G(1).c_str()), 93);
  EXPECT_EQ(list.Add(G(1).c_str()), 93);
  EXPECT_EQ(list[93].count, 2);
  EXPECT_EQ(list[82].fileName[0], 0);
}

TEST_F(GoodsListTest, FindIsExactAndCaseSensitive) {
  TGoodsList list;
  list.Add("potion.ini");
  EXPECT_EQ(list.Find("potion.ini"), 82);
  EXPECT_EQ(list.Find("Potion.ini"), 0);
  EXPECT_EQ(list.Find("potion.in"), 0);
  // A free entry has an empty file name, so a bare text comparison would match it here.
  EXPECT_EQ(list.Find(""), 0);
  EXPECT_EQ(list.Find(nullptr), 0);
}

TEST_F(GoodsListTest, AMissingFileStillAddsTheEntryWithTheErrorTexts) {
  TGoodsList list;
  const int e = list.Add("nothing.ini");
  ASSERT_EQ(e, 82);
  EXPECT_STREQ(list[e].fileName, "nothing.ini");
  EXPECT_EQ(list[e].count, 1);
  EXPECT_STREQ(list[e].Name, "名字错误"_gb);
  EXPECT_STREQ(list[e].Intro, "没有简介"_gb);
  EXPECT_EQ(list[e].iconHandle, 0);
}

TEST_F(GoodsListTest, LongTextsAreCutToTheirFields) {
  gamedata::GoodsSpec g;
  g.Name = std::string(40, 'n');
  g.Intro = std::string(200, 'i');
  g.Part = std::string(20, 'p');
  g.Script = std::string(40, 's');
  WriteGoods("long.ini", g);
  TGoodsList list;
  const int e = list.Add("long.ini");
  // Each text is longer than its field and loses its tail: 40 characters become 31, 200 become 127
  // and 20 become 15.
  EXPECT_EQ(std::string(list[e].Name), std::string(31, 'n'));
  EXPECT_EQ(std::string(list[e].Intro), std::string(127, 'i'));
  EXPECT_EQ(std::string(list[e].Part), std::string(15, 'p'));
  EXPECT_EQ(std::string(list[e].Script), std::string(31, 's'));
}

TEST_F(GoodsListTest, NamesThatAreNotPlainFileNamesAreRefused) {
  TGoodsList list;
  for (const char* name : {"", "..\\potion.ini", "a\\b.ini", "a/b.ini", "c:x.ini", "..", "x..ini"}) {
    EXPECT_EQ(list.Add(name), 0) << name;
  }
  EXPECT_EQ(list.Add(nullptr), 0);
  // A name of 32 characters is refused rather than cut as the texts are, since a shortened name
  // would mean another file.
  EXPECT_EQ(list.Add(std::string(32, 'x').c_str()), 0);
  EXPECT_EQ(list.GetTotalCount(), 0);
}

TEST_F(GoodsListTest, AFullListRefusesNewGoodsAndKeepsEverything) {
  TGoodsList list;
  for (int i = 0; i < 99; ++i) ASSERT_NE(list.Add(G(i).c_str()), 0) << i;
  EXPECT_EQ(list.FindFree(), 0);
  // This file exists, so only the lack of a free entry can cause the refusal.
  EXPECT_EQ(list.Add("potion.ini"), 0);
  EXPECT_EQ(list.Find("potion.ini"), 0);
  EXPECT_EQ(list.GetTotalCount(), 99);
  // Goods already held still take one more unit.
  EXPECT_EQ(list.Add(G(5).c_str()), list.Find(G(5).c_str()));
  EXPECT_EQ(list.GetTotalCount(), 100);
}

TEST_F(GoodsListTest, SwapAndReleaseOutsideTheEntriesChangeNothing) {
  TGoodsList list;
  list.Add(G(1).c_str());
  // Each pair has a number outside 1 to 99 or names the same entry twice.
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{82, 0}, {0, 82}, {82, 100}, {-1, 82}, {82, 82}}) {
    list.Swap(a, b);
    EXPECT_EQ(list.Find(G(1).c_str()), 82) << a << " " << b;
  }
  list.Release(0);
  list.Release(100);
  list.Release(-5);
  EXPECT_EQ(list[82].count, 1);
  list.Swap(82, 5);
  EXPECT_EQ(list.Find(G(1).c_str()), 5);
  EXPECT_EQ(list[82].fileName[0], 0);
  list.ReleaseByName("none.ini");
  list.ReleaseByName(G(1).c_str());
  EXPECT_EQ(list.GetTotalCount(), 0);
}

TEST_F(GoodsListTest, EveryWayInOrOutOfAWornEntryReachesTheWatcher) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and work only on the list they
    // are given.
    void (*run)(TGoodsList&);
    std::vector<std::string> events;
  };
  // A move between worn entries reports the leaving before the entering. Releasing one of two worn
  // units reports nothing, because the entry stays occupied.
  const Case cases[] = {
      {"swap into a worn entry", [](TGoodsList& l) { l.Swap(82, 91); }, {"in 91"}},
      {"swap out of a worn entry", [](TGoodsList& l) { l.Swap(82, 91), l.Swap(91, 5); }, {"in 91", "out 91"}},
      {"swap between worn entries", [](TGoodsList& l) { l.Swap(82, 91), l.Swap(91, 97); },
       {"in 91", "out 91", "in 97"}},
      {"swap of two quick entries", [](TGoodsList& l) { l.Swap(82, 83); }, {}},
      {"a worn unit of two released", [](TGoodsList& l) { l.Swap(82, 92), l.Add("g1.ini"), l.Release(92); },
       {"in 92"}},
      {"the last worn unit released", [](TGoodsList& l) { l.Swap(82, 92), l.Release(92); }, {"in 92", "out 92"}},
      {"released by name", [](TGoodsList& l) { l.Swap(82, 94), l.ReleaseByName("g1.ini"); }, {"in 94", "out 94"}},
      {"cleared", [](TGoodsList& l) { l.Swap(82, 95), l.Swap(83, 96), l.Clear(); },
       {"in 95", "in 96", "out 95", "out 96"}},
  };
  for (const Case& c : cases) {
    Watcher w;
    TGoodsList list(&w);
    list.Add(G(1).c_str());
    list.Add(G(2).c_str());
    c.run(list);
    EXPECT_EQ(w.events, c.events) << c.what;
  }
  // Added straight into a worn entry when every entry before it is taken.
  Watcher w;
  TGoodsList list(&w);
  // Ninety goods fill 82 to 84, then 1 to 81, then 85 to 90, so the next one lands in 91.
  for (int i = 0; i < 90; ++i) list.Add(G(i).c_str());
  EXPECT_EQ(list.Add(G(90).c_str()), 91);
  EXPECT_EQ(w.events, std::vector<std::string>{"in 91"});
}

}  // namespace
