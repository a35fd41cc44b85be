// The bottom bar's quick keys and right clicks against the player's state,
// and its hovers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DInput.h"
#include "interface/PanelFixture.h"

namespace {

namespace C = WvMsgCode;
using paneltest::Acts;
using widgettest::Msg;

// Sends keys, right clicks and hovers to the bottom bar and checks what comes of them. QuickKeys
// repeats its tests for each player state listed here and compares the recorded actions in Acts(),
// which must stay empty unless the state is kAlive. Bottom leaves the state as Start made it and
// looks at Player.Magic and the tooltip instead. Quick slots 1 to 3 stand for goods 82 to 84, and
// slots 4 to 8 for arts 40 to 44.
enum class Who { kAlive, kSpectator, kScriptRunning, kScriptWaiting, kNoCharacter };

class QuickKeys : public paneltest::PanelTest, public ::testing::WithParamInterface<Who> {
 protected:
  // One condition is changed after Start, so all runs begin from the same panels and differ in
  // that condition alone.
  void SetUp() override {
    PanelTest::SetUp();
    Start();
    switch (GetParam()) {
      case Who::kAlive: break;
      case Who::kSpectator: Player.spectator = 1; break;
      case Who::kScriptRunning: Script.State = ScriptState::Running; break;
      case Who::kScriptWaiting: Script.State = ScriptState::Waiting; break;
      case Who::kNoCharacter: Player.slot = 0; break;
    }
  }
  bool Live() const { return GetParam() == Who::kAlive; }
};

TEST_P(QuickKeys, CastAndUseOnlyWhenThePlayersOwnInputActsAndAreNotConsumed) {
  struct Key {
    int code, modifiers;
    const char* act;
  };
  // A null act means the key must do nothing in any state. Shift and Ctrl do not stop a quick key,
  // but Alt does.
  const Key keys[] = {
      {DIKey::A, 0, "cast 40"}, {DIKey::S, 0, "cast 41"},  {DIKey::D, 0, "cast 42"}, {DIKey::F, 0, "cast 43"},
      {DIKey::G, 0, "cast 44"}, {DIKey::Z, 0, "use 82"},   {DIKey::X, 0, "use 83"},  {DIKey::C, 0, "use 84"},
      {DIKey::C, WvModifier::Shift | WvModifier::Ctrl, "use 84"},
      {DIKey::C, WvModifier::Alt, nullptr},  // the game's Alt+C
      {DIKey::A, WvModifier::Alt, nullptr}, {DIKey::H, 0, nullptr},     {DIKey::V, 0, nullptr},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.code);
    Acts().clear();
    WvMsg m = Msg(C::KeyDown, k.code, k.modifiers);
    Panels.HandleMessage(m);
    // HandleMessage can change the message it is given; an unchanged code shows that the key is
    // still there for others to handle.
    EXPECT_EQ(m.code, C::KeyDown);
    if (k.act && Live()) {
      EXPECT_EQ(Acts(), std::vector<std::string>{k.act});
    } else {
      EXPECT_TRUE(Acts().empty());
    }
    // Only a key-down is a quick key.
    m = Msg(C::KeyHeld, k.code, k.modifiers);
    Panels.HandleMessage(m);
    // Acts still holds the key-down's entry, so a held key that acted too would make it 2.
    EXPECT_EQ(Acts().size(), k.act && Live() ? 1u : 0u);
  }
}

// Slot 1 of the bar gives goods 82 and slot 1 of the goods panel gives entry 1, hence the two
// actions in that order.
TEST_P(QuickKeys, ARightClickOnGoodsUsesThemOnlyWhenThePlayersOwnInputActs) {
  PutGoods(82, "pill");
  PutGoods(1, "potion");
  Panels.ToggleGoods();
  Pump(Msg(C::RButtonDown, BottomX(1), kBottomY));
  Pump(Msg(C::RButtonDown, GoodsX(1), GoodsY(1)));
  if (Live()) {
    EXPECT_EQ(Acts(), (std::vector<std::string>{"use 82", "use 1"}));
  } else {
    EXPECT_TRUE(Acts().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(States, QuickKeys,
                         ::testing::Values(Who::kAlive, Who::kSpectator, Who::kScriptRunning, Who::kScriptWaiting,
                                           Who::kNoCharacter));

class Bottom : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Start();
  }
};

TEST_F(Bottom, ARightClickOnAQuickArtMakesItTheCurrentArtWithoutCasting) {
  PutArt(42, "palm");
  Panels.Refresh();
  // Slot 6 is art 40 + (6 - 4) = 42.
  Pump(Msg(C::RButtonDown, BottomX(6), kBottomY));
  EXPECT_EQ(Player.Magic, 42);
  EXPECT_TRUE(Acts().empty());
  Pump(Msg(C::RButtonDown, BottomX(8), kBottomY));
  // Slot 8 selects entry 44, although this test puts no art there.
  EXPECT_EQ(Player.Magic, 44);
  // Outside the slots nothing changes.
  Pump(Msg(C::RButtonDown, 320, kBottomY));
  EXPECT_EQ(Player.Magic, 44);
}

TEST_F(Bottom, RestingOnAQuickSlotShowsItsEntrysTooltip) {
  PutGoods(83, "pill");
  PutArt(43, "palm");
  Panels.Refresh();
  Pump(Msg(C::MouseRest, BottomX(2), kBottomY));
  EXPECT_EQ(toolTip.Visible, 1);
  EXPECT_EQ(toolTip.entry, 83);
  EXPECT_EQ(toolTip.kind, 0);
  // Moving on to another slot hides the tooltip at once; it takes a new rest there to show that
  // slot's entry.
  Pump(Msg(C::MouseMove, BottomX(7), kBottomY));
  EXPECT_EQ(toolTip.Visible, 0);
  Pump(Msg(C::MouseRest, BottomX(7), kBottomY));
  EXPECT_EQ(toolTip.entry, 43);
  // The kind tells the lists apart: 0 for goods, 1 for arts.
  EXPECT_EQ(toolTip.kind, 1);
  // An empty quick slot shows none.
  Pump(Msg(C::MouseMove, 320, 200));
  Pump(Msg(C::MouseRest, BottomX(1), kBottomY));
  EXPECT_EQ(toolTip.Visible, 0);
}

}  // namespace
