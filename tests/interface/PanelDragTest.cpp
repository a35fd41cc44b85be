// Drag and drop between the goods panel, the martial-arts panel and the
// bottom bar's quick slots: one table of sources and targets, and what a
// drag left open does when its panel closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DInput.h"
#include "interface/PanelFixture.h"

namespace {

namespace C = WvMsgCode;
using paneltest::Acts;
using widgettest::Msg;

// Drives drags by sending presses and releases at slot points through the panel manager, then
// compares the messages posted, the cursor's drag state, the sounds, the recorded player
// operations and the full contents of both lists. The lists are filled before the panels start,
// and the tests share that one starting state. A table of source and target pairs covers complete
// drags; the tests after it interrupt a drag, a held slide or a hover by closing the panel or
// ending the game. Queue and operation log must be emptied after a panel is opened, since both
// would otherwise carry leftovers into the checks.
class PanelDrag : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    PutGoods(1, "potion");
    PutGoods(2, "sword", 1, GoodsKind::Equipment, icon2_);
    PutGoods(82, "pill", 3);
    PutGoods(84, "ring", 1, GoodsKind::Equipment);
    PutGoods(91, "helm", 1, GoodsKind::Equipment);
    PutArt(1, "fist");
    PutArt(2, "palm", 0);
    PutArt(40, "blade", 1, icon2_);
    Start();
    Panels.Refresh();
  }

  // The entries that hold something, as "entry:file".
  static std::string List(bool arts) {
    // Entry 0 is left out, since lists count from 1 and the cursor uses index 0 for no drag.
    // Comparing the whole list as one string also catches an entry that was lost, doubled or moved
    // to a place the test did not expect.
    std::string s;
    const int n = arts ? TMagicList::kEntries : TGoodsList::kEntries;
    for (int e = 1; e < n; ++e) {
      const std::string f = arts ? ArtAt(e) : GoodsAt(e);
      if (f.empty()) continue;
      if (!s.empty()) s += ' ';
      s += std::to_string(e) + ":" + f;
    }
    return s;
  }
};

// A screen point, not an offset inside a panel.
struct Point {
  int x, y;
};

// The two list panels lie at the same place on the screen, so the value also decides which list a
// slot point refers to.
enum Open { kNone, kGoods, kArts };

// One drag from press to release, with everything it should leave behind. The list strings have
// the form that List returns.
struct DragCase {
  const char* what;
  Open open;
  int position;  // of the open panel's scroll bar
  Point from, to;
  int index, kind;  // on the cursor after the press
  bool pickUp;
  // Must be in ascending order of code, because the test sorts what it received before comparing.
  std::vector<std::int32_t> released;  // posted by the release
  std::string goods, arts;
  // The exact sequence of player operations. An empty one means that the drop was refused before
  // it reached the player.
  std::vector<std::string> acts;
};

// Slot k of an open list stands for entry position + k, so at position 90 slot 1 is entry 91.
// Quick slots 1 to 3 are goods 82 to 84, and quick slots 4 to 6 are arts 40 to 42, whatever the
// scroll position.
std::vector<DragCase> DragCases() {
  using T = paneltest::PanelTest;
  const std::string goods0 = "1:potion 2:sword 82:pill 84:ring 91:helm";
  const std::string arts0 = "1:fist 2:palm 40:blade";
  const auto G = [](int k) { return Point{T::GoodsX(k), T::GoodsY(k)}; };
  const auto B = [](int k) { return Point{T::BottomX(k), T::kBottomY}; };
  // This point is inside the open panel's rectangle, which reaches down to y 320, but below its
  // slots, the lowest of which end at y 210. No slot takes the drop, so the drag just ends.
  const Point screen{320, 300};
  // Three outcomes of a release: no other slot took it, a slot took it but the lists do not go
  // together, or the drop was handled. The last one posts its change message even when the
  // exchange is refused: a potion dropped on worn entry 92 gives goodsMoved with unchanged lists
  // and no operation.
  const std::vector<std::int32_t> ended = {C::DragEnd}, ignored = {C::DragDrop, C::DragEnd},
                                  goodsMoved = {C::DragDrop, C::DragEnd, C::GoodsChanged},
                                  artsMoved = {C::DragDrop, C::DragEnd, C::MagicChanged};
  // Rows with two operations come from a single take-off. For entry 91 dropped on empty entry 83,
  // the fixture's takeOff records "take off 91 83", finds 83 empty and calls SwapGoods, which
  // records "swap goods 91 83". Equipment going into a worn entry is a plain swap, as with 84 onto
  // 92.
  return {
      {"goods onto their own slot", kGoods, 0, G(1), G(1), 1, 0, true, ended, goods0, arts0, {}},
      {"goods onto an empty slot", kGoods, 0, G(1), G(3), 1, 0, true, goodsMoved,
       "2:sword 3:potion 82:pill 84:ring 91:helm", arts0, {"swap goods 1 3"}},
      {"goods onto other goods", kGoods, 0, G(1), G(2), 1, 0, true, goodsMoved,
       "1:sword 2:potion 82:pill 84:ring 91:helm", arts0, {"swap goods 1 2"}},
      {"goods onto the empty screen", kGoods, 0, G(1), screen, 1, 0, true, ended, goods0, arts0, {}},
      {"goods onto a quick art", kGoods, 0, G(1), B(4), 1, 0, true, ignored, goods0, arts0, {}},
      {"goods onto an empty quick slot", kGoods, 0, G(1), B(2), 1, 0, true, goodsMoved,
       "2:sword 82:pill 83:potion 84:ring 91:helm", arts0, {"swap goods 1 83"}},
      {"an empty goods slot onto goods moves them there", kGoods, 0, G(3), G(1), 3, 0, false, goodsMoved,
       "2:sword 3:potion 82:pill 84:ring 91:helm", arts0, {"swap goods 3 1"}},
      {"an empty quick slot onto worn goods takes them off", kGoods, 90, B(2), G(1), 83, 0, false, goodsMoved,
       "1:potion 2:sword 82:pill 83:helm 84:ring", arts0, {"swap goods 83 91"}},
      {"an empty worn entry onto goods wears nothing", kGoods, 90, G(3), B(1), 93, 0, false, goodsMoved, goods0,
       arts0, {}},
      {"equipment into an empty worn entry", kGoods, 90, B(3), G(2), 84, 0, true, goodsMoved,
       "1:potion 2:sword 82:pill 91:helm 92:ring", arts0, {"swap goods 84 92"}},
      {"a potion is not worn", kGoods, 90, B(1), G(2), 82, 0, true, goodsMoved, goods0, arts0, {}},
      {"worn goods into an empty worn entry", kGoods, 90, G(1), G(3), 91, 0, true, goodsMoved,
       "1:potion 2:sword 82:pill 84:ring 93:helm", arts0, {"take off 91 93", "swap goods 91 93"}},
      {"worn goods off into an empty quick slot", kGoods, 90, G(1), B(2), 91, 0, true, goodsMoved,
       "1:potion 2:sword 82:pill 83:helm 84:ring", arts0, {"take off 91 83", "swap goods 91 83"}},
      {"worn goods onto filled quick goods", kGoods, 90, G(1), B(1), 91, 0, true, goodsMoved, goods0, arts0, {}},
      {"worn goods off into an empty entry past the worn ones", kGoods, 90, G(1), G(8), 91, 0, true, goodsMoved,
       "1:potion 2:sword 82:pill 84:ring 98:helm", arts0, {"take off 91 98", "swap goods 91 98"}},
      {"goods onto a slot past the list", kGoods, 95, B(1), G(5), 82, 0, true, ignored, goods0, arts0, {}},
      {"a slot past the list", kGoods, 95, G(6), B(2), 0, 0, false, ignored, goods0, arts0, {}},
      {"an art onto an empty slot", kArts, 0, G(1), G(3), 1, 1, true, artsMoved, goods0, "2:palm 3:fist 40:blade",
       {"swap arts 1 3"}},
      {"an inactive art onto an art", kArts, 0, G(2), G(1), 2, 1, false, artsMoved, goods0,
       "1:palm 2:fist 40:blade", {"swap arts 2 1"}},
      {"an empty art slot onto an art", kArts, 0, G(3), G(1), 3, 1, false, artsMoved, goods0,
       "2:palm 3:fist 40:blade", {"swap arts 3 1"}},
      {"an art onto an empty quick art", kArts, 0, G(1), B(5), 1, 1, true, artsMoved, goods0,
       "2:palm 40:blade 41:fist", {"swap arts 1 41"}},
      {"an art onto quick goods", kArts, 0, G(1), B(1), 1, 1, true, ignored, goods0, arts0, {}},
      {"a quick art onto an inactive art", kArts, 0, B(4), G(2), 40, 1, true, artsMoved, goods0,
       "1:fist 2:blade 40:palm", {"swap arts 40 2"}},
      {"a quick art onto a slot past the list", kArts, 45, B(4), G(5), 40, 1, true, ignored, goods0, arts0, {}},
      {"quick goods onto an art", kArts, 0, B(1), G(3), 82, 0, true, ignored, goods0, arts0, {}},
      {"quick goods onto an empty quick slot", kNone, 0, B(1), B(2), 82, 0, true, goodsMoved,
       "1:potion 2:sword 83:pill 84:ring 91:helm", arts0, {"swap goods 82 83"}},
      {"quick goods onto their own slot", kNone, 0, B(1), B(1), 82, 0, true, ended, goods0, arts0, {}},
      {"a quick art onto another quick art", kNone, 0, B(4), B(6), 40, 1, true, artsMoved, goods0,
       "1:fist 2:palm 42:blade", {"swap arts 40 42"}},
      {"an empty quick art onto a quick art", kNone, 0, B(5), B(4), 41, 1, false, artsMoved, goods0,
       "1:fist 2:palm 41:blade", {"swap arts 41 40"}},
      {"an empty quick art onto quick goods", kNone, 0, B(5), B(1), 41, 1, false, ignored, goods0, arts0, {}},
  };
}

// The parameter is a row number in the table, not the row itself.
class DragTable : public PanelDrag, public ::testing::WithParamInterface<int> {};

// Brings up the row's panel at its scroll position, then checks press and release separately, so a
// failure tells whether the source or the target went wrong.
TEST_P(DragTable, SourceAndTargetDecideWhatMovesWhatIsPostedAndWhatSounds) {
  const DragCase c = DragCases()[static_cast<std::size_t>(GetParam())];
  // Test names carry only the row number; this adds the row's description to a failure.
  SCOPED_TRACE(c.what);
  if (c.open == kGoods) {
    Panels.ToggleGoods();
    // Setting the position directly sends no message, so the slots need the refresh to move on to
    // entries position + 1 to position + 9.
    goods.ScrollBar.Position = c.position;
    goods.Refresh();
  } else if (c.open == kArts) {
    Panels.ToggleMagic();
    magic.ScrollBar.Position = c.position;
    magic.Refresh();
  }
  // Pump returns whatever it finds in the queue, so messages left from opening the panel would be
  // counted as the press's own.
  Drain();
  Acts().clear();
  WavLib.Stop(UiSound.PopUp, 0);

  const auto pressed = Pump(Msg(C::LButtonDown, c.from.x, c.from.y));
  // A slot starts a drag even when it is empty, inactive or past the end of the list. The checks
  // below depend on that, so the test stops here if it fails.
  ASSERT_EQ(Codes(pressed), std::vector<std::int32_t>{C::DragStart});
  EXPECT_EQ(MouseCursor.dragIndex_, c.index);
  EXPECT_EQ(MouseCursor.dragKind_, c.kind);
  EXPECT_EQ(MouseCursor.dragIcon_ != 0, c.pickUp) << "only a slot that shows its entry lends its icon";
  // The sound goes with the icon: inactive art 2 puts index 2 and kind 1 on the cursor, but
  // silently and without a picture.
  EXPECT_EQ(Playing(UiSound.PickUp), c.pickUp ? 1 : 0);
  EXPECT_EQ(Playing(UiSound.Drop), 0);

  const auto released = Pump(Msg(C::LButtonUp, c.to.x, c.to.y));
  // The source's 105 and the target's 101 come in the panels' order of
  // delivery; what the drop posts comes after both.
  std::vector<std::int32_t> codes = Codes(released);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, c.released);
  // In a row without a drop message this loop checks nothing; the comparison of codes above
  // already covers its absence.
  for (const WvMsg& m : released) {
    if (m.code == C::DragDrop) {
      EXPECT_EQ(m.p1, c.index) << "the drop carries the dragged entry";
    }
  }
  // The cursor is emptied whether or not the drop was accepted. An index left here would be
  // carried by the next release.
  EXPECT_EQ(MouseCursor.dragIndex_, 0);
  EXPECT_EQ(MouseCursor.dragKind_, 0);
  EXPECT_EQ(MouseCursor.dragIcon_, 0u);
  // The drop sound belongs to the release, not to a successful move, so refused drops play it once
  // as well.
  EXPECT_EQ(Playing(UiSound.Drop), 1);
  EXPECT_EQ(List(false), c.goods);
  EXPECT_EQ(List(true), c.arts);
  // Comparing the operations as well as the lists exposes superfluous calls that cancel out, such
  // as the same swap made twice.
  EXPECT_EQ(Acts(), c.acts);
}

// The upper bound is exclusive and taken from the table, so a new row becomes a test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Cases, DragTable, ::testing::Range(0, static_cast<int>(DragCases().size())));

// The table checks the player's lists; this checks that the slots follow them. It gives the sword
// its own icon so that the two pictures can be told apart.
TEST_F(PanelDrag, TheSlotsShowTheirNewEntriesAfterADrop) {
  Panels.ToggleGoods();
  EXPECT_EQ(goods.Item[1].Image, icon_);
  EXPECT_EQ(goods.Item[2].Image, icon2_);
  Pump(Msg(C::LButtonDown, GoodsX(2), GoodsY(2)));
  // The panel is at position 0, so the sword goes from entry 2 to entry 5 and its icon must leave
  // one slot and appear in the other.
  Pump(Msg(C::LButtonUp, GoodsX(5), GoodsY(5)));
  EXPECT_EQ(goods.Item[2].Image, 0);
  EXPECT_EQ(goods.Item[5].Image, icon2_);
  // The quick goods follow the same message.
  Pump(Msg(C::LButtonDown, GoodsX(1), GoodsY(1)));
  Pump(Msg(C::LButtonUp, BottomX(2), kBottomY));
  EXPECT_EQ(bottom.Item[2].Image, icon_);
  // The caption is the potion's count, which PutGoods sets to 1 by default.
  EXPECT_STREQ(bottom.Item[2].Caption, "1");
  EXPECT_EQ(goods.Item[1].Image, 0);
}

// Entries 98 and 99 lie beyond those the table treats as worn, yet as the source of a drag they go
// through takeOff too.
TEST_F(PanelDrag, EntriesPastTheWornOnesComeOffAsWornOnesDo) {
  PutGoods(98, "cloak", 1, GoodsKind::Equipment);
  PutGoods(99, "charm", 1, GoodsKind::Equipment);
  Panels.ToggleGoods();
  // Puts entry 98 in slot 8 and entry 99 in slot 9, with the worn entries from 91 on in the slots
  // before them.
  goods.ScrollBar.Position = 90;
  goods.Refresh();
  Drain();
  Acts().clear();
  // Entry 98 onto an empty quick slot: taken off into it.
  Pump(Msg(C::LButtonDown, GoodsX(8), GoodsY(8)));
  Pump(Msg(C::LButtonUp, BottomX(2), kBottomY));
  // Entry 99 onto quick goods: a piece comes off only into an empty place.
  Pump(Msg(C::LButtonDown, GoodsX(9), GoodsY(9)));
  Pump(Msg(C::LButtonUp, BottomX(1), kBottomY));
  // Both operations stem from the first drag. The second found the pill in entry 82 and was
  // refused without calling the player.
  EXPECT_EQ(Acts(), (std::vector<std::string>{"take off 98 83", "swap goods 98 83"}));
  EXPECT_EQ(List(false), "1:potion 2:sword 82:pill 83:cloak 84:ring 91:helm 99:charm");
  // Into an empty worn entry only equipment goes: the charm does, a tonic
  // does not.
  PutGoods(98, "tonic");
  goods.Refresh();
  Acts().clear();
  // Slot 9 goes to slot 3 and slot 8 to slot 2, so the charm is dropped on entry 93 and the tonic
  // on entry 92, both empty.
  for (int k : {9, 8}) {
    Pump(Msg(C::LButtonDown, GoodsX(k), GoodsY(k)));
    Pump(Msg(C::LButtonUp, GoodsX(k - 6), GoodsY(k - 6)));
  }
  EXPECT_EQ(Acts(), (std::vector<std::string>{"take off 99 93", "swap goods 99 93"}));
  EXPECT_EQ(List(false), "1:potion 2:sword 82:pill 83:cloak 84:ring 91:helm 93:charm 98:tonic");
}

// The parameter is the key that closes the goods panel.
class DragCut : public PanelDrag, public ::testing::WithParamInterface<int> {};

// A closed panel gets no messages, so it would miss the release that normally ends its drag.
// Closing must therefore clear both the slot's flag and the cursor.
TEST_P(DragCut, ClosingThePanelMidDragEndsTheDragSoALaterReleaseMovesNothing) {
  Panels.ToggleGoods();
  Drain();
  Pump(Msg(C::LButtonDown, GoodsX(1), GoodsY(1)));
  ASSERT_EQ(MouseCursor.dragIndex_, 1);
  Pump(Msg(C::KeyDown, GetParam()));
  EXPECT_EQ(goods.Visible, 0);
  EXPECT_EQ(goods.Item[1].Dragging, 0);
  EXPECT_EQ(MouseCursor.dragIndex_, 0);
  EXPECT_EQ(MouseCursor.dragIcon_, 0u);
  Acts().clear();
  const auto released = Pump(Msg(C::LButtonUp, BottomX(2), kBottomY));
  // The quick slot still reports a drop, since it only sees a release over itself. Index 0 tells
  // the receiver that nothing was dragged, and no DragEnd comes because no slot is a source any
  // more.
  ASSERT_EQ(Codes(released), std::vector<std::int32_t>{C::DragDrop});
  EXPECT_EQ(released[0].p1, 0);
  EXPECT_EQ(List(false), "1:potion 2:sword 82:pill 84:ring 91:helm");
  EXPECT_TRUE(Acts().empty());
  // A script that starts closes the panels the same way.
  Panels.ToggleGoods();
  Pump(Msg(C::LButtonDown, GoodsX(1), GoodsY(1)));
  ASSERT_EQ(MouseCursor.dragIndex_, 1);
  // The result 1 says that something was closed. In the Escape run the system panel is open as
  // well, and CloseAll leaves that one alone.
  EXPECT_EQ(Panels.CloseAll(), 1);
  EXPECT_EQ(MouseCursor.dragIndex_, 0);
  // Opened again, the slot shows its goods and starts drags afresh.
  Panels.ToggleGoods();
  EXPECT_EQ(goods.Item[1].Dragging, 0);
  EXPECT_EQ(Codes(Pump(Msg(C::LButtonDown, GoodsX(1), GoodsY(1)))), std::vector<std::int32_t>{C::DragStart});
  EXPECT_EQ(MouseCursor.dragIndex_, 1);
}

// F5 and Space just close the goods panel, F6 puts the martial-arts panel in its place, and Escape
// opens the system panel instead.
INSTANTIATE_TEST_SUITE_P(Keys, DragCut, ::testing::Values(DIKey::F5, DIKey::F6, DIKey::Space, DIKey::Escape));

// A list panel together with a key that closes it.
struct HeldCase {
  Open open;
  int closeKey;  // closes the panel while its slide is held
};

// Runs the same steps on both list panels, which share one layout.
class HeldSlide : public PanelDrag, public ::testing::WithParamInterface<HeldCase> {};

// The slide (470, 70) 20 x 20 is pressed, the panel closes, the release
// comes while it is closed; opened again, a drag from slot 1 to slot 7
// moves its entry to entry 7 and leaves the list where it was.
TEST_P(HeldSlide, ClosingThePanelReleasesItSoTheNextDragDoesNotScroll) {
  const HeldCase c = GetParam();
  const auto toggle = [&] { c.open == kGoods ? Panels.ToggleGoods() : Panels.ToggleMagic(); };
  // The cast gives both branches the common base type; the two panel classes are otherwise
  // unrelated and the conditional would not compile.
  GuiWindow& panel = c.open == kGoods ? static_cast<GuiWindow&>(goods) : magic;
  TvScrollBar& bar = c.open == kGoods ? goods.ScrollBar : magic.ScrollBar;
  toggle();
  Drain();
  // The middle of the slide, which covers x 470 to 489 and y 70 to 89.
  Pump(Msg(C::LButtonDown, 480, 80));
  ASSERT_EQ(bar.Slide.Pressed, 1);
  Pump(Msg(C::KeyDown, c.closeKey));
  ASSERT_EQ(panel.Visible, 0);
  EXPECT_EQ(bar.Slide.Pressed, 0);
  EXPECT_EQ(bar.Slide.ShownDown, 0) << "drawn up when it shows again";
  // The closed panel does not see this release, so the slide has to be up already through the
  // closing itself.
  Pump(Msg(C::LButtonUp, 100, 100));
  if (!panel.Visible) toggle();
  ASSERT_EQ(panel.Visible, 1);
  Acts().clear();
  Pump(Msg(C::LButtonDown, GoodsX(1), GoodsY(1)));
  // The drag runs straight down from y 90 to y 190, the direction in which a slide that was still
  // held would follow the mouse and scroll the list.
  Pump(Msg(C::LButtonHeld, GoodsX(4), GoodsY(4)));
  Pump(Msg(C::LButtonHeld, GoodsX(7), GoodsY(7)));
  Pump(Msg(C::LButtonUp, GoodsX(7), GoodsY(7)));
  EXPECT_EQ(bar.Position, 0);
  EXPECT_EQ(bar.Slide.Top, 0);
  // The entry numbers show the scroll position too: only at position 0 do slots 1 and 7 stand for
  // entries 1 and 7.
  EXPECT_EQ(Acts(), std::vector<std::string>{c.open == kGoods ? "swap goods 1 7" : "swap arts 1 7"});
}

// F6 for goods and F5 for arts open the other list panel at the same place, so there the release
// comes while that one is showing.
INSTANTIATE_TEST_SUITE_P(Closes, HeldSlide,
                         ::testing::Values(HeldCase{kGoods, DIKey::Space}, HeldCase{kGoods, DIKey::F5},
                                           HeldCase{kGoods, DIKey::F6}, HeldCase{kGoods, DIKey::Escape},
                                           HeldCase{kArts, DIKey::Space}, HeldCase{kArts, DIKey::F5}));

TEST_F(PanelDrag, AGameStartsWithNothingHeldFromTheLastOne) {
  // A game ended with the goods panel open, its slide held and a drag from
  // quick slot 1 under way.
  Panels.ToggleGoods();
  Pump(Msg(C::LButtonDown, 480, 80));
  Pump(Msg(C::LButtonDown, BottomX(1), kBottomY));
  // Three presses without a release leave a slide, a quick slot and a button held at once. The
  // goods button toggles its panel on release, so the panel is still open here.
  Pump(Msg(C::LButtonDown, ButtonX(2), kButtonY));
  ASSERT_EQ(goods.ScrollBar.Slide.Pressed, 1);
  ASSERT_EQ(bottom.Item[1].Dragging, 1);
  ASSERT_EQ(bottom.BtnGoods.Pressed, 1);
  // The cursor holds the entry number of quick slot 1, not the slot number.
  ASSERT_EQ(MouseCursor.dragIndex_, 82);
  // Release drops what is held but closes nothing, unlike CloseAll.
  Panels.Release();
  EXPECT_EQ(goods.Visible, 1) << "open panels stay open";
  EXPECT_EQ(goods.ScrollBar.Slide.Pressed, 0);
  EXPECT_EQ(bottom.Item[1].Dragging, 0);
  EXPECT_EQ(bottom.BtnGoods.Pressed, 0);
  EXPECT_EQ(bottom.BtnGoods.ShownDown, 0);
  EXPECT_EQ(MouseCursor.dragIndex_, 0);
  EXPECT_EQ(MouseCursor.dragIcon_, 0u);
  // The new game's first release over the button clicks nothing.
  EXPECT_EQ(Codes(Pump(Msg(C::LButtonUp, ButtonX(2), kButtonY))), std::vector<std::int32_t>{});
  // A click would have toggled the panel shut, so its staying open shows that the button had
  // forgotten its press.
  EXPECT_EQ(goods.Visible, 1);
}

// The parameter chooses the list panel; kNone would be wrong here, as the test takes anything but
// kGoods for the arts.
class ListHeldAtGameEnd : public PanelDrag, public ::testing::WithParamInterface<Open> {};

// A game ended with a list panel open, its slide held and a drag from its
// slot 1 under way: the next game starts with neither.
TEST_P(ListHeldAtGameEnd, TheNextGameStartsWithNothingHeld) {
  const auto open = GetParam();
  GuiWindow& panel = open == kGoods ? static_cast<GuiWindow&>(goods) : magic;
  TvScrollBar& bar = open == kGoods ? goods.ScrollBar : magic.ScrollBar;
  TvDragBox& slot = open == kGoods ? goods.Item[1] : magic.Item[1];
  open == kGoods ? Panels.ToggleGoods() : Panels.ToggleMagic();
  Drain();
  Pump(Msg(C::LButtonDown, 480, 80));
  // The second press does not let go of the slide, so slide and slot are held together.
  Pump(Msg(C::LButtonDown, GoodsX(1), GoodsY(1)));
  ASSERT_EQ(bar.Slide.Pressed, 1);
  ASSERT_EQ(slot.Dragging, 1);
  Panels.Release();
  EXPECT_EQ(panel.Visible, 1) << "open panels stay open";
  EXPECT_EQ(bar.Slide.Pressed, 0);
  EXPECT_EQ(slot.Dragging, 0);
  // The new game's first release, over slot 3, neither drops nor scrolls.
  Acts().clear();
  // Slot 3's column at y 190, 110 below where the slide was pressed, far enough to scroll if it
  // were still held. The release on slot 3 would then swap entries 1 and 3 if the drag had
  // survived.
  Pump(Msg(C::LButtonHeld, GoodsX(3), GoodsY(3) + 100));
  Pump(Msg(C::LButtonUp, GoodsX(3), GoodsY(3)));
  EXPECT_EQ(bar.Position, 0);
  EXPECT_TRUE(Acts().empty());
  EXPECT_EQ(List(open == kArts), open == kGoods ? "1:potion 2:sword 82:pill 84:ring 91:helm" : "1:fist 2:palm 40:blade");
}

INSTANTIATE_TEST_SUITE_P(Lists, ListHeldAtGameEnd, ::testing::Values(kGoods, kArts));

// Follows one tooltip through a change of panels: the key that closes the goods panel opens the
// martial arts at the same place, so the same points then rest on arts.
TEST_F(PanelDrag, ClosingAListPanelEndsItsHoversAndTakesItsTooltip) {
  Panels.ToggleGoods();
  Pump(Msg(C::MouseRest, GoodsX(2), GoodsY(2)));
  ASSERT_EQ(toolTip.Visible, 1);
  EXPECT_EQ(toolTip.entry, 2);
  EXPECT_EQ(toolTip.kind, 0);
  // The mouse does not move, so nothing but the closing can end the hover and hide the tooltip.
  Pump(Msg(C::KeyDown, DIKey::F6));
  EXPECT_EQ(toolTip.Visible, 0);
  EXPECT_EQ(goods.Item[2].Hovering, 0);
  // Resting on an art of the open martial-arts panel shows it.
  Pump(Msg(C::MouseRest, GoodsX(1), GoodsY(1)));
  EXPECT_EQ(toolTip.Visible, 1);
  EXPECT_EQ(toolTip.kind, 1);
  // Leaving the slot hides it; an inactive art shows none.
  Pump(Msg(C::MouseMove, 10, 10));
  EXPECT_EQ(toolTip.Visible, 0);
  Pump(Msg(C::MouseRest, GoodsX(2), GoodsY(2)));
  EXPECT_EQ(toolTip.Visible, 0);
}

TEST_F(PanelDrag, ARightClickOnTheMartialArtsPanelDoesNothing) {
  Panels.ToggleMagic();
  Drain();
  // The current art is set to an entry outside the three clicked ones, so that a click which
  // selected an art would show.
  Player.Magic = 40;
  // An active art, an inactive one and an empty entry.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    Acts().clear();
    // The slot does report the click; it is the panel that must not act on it.
    EXPECT_EQ(Codes(Pump(Msg(C::RButtonDown, GoodsX(k), GoodsY(k)))), std::vector<std::int32_t>{C::DragRightClick});
    EXPECT_TRUE(Acts().empty()) << "nothing cast or used";
    EXPECT_EQ(Player.Magic, 40) << "nor made the current art";
    EXPECT_EQ(MouseCursor.dragIndex_, 0);
    EXPECT_EQ(MouseCursor.dragIcon_, 0u);
    EXPECT_EQ(toolTip.Visible, 0);
    EXPECT_EQ(magic.Visible, 1);
    EXPECT_EQ(List(true), "1:fist 2:palm 40:blade");
  }
}

// The pair holds the current art's entry before and after the drag.
class CurrentArt : public PanelDrag, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Quick art 40 (blade) dragged onto entry 1 (fist) of the open panel.
TEST_P(CurrentArt, StaysOnItsArtWhenItsEntryIsExchanged) {
  Panels.ToggleMagic();
  Player.Magic = GetParam().first;
  Pump(Msg(C::LButtonDown, BottomX(4), kBottomY));
  Pump(Msg(C::LButtonUp, GoodsX(1), GoodsY(1)));
  EXPECT_EQ(ArtAt(1), "blade");
  EXPECT_EQ(Player.Magic, GetParam().second);
}

// With 40 current, the choice follows the blade to entry 1; with 1 current, it follows the
// displaced fist to 40. Entry 2 takes no part in the exchange and stays, and so does 0, which is
// no list entry.
INSTANTIATE_TEST_SUITE_P(Before, CurrentArt,
                         ::testing::Values(std::pair{40, 1}, std::pair{1, 40}, std::pair{2, 2}, std::pair{0, 0}));

}  // namespace
