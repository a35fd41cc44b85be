// What the panels show: slots, counts and money of the goods panel, the
// arts of the martial-arts panel, the quick slots, the bars and the state
// figures, and when each is brought up to date.
#include <gtest/gtest.h>

#include <string>

#include "interface/PanelFixture.h"
#include "media/ImgLib.h"
#include "net/Records.h"

namespace {

namespace C = WvMsgCode;
using widgettest::Msg;

class PanelContent : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Start();
  }
};

TEST_F(PanelContent, AGoodsSlotShowsItsIconAndCountAndAnEmptyEntryNeither) {
  PutGoods(1, "potion", 3);
  PutGoods(9, "sword", 12, GoodsKind::Equipment, icon2_);
  Panels.ToggleGoods();
  EXPECT_EQ(goods.Item[1].Image, icon_);
  EXPECT_STREQ(goods.Item[1].Caption, "3");
  EXPECT_EQ(goods.Item[2].Image, 0);
  EXPECT_STREQ(goods.Item[2].Caption, "");
  EXPECT_EQ(goods.Item[9].Image, icon2_);
  EXPECT_STREQ(goods.Item[9].Caption, "12");
  // Painted: slot 1's icon, nothing in slot 2.
  DDClear(0);
  goods.Paint();
  EXPECT_EQ(Px(330, 100), Colour(1));
  for (int y = 70; y < 110; ++y) {
    for (int x = 360; x < 400; ++x) ASSERT_EQ(Px(x, y), 0) << x << "," << y;
  }
}

TEST_F(PanelContent, AnInactiveArtShowsAnEmptySlot) {
  PutArt(1, "fist");
  PutArt(2, "palm", 0);
  Panels.ToggleMagic();
  EXPECT_EQ(magic.Item[1].Image, icon_);
  EXPECT_EQ(magic.Item[2].Image, 0);
  EXPECT_EQ(magic.Item[3].Image, 0);
  EXPECT_STREQ(magic.Item[1].Caption, "");
}

TEST_F(PanelContent, TheMoneyFigureChangesOnlyWhenThePanelRefreshes) {
  Player.Money = 50;
  Panels.ToggleGoods();
  EXPECT_STREQ(goods.Money.Text, "50");
  Player.Money = 80;
  Pump(Msg(C::MoneyChanged));
  EXPECT_STREQ(goods.Money.Text, "50");
  Pump(Msg(C::GoodsChanged));
  EXPECT_STREQ(goods.Money.Text, "80");
}

TEST_F(PanelContent, ScrollingRefreshesTheSlotsAndTheMoney) {
  PutGoods(1, "potion");
  PutGoods(10, "sword", 2, GoodsKind::Equipment, icon2_);
  Panels.ToggleGoods();
  Player.Money = 7;
  // A press on the track below the slide pages down by 9.
  const auto posted = Pump(Msg(C::LButtonDown, 480, 200));
  ASSERT_EQ(Codes(posted), std::vector<std::int32_t>{C::ScrollChanged});
  EXPECT_EQ(goods.ScrollBar.Position, 9);
  EXPECT_EQ(goods.EntryOf(1), 10);
  EXPECT_EQ(goods.Item[1].Image, icon2_);
  EXPECT_STREQ(goods.Item[1].Caption, "2");
  EXPECT_STREQ(goods.Money.Text, "7");
  // A 301 of another sender refreshes nothing.
  Player.Money = 9;
  Pump(WvMsg{goods.Item[1].Id, C::ScrollChanged, 0, 0, 0});
  EXPECT_STREQ(goods.Money.Text, "7");
  // The layout's bar stops the last page at entry 99.
  for (int i = 0; i < 12; ++i) Pump(Msg(C::LButtonDown, 480, 215));
  EXPECT_EQ(goods.ScrollBar.Position, 90);
}

TEST_F(PanelContent, AClosedPanelIsBroughtUpToDateWhenItOpens) {
  Panels.ToggleGoods();
  Panels.ToggleGoods();
  PutGoods(1, "potion");
  PutArt(1, "fist");
  Pump(Msg(C::GoodsChanged));
  Pump(Msg(C::MagicChanged));
  EXPECT_EQ(goods.Item[1].Image, 0);
  EXPECT_EQ(magic.Item[1].Image, 0);
  Panels.ToggleGoods();
  EXPECT_EQ(goods.Item[1].Image, icon_);
  Panels.ToggleMagic();
  EXPECT_EQ(magic.Item[1].Image, icon_);
}

TEST_F(PanelContent, TheQuickSlotsShowGoods82To84AndActiveArts40To44) {
  PutGoods(82, "pill", 4);
  PutGoods(84, "potion", 1, GoodsKind::Consumable, icon2_);
  PutArt(40, "blade");
  PutArt(42, "palm", 0);
  PutArt(44, "fist", 1, icon2_);
  Panels.Refresh();
  EXPECT_EQ(bottom.Item[1].Image, icon_);
  EXPECT_STREQ(bottom.Item[1].Caption, "4");
  EXPECT_EQ(bottom.Item[2].Image, 0);
  EXPECT_EQ(bottom.Item[3].Image, icon2_);
  EXPECT_EQ(bottom.Item[4].Image, icon_);
  EXPECT_EQ(bottom.Item[5].Image, 0);
  EXPECT_EQ(bottom.Item[6].Image, 0);
  EXPECT_EQ(bottom.Item[8].Image, icon2_);
  EXPECT_EQ(bottom.FirstFreeGoodsSlot(), 83);
  EXPECT_EQ(bottom.FirstFreeMagicSlot(), 41);
  PutGoods(83, "x");
  for (int e = 40; e <= 44; ++e) PutArt(e, "y");
  EXPECT_EQ(bottom.FirstFreeGoodsSlot(), 0);
  EXPECT_EQ(bottom.FirstFreeMagicSlot(), 0);
  // Messages 1000 and 1001 reach the bar, which is always shown.
  Player.Goods[82] = TGoods{};
  Player.Magics[44].active = 0;
  Pump(Msg(C::GoodsChanged));
  Pump(Msg(C::MagicChanged));
  EXPECT_EQ(bottom.Item[1].Image, 0);
  EXPECT_EQ(bottom.Item[8].Image, 0);
}

TEST_F(PanelContent, TheBarsShowTheirFractionAndKeepTheirValuesWithoutACharacterOrAMaximum) {
  Stats(50, 200, 30, 120, 7, 0);
  Panels.Refresh();
  EXPECT_EQ(column.ColLife.Fill, 25);  // a quarter of 100 pixels
  EXPECT_EQ(column.ColThew.Fill, 25);
  EXPECT_EQ(column.ColMana.Fill, 100) << "a maximum of 0 leaves the bar as it was";
  Player.slot = 0;
  Stats(200, 200, 120, 120, 10, 10);
  Panels.Refresh();
  EXPECT_EQ(column.ColLife.Fill, 25);
  EXPECT_EQ(column.ColThew.Fill, 25);
  // The column's bar is vertical: its lower quarter is drawn.
  Player.slot = paneltest::kPlayerSlot;
  Stats(50, 200, 0, 1, 0, 1);
  column.Update();
  EXPECT_EQ(column.ColMana.Fill, 0);
}

TEST_F(PanelContent, StateChangesReachAHiddenColumnButNotAHiddenStatePanel) {
  Stats(50, 200, 60, 120, 10, 40, 33, 12, 5);
  column.Hide();
  Pump(Msg(C::StateChanged));
  EXPECT_EQ(column.ColLife.Fill, 25);
  EXPECT_EQ(column.ColThew.Fill, 50);
  EXPECT_EQ(column.ColMana.Fill, 25);
  EXPECT_STREQ(state.LabLife.Text, "");
  Panels.ToggleState();
  EXPECT_STREQ(state.LabLife.Text, "50/200");
  EXPECT_STREQ(state.LabThew.Text, "60/120");
  EXPECT_STREQ(state.LabMana.Text, "10/40");
  EXPECT_STREQ(state.LabAttack.Text, "33");
  EXPECT_STREQ(state.LabDefend.Text, "12");
  EXPECT_STREQ(state.LabEvade.Text, "5");
  Stats(40, 200, 60, 120, 10, 40, 33, 12, 5);
  Pump(Msg(C::StateChanged));
  EXPECT_STREQ(state.LabLife.Text, "40/200");
  // Without a character the figures stay.
  Player.slot = 0;
  Stats(1, 2, 3, 4, 5, 6, 7, 8, 9);
  Pump(Msg(C::StateChanged));
  EXPECT_STREQ(state.LabLife.Text, "40/200");
  EXPECT_EQ(column.ColLife.Fill, 20);
}

TEST_F(PanelContent, TheStatePanelShowsADeadPlayerAsItIsAndTheRebornOneRefilled) {
  TNpc& me = Npc[paneltest::kPlayerSlot];
  me.Init(paneltest::kPlayerSlot);
  me.Kind = NpcKind::Player;
  Stats(10, 210, 60, 120, 10, 40);
  Panels.ToggleState();
  ASSERT_STREQ(state.LabLife.Text, "10/210");
  const auto frame = [&] {
    WvMsg m;
    while (MessageQueue.Get(m)) Panels.HandleMessage(m);
  };
  // The fatal hit: the death empties the queue of input.
  me.Damage(0, 50, 0);
  ASSERT_EQ(me.m_Doing, NpcAction::Death);
  frame();
  EXPECT_STREQ(state.LabLife.Text, "0/210");
  EXPECT_EQ(column.ColLife.Fill, 0);
  // Reborn, refilled.
  me.Rebirth(paneltest::kPlayerSlot);
  frame();
  EXPECT_STREQ(state.LabLife.Text, "210/210");
  EXPECT_STREQ(state.LabMana.Text, "40/40");
  me.FreeDataRes();
  me.index = 0;
}

// The state panel shows the portrait of the chosen class, which it loads
// when it refreshes; a class without a portrait of its own keeps the
// picture shown, and the layout's stays until a character is there.
TEST_F(PanelContent, TheStatePanelShowsThePortraitOfTheChosenClass) {
  const PlayerRecord chosen = ChosenPlayer;
  const std::string folder = "\\mpc\\ui\\state\\";
  for (int type : {0, 2}) {
    dir_.Write(folder + "Portrait" + std::to_string(type) + ".mpc",
               gamedata::EncodeMpc(spritetest::BlockSet(type + 1, 60, 60)));
  }
  const auto shown = [&](int type) {
    const int h = ImgLib.Load(folder + "Portrait" + std::to_string(type) + ".mpc");
    const bool same = h != 0 && state.Image.Image == h;
    ImgLib.Free(h);
    return same;
  };
  state.Image.Image = icon_;  // the layout's picture
  ChosenPlayer.type = 2;
  Player.slot = 0;
  Panels.ToggleState();
  EXPECT_EQ(state.Image.Image, icon_) << "no character yet";
  Player.slot = paneltest::kPlayerSlot;
  Pump(Msg(C::StateChanged));
  EXPECT_TRUE(shown(2));
  // Painted where the layout puts the picture, (10, 30) in the panel: the
  // portrait's 60 x 60 block covers what the layout's 40 x 40 did not.
  DDClear(0);
  state.Paint();
  EXPECT_EQ(Px(20 + 10 + 50, 40 + 30 + 50), Colour(1));
  ChosenPlayer.type = 3;
  Pump(Msg(C::StateChanged));
  EXPECT_TRUE(shown(2)) << "class 3 has no portrait here";
  ChosenPlayer.type = 0;
  Pump(Msg(C::StateChanged));
  EXPECT_TRUE(shown(0));
  ChosenPlayer = chosen;
}

TEST_F(PanelContent, TheColumnNeverCoversTheMapAndItsWidgetsSeeNoMessages) {
  column.ColLife.Image = icon_;
  EXPECT_EQ(Panels.HitTest(10, 350), 0);
  EXPECT_EQ(column.HitTest(10, 350), 1);  // its own root covers the point
  // A message of any other kind reaches no widget of the column.
  column.HandleMessage(Msg(C::LButtonDown, 10, 350));
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
