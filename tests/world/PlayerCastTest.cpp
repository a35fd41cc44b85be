/*
 * Follows the local player's arts from click to launch. UseMagic checks the caster, sends
 * SendReleaseMagic, sets the Magic command and makes the entry current; CastCurrentMagic later
 * takes the inner force and launches, so the cost is checked at both points. CastMagicOf launches
 * for other casters without cost. Learning, forgetting and levelling work on the same
 * Player.Magics list, in which Player.Magic names the current entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/MouseCursor.h"
#include "world/PlayerFixture.h"

namespace {

using Calls = std::vector<NetCall>;
using Launches = std::vector<PlayerRecord::Launch>;

// Puts the caster in slot 100 on cell (10, 20) with 100 inner force, and the mouse over cell (12,
// 24), the target when nobody is hovered.
class PlayerCastTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    WriteArt("fire.ini", "Fire", 30);  // level 10 costs 39
    me_ = &PlaceMe(100, 10, 20);
    int x, y;
    CellPoint(12, 24, x, y);
    MouseCursor.SetPos(x, y);
  }
  // The art in entry 40, active, with a network index.
  int Learn(int netIndex = 6) {
    const int e = Player.Magics.Add("fire.ini");
    Player.Magics[e].netIndex = netIndex;
    // Cleared so that a test can tell whether UseMagic made the entry current.
    Player.Magic = 0;
    return e;
  }
  TNpc* me_ = nullptr;
};

TEST_F(PlayerCastTest, ACastSendsTheArtsIndexTheTargetAndTheCastersCellAndPaysNothingYet) {
  const int e = Learn();
  Player.UseMagic(e);
  EXPECT_EQ(Sent(), (Calls{{"SendReleaseMagic", {6, 12, 24, 10, 20}}}));
  EXPECT_EQ(me_->command, NpcAction::Magic);
  EXPECT_EQ(me_->commandColumn, 12);
  EXPECT_EQ(me_->commandRow, 24);
  EXPECT_EQ(Player.Magic, e);
  EXPECT_EQ(me_->Mana, 100);
  EXPECT_TRUE(Posted().empty());
  // At a hovered character its cell is the target.
  Place(7, 15, 31);
  // The mouse still points at (12, 24), so the hovered slot has to win over it.
  Player.hoveredNpc = 7;
  Player.UseMagic(e);
  EXPECT_EQ(Sent(), (Calls{{"SendReleaseMagic", {6, 15, 31, 10, 20}}}));
}

TEST_F(PlayerCastTest, NoCastWithoutFightModeAnActiveEntryOrEnoughInnerForce) {
  // Each row spoils one condition. The art itself lies in entry 40 and costs 39, so 38 is one
  // short; entry is the number handed to UseMagic.
  struct Case {
    const char* what;
    int fight, spectator, active, mana, entry;
  };
  const Case cases[] = {
      {"out of fight mode", 0, 0, 1, 100, 40},
      {"a spectator", 1, 1, 1, 100, 40},
      {"an inactive art", 1, 0, 0, 100, 40},
      {"inner force short by one", 1, 0, 1, 38, 40},
      {"an empty entry", 1, 0, 1, 100, 3},
      {"entry 0", 1, 0, 1, 100, 0},
      {"an entry past the list", 1, 0, 1, 100, 50},
      {"a negative entry", 1, 0, 1, 100, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    const int e = Learn();
    Player.Magics[e].active = c.active;
    Player.Fight = c.fight;
    Player.spectator = c.spectator;
    me_->Mana = c.mana;
    Player.UseMagic(c.entry);
    EXPECT_TRUE(Sent().empty()) << c.what;
    EXPECT_EQ(me_->command, -1) << c.what;
    EXPECT_EQ(Player.Magic, 0) << c.what;
    EXPECT_TRUE(Rec().messages.empty()) << c.what;
  }
  // Exactly enough casts.
  SetUp();
  const int e = Learn();
  me_->Mana = 39;
  Player.UseMagic(e);
  EXPECT_EQ(me_->command, NpcAction::Magic);
}

TEST_F(PlayerCastTest, TheReleasePaysAndLaunchesOrShowsThatTheInnerForceRanShort) {
  const int e = Learn();
  Player.UseMagic(e);
  Player.CastCurrentMagic();
  EXPECT_EQ(me_->Mana, 61);
  EXPECT_EQ(Rec().launches, (Launches{{100, "fire.ini", 10, 0}}));
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::StateChanged});
  // The inner force ran short between the click and the release.
  Player.UseMagic(e);
  me_->Mana = 20;
  Player.CastCurrentMagic();
  EXPECT_EQ(me_->Mana, 20);
  EXPECT_EQ(Rec().launches.size(), 1u);
  EXPECT_EQ(Rec().messages, std::vector<std::string>{"没有足够的内力使用这种武功"_gb});
  // A current art that is no more (forgotten) launches nothing.
  Player.ForgetMagic("fire.ini");
  me_->Mana = 100;
  Player.CastCurrentMagic();
  EXPECT_EQ(Rec().launches.size(), 1u);
  EXPECT_EQ(me_->Mana, 100);
  Player.Magic = 99;
  Player.CastCurrentMagic();
  EXPECT_EQ(Rec().launches.size(), 1u);
}

TEST_F(PlayerCastTest, OtherCastersLaunchTheLocalListsEntryWithoutCost) {
  const int e = Learn(9);
  Place(101, 20, 40, NpcKind::Invulnerable);
  EXPECT_EQ(Player.FindMagicByIndex(9), e);
  // 0 means no art, for the index 0 as for an index that no entry carries.
  EXPECT_EQ(Player.FindMagicByIndex(0), 0);
  EXPECT_EQ(Player.FindMagicByIndex(10), 0);
  Player.CastMagicOf(101, Player.FindMagicByIndex(9));
  EXPECT_EQ(Rec().launches, (Launches{{101, "fire.ini", 10, 0}}));
  EXPECT_EQ(me_->Mana, 100);
  EXPECT_EQ(Npc[101].Mana, 100);
  // No art, an empty entry, an entry past the list, then two caster slots with no character in
  // them: none of these adds a launch.
  for (const auto& [caster, entry] : std::vector<std::pair<int, int>>{{101, 0}, {101, 3}, {101, 50}, {0, e}, {108, e}}) {
    Player.CastMagicOf(caster, entry);
  }
  EXPECT_EQ(Rec().launches.size(), 1u);
}

TEST_F(PlayerCastTest, ThewAndInnerForceArePaidOnlyWhenThereIsEnough) {
  me_->Thew = 5;
  // Having exactly the cost is enough. The successful payment posts StateChanged; the refused one
  // takes nothing and shows a text instead.
  EXPECT_EQ(Player.UseThew(5), 1);
  EXPECT_EQ(me_->Thew, 0);
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::StateChanged});
  EXPECT_EQ(Player.UseThew(1), 0);
  EXPECT_EQ(me_->Thew, 0);
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(Rec().messages, std::vector<std::string>{"体力不足！"_gb});
  EXPECT_EQ(Player.UseMana(100), 1);
  EXPECT_EQ(Player.UseMana(1), 0);
  EXPECT_EQ(me_->Mana, 0);
}

TEST_F(PlayerCastTest, LearningPlaysTheBookShowsTheNameAndMakesTheArtCurrent) {
  Player.readBookSound = 42;
  Player.Magic = 3;
  Player.LearnMagic("fire.ini");
  EXPECT_EQ(Player.Magic, 40);
  EXPECT_EQ(Rec().sounds, std::vector<int>{42});
  EXPECT_EQ(Rec().messages, std::vector<std::string>{"你学会了 Fire"_gb});
  // Learning it again only activates it where it lies.
  Player.Magics[40].active = 0;
  // Moved to entry 12, so the count of 1 below shows that no second copy was added.
  Player.Magics.Swap(40, 12);
  Player.Magic = 3;
  Player.LearnMagic("fire.ini");
  EXPECT_EQ(Player.Magic, 40);
  EXPECT_EQ(Player.Magics.GetCount(), 1);
  // Nothing to learn: no sound, no text, the current art stays.
  Rec() = PlayerRecord{};
  Player.LearnMagic("");
  Player.LearnMagic("..\\fire.ini");
  // Gives each free entry a made-up name, so that other.ini finds no room. Entry 0 is left out
  // because it stands for no art.
  for (int e = 1; e < TMagicList::kEntries; ++e) {
    if (!Player.Magics[e].fileName[0]) std::snprintf(Player.Magics[e].fileName, 32, "x%d.ini", e);
  }
  Player.LearnMagic("other.ini");
  EXPECT_EQ(Player.Magic, 40);
  EXPECT_TRUE(Rec().sounds.empty());
  EXPECT_TRUE(Rec().messages.empty());
}

TEST_F(PlayerCastTest, ForgettingLevellingAndExperienceGoByFileName) {
  WriteArt("ice.ini", "Ice", 5);
  Player.LearnMagic("ice.ini");
  Player.LearnMagic("fire.ini");
  ASSERT_EQ(Player.Magic, 41);
  Player.SetMagicLevel("ice.ini", 2);
  EXPECT_EQ(Player.Magics[40].level, 2);
  // Level 2 ends at 200 points here, and setting the level leaves the art one short of that, at
  // 199.
  EXPECT_EQ(Player.Magics[40].exp, 199);
  Player.SetMagicLevel("none.ini", 2);
  Player.SetMagicLevel("fire.ini", 3);
  EXPECT_EQ(Player.Magics[41].level, 3);
  Player.AddMagicExp(1);  // the current art, fire
  // Fire stood one point below the 300 that end level 3, so a single point lifts it.
  EXPECT_EQ(Player.Magics[41].level, 4);
  EXPECT_EQ(Player.Magics[40].level, 2);
  Player.ForgetMagic("none.ini");
  EXPECT_EQ(Player.Magics.GetCount(), 2);
  Player.ForgetMagic("ice.ini");
  EXPECT_EQ(Player.Magics.Find("ice.ini"), 0);
  EXPECT_EQ(Player.Magics.GetCount(), 1);
}

}  // namespace
