/*
 * Checks how the player's figures change through gains, goods, worn equipment, levels and summons.
 * SetUp writes a small table of three levels and a set of goods whose numbers are easy to add up,
 * and tests then act on the player and compare the character's figures with sums worked out here.
 * Worn equipment is the thread through much of it: its bonus sits in the character's live figures,
 * so each path that changes level, goods or the saved record must add or remove it exactly once.
 * Sounds, messages and launched effects are read from a record, while Posted() returns the notices
 * since its last call and empties them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "world/PlayerFixture.h"

namespace {

using Launches = std::vector<PlayerRecord::Launch>;

// The six figures that both a level row and worn goods contribute to, bundled so that one
// comparison covers all of them.
struct Stats {
  int LifeMax, ThewMax, ManaMax, Attack, Defend, Evade;
  bool operator==(const Stats&) const = default;
};

// GoogleTest finds this by the argument's namespace and uses it in failure messages; it has to
// stay in the same namespace as Stats.
void PrintTo(const Stats& s, std::ostream* os) {
  *os << "life " << s.LifeMax << " thew " << s.ThewMax << " mana " << s.ManaMax << " attack " << s.Attack
      << " defend " << s.Defend << " evade " << s.Evade;
}

// Fills the members by position, so the order here must follow their declaration.
Stats Of(const TNpc& n) { return {n.LifeMax, n.ThewMax, n.ManaMax, n.Attack_, n.Defend, n.Evade}; }

// Holds the level rows in memory as well as on disk, so that tests can work out what the player
// should have without asking the code under test.
class PlayerStatsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // SetUp is called again inside tests, and without this the rows would be appended to the old
    // ones.
    rows_ = {};
    for (int l = 1; l <= 3; ++l) {
      gamedata::LevelRow r;
      // Thresholds count total experience, not the amount since the last level: for l = 2 this is
      // 100 * 2 * 3 / 2 = 300.
      r.LevelUpExp = 100 * l * (l + 1) / 2;  // 100, 300, 600
      // Row 1 comes to life 150, thew 90, mana 80, attack 15, defend 11 and evade 6; row 3 to 250,
      // 110, 120, 25, 17 and 8. Tests below use these sums as plain numbers.
      r.LifeMax = 100 + 50 * l;
      r.ThewMax = 80 + 10 * l;
      r.ManaMax = 60 + 20 * l;
      r.Attack = 10 + 5 * l;
      r.Defend = 8 + 3 * l;
      r.Evade = 5 + l;
      r.AntiHeat = r.AntiCold = r.AntiPoison = 4 + l;
      rows_.push_back(r);
    }
    // Index 1 is the row of level 2. It has to be set before the rows are written out, or the file
    // would lack the art.
    rows_[1].NewMagic = "gift.ini";
    WriteLevels(rows_);
    WriteArt("gift.ini", "Gift");
    WriteArt("magic-levelup.ini", "Level up");
    // The third argument is the kind: 1 is worn, 0 is consumed and 2 runs a script.
    Goods("sword.ini", "Sword", 1, {.Attack = 7});
    Goods("armour.ini", "Armour", 1, {.LifeMax = 40, .ManaMax = 10, .Defend = 5});
    Goods("ring.ini", "Ring", 1, {.ThewMax = 6, .Evade = 3});
    Goods("red.ini", "Red", 0, {.Life = 10});
    Goods("blue.ini", "Blue", 0, {.Thew = 5, .Mana = 25});
    Goods("tonic.ini", "Tonic", 0, {.LifeMax = 20});
    Goods("letter.ini", "Letter", 2, {});
    // Points at the character's table entry. A test that loads a saved player has to fetch it
    // again.
    me_ = &PlaceMe(100, 10, 20);
  }

  struct Bonus {
    int Life = 0, Thew = 0, Mana = 0, LifeMax = 0, ThewMax = 0, ManaMax = 0, Attack = 0, Defend = 0, Evade = 0;
  };
  // Writes one goods file from a name, a kind and the bonuses that are not 0. Only kind 2 gets a
  // script.
  void Goods(const std::string& file, const std::string& name, int kind, const Bonus& b) {
    gamedata::GoodsSpec g;
    g.Name = name;
    g.Kind = kind;
    g.Script = kind == 2 ? "letter.txt" : "";
    g.Life = b.Life;
    g.Thew = b.Thew;
    g.Mana = b.Mana;
    g.LifeMax = b.LifeMax;
    g.ThewMax = b.ThewMax;
    g.ManaMax = b.ManaMax;
    g.Attack = b.Attack;
    g.Defend = b.Defend;
    g.Evade = b.Evade;
    WriteGoods(file, g);
  }

  // The level row of the player's level plus every worn entry's goods.
  Stats Expected() const {
    // Levels count from 1 and rows from 0, so this needs a level from 1 to 3.
    const gamedata::LevelRow& r = rows_[Player.Level - 1];
    Stats s{r.LifeMax, r.ThewMax, r.ManaMax, r.Attack, r.Defend, r.Evade};
    for (int e = TGoodsList::kFirstWorn; e <= TGoodsList::kLastWorn; ++e) {
      const TGoods& g = Player.Goods[e];
      // An entry without a file name is empty and adds nothing. The count plays no part: two
      // swords stacked in one worn entry give Attack 7 once.
      if (!g.fileName[0]) continue;
      s.LifeMax += g.LifeMax;
      s.ThewMax += g.ThewMax;
      s.ManaMax += g.ManaMax;
      s.Attack += g.Attack;
      s.Defend += g.Defend;
      s.Evade += g.Evade;
    }
    return s;
  }

  std::vector<gamedata::LevelRow> rows_;
  TNpc* me_ = nullptr;
};

// One loop serves three gains through pointers to members. A percentage is taken of the maximum,
// not of the current value: 25 percent of 150 is 37 after truncation, so 40 becomes 77. Results
// are held at the maximum but may fall below 0.
TEST_F(PlayerStatsTest, GainsAddByPercentOrAbsolutelyAndStopAtTheMaximum) {
  struct Case {
    const char* what;
    void (TPlayer::*add)(std::int32_t, int);
    std::int32_t TNpc::*value;
    // With a maximum of 2000000000, 100 percent overflows 32 bits when multiplied before the
    // division, so the row for it needs a wider product.
    int start, max, n, percent, expected;
  };
  const Case cases[] = {
      {"life absolute", &TPlayer::AddLife, &TNpc::Life, 40, 150, 25, 0, 65},
      {"life percent", &TPlayer::AddLife, &TNpc::Life, 40, 150, 25, 1, 77},
      {"percent truncates", &TPlayer::AddLife, &TNpc::Life, 0, 99, 50, 1, 49},
      {"capped at the maximum", &TPlayer::AddLife, &TNpc::Life, 140, 150, 25, 0, 150},
      {"zero", &TPlayer::AddLife, &TNpc::Life, 40, 150, 0, 0, 40},
      {"a loss has no floor", &TPlayer::AddLife, &TNpc::Life, 10, 150, -30, 0, -20},
      {"a negative percent", &TPlayer::AddLife, &TNpc::Life, 100, 150, -10, 1, 85},
      {"a huge maximum in percent", &TPlayer::AddLife, &TNpc::Life, 0, 2000000000, 100, 1, 2000000000},
      {"thew", &TPlayer::AddThew, &TNpc::Thew, 10, 90, 50, 1, 55},
      {"mana", &TPlayer::AddMana, &TNpc::Mana, 10, 80, 100, 0, 80},
  };
  for (const Case& c : cases) {
    SetUp();
    Player.drinkSound = 5;
    // Picks the maximum that belongs to the bar under test, so that cap and percentage use the
    // row's number.
    std::int32_t TNpc::*max = c.value == &TNpc::Life ? &TNpc::LifeMax : c.value == &TNpc::Thew ? &TNpc::ThewMax
                                                                                                : &TNpc::ManaMax;
    me_->*c.value = c.start;
    me_->*max = c.max;
    (Player.*c.add)(c.n, c.percent);
    EXPECT_EQ(me_->*c.value, c.expected) << c.what;
    // A gain moves only the bar and leaves its maximum alone.
    EXPECT_EQ(me_->*max, c.max) << c.what;
    // Exactly one sound per call, also for a gain of zero and for a loss.
    EXPECT_EQ(Rec().sounds, std::vector<int>{5}) << c.what << ": every gain drinks";
  }
}

// Changing a maximum also sets the bar to the new maximum, whatever it held. That holds for 0 and
// for a decrease: after -10 both Thew and its maximum are 90. Consumables depend on this, as they
// go through it even without a bonus to the maximum.
TEST_F(PlayerStatsTest, RaisedMaximaFillTheBarAndARaiseOfZeroFillsItToo) {
  me_->Life = 30;
  Player.AddLifeMax(0);
  EXPECT_EQ(me_->Life, 100);
  EXPECT_EQ(me_->LifeMax, 100);
  Player.AddLifeMax(20);
  EXPECT_EQ(me_->LifeMax, 120);
  EXPECT_EQ(me_->Life, 120);
  me_->Thew = 1;
  Player.AddThewMax(0);
  EXPECT_EQ(me_->Thew, 100);
  Player.AddThewMax(-10);
  EXPECT_EQ(me_->ThewMax, 90);
  EXPECT_EQ(me_->Thew, 90);
  me_->Mana = 2;
  Player.AddManaMax(0);
  EXPECT_EQ(me_->Mana, 100);
  Player.AddManaMax(5);
  EXPECT_EQ(me_->Mana, 105);
  // Unlike the plain gains, raising a maximum makes no drinking sound.
  EXPECT_TRUE(Rec().sounds.empty());
}

TEST_F(PlayerStatsTest, MoneyAndExperiencePostTheirChanges) {
  Player.Money = 100;
  Player.AddMoney(-30);
  EXPECT_EQ(Player.Money, 70);
  // Reading the list empties it, so the later check sees only what AddExp posted.
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::MoneyChanged});
  Player.Level = 1;
  Player.LevelUpExp = 100;
  // Stays below the threshold of 100, so the experience is kept and announced without a new level.
  Player.AddExp(50);
  EXPECT_EQ(Player.Exp, 50);
  EXPECT_EQ(Player.Level, 1);
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::StateChanged});
}

TEST_F(PlayerStatsTest, EachKindOfGoodsInUse) {
  Player.drinkSound = 3;
  me_->Life = 20;
  me_->Thew = 30;
  me_->Mana = 40;
  Player.GetGoods("red.ini");
  Player.GetGoods("red.ini");
  // Drops the notices from getting the potions, which would otherwise mix with those of the use.
  Posted();
  // A potion of 10 Life and nothing else: every bar ends full, since a
  // consumable raises every maximum, by 0 as well.
  Player.UseGoods(82);
  EXPECT_EQ(me_->Life, 100);
  EXPECT_EQ(me_->Thew, 100);
  EXPECT_EQ(me_->Mana, 100);
  EXPECT_EQ(me_->LifeMax, 100);
  // Equal goods share an entry, so using one of the two leaves the other in 82.
  EXPECT_EQ(Player.Goods[82].count, 1);
  EXPECT_EQ(Posted(), (std::vector<int>{WvMsgCode::StateChanged, WvMsgCode::GoodsChanged}));
  // A raised maximum fills its bar at the new height.
  me_->Life = 5;
  // Goes into 83, as the remaining red potion still holds 82.
  Player.GetGoods("tonic.ini");
  Player.UseGoods(83);
  EXPECT_EQ(me_->LifeMax, 120);
  EXPECT_EQ(me_->Life, 120);
  EXPECT_EQ(Player.Goods.Find("tonic.ini"), 0);
  // Equipment is worn, not used.
  Player.GetGoods("sword.ini");
  const int sword = Player.Goods.Find("sword.ini");
  Posted();
  Player.UseGoods(sword);
  // Using a sword changes neither its count nor the attack, and posts nothing; it counts only from
  // a worn entry.
  EXPECT_EQ(Player.Goods[sword].count, 1);
  EXPECT_EQ(me_->Attack_, 0);
  EXPECT_TRUE(Posted().empty());
  // Empty and outside entries.
  Player.UseGoods(5);
  EXPECT_TRUE(Posted().empty());
  // Entries 0 and 100 lie outside the list and are logged, whereas the empty entry 5 is passed
  // over without a notice.
  Player.UseGoods(0);
  Player.UseGoods(100);
  EXPECT_NE(DebugLogText().find("TPlayer::UseGoods() Index Out of Range"), std::string::npos);
}

// Shows the same filling from different starts. In the last row the bars stand at 20, 30 and 40
// above maxima of 15, 25 and 35, and using the potion brings them down to those maxima.
TEST_F(PlayerStatsTest, EveryConsumableLeavesTheThreeBarsAtTheirMaxima) {
  struct Case {
    const char* goods;
    int lifeMax, thewMax, manaMax;  // before; the bars stand at 20, 30 and 40
    int life, thew, mana;
  };
  const Case cases[] = {
      {"red.ini", 100, 100, 100, 100, 100, 100},   // 10 Life
      {"blue.ini", 100, 100, 100, 100, 100, 100},  // 5 Thew, 25 Mana
      {"tonic.ini", 100, 100, 100, 120, 100, 100},  // 20 Life maximum
      {"red.ini", 15, 25, 35, 15, 25, 35},          // bars above their maxima come down
  };
  for (const Case& c : cases) {
    me_->LifeMax = c.lifeMax;
    me_->ThewMax = c.thewMax;
    me_->ManaMax = c.manaMax;
    me_->Life = 20;
    me_->Thew = 30;
    me_->Mana = 40;
    // Empties the list so that the potion under test is the only entry to be found.
    Player.Goods.Clear();
    Player.GetGoods(c.goods);
    Player.UseGoods(Player.Goods.Find(c.goods));
    EXPECT_EQ(me_->Life, c.life) << c.goods;
    EXPECT_EQ(me_->Thew, c.thew) << c.goods;
    EXPECT_EQ(me_->Mana, c.mana) << c.goods;
    // Bar and maximum share one expected value, because after a consumable each bar equals its
    // maximum.
    EXPECT_EQ(me_->LifeMax, c.life) << c.goods;
    EXPECT_EQ(me_->ThewMax, c.thew) << c.goods;
    EXPECT_EQ(me_->ManaMax, c.mana) << c.goods;
  }
}

// A script item is refused as a whole while the interpreter is busy: count, context and notices
// stay as they were. Once the interpreter is idle, the same call runs the script and takes one
// unit.
TEST_F(PlayerStatsTest, AScriptItemRunsItsScriptOnceTheInterpreterIsFree) {
  Player.GetGoods("letter.ini");
  Player.GetGoods("letter.ini");
  Posted();
  // An arbitrary entry that stands for the context of the script already running; a refused use
  // must not overwrite it.
  Script.SetGoods(33);
  Rec().scriptState = ScriptState::Waiting;
  Player.UseGoods(82);
  EXPECT_EQ(Player.Goods[82].count, 2) << "a busy interpreter refuses: the unit stays";
  EXPECT_EQ(Script.goods, 33) << "and so does the running script's context";
  EXPECT_TRUE(Rec().goodsScripts.empty());
  EXPECT_TRUE(Posted().empty());
  Rec().scriptState = ScriptState::Idle;
  Player.UseGoods(82);
  // The pair holds the entry in use and the script's name, so the script can refer back to the
  // item that started it.
  EXPECT_EQ(Rec().goodsScripts, (std::vector<std::pair<int, std::string>>{{82, "letter.txt"}}));
  EXPECT_EQ(Player.Goods[82].count, 1);
  EXPECT_EQ(Posted(), (std::vector<int>{WvMsgCode::StateChanged, WvMsgCode::GoodsChanged}));
}

TEST_F(PlayerStatsTest, AScriptItemsScriptRunsFromTheGoodsFolderWithItsEntryAsContext) {
  // Puts the real functions in place of the recording ones, so this test goes through the
  // interpreter itself.
  PlayerWorldTable().runGoodsScript = PlayerDefaultWorld().runGoodsScript;
  PlayerWorldTable().scriptState = PlayerDefaultWorld().scriptState;
  dir_.Write("\\script\\goods\\letter.txt", "AddMoney(25);\r\nAddGoods(\"red.ini\");\r\n");
  Player.Money = 10;
  Player.GetGoods("letter.ini");
  Player.UseGoods(82);
  // The script has run by the time UseGoods returns: 10 + 25 = 35.
  EXPECT_EQ(Player.Money, 35);
  // The letter is removed only after its script has ended, so its entry is not yet free for goods
  // the script gives.
  EXPECT_EQ(Player.Goods.Find("red.ini"), 83) << "given while the letter still took 82";
  EXPECT_EQ(Player.Goods.Find("letter.ini"), 0);
  EXPECT_EQ(Script.State, ScriptState::Idle);
}

// Covers how goods come and go outside use. Throwing spares a script item, while deleting by file
// name removes it all the same.
TEST_F(PlayerStatsTest, ThrowingDeletingAndGettingGoods) {
  Player.getObjSound = 8;
  Player.GetGoods("red.ini");
  EXPECT_EQ(Rec().sounds, std::vector<int>{8});
  EXPECT_EQ(Rec().messages, std::vector<std::string>{"得到—Red。"_gb});
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::GoodsChanged});
  Player.GetGoods("letter.ini");
  Player.ThrowGoods(83);
  EXPECT_EQ(Player.Goods[83].count, 1) << "a script item cannot be thrown away";
  Player.ThrowGoods(82);
  EXPECT_EQ(Player.Goods[82].count, 0);
  Player.ThrowGoods(0);
  Player.ThrowGoods(100);
  EXPECT_NE(DebugLogText().find("TPlayer::ThrowGoods() Index Out of Range"), std::string::npos);
  // Clears the notices so that the next check sees those of the deletion alone.
  Posted();
  Player.DelGoods("letter.ini");
  EXPECT_EQ(Player.Goods.Find("letter.ini"), 0);
  EXPECT_EQ(Posted(), std::vector<int>{WvMsgCode::GoodsChanged});
  // Nothing to get: no sound, no text, no message.
  Rec() = PlayerRecord{};
  Player.GetGoods("");
  // A name that leads out of the goods folder gives nothing, although red.ini itself exists.
  Player.GetGoods("..\\red.ini");
  EXPECT_TRUE(Rec().sounds.empty());
  EXPECT_TRUE(Rec().messages.empty());
  EXPECT_TRUE(Posted().empty());
}

// Runs chains of steps and compares all six figures with Expected() after each one, not only at
// the end. A bonus counted twice or forgotten therefore fails at the step that caused it.
TEST_F(PlayerStatsTest, WornEquipmentCountsExactlyWhileItIsWorn) {
  using Step = std::pair<const char*, std::function<void()>>;
  // Returns a step to be run later. It captures by value, since the arguments are gone by then;
  // the name is a string literal, so its pointer stays valid.
  const auto wear = [](const char* file, int worn) {
    return [file, worn] {
      Player.GetGoods(file);
      Player.Goods.Swap(Player.Goods.Find(file), worn);
    };
  };
  // Adds just what is missing to the next threshold, so each use of this step rises one level
  // while there is a higher row.
  const auto levelUp = [] { Player.AddExp(Player.LevelUpExp - Player.Exp); };
  const auto rebirth = [] { Npc[100].Rebirth(100); };
  // Saving must leave the live character as it was, with the worn bonus still in its figures.
  const auto save = [] { EXPECT_EQ(Player.Save("player.ini"), 1); };
  // A load takes the saved record (without the worn goods, which stay in
  // the list) and books what is worn on it again.
  const auto saveAndLoad = [this] {
    ASSERT_EQ(Player.Save("player.ini"), 1);
    TMyIniFile saved;
    ASSERT_EQ(saved.Open("\\save\\game\\player.ini"), 1);
    // Loading adds the worn bonus again, so it must not be in the file. With a sword at level 1
    // the live attack is 22 and the saved one 15; saving 22 would give 29 after the load.
    EXPECT_EQ(saved.ReadInteger("Init", "LifeMax", 0), rows_[Player.Level - 1].LifeMax) << "saved without the bonus";
    EXPECT_EQ(saved.ReadInteger("Init", "Attack", 0), rows_[Player.Level - 1].Attack);
    ASSERT_EQ(Player.Load("player.ini"), 1);
    // Fetches the character again instead of relying on the pointer from before the load.
    me_ = Player.Character();
  };
  const Step wearSword{"wear the sword", wear("sword.ini", 91)};
  const Step wearArmour{"wear the armour", wear("armour.ini", 92)};
  const Step wearRing{"wear the ring", wear("ring.ini", 97)};
  // The chains mix each way of losing worn goods (taken off, thrown, deleted, swapped, cleared)
  // with levels, rebirth and saves, since an error may show only when the row is next applied.
  const std::vector<std::vector<Step>> sequences = {
      {wearSword, {"level up", levelUp}, {"take the sword off", [] { Player.TakeOff(91, 1); }}},
      {{"level up", levelUp}, wearArmour, {"take the armour off", [] { Player.TakeOff(92, 5); }}},
      {wearArmour, {"throw the armour away", [] { Player.ThrowGoods(92); }}, {"level up", levelUp}},
      {wearRing, wearSword, {"delete the ring", [] { Player.DelGoods("ring.ini"); }}, {"level up", levelUp}},
      {wearSword, {"a second sword joins the worn one", [] { Player.GetGoods("sword.ini"); }},
       {"one of the two thrown", [] { Player.ThrowGoods(91); }}, {"the other thrown", [] { Player.ThrowGoods(91); }}},
      {wearSword, wearArmour, {"moved between worn entries", [] { Player.Goods.Swap(91, 95); }},
       {"back into the pack", [] { Player.Goods.Swap(95, 10); }}},
      {wearSword, wearArmour, wearRing, {"rebirth", rebirth}, {"level up", levelUp}},
      {wearArmour, {"save", save}, {"level up", levelUp}, {"save", save}},
      {wearSword, wearRing, {"save and load", saveAndLoad}, {"take the sword off", [] { Player.TakeOff(91, 1); }},
       {"level up", levelUp}, {"save and load", saveAndLoad}},
      {wearRing, {"a take-off onto a taken entry is refused", [] {
                    Player.GetGoods("red.ini");
                    // The target entry holds a potion, so the ring must stay worn and keep its
                    // bonus.
                    Player.TakeOff(97, Player.Goods.Find("red.ini"));
                  }}},
      {wearArmour, {"the entry cleared", [] { Player.Goods.Clear(); }}},
  };
  for (const auto& steps : sequences) {
    SetUp();
    Player.Level = 1;
    Player.ApplyLevel(1);
    // Makes sure that the chain starts from the bare row of level 1.
    ASSERT_EQ(Of(*me_), Expected());
    std::string path;
    for (const auto& [what, run] : steps) {
      // Collects the names of the steps so far, so that a failure tells the whole way to it.
      path += std::string(path.empty() ? "" : ", ") + what;
      run();
      EXPECT_EQ(Of(*me_), Expected()) << path;
    }
  }
}

TEST_F(PlayerStatsTest, TakingOffWhatWasPutOnSinceTheLastLevelLowersTheStatsBelowTheRow) {
  Player.Level = 1;
  Player.ApplyLevel(1);
  Player.GetGoods("armour.ini");
  Player.Goods.Swap(82, 92);
  // The row's 150 plus the armour's 40.
  EXPECT_EQ(me_->LifeMax, 190);
  EXPECT_EQ(me_->Life, 150) << "wearing raises the maximum, not the bar";
  Player.TakeOff(92, 1);
  // Taking the armour off subtracts its 40 again and returns the maximum to 150, without a level
  // being applied in between.
  EXPECT_EQ(me_->LifeMax, 150);
  EXPECT_EQ(Player.Goods.Find("armour.ini"), 1);
  EXPECT_EQ(Posted(), (std::vector<int>{WvMsgCode::GoodsChanged, WvMsgCode::GoodsChanged, WvMsgCode::StateChanged}));
}

// A worn piece moved into another, empty, worn entry keeps its bonus once;
// an empty entry exchanged with it takes the bonus off.
TEST_F(PlayerStatsTest, WornGoodsMovedBetweenWornEntriesKeepTheirBonusOnce) {
  Player.Level = 1;
  Player.ApplyLevel(1);
  Player.GetGoods("armour.ini");
  Player.Goods.Swap(82, 92);
  ASSERT_EQ(me_->LifeMax, 190);
  // Both entries are worn ones, so the move has to leave the figures alone: life 150 + 40, mana 80
  // + 10, defend 11 + 5.
  Player.TakeOff(92, 95);
  EXPECT_EQ(Player.Goods.Find("armour.ini"), 95);
  EXPECT_EQ(Of(*me_), (Stats{190, 90, 90, 15, 16, 6}));
  // Entry 3 is empty and belongs to the pack. The exchange is named from the empty side, yet it
  // must still take the bonus off.
  Player.Goods.Swap(3, 95);
  EXPECT_EQ(Player.Goods.Find("armour.ini"), 3);
  EXPECT_EQ(Of(*me_), (Stats{150, 90, 80, 15, 11, 6}));
}

// A total of 350 passes the thresholds 100 and 300 but not 600, so the player rises from level 1
// to 3 in one call. Experience is not used up by a level and stays 350.
TEST_F(PlayerStatsTest, TwoLevelsAtOnceApplyTheFinalRowAndShowOneEffect) {
  Player.Level = 1;
  Player.LevelUpExp = 100;
  Player.AddExp(350);
  EXPECT_EQ(Player.Level, 3);
  EXPECT_EQ(Player.LevelUpExp, 600);
  EXPECT_EQ(Player.Exp, 350);
  EXPECT_EQ(Of(*me_), (Stats{250, 110, 120, 25, 17, 8}));
  // The resistances follow the final row as well: 4 + 3.
  EXPECT_EQ(me_->AntiHeat, 7);
  // A new level also fills the bars to the new maxima.
  EXPECT_EQ(me_->Life, 250);
  EXPECT_EQ(me_->Mana, 120);
  EXPECT_EQ(Rec().launches, (Launches{{100, "magic-levelup.ini", 1, 0}}));
  EXPECT_EQ(Player.Magics.Find("gift.ini"), 0) << "only the final row's art";
}

// With 5000 even the last row's threshold is passed. LevelUpExp 0 then means that there is no next
// level, and later gains must not read it as a threshold already reached.
TEST_F(PlayerStatsTest, SeveralLevelsAtOnceUpToTheLastRowLeaveNoNextLevel) {
  Player.Level = 1;
  Player.LevelUpExp = 100;
  Player.AddExp(5000);
  EXPECT_EQ(Player.Level, 3);
  EXPECT_EQ(Player.LevelUpExp, 0) << "the last row's 600 is passed already";
  EXPECT_EQ(Of(*me_), (Stats{250, 110, 120, 25, 17, 8}));
  EXPECT_EQ(Rec().launches, (Launches{{100, "magic-levelup.ini", 1, 0}}));
  // The top stays the top.
  Player.AddExp(1);
  EXPECT_EQ(Player.Level, 3);
  EXPECT_EQ(Player.LevelUpExp, 0);
  // No second effect is launched for a gain at the top.
  EXPECT_EQ(Rec().launches.size(), 1u);
}

TEST_F(PlayerStatsTest, ARowsNewArtIsLearnedOnReachingIt) {
  Player.Level = 1;
  Player.LevelUpExp = 100;
  // Reaching the threshold exactly is enough.
  Player.AddExp(100);
  EXPECT_EQ(Player.Level, 2);
  const int e = Player.Magics.Find("gift.ini");
  // Find returns 0 when nothing is found, and going on with that would make the next comparison
  // meaningless.
  ASSERT_NE(e, 0);
  // The learned art is also selected for casting.
  EXPECT_EQ(Player.Magic, e);
  EXPECT_EQ(Rec().messages, std::vector<std::string>{"你学会了 Gift"_gb});
}

TEST_F(PlayerStatsTest, AtTheTopOfTheTableTheLevelStays) {
  Player.Level = 3;
  Player.ApplyLevel(3);
  // A value that no row holds, so applying any row would overwrite it and show.
  me_->Attack_ = 99;
  Player.Exp = 599;
  // Reaches the last threshold of 600 with no fourth row to go to; only LevelUpExp changes, to 0.
  Player.AddExp(1);
  EXPECT_EQ(Player.Level, 3);
  EXPECT_EQ(Player.LevelUpExp, 0);
  EXPECT_EQ(me_->Attack_, 99) << "no row, no stats";
  EXPECT_TRUE(Rec().launches.empty());
  Player.AddExp(100000);
  EXPECT_EQ(Player.Level, 3);
  // Experience keeps adding up at the top: 600 + 100000.
  EXPECT_EQ(Player.Exp, 100600);
  // A level without a row is not applied.
  Player.ApplyLevel(4);
  Player.ApplyLevel(0);
  EXPECT_EQ(Player.Level, 3);
  EXPECT_EQ(me_->Attack_, 99);
}

TEST_F(PlayerStatsTest, WithoutALevelTableNothingChangesButTheLog) {
  // Removes the table that SetUp wrote, so each later attempt to read a row fails.
  std::remove((dir_.path() + "/ini/level/level.ini").c_str());
  Player.Level = 1;
  Player.LevelUpExp = 100;
  // Differs from all rows' values, so it would not survive a row being applied.
  me_->LifeMax = 77;
  Player.AddExp(500);
  EXPECT_EQ(Player.Level, 1);
  // The threshold is kept too: a missing file is not taken for the top of the table, where it
  // would become 0.
  EXPECT_EQ(Player.LevelUpExp, 100);
  EXPECT_EQ(me_->LifeMax, 77);
  Player.ApplyLevel(2);
  EXPECT_EQ(Player.Level, 1);
  EXPECT_NE(DebugLogText().find("Can't Open File - Level.ini"), std::string::npos);
}

TEST_F(PlayerStatsTest, FastModeAndTheJumpCommandTheCharacter) {
  Player.SetFastMode(1);
  EXPECT_EQ(me_->res.m_ShowTrack, 1);
  Player.Jump(14, 30, 1);
  // The jump is only ordered here; carrying it out is left to the character's own updates.
  EXPECT_EQ(me_->command, NpcAction::Jump);
  EXPECT_EQ(me_->commandColumn, 14);
  EXPECT_EQ(me_->commandRow, 30);
}

// A summon copies the player and multiplies its strength. At player level 1, attack 30 becomes 60
// for a summon of level 2 and 90 for level 3. The seats run out after 102, and the player's own
// seat is never given away.
TEST_F(PlayerStatsTest, ASummonIsALikenessOfThePlayerInTheFirstFreeSeatThatNoPlayerHolds) {
  me_->Attack_ = 30;
  me_->Defend = 12;
  me_->Relation = 0;
  std::snprintf(me_->NpcIni, sizeof me_->NpcIni, "%s", "hero.ini");
  Player.Level = 1;
  // The local player sits in 100: the summon takes 101.
  ASSERT_EQ(Player.Summon(2, 20, 40), 1);
  TNpc& s = Npc[101];
  EXPECT_EQ(s.index, 101);
  EXPECT_EQ(s.Kind, NpcKind::Summoned);
  EXPECT_EQ(s.Life, 1100);
  EXPECT_EQ(s.LifeMax, 1100);
  EXPECT_EQ(s.summonLevel, 2);
  EXPECT_EQ(s.Relation, 0);
  EXPECT_EQ(s.Attack_, 60);
  EXPECT_EQ(s.Defend, 24);
  EXPECT_STREQ(s.NpcIni, "hero.ini");
  EXPECT_EQ(s.command, NpcAction::Stand);
  EXPECT_EQ(s.MapX, 20);
  // A second summon after the first is gone starts from the player again,
  // not from what the slot held.
  s.index = 0;
  ASSERT_EQ(Player.Summon(3, 20, 40), 1);
  // Starting from the previous summon's 60 would give 180 here.
  EXPECT_EQ(Npc[101].Attack_, 90);
  // Without a level the strength is not multiplied.
  ASSERT_EQ(Player.Summon(3, 21, 40), 1);
  EXPECT_EQ(Npc[102].Attack_, 90);
  // Frees the same seat for the next case, as 101 is still taken.
  Npc[102].index = 0;
  Player.Level = 0;
  ASSERT_EQ(Player.Summon(3, 21, 40), 1);
  // Player level 0 must not multiply the attack down to 0; the copy keeps the plain 30.
  EXPECT_EQ(Npc[102].Attack_, 30);
  // No free seat left.
  EXPECT_EQ(Player.Summon(1, 22, 40), 0);
  // The player's own seat stays its own while it lies dead.
  SetUp();
  // Fills the other two seats, so that the player's own is the only one left to take.
  Place(101, 30, 60);
  Place(102, 31, 60);
  // The slot looks free by its index, but the player still refers to it and needs it for the
  // rebirth.
  me_->index = 0;
  EXPECT_EQ(Player.Summon(1, 22, 40), 0);
}

}  // namespace
