// The in-game menu and the option panel from tiny layouts: what each button,
// switch and bar changes in the options record and in the game, and what a
// Quit closes before the game is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Message.h"
#include "gamedata/IniText.h"
#include "interface/GuiOption.h"
#include "interface/GuiSystem.h"
#include "interface/Panels.h"
#include "interface/Talk.h"
#include "interface/WidgetFixture.h"
#include "script/Script.h"
#include "shell/Screen.h"
#include "world/Option.h"

namespace {

using widgettest::Msg;
namespace C = WvMsgCode;

// The Init section stays current on return, so callers can chain further keys such as Checked or
// Max into it.
gamedata::IniText Place(int left, int top, int width, int height) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Left", left).Key("Top", top).Key("Width", width).Key("Height", height);
  return ini;
}

// The list is reached through a function so that the step table's lambdas, which capture nothing,
// can add to it.
std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

// The option panel at (100, 100): the music switch at (110, 110) 20 x 20,
// its bar at (150, 110) 100 x 20 (Max 100, PageSize 1).
class MenuPanels : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Option = TOption{};
    Steps().clear();
    SystemStepTable() = SystemSteps{
        [] { Steps().push_back("close talk"); },
        [] { Steps().push_back("reset script"); },
        [] { Steps().push_back("leave"); },
        [](int state) { Steps().push_back("state " + std::to_string(state)); },
        [] {
          // Besides recording the step it really empties the queue, so a test can see that
          // messages waiting behind Quit are gone.
          Steps().push_back("drop queued");
          MessageQueue.Clear();
        },
    };
    // The menu's Option button finds its panel through this table, so the table has to name the
    // fixture's own panels.
    PanelSet set = PanelDefaultSet();
    set.option = &option_;
    set.system = &system_;
    PanelSetTable() = set;

    const std::string o = "\\ini\\ui\\option\\";
    Write(o + "Window.ini", Place(100, 100, 300, 200));
    // The switches stand 40 apart. With the window's top at 100 they begin at 110, 150, 190 and
    // 230 on the screen, which is where the tests click.
    int top = 10;
    for (const char* box : {"CBMusic", "CBSound", "CBShadow", "CBPlayer"}) {
      Write(o + box + ".ini", Place(10, top, 20, 20).Key("Checked", 1));
      top += 40;
    }
    for (const char* bar : {"SBMusic", "SBSound"}) {
      // The third letter tells the two bars apart and puts each beside its own switch, at 10 or at
      // 50.
      Write(o + bar + ".ini", Place(50, bar[2] == 'M' ? 10 : 50, 100, 20)
                                  .Key("Max", 100)
                                  .Key("PageSize", 1)
                                  .Key("SlideEnd", 90)
                                  .Key("SlideBtn", "Slide.ini"));
    }
    Write(o + "Slide.ini", Place(0, 0, 10, 20));
    Write(o + "LBShadow.ini", Place(40, 90, 60, 20));
    Write(o + "LBPlayer.ini", Place(40, 130, 60, 20));
    Write(o + "BTReturn.ini", Place(100, 160, 60, 30));
    const std::string s = "\\ini\\ui\\system\\";
    Write(s + "Window.ini", Place(200, 100, 200, 200));
    top = 10;
    for (const char* button : {"SaveLoad", "Option", "Return", "Quit"}) {
      Write(s + button + ".ini", Place(20, top, 160, 30));
      top += 40;
    }
    // Init reads the layouts, so every file has to be written before it; Layout then places the
    // widgets on the 640 x 480 view.
    option_.Init();
    system_.Init();
    const WvRect view{0, 0, 640, 480};
    option_.Layout(view);
    system_.Layout(view);
  }
  void TearDown() override {
    SystemStepTable() = SystemDefaultSteps();
    // The table points at this fixture's panels, which end with the test, so the defaults have to
    // be put back.
    PanelSetTable() = PanelDefaultSet();
    Option = TOption{};
    WidgetTest::TearDown();
  }

  void Write(const std::string& name, const gamedata::IniText& ini) { dir_.Write(name, ini.Text()); }
  // A message to a panel, then what the widgets posted in turn, as the
  // game frame hands them on.
  template <class Panel>
  void Pump(Panel& panel, WvMsg m) {
    panel.HandleMessage(m);
    // Runs until the queue is empty, so a message posted while another is handled is handed on
    // too. A click thus goes from the mouse to the button and from the button to the panel.
    for (WvMsg posted; MessageQueue.Get(posted);) panel.HandleMessage(posted);
  }

  GuiOption option_;
  GuiSystem system_;
};

TEST_F(MenuPanels, SwitchesAndBarsSetTheOptions) {
  enum Widget { Music, Sound, Shadow, Player, MusicBar, SoundBar, Other };
  struct Case {
    const char* what;
    Widget widget;
    std::int32_t code;
    std::int32_t checked, max, position;  // the sender's state
    std::int32_t musicEffect, soundEffect, shadow, player, musicVolume, soundVolume;
  };
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Before each case: everything on, volumes 0.
  const Case cases[] = {
      {"music off", Music, C::CheckToggled, 0, 0, 0, 0, 1, 1, 1, 0, 0},
      {"music on", Music, C::CheckToggled, 1, 0, 0, 1, 1, 1, 1, 0, 0},
      {"sound off", Sound, C::CheckToggled, 0, 0, 0, 1, 0, 1, 1, 0, 0},
      {"shadows opaque", Shadow, C::CheckToggled, 0, 0, 0, 1, 1, 0, 1, 0, 0},
      {"players opaque", Player, C::CheckToggled, 0, 0, 0, 1, 1, 1, 0, 0, 0},
      {"music far end", MusicBar, C::ScrollChanged, 0, 100, 100, 0, 1, 1, 1, -3000, 0},
      {"music loudest", MusicBar, C::ScrollChanged, 0, 100, 0, 1, 1, 1, 1, 0, 0},
      {"music just below -2900", MusicBar, C::ScrollChanged, 0, 100, 97, 0, 1, 1, 1, -2910, 0},
      {"music just above -2900", MusicBar, C::ScrollChanged, 0, 100, 96, 1, 1, 1, 1, -2880, 0},
      {"sound near end", SoundBar, C::ScrollChanged, 0, 100, 99, 1, 0, 1, 1, 0, -2970},
      {"Max 200 at 0 asks for no gain", MusicBar, C::ScrollChanged, 0, 200, 0, 1, 1, 1, 1, 0, 0},
      {"a huge Max does not overflow", SoundBar, C::ScrollChanged, 0, kMax, 0, 1, 1, 1, 1, 0, 0},
      {"a position past a negative Max", MusicBar, C::ScrollChanged, 0, kMin, kMax, 0, 1, 1, 1, -3000, 0},
      {"a switch's code from a bar", MusicBar, C::CheckToggled, 0, 100, 100, 1, 1, 1, 1, 0, 0},
      {"a bar's code from a switch", Music, C::ScrollChanged, 0, 100, 100, 1, 1, 1, 1, 0, 0},
      {"another sender", Other, C::CheckToggled, 0, 100, 100, 1, 1, 1, 1, 0, 0},
      {"another sender's scroll", Other, C::ScrollChanged, 0, 100, 100, 1, 1, 1, 1, 0, 0},
  };
  TvCheckBox other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Option = TOption{};
    option_.Show();
    // The order must match the Widget enum, whose value is the index into this array.
    TvWindow* const widgets[] = {&option_.CBMusic, &option_.CBSound, &option_.CBShadow, &option_.CBPlayer,
                                 &option_.SBMusic, &option_.SBSound, &other};
    TvWindow* sender = widgets[c.widget];
    for (TvCheckBox* box : {&option_.CBMusic, &option_.CBSound, &option_.CBShadow, &option_.CBPlayer, &other}) {
      if (box == sender) box->Checked = c.checked;
    }
    for (TvScrollBar* bar : {&option_.SBMusic, &option_.SBSound}) {
      // Written straight into the bar, past its own handling of the mouse, so the panel also meets
      // values such as a negative Max.
      if (bar == sender) bar->Max = c.max, bar->Position = c.position;
    }
    // The message goes to the panel alone and what it posts is not pumped, so the options show the
    // effect of this one message.
    option_.HandleMessage(Msg(c.code, 0, 0, sender->Id));
    EXPECT_EQ(Option.MusicEffect, c.musicEffect);
    EXPECT_EQ(Option.SoundEffect, c.soundEffect);
    EXPECT_EQ(Option.ShadowTrans, c.shadow);
    EXPECT_EQ(Option.PlayerTrans, c.player);
    EXPECT_EQ(Option.MuiscVolume, c.musicVolume);
    EXPECT_EQ(Option.SoundVolume, c.soundVolume);
    EXPECT_EQ(option_.Visible, 1);
  }
}

TEST_F(MenuPanels, TheMusicBarsFarEndSwitchesTheMusicOffAndBackOnWithoutTheSwitch) {
  option_.Show();
  ASSERT_EQ(option_.CBMusic.Checked, 1);
  // Dragging the slide to the far end (Position 99 of Max 100, PageSize 1).
  Pump(option_, Msg(C::LButtonDown, 155, 115));
  Pump(option_, Msg(C::LButtonHeld, 255, 115));
  Pump(option_, Msg(C::LButtonUp, 255, 115));
  EXPECT_EQ(option_.SBMusic.Position, 99);
  EXPECT_EQ(Option.MuiscVolume, -2970);
  EXPECT_EQ(Option.MusicEffect, 0);
  option_.Layout(WvRect{0, 0, 640, 480});
  // At the far end the slide stands 90 into the bar, from x 240 to 250, so the press at 245 takes
  // hold of it.
  Pump(option_, Msg(C::LButtonDown, 245, 115));
  Pump(option_, Msg(C::LButtonHeld, 145, 115));
  Pump(option_, Msg(C::LButtonUp, 145, 115));
  EXPECT_EQ(option_.SBMusic.Position, 0);
  EXPECT_EQ(Option.MuiscVolume, 0);
  EXPECT_EQ(Option.MusicEffect, 1);
  EXPECT_EQ(option_.CBMusic.Checked, 1) << "the switch shows what it showed";
}

TEST_F(MenuPanels, AClickedSwitchAndTheReturnButtonWhileShownOnly) {
  // Hidden: a click on the shadow switch does nothing.
  Pump(option_, Msg(C::LButtonDown, 115, 195));
  EXPECT_EQ(option_.CBShadow.Checked, 1);
  EXPECT_EQ(Option.ShadowTrans, 1);
  // The switch's message sent directly, without a click: a hidden panel has to ignore this as
  // well.
  option_.HandleMessage(Msg(C::CheckToggled, 0, 0, option_.CBShadow.Id));
  EXPECT_EQ(Option.ShadowTrans, 1);
  option_.Show();
  Pump(option_, Msg(C::LButtonDown, 115, 195));
  EXPECT_EQ(option_.CBShadow.Checked, 0);
  EXPECT_EQ(Option.ShadowTrans, 0);
  EXPECT_EQ(Option.SoundEffect, 1);
  // BTReturn closes the panel; a 203 from another sender does not.
  option_.HandleMessage(Msg(C::ButtonClicked, 0, 0, option_.CBPlayer.Id));
  EXPECT_EQ(option_.Visible, 1);
  // BTReturn covers (200, 260) to (260, 290), so the press and the release both fall on it and
  // make a click.
  Pump(option_, Msg(C::LButtonDown, 220, 270));
  Pump(option_, Msg(C::LButtonUp, 220, 270));
  EXPECT_EQ(option_.Visible, 0);
  EXPECT_EQ(Option.ShadowTrans, 0) << "nothing goes back";
}

TEST_F(MenuPanels, EachMenuButton) {
  struct Case {
    const char* what;
    // A pointer to the member, so the table can name a button without the fixture's panel; it is
    // applied to system_ when the case runs.
    TvButton GuiSystem::*button;
    std::int32_t code;
    int menuAfter, optionAfter;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"SaveLoad only closes the menu", &GuiSystem::SaveLoad, C::ButtonClicked, 0, 0, {}},
      {"Option opens the option panel", &GuiSystem::OptionBtn, C::ButtonClicked, 0, 1, {}},
      {"Return goes back to the game", &GuiSystem::Return, C::ButtonClicked, 0, 0, {"state 1"}},
      {"Quit leaves for the title",
       &GuiSystem::Quit,
       C::ButtonClicked,
       0,
       0,
       {"close talk", "reset script", "leave", "drop queued", "state 2"}},
      {"a press is no click", &GuiSystem::Quit, C::ButtonPressed, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps().clear();
    // Each case starts with the menu open and the option panel closed, whatever the case before it
    // left.
    option_.Hide();
    system_.Show();
    system_.HandleMessage(Msg(c.code, 0, 0, (system_.*c.button).Id));
    EXPECT_EQ(system_.Visible, c.menuAfter);
    EXPECT_EQ(option_.Visible, c.optionAfter);
    // The order counts as well as the steps: for Quit the dialogue and the script end before the
    // game is left, and the queue is emptied before the state changes to 2.
    EXPECT_EQ(Steps(), c.steps);
  }
  // Hidden, or from another sender: nothing.
  Steps().clear();
  system_.Hide();
  system_.HandleMessage(Msg(C::ButtonClicked, 0, 0, system_.Quit.Id));
  system_.Show();
  // Here the menu is visible and the code is right, so only the sender's id can be the reason
  // nothing happens.
  system_.HandleMessage(Msg(C::ButtonClicked, 0, 0, option_.BTReturn.Id));
  EXPECT_EQ(system_.Visible, 1);
  EXPECT_TRUE(Steps().empty());
}

TEST_F(MenuPanels, AClickOnQuitDropsWhatIsQueuedBehindIt) {
  system_.Show();
  // Quit's click, and clicks on the map queued behind it that frame.
  MessageQueue.Post(system_.Quit.Id, C::ButtonClicked, 0, 0, 0);
  MessageQueue.Post(0, C::LButtonDown, 320, 200, 0);
  MessageQueue.Post(0, C::LButtonUp, 320, 200, 0);
  WvMsg m;
  std::vector<WvMsg> handed;
  // Takes a message and handles it before looking for the next, so the clearing done by Quit ends
  // the loop after one turn.
  while (MessageQueue.Get(m)) {
    handed.push_back(m);
    system_.HandleMessage(m);
  }
  ASSERT_EQ(handed.size(), 1u) << "the game's clicks are gone with it";
  EXPECT_EQ(Steps().back(), "state 2");
}

TEST_F(MenuPanels, AButtonHeldWhenTheMenuClosesIsUpWhenItOpensAgain) {
  system_.Show();
  // Return covers (220, 190) to (380, 220).
  Pump(system_, Msg(C::LButtonDown, 300, 200));
  ASSERT_EQ(system_.Return.ShownDown, 1);
  system_.Hide();
  // The release reaches a hidden menu, so it cannot be what lets the button up.
  Pump(system_, Msg(C::LButtonUp, 300, 200));
  system_.Show();
  EXPECT_EQ(system_.Return.Pressed, 0);
  EXPECT_EQ(system_.Return.ShownDown, 0);
  // A press beside the buttons and a release over Return click nothing.
  Pump(system_, Msg(C::LButtonDown, 210, 290));
  Pump(system_, Msg(C::LButtonUp, 300, 200));
  EXPECT_EQ(system_.Visible, 1);
  EXPECT_TRUE(Steps().empty());
}

// Quit with the program's own dialogue and script: a script waiting on a
// dialogue is gone, so the next game's start script runs.
class QuitWhileTalking : public MenuPanels {
 protected:
  void SetUp() override {
    MenuPanels::SetUp();
    // Replaces the recording steps of the base set-up with the program's own, except for the two
    // that would leave the game and change the state.
    SystemSteps steps = SystemDefaultSteps();
    steps.leave = [] { Steps().push_back("leave"); };
    steps.setState = [](int state) { Steps().push_back("state " + std::to_string(state)); };
    SystemStepTable() = steps;
    dir_.Write("\\ini\\ui\\dialog\\Window2.ini", Place(90, 288, 460, 130).Key("Kind", "Window").Text());
    Talk.Init();
    Script.Reset();
    dir_.Write("\\script\\Common\\say.txt", "Say(\"a\");\r\n");
    dir_.Write("\\script\\Common\\start.txt", "Say(\"b\");\r\n");
  }
  // The dialogue and the script are globals that outlast the test, so they are closed and reset
  // before the base puts the tables back.
  void TearDown() override {
    Talk.CloseIfOpen();
    Script.Reset();
    MenuPanels::TearDown();
  }
};

TEST_F(QuitWhileTalking, TheDialogueClosesAndTheScriptIsIdle) {
  SetDataDir("\\script\\Common");
  // RunToEnd returns 1 although the script has only got as far as its Say and waits there; the
  // state is what tells the two apart.
  ASSERT_EQ(Script.RunToEnd("say.txt"), 1);
  ASSERT_EQ(Script.State, ScriptState::Waiting);
  ASSERT_EQ(Talk.Closed, 0);
  system_.Show();
  system_.HandleMessage(Msg(C::ButtonClicked, 0, 0, system_.Quit.Id));
  EXPECT_EQ(Talk.Closed, 1);
  EXPECT_EQ(Script.State, ScriptState::Idle);
  // The other steps ran for real and recorded nothing, so their effect is checked on the dialogue
  // and the script above.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"leave", "state 2"}));
  // The next game's start script starts and shows its line.
  SetDataDir("\\script\\Common");
  EXPECT_EQ(Script.RunToEnd("start.txt"), 1);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  EXPECT_EQ(Talk.Closed, 0);
  // The page holds the second script's line, so nothing of the "a" from before the Quit is shown.
  EXPECT_STREQ(Talk.PageText, "b");
}

}  // namespace
