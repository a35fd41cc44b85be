// The panel base and the panel manager: what a hidden panel sees and
// paints, what a panel covers, the hot keys against every set of open
// panels, and the orders in which the manager calls the panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DInput.h"
#include "engine/WvDebug.h"
#include "interface/GuiWindow.h"
#include "interface/PanelFixture.h"
#include "interface/TvDragBox.h"

namespace {

namespace C = WvMsgCode;
using paneltest::Log;
using widgettest::Msg;

// A panel with one drag box, logging what reaches OnMessage.
class Probe : public GuiWindow {
 public:
  // The box becomes a child of the root, so its place counts from the root's corner and it is
  // hidden along with it.
  void Init() override {
    LoadRoot(widgettest::kDir);
    Box.Init("Box.ini");
    Window.AddChild(&Box);
  }
  // Records the code alone, in order of arrival, so a test can compare the whole sequence.
  void OnMessage(const WvMsg& msg) override { seen.push_back(msg.code); }
  TvDragBox Box;
  std::vector<std::int32_t> seen;
};

// Supplies the layouts for a single panel without the manager or the player.
class PanelBase : public widgettest::WidgetTest {
 protected:
  // Kept out of SetUp so that a test can leave Window.ini missing. The root covers 50 to 149 in
  // both directions.
  void Root() { Layout("Window.ini", Init().Key("Left", 50).Key("Top", 50).Key("Width", 100).Key("Height", 100)); }
  void SetUp() override {
    WidgetTest::SetUp();
    Blocks("b.mpc", 1, 20, 20);
    // The box lies outside its root, so that only the root decides a hit.
    Layout("Box.ini", Init().Key("Left", 150).Key("Top", 150).Key("Width", 20).Key("Height", 20).Key("Image", "b.mpc"));
  }
};

// Sends the same messages before and after Show, so that the silence of the hidden panel cannot
// come from messages that would have had no effect anyway.
TEST_F(PanelBase, AHiddenPanelPaintsNothingAndNeitherItNorItsWidgetsSeeAnyMessage) {
  Root();
  Probe p;
  p.Init();
  p.Layout(WvRect{0, 0, 640, 480});
  // Makes sure the box has a picture; otherwise the empty drawing below would prove nothing.
  ASSERT_NE(p.Box.Image, 0);
  EXPECT_EQ(p.Visible, 0);
  const std::vector<std::int32_t> codes = {C::LButtonDown, C::GoodsChanged, C::MagicChanged, C::StateChanged,
                                           C::MoneyChanged};
  // The point lies on the box, which starts at 50 + 150 = 200 on the screen and is 20 wide and
  // high.
  for (std::int32_t code : codes) p.HandleMessage(Msg(code, 210, 210));
  EXPECT_TRUE(p.seen.empty());
  EXPECT_TRUE(Drain().empty());  // the box saw no press
  EXPECT_EQ(p.Box.Dragging, 0);
  EXPECT_EQ(Drawn([&] { p.Paint(); }), WvRect{});

  ASSERT_EQ(p.Show(), 1);
  // Show and Hide return 1 only when they change something, so a second call gives 0.
  EXPECT_EQ(p.Show(), 0);
  for (std::int32_t code : codes) p.HandleMessage(Msg(code, 210, 210));
  EXPECT_EQ(p.seen, codes);
  const auto posted = Drain();
  // Of the five messages only the press makes the box post anything.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, C::DragStart);
  p.HandleMessage(Msg(C::LButtonUp, 0, 0));  // the source of a drag draws nothing until it ends
  Drain();
  // The drawn area is that of the box alone, so the root itself paints nothing here.
  EXPECT_EQ(Drawn([&] { p.Paint(); }), (WvRect{200, 200, 220, 220}));
  EXPECT_EQ(p.Hide(), 1);
  EXPECT_EQ(p.Hide(), 0);
}

TEST_F(PanelBase, APanelCoversItsRootsRectangleOnlyAndNothingWhileHidden) {
  Root();
  Probe p;
  p.Init();
  p.Layout(WvRect{0, 0, 640, 480});
  EXPECT_EQ(p.HitTest(100, 100), 0);  // hidden
  p.Show();
  struct Point {
    int x, y, hit;
  };
  // The left and top edges belong to the panel, the right and bottom ones do not: 149 is a hit,
  // 150 is not. The box lies outside the root and adds nothing to the covered area.
  for (const Point& pt : {Point{50, 50, 1}, Point{149, 149, 1}, Point{150, 100, 0}, Point{49, 100, 0},
                          Point{210, 210, 0} /* on the box */}) {
    EXPECT_EQ(p.HitTest(pt.x, pt.y), pt.hit) << pt.x << "," << pt.y;
  }
  // The root follows the view's corner.
  p.Layout(WvRect{100, 0, 740, 480});
  // With the view's left edge at 100 the root spans x 150 to 249, so the same height is missed at
  // x 60 and hit at x 160.
  EXPECT_EQ(p.HitTest(60, 60), 0);
  EXPECT_EQ(p.HitTest(160, 60), 1);
}

// A missing root layout is logged but does not stop the panel: its visible flag still works, while
// its area and drawing stay empty.
TEST_F(PanelBase, WithoutWindowIniAPanelStillShowsAndCoversNothing) {
  Probe p;
  p.Init();
  p.Layout(WvRect{0, 0, 640, 480});
  EXPECT_NE(DebugLogText().find("TvWindow::Init(Window.ini) Open Error"), std::string::npos);
  EXPECT_EQ(p.Show(), 1);
  EXPECT_EQ(p.Visible, 1);
  for (int x : {0, 50, 100, 210}) EXPECT_EQ(p.HitTest(x, x), 0);
  // The hidden root hides its whole tree.
  EXPECT_EQ(Drawn([&] { p.Paint(); }), WvRect{});
}

// Works on the complete set of panels, with the open ones written as a short string.
class Manager : public paneltest::PanelTest {
 protected:
  // The open panels as letters: State, Goods, Magic (arts), Option,
  // sYstem, mEssage, Tooltip.
  std::string Open() const {
    // The letters come in this fixed order, so an expected string must keep to it: goods and
    // system are "GY", not "YG".
    std::string s;
    if (state.Visible) s += 'S';
    if (goods.Visible) s += 'G';
    if (magic.Visible) s += 'M';
    if (option.Visible) s += 'O';
    if (system.Visible) s += 'Y';
    if (message.Visible) s += 'E';
    if (toolTip.Visible) s += 'T';
    return s;
  }
  // Writes the flags directly, without Show or Hide, so combinations that the keys cannot produce
  // can be set up without side effects.
  void SetOpen(const std::string& s) {
    state.Visible = s.find('S') != std::string::npos;
    goods.Visible = s.find('G') != std::string::npos;
    magic.Visible = s.find('M') != std::string::npos;
    option.Visible = s.find('O') != std::string::npos;
    system.Visible = s.find('Y') != std::string::npos;
    message.Visible = s.find('E') != std::string::npos;
    toolTip.Visible = s.find('T') != std::string::npos;
  }
};

// Each row starts from a state set by hand and does not depend on the row before it.
TEST_F(Manager, HotKeysAgainstEverySetOfOpenPanels) {
  struct Case {
    const char* before;
    int key;
    const char* after;
    // How many pop-up sounds the key should start: one when it opens a panel, none when it only
    // closes.
    int popUps;
  };
  const int F1 = DIKey::F1, F5 = DIKey::F5, F6 = DIKey::F6, Esc = DIKey::Escape, Space = DIKey::Space, A = DIKey::A;
  // The list panels exclude each other, so F5 with the arts open gives "G", while the state panel
  // stays beside either. Space closes everything but the system panel. Escape closes the others
  // and opens the system panel, or closes that one if it is open.
  const Case cases[] = {
      {"", F1, "S", 1},       {"", F5, "G", 1},        {"", F6, "M", 1},        {"", Esc, "Y", 1},
      {"", Space, "", 0},     {"", A, "", 0},          {"S", F1, "", 0},        {"S", F5, "SG", 1},
      {"S", F6, "SM", 1},     {"S", Esc, "Y", 1},      {"S", Space, "", 0},     {"S", A, "S", 0},
      {"G", F1, "SG", 1},     {"G", F5, "", 0},        {"G", F6, "M", 1},       {"G", Esc, "Y", 1},
      {"G", Space, "", 0},    {"G", A, "G", 0},        {"M", F1, "SM", 1},      {"M", F5, "G", 1},
      {"M", F6, "", 0},       {"M", Esc, "Y", 1},      {"M", Space, "", 0},     {"M", A, "M", 0},
      {"O", F1, "SO", 1},     {"O", F5, "GO", 1},      {"O", F6, "MO", 1},      {"O", Esc, "Y", 1},
      {"O", Space, "", 0},    {"O", A, "O", 0},        {"Y", F1, "SY", 1},      {"Y", F5, "GY", 1},
      {"Y", F6, "MY", 1},     {"Y", Esc, "", 0},       {"Y", Space, "Y", 0},    {"Y", A, "Y", 0},
      // A tooltip goes with the list panel that closes, by either key.
      {"GT", F5, "", 0},      {"GT", F6, "M", 1},      {"MT", F5, "G", 1},      {"MT", F6, "", 0},
      {"ST", F1, "T", 0},     {"SGOYET", Space, "Y", 0}, {"SGOET", Esc, "Y", 1},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("open '") + c.before + "' key " + std::to_string(c.key));
    SetOpen(c.before);
    // Sounds from earlier rows may still be playing and would be counted for this one.
    WavLib.Stop(UiSound.PopUp, 0), WavLib.Stop(UiSound.PopUp, 1), WavLib.Stop(UiSound.PopUp, 2);
    Log().clear();
    WvMsg m = Msg(C::KeyDown, c.key);
    // Called directly instead of through Pump, which takes a copy, because the manager's change to
    // the message is checked below.
    Panels.HandleMessage(m);
    EXPECT_EQ(Open(), c.after);
    EXPECT_EQ(Playing(UiSound.PopUp), c.popUps);
    const bool hot = c.key != A;
    // A hot key is consumed even when it has nothing to do, such as Space with no panel open.
    EXPECT_EQ(m.code, hot ? C::None : C::KeyDown);
    // The key is consumed before any panel sees it.
    for (const std::string& line : Log()) {
      if (line.find("HandleMessage") != std::string::npos) {
        // The last three characters of the log line identify the code: "HandleMessage 0" ends in
        // "e 0" for a consumed key, "HandleMessage 12" in " 12" for an untouched one.
        EXPECT_EQ(line.substr(line.size() - 3), hot ? "e 0" : " 12") << line;
      }
    }
    Drain();
  }
}

// A held key repeats its message, so reacting to it would make a panel flicker open and shut; the
// message must also reach the panels unchanged.
TEST_F(Manager, OnlyKeyDownsAreHotKeys) {
  Start();
  for (std::int32_t code : {C::KeyUp, C::KeyHeld}) {
    WvMsg m = Msg(code, DIKey::F5);
    Panels.HandleMessage(m);
    EXPECT_EQ(m.code, code);
    EXPECT_EQ(Open(), "");
  }
}

TEST_F(Manager, CallsThePanelsInItsFixedOrders) {
  // Start is not used here, since it empties the log after loading and the order of loading would
  // be lost.
  ASSERT_EQ(Panels.Init(), 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Talk Init", "State Init", "Goods Init", "Magic Init", "Option Init",
                                             "System Init", "Column Init", "Bottom Init", "Message Init",
                                             "ToolTip Init", "Column Show", "Bottom Show"}));
  EXPECT_EQ(Open(), "");
  EXPECT_EQ(column.Visible, 1);
  EXPECT_EQ(bottom.Visible, 1);
  // SetUp blanked the sound handles, so values other than 0 show that Init loaded them.
  EXPECT_NE(UiSound.PickUp, 0);
  EXPECT_NE(UiSound.Drop, 0);
  EXPECT_NE(UiSound.PopUp, 0);

  Log().clear();
  Panels.Layout(WvRect{0, 0, 640, 480});
  EXPECT_EQ(Log(), (std::vector<std::string>{"Talk Layout", "State Layout", "Goods Layout", "Magic Layout",
                                             "Column Layout", "Bottom Layout", "Option Layout", "System Layout",
                                             "Message Layout", "ToolTip Layout"}));
  Log().clear();
  Panels.Draw();
  // What is painted later lies on top, so the cursor comes last and the system and option panels
  // cover the bars.
  EXPECT_EQ(Log(), (std::vector<std::string>{"State Paint", "Goods Paint", "Magic Paint", "ToolTip Paint",
                                             "Message Paint", "Talk Draw", "Column Paint", "Bottom Paint",
                                             "System Paint", "Option Paint", "Cursor Draw"}));
  Log().clear();
  WvMsg m = Msg(C::MouseMove, 5, 5);
  Panels.HandleMessage(m);
  // Messages go round in a different order from painting, with the bottom bar first.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Bottom HandleMessage 27", "Column HandleMessage 27",
                                             "State HandleMessage 27", "Goods HandleMessage 27",
                                             "Magic HandleMessage 27", "Message HandleMessage 27",
                                             "ToolTip HandleMessage 27", "Option HandleMessage 27",
                                             "System HandleMessage 27"}));

  Log().clear();
  EXPECT_EQ(Panels.CloseAll(), 0);
  // Hide is called on closed panels too, and the result 0 comes from none of them having been
  // open. The system panel and the two bars are not in the list.
  EXPECT_EQ(Log(), (std::vector<std::string>{"State Hide", "Goods Hide", "Magic Hide", "Message Hide", "ToolTip Hide",
                                             "Option Hide"}));
  SetOpen("T");
  // An open tooltip alone is enough for the result 1.
  EXPECT_EQ(Panels.CloseAll(), 1);
  SetOpen("Y");
  EXPECT_EQ(Panels.CloseAll(), 0);
  EXPECT_EQ(Open(), "Y");
}

TEST_F(Manager, HitTestAsksTheCoveringPanelsInOrderAndStopsAtTheFirstHit) {
  Start();
  const std::vector<std::string> all = {"State HitTest",  "Goods HitTest",  "Magic HitTest", "Bottom HitTest",
                                        "Message HitTest", "System HitTest", "Option HitTest"};
  // The point lies in the area of both list panels, but they are closed, so all seven panels are
  // asked in vain.
  EXPECT_EQ(Panels.HitTest(320, 200), 0);
  EXPECT_EQ(Log(), all);
  // The bars and the tooltip never cover a point, open or not.
  Log().clear();
  toolTip.Visible = 1;
  EXPECT_EQ(Panels.HitTest(30, 350), 0);
  EXPECT_EQ(Log(), all);
  Log().clear();
  // The bottom bar begins at y 420 and takes the point, so the three panels after it are not
  // asked.
  EXPECT_EQ(Panels.HitTest(320, 450), 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"State HitTest", "Goods HitTest", "Magic HitTest", "Bottom HitTest"}));
  // An open goods panel covers its root, a closed one does not.
  Log().clear();
  EXPECT_EQ(Panels.HitTest(400, 100), 0);
  goods.Visible = 1;
  EXPECT_EQ(Panels.HitTest(400, 100), 1);
}

// The buttons must lead to the same panels as the hot keys, so the test compares the open set
// after a full click.
TEST_F(Manager, BottomBarButtonsToggleTheirPanelsAndTheOtherThreeOnlyClick) {
  Start();
  struct Case {
    int button;  // 0..6: state, equip, goods, magic, notes, option, training
    const char* after;
  };
  // Button 5, BtnOption, opens the system panel, not the option panel.
  for (const Case& c : {Case{0, "S"}, Case{1, ""}, Case{2, "G"}, Case{3, "M"}, Case{4, ""}, Case{5, "Y"}, Case{6, ""}}) {
    SCOPED_TRACE(c.button);
    SetOpen("");
    TvButton* const buttons[] = {&bottom.BtnState, &bottom.BtnEquip, &bottom.BtnGoods,  &bottom.BtnMagic,
                                 &bottom.BtnNotes, &bottom.BtnOption, &bottom.BtnXiuLian};
    WavLib.Stop(buttons[c.button]->Sound, 0);
    const auto posted = Pump(Msg(C::LButtonDown, ButtonX(c.button), kButtonY));
    Pump(Msg(C::LButtonUp, ButtonX(c.button), kButtonY));
    // Pressing posts this one message for all seven buttons, so only the state after the release
    // tells them apart.
    EXPECT_EQ(Codes(posted), std::vector<std::int32_t>{C::ButtonPressed});
    EXPECT_EQ(Open(), c.after);
    EXPECT_GE(Playing(buttons[c.button]->Sound), 1);  // the press sounds
    // A click again closes what it opened.
    Pump(Msg(C::LButtonDown, ButtonX(c.button), kButtonY));
    Pump(Msg(C::LButtonUp, ButtonX(c.button), kButtonY));
    EXPECT_EQ(Open(), "");
  }
}

}  // namespace
