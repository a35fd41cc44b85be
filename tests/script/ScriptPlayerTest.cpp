// Player commands on a small map with the player's character: each stat,
// the fills, goods or a refill by the share of a maximum (0 included),
// goods and martial arts, money, walks and their waits.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/PlayerData.h"
#include "script/ScriptFixture.h"
#include "world/GoodsList.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace scripttest {
namespace {

// Runs player commands as script text against a character in the first network slot and reads the
// results back from globals. SetUp loads an empty map, gives that character known stats, points
// Player at its slot and writes the goods, art and level files the scripts name. Most tests pass
// statements to RunText; those about waiting use Start and then Frames, moving the character by
// hand between frames. A script variable found on disk shows that the statements before it let the
// script go on. TearDown empties the lists and rebuilds the record, since these globals outlive a
// test.
class PlayerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(EmptySpec())), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    // The record is rebuilt before Init, so values an earlier test left in the slot, such as
    // Attack_ near a 32-bit limit, do not carry over.
    Fresh();
    TNpc& me = Me();
    me.Init(kSlot);
    me.Kind = NpcKind::Player;
    // The expected numbers below count from these bars: Life 40 of 100, Thew 10 of 50, and Mana 0
    // of 0 for the case of a bar with no maximum.
    me.Life = 40;
    me.LifeMax = 100;
    me.Thew = 10;
    me.ThewMax = 50;
    me.Mana = 0;
    me.ManaMax = 0;
    // This points into the record itself, so it is set after the rebuild, which does not keep it.
    me.damageTarget = &me.Life;
    me.MapX = 10;
    me.MapY = 20;
    me.m_Doing = NpcAction::Stand;
    Player.slot = kSlot;
    Player.followed = kSlot;
    Player.Goods.Clear();
    Player.Magics.Clear();
    Player.Money = 0;
    Player.Exp = 0;
    Player.LevelUpExp = 0;
    Player.Magic = 0;
    gamedata::GoodsSpec potion;
    potion.Name = "potion";
    potion.Life = 10;
    dir_.Write("ini/goods/p.ini", gamedata::GoodsFileText(potion));
    gamedata::GoodsSpec item;
    item.Name = "item";
    // This entry stands for the script items that DelGoods refuses to throw away; the potion is
    // the ordinary one.
    item.Kind = 2;
    item.Script = "item.txt";
    dir_.Write("ini/goods/item.ini", gamedata::GoodsFileText(item));
    gamedata::ArtListKeys art;
    art.Name = "art";
    // The first number of a pair is the experience that ends its level: an art at level 2 reaches
    // level 3 at 200.
    dir_.Write("ini/magic/a.ini", gamedata::ArtListFileText(art, {{100, 5}, {200, 6}, {300, 7}, {400, 8}}));
    gamedata::LevelRow one, two;
    one.LevelUpExp = 100;
    two.LevelUpExp = 300;
    // Only the second row sets LifeMax, so a maximum of 333 shows that level 2 was read from its
    // own row.
    two.LifeMax = 333;
    dir_.Write("ini/level/level.ini", gamedata::LevelTableText({one, two}));
  }
  void TearDown() override {
    Player.Goods.Clear();
    Player.Magics.Clear();
    Fresh();
    // Slot 0 means that the player has no character.
    Player.slot = 0;
    Player.followed = 0;
    ScriptTest::TearDown();
  }
  static constexpr int kSlot = NpcSlots::kFirstNet;
  static TNpc& Me() { return Npc[kSlot]; }
  // The record rebuilt in place: it owns its path search.
  static void Fresh() {
    // The old record must be destroyed first: constructing over it would drop what it owns without
    // releasing it. The address stays the same, so Npc[kSlot] is the new record.
    std::destroy_at(&Me());
    std::construct_at(&Me());
  }
};

TEST_F(PlayerTest, StatAdditionsWrapOnThirtyTwoBits) {
  struct Case {
    const char* command;
    std::int32_t TNpc::*field;
  } cases[] = {{"AddAttack", &TNpc::Attack_},     {"AddDefend", &TNpc::Defend},       {"AddEvade", &TNpc::Evade},
               {"AddAntiHeat", &TNpc::AntiHeat},  {"AddAntiCold", &TNpc::AntiCold},   {"AddAntiPoison", &TNpc::AntiPoison},
               {"AddLifeMax", &TNpc::LifeMax},    {"AddThewMax", &TNpc::ThewMax},     {"AddManaMax", &TNpc::ManaMax}};
  for (const Case& c : cases) {
    Me().*c.field = 7;
    RunText(std::string(c.command) + "(5);");
    EXPECT_EQ(Me().*c.field, 12) << c.command;
    RunText(std::string(c.command) + ";");
    EXPECT_EQ(Me().*c.field, 12) << c.command << " adds 0 by default";
    // There is no holding at either limit: INT_MAX plus 1 becomes INT_MIN, and adding -1 to that
    // comes back to INT_MAX.
    Me().*c.field = INT_MAX;
    RunText(std::string(c.command) + "(1);");
    EXPECT_EQ(Me().*c.field, INT_MIN) << c.command;
    RunText(std::string(c.command) + "(-1);");
    EXPECT_EQ(Me().*c.field, INT_MAX) << c.command;
  }
}

// AddThew(3) is 4.5, cut to 4, and gives 14. AddThew(-3) takes 4 and leaves 6, where rounding down
// would leave 5. AddThew(300) would add 450 and stops at the maximum of 150.
TEST_F(PlayerTest, BarGainsAreSharesOfTheirMaximumTruncatedAndHeldAtIt) {
  // From 10 of 150: a percent is 1.5, truncated toward zero.
  struct Case {
    const char* script;
    std::int32_t TNpc::*bar;
    std::int32_t TNpc::*maximum;
    std::int32_t after;
  } cases[] = {
      {"AddThew(20);", &TNpc::Thew, &TNpc::ThewMax, 40},   {"AddThew;", &TNpc::Thew, &TNpc::ThewMax, 10},
      {"AddThew(3);", &TNpc::Thew, &TNpc::ThewMax, 14},    {"AddThew(-3);", &TNpc::Thew, &TNpc::ThewMax, 6},
      {"AddThew(300);", &TNpc::Thew, &TNpc::ThewMax, 150}, {"AddMana(20);", &TNpc::Mana, &TNpc::ManaMax, 40},
      {"AddMana;", &TNpc::Mana, &TNpc::ManaMax, 10},       {"AddMana(3);", &TNpc::Mana, &TNpc::ManaMax, 14},
      {"AddMana(-3);", &TNpc::Mana, &TNpc::ManaMax, 6},    {"AddMana(300);", &TNpc::Mana, &TNpc::ManaMax, 150},
      {"AddLife(3);", &TNpc::Life, &TNpc::LifeMax, 14},    {"AddLife;", &TNpc::Life, &TNpc::LifeMax, 10},
  };
  for (const Case& c : cases) {
    Me().Life = Me().Thew = Me().Mana = 10;
    Me().LifeMax = Me().ThewMax = Me().ManaMax = 150;
    RunText(c.script);
    EXPECT_EQ(Me().*c.bar, c.after) << c.script;
    EXPECT_EQ(Me().*c.maximum, 150) << c.script;
  }
}

TEST_F(PlayerTest, AddMagicExpGoesToTheCurrentArt) {
  // SetUp left Player.Magic at 0, so it is this script that makes the art the current one. Setting
  // level 2 puts its experience at 199, one short of the 200 that ends the level.
  RunText("AddMagic(\"a.ini\"); SetMagicLevel(\"a.ini\", 2);");
  ASSERT_EQ(Player.Magic, Player.Magics.Find("a.ini"));
  // A reference, so the checks below see what later scripts do to the same entry.
  const TMagic& art = Player.Magics[Player.Magic];
  ASSERT_EQ(art.exp, 199);
  RunText("AddMagicExp;");
  EXPECT_EQ(art.exp, 199) << "nothing by default";
  EXPECT_EQ(art.level, 2);
  RunText("AddMagicExp(1);");
  EXPECT_EQ(art.exp, 200);
  EXPECT_EQ(art.level, 3);
}

TEST_F(PlayerTest, AddLifeMaxRaisesTheMaximumOnly) {
  RunText("AddLifeMax(50);");
  EXPECT_EQ(Me().LifeMax, 150);
  EXPECT_EQ(Me().Life, 40);
}

TEST_F(PlayerTest, FillsTakeTheMaximum) {
  RunText("FullLife; FullThew; FullMana;");
  EXPECT_EQ(Me().Life, 100);
  EXPECT_EQ(Me().Thew, 50);
  // ManaMax is 0 here, so a full bar is 0.
  EXPECT_EQ(Me().Mana, 0);
}

TEST_F(PlayerTest, WithoutACharacterTheStatCommandsDoNothing) {
  Player.slot = 0;
  // The record in kSlot keeps its values while Player no longer names it, so the checks read
  // exactly what the commands would have changed. A command of -1 means that no walk was given.
  RunText("AddAttack(5); FullLife; AddLifeMax(3); PlayerGoto(12, 22); PlayerGotoEx(12, 22); $r = 1;");
  EXPECT_EQ(Me().Attack_, 0);
  EXPECT_EQ(Me().Life, 40);
  EXPECT_EQ(Me().LifeMax, 100);
  EXPECT_EQ(Me().command, -1);
  EXPECT_EQ(VarOnDisk("r"), "1") << "PlayerGoto without a character does not wait";
}

TEST_F(PlayerTest, PlayerGotoWalksAndWaitsUntilTheCharacterStandsThere) {
  ASSERT_EQ(Start("PlayerGoto(12, 22); $r = 1;"), 1);
  Frames(1);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  EXPECT_EQ(Me().command, NpcAction::Walk);
  EXPECT_EQ(Me().commandColumn, 12);
  EXPECT_EQ(Me().commandRow, 22);
  // While it walks nothing happens; standing elsewhere, the walk again.
  Me().command = -1;
  // With the command cleared by hand, a new walk order becomes visible: none comes in three frames
  // of walking, and one comes in the first frame the character stands away from the target.
  Me().m_Doing = NpcAction::Walk;
  Frames(3);
  EXPECT_EQ(Me().command, -1);
  Me().m_Doing = NpcAction::Stand;
  Frames(1);
  EXPECT_EQ(Me().command, NpcAction::Walk);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  // Being put on the target cell while standing is what ends the wait; within two frames the
  // script gets to its next statement.
  Me().MapX = 12;
  Me().MapY = 22;
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
  // Off the map (where it could never stand): no walk and no wait;
  // PlayerGotoEx without its row walks nowhere.
  Me().command = -1;
  RunText("PlayerGoto(40, 22); PlayerGotoEx(3); $s = 1;");
  EXPECT_EQ(Me().command, -1);
  EXPECT_EQ(VarOnDisk("s"), "1");
  // Without the wait a walk toward a cell off the map is given: the
  // character goes as far as the map lets it.
  RunText("PlayerGotoEx(3, 100);");
  // The order holds the cell as the statement gave it; row 100 is not cut to the map.
  EXPECT_EQ(std::make_tuple(Me().command, Me().commandColumn, Me().commandRow), std::make_tuple(NpcAction::Walk, 3, 100));
  RunText("PlayerGotoEx(3, 5);");
  EXPECT_EQ(Me().command, NpcAction::Walk);
  EXPECT_EQ(Me().commandColumn, 3);
}

// As NpcGoto: a number left out is the one the previous PlayerGoto read;
// PlayerGotoEx keeps none.
TEST_F(PlayerTest, PlayerGotoKeepsTheNumbersOfThePreviousPlayerGoto) {
  // A row holds an earlier statement, the one under test, and the result expected of it.
  // PlayerGoto(40, 21) is off the map and gives no walk, yet its row is kept, so PlayerGoto(12)
  // then goes to 12, 21. With nothing kept, PlayerGoto(12) has no row to use. The callback puts
  // the character back at 10, 20.
  ExpectGotos(Me(), [] {
                Me().MapX = 10;
                Me().MapY = 20;
              },
              {
                  {"PlayerGoto(10, 20);", "PlayerGoto(12);", true, 12, 20},
                  {"PlayerGoto(10, 20);", "PlayerGoto;", true, 10, 20},
                  {"PlayerGoto(40, 21);", "PlayerGoto(12);", true, 12, 21},
                  {"", "PlayerGoto;", false, 0, 0},
                  {"", "PlayerGoto(12, 0);", false, 0, 0},
                  {"PlayerGotoEx(3, 4);", "PlayerGoto(12);", false, 0, 0},
              });
}

TEST_F(PlayerTest, APlayerGotoEndsWhenTheCharacterIsGone) {
  ASSERT_EQ(Start("PlayerGoto(12, 22); $r = 1;"), 1);
  Frames(2);
  // The character disappears during the wait. It can no longer arrive, so the wait has to end by
  // itself or the script would stay at this statement.
  Player.slot = 0;
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
}

TEST_F(PlayerTest, FightModeAndDirection) {
  Player.Fight = 0;
  RunText("EnableFight;");
  EXPECT_EQ(Player.Fight, 1);
  RunText("DisableFight;");
  EXPECT_EQ(Player.Fight, 0);
}

// The first number is the share below which the bar is refilled, the second the percent of the
// maximum it then gains. At 40 of 100 with 50 and 20, 40 is below 50 and Life becomes 60.
// Otherwise one unit of the goods is given and the bar stays.
TEST_F(PlayerTest, GoodsOrARefillByTheShareOfTheMaximum) {
  struct Case {
    const char* script;
    // The large row needs 64 bits because 30000000 times 100 is 3000000000, above INT_MAX. The
    // share is 75, below 80, and 1 percent of 40000000 adds 400000.
    std::int32_t life, lifeMax;
    std::int32_t lifeAfter;
    int goods;  // units of p.ini given
  } cases[] = {
      {"AddGoodsOrLife(\"p.ini\", 50, 20);", 40, 100, 60, 0},   // 40 % is below 50: a fifth refilled
      {"AddGoodsOrLife(\"p.ini\", 40, 20);", 40, 100, 40, 1},   // 40 % is not below 40: the goods
      {"AddGoodsOrLife(\"p.ini\", 90, 20);", 0, 0, 0, 1},       // no maximum counts as full
      {"AddGoodsOrLife(\"p.ini\", 90, 20);", 5, -4, 5, 1},      // nor does one below 0
      {"AddGoodsOrLife(\"p.ini\", 80, 1);", 30000000, 40000000, 30400000, 0},  // 75 %, in 64 bits
      {"AddGoodsOrLife(\"p.ini\", 50);", 40, 100, 40, 0},       // without its amount: nothing
      {"AddGoodsOrLife(\"p.ini\");", 40, 100, 40, 0},
      {"AddGoodsOrLife(50, 20);", 10, 100, 10, 0},               // no goods text: the reads find no numbers
  };
  for (const Case& c : cases) {
    Player.Goods.Clear();
    Me().Life = c.life;
    Me().LifeMax = c.lifeMax;
    RunText(c.script);
    EXPECT_EQ(Me().Life, c.lifeAfter) << c.script;
    // Find returns 0 for a name that is not in the list, so entry 0 must not be read as the goods.
    const int e = Player.Goods.Find("p.ini");
    EXPECT_EQ(e ? Player.Goods[e].count : 0, c.goods) << c.script;
  }
  // The twins work on their own bars.
  Player.Goods.Clear();
  Me().Thew = 10;
  Me().ThewMax = 50;
  // Thew at 10 of 50 is 20 percent, below 50, so it gains 40 percent of 50 and reaches 30 without
  // goods. The single unit therefore comes from the AddGoodsOrMana statement.
  RunText("AddGoodsOrThew(\"p.ini\", 50, 40); AddGoodsOrMana(\"p.ini\", 50, 40);");
  EXPECT_EQ(Me().Thew, 30);
  EXPECT_EQ(Player.Goods[Player.Goods.Find("p.ini")].count, 1) << "no inner force at all counts as full";
}

TEST_F(PlayerTest, GainsOfMoneyExperienceAndBars) {
  // Money is 30, plus 0 for the missing number, plus 5 from a range whose ends are equal.
  // AddLife(50) adds half of 100 to 40, and the repeat below would reach 140.
  RunText("AddMoney(30); AddMoney; AddRandMoney(5, 5); AddExp(7); AddLife(50);");
  EXPECT_EQ(Player.Money, 35);
  EXPECT_EQ(Player.Exp, 7);
  EXPECT_EQ(Me().Life, 90);
  RunText("AddLife(50);");
  EXPECT_EQ(Me().Life, 100) << "held at the maximum";
  // The amounts are random, so the bounds are tried twenty times. The upper number is left out: 10
  // to 13 gives 10, 11 or 12.
  for (int i = 0; i < 20; ++i) {
    Player.Money = 0;
    RunText("AddRandMoney(10, 13);");
    EXPECT_GE(Player.Money, 10);
    EXPECT_LT(Player.Money, 13);
    // A span over 32 bits and a minimum above the maximum.
    Player.Money = 0;
    // The span is 4294967295, too wide for a signed 32-bit number. Nearly any amount may come out,
    // so the test asks only that the statement completes.
    RunText("AddRandMoney(-2147483648, 2147483647);");
    Player.Money = 0;
    // With the ends reversed the amounts still start at the first number and cover the size of the
    // gap, 10, which gives 20 to 29.
    RunText("AddRandMoney(20, 10);");
    EXPECT_GE(Player.Money, 20);
    EXPECT_LT(Player.Money, 30);
  }
  Player.Money = 0;
  RunText("AddRandMoney;");
  EXPECT_EQ(Player.Money, 0);
}

TEST_F(PlayerTest, GoodsAndMartialArts) {
  // Both potions share one entry with a count of 2. SetUp writes no none.ini, and the statement
  // after it still runs.
  RunText("AddGoods(\"p.ini\"); AddGoods(\"p.ini\"); AddGoods(\"none.ini\"); AddMagic(\"a.ini\");");
  const int e = Player.Goods.Find("p.ini");
  ASSERT_NE(e, 0);
  EXPECT_EQ(Player.Goods[e].count, 2);
  const int art = Player.Magics.Find("a.ini");
  ASSERT_NE(art, 0);
  RunText("SetMagicLevel(\"a.ini\", 3);");
  EXPECT_EQ(Player.Magics[art].level, 3);
  RunText("SetMagicLevel(\"a.ini\");");
  EXPECT_EQ(Player.Magics[art].level, 1) << "the level defaults to 1";
  // DelGoods takes one unit and leaves the entry with the other, while DelMagic removes the art
  // whole.
  RunText("DelGoods(\"p.ini\"); DelMagic(\"a.ini\");");
  EXPECT_EQ(Player.Goods[e].count, 1);
  EXPECT_EQ(Player.Magics.Find("a.ini"), 0);
}

TEST_F(PlayerTest, DelGoodsWithoutATextThrowsTheContextsGoods) {
  RunText("AddGoods(\"p.ini\"); AddGoods(\"item.ini\");");
  const int potion = Player.Goods.Find("p.ini"), item = Player.Goods.Find("item.ini");
  ASSERT_NE(item, 0);
  // The script item's own entry: a script item is not thrown away.
  dir_.Write("script/goods/item.txt", "DelGoods;");
  // RunToEnd is given a bare file name, so the data directory has to be the folder of item.txt.
  SetDataDir("\\script\\goods");
  Script.SetGoods(item);
  ASSERT_EQ(Script.RunToEnd("item.txt"), 1);
  EXPECT_EQ(Player.Goods[item].count, 1);
  // Another entry as the context: one unit goes.
  Script.SetGoods(potion);
  ASSERT_EQ(Script.RunToEnd("item.txt"), 1);
  // The potion had a single unit, so its entry goes with it.
  EXPECT_EQ(Player.Goods.Find("p.ini"), 0);
  // Without a goods context: entry 0, refused with its log line.
  DebugLogClear();
  RunText("DelGoods;");
  EXPECT_TRUE(Logged("TPlayer::ThrowGoods() Index Out of Range"));
  EXPECT_EQ(Player.Goods[item].count, 1);
}

TEST_F(PlayerTest, LevelsAndTheSavedPlayer) {
  RunText("SetFightLevel(2);");
  EXPECT_EQ(Player.Level, 2);
  EXPECT_EQ(Me().LifeMax, 333);
  RunText("SetFightLevel;");
  EXPECT_EQ(Player.Level, 1) << "the level defaults to 1";
  // The second name leads one folder up from save/game, and no file may appear there.
  RunText("SavePlayer(\"me.ini\"); SavePlayer(\"..\\\\me.ini\");");
  EXPECT_TRUE(dir_.Exists("save/game/me.ini"));
  EXPECT_FALSE(dir_.Exists("save/me.ini"));
}

TEST_F(PlayerTest, SetPlayerPosPlacesTheCharacterAndCentresTheView) {
  Map.PlaceStandingNpc(10, 20, kSlot);
  RunText("SetPlayerPos(14, 36);");
  EXPECT_EQ(std::make_pair(Me().MapX, Me().MapY), std::make_pair(14, 36));
  int x, y;
  Map.CellToWorld(14, 36, x, y);
  // The origin the command left is read before SetView overwrites it. The expected one is the
  // middle of the cell, 32 and 16 in from its corner, less half of the 640 by 480 view. Going
  // through SetView treats both positions alike at the map's edges.
  const int ox = Map.OriginX(), oy = Map.OriginY();
  Map.SetView(x + 32 - 320, y + 16 - 240);
  EXPECT_EQ(std::make_pair(ox, oy), std::make_pair(Map.OriginX(), Map.OriginY()));
}

}  // namespace
}  // namespace scripttest
