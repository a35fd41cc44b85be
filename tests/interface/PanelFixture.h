// The in-game panels built from tiny layouts of their own, installed in the
// panel manager in place of the program's globals, with the player's lists
// filled by the tests and the player's operations recorded. Every panel
// logs its base operations into one list, so tests see call orders.
//
// Places on the screen (absolute):
//   goods and martial-arts panels: root (300, 40) 240 x 280; slot k at
//     (310 + 50 * ((k - 1) % 3), 70 + 50 * ((k - 1) / 3)), 40 x 40; the
//     scroll bar (470, 70) 20 x 150, vertical, Max 99 (arts 49), PageSize 9,
//     LineSize 3, its slide 20 x 20 on top.
//   bottom bar: root (0, 420) 640 x 60; buttons (200 + 30 i, 430) 24 x 24;
//     slot k at (10 + 40 (k - 1), 430) for k 1..3, (440 + 40 (k - 4), 430)
//     for k 4..8, 32 x 32.
//   column: root (0, 300) 60 x 110; bars (5 / 25 / 45, 305) 10 x 100.
//   state panel: root (20, 40) 200 x 200.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/MouseCursor.h"
#include "interface/GuiBottom.h"
#include "interface/GuiColumn.h"
#include "interface/GuiGoods.h"
#include "interface/GuiMagic.h"
#include "interface/GuiMessage.h"
#include "interface/GuiOption.h"
#include "interface/GuiState.h"
#include "interface/GuiSystem.h"
#include "interface/GuiToolTip.h"
#include "interface/PanelSlots.h"
#include "interface/Panels.h"
#include "interface/UiSound.h"
#include "interface/WidgetFixture.h"
#include "script/Script.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace paneltest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A panel that logs its base operations, then does what its class does.
template <class P>
class Recording : public P {
 public:
  explicit Recording(const char* name) : name_(name) {}
  void Init() override {
    Note("Init");
    P::Init();
  }
  int Show() override {
    Note("Show");
    return P::Show();
  }
  int Hide() override {
    Note("Hide");
    return P::Hide();
  }
  void Paint() override {
    Note("Paint");
    P::Paint();
  }
  void Layout(const WvRect& view) override {
    Note("Layout");
    P::Layout(view);
  }
  void HandleMessage(const WvMsg& msg) override {
    Note("HandleMessage " + std::to_string(msg.code));
    P::HandleMessage(msg);
  }
  int HitTest(std::int32_t x, std::int32_t y) override {
    Note("HitTest");
    return P::HitTest(x, y);
  }

 private:
  void Note(const std::string& what) { Log().push_back(std::string(name_) + " " + what); }
  const char* name_;
};

// What the recording player did.
inline std::vector<std::string>& Acts() {
  static std::vector<std::string> acts;
  return acts;
}

inline void Act(const char* what, int a, int b = -1) {
  Acts().push_back(std::string(what) + " " + std::to_string(a) + (b >= 0 ? " " + std::to_string(b) : ""));
}

// The lists' own swaps and the take-off as the player does them.
inline void SwapGoods(int a, int b) {
  Act("swap goods", a, b);
  TGoods held = Player.Goods[a];
  Player.Goods[a] = Player.Goods[b];
  Player.Goods[b] = held;
}
inline void SwapArts(int a, int b) {
  Act("swap arts", a, b);
  TMagic held = Player.Magics[a];
  Player.Magics[a] = Player.Magics[b];
  Player.Magics[b] = held;
}

inline constexpr int kPlayerSlot = 100;

class PanelTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Log().clear();
    Acts().clear();
    WriteLayouts();
    // The interface sounds, long enough to still play when looked at.
    for (const char* s : {"\\sound\\界-拖起.wav"_gb, "\\sound\\界-拖放.wav"_gb, "\\sound\\界-弹出菜单.wav"_gb}) {
      dir_.Write(s, gamedata::WaveBytes({}, std::string(22050 * 2, '\x10')));
    }
    SetDataDir(widgettest::kDir);
    Blocks("icon.mpc", 1, 40, 40);
    Blocks("icon2.mpc", 2, 40, 40);
    icon_ = ImgLib.Load("icon.mpc");
    icon2_ = ImgLib.Load("icon2.mpc");

    ClearPlayer();
    Player.slot = kPlayerSlot;
    Stats(0, 0, 0, 0, 0, 0);
    Script.State = ScriptState::Idle;

    PanelPlayer player = PanelDefaultPlayer();
    player.useGoods = [](int e) { Act("use", e); };
    player.castArt = [](int e) { Act("cast", e); };
    player.takeOff = [](int worn, int free) {
      Act("take off", worn, free);
      if (!Player.Goods[free].fileName[0]) SwapGoods(worn, free);
    };
    player.swapGoods = SwapGoods;
    player.swapArts = SwapArts;
    PanelPlayerTable() = player;

    PanelSet set{&state, &goods, &magic, &option, &system, &column, &bottom, &message, &toolTip,
                 [] { Log().push_back("Talk Init"); },
                 [](const WvRect&) { Log().push_back("Talk Layout"); },
                 [] { Log().push_back("Talk Draw"); },
                 [] { Log().push_back("Cursor Draw"); }};
    PanelSetTable() = set;
    UiSound = TUiSound{};
  }

  void TearDown() override {
    PanelSetTable() = PanelDefaultSet();
    PanelPlayerTable() = PanelDefaultPlayer();
    UiSound = TUiSound{};
    ClearPlayer();
    Stats(0, 0, 0, 0, 0, 0);
    Script.State = ScriptState::Idle;
    MouseCursor.dragIcon_ = 0;
    WidgetTest::TearDown();
  }

  // The figures of the player's character.
  static void Stats(int life, int lifeMax, int thew, int thewMax, int mana, int manaMax, int attack = 0,
                    int defend = 0, int evade = 0) {
    TNpc& n = Npc[kPlayerSlot];
    n.Life = life, n.LifeMax = lifeMax, n.Thew = thew, n.ThewMax = thewMax, n.Mana = mana, n.ManaMax = manaMax;
    n.Attack_ = attack, n.Defend = defend, n.Evade = evade;
  }

  static void ClearPlayer() {
    for (int e = 0; e < TGoodsList::kEntries; ++e) Player.Goods[e] = TGoods{};
    for (int e = 0; e < TMagicList::kEntries; ++e) Player.Magics[e] = TMagic{};
    Player.slot = 0;
    Player.spectator = 0;
    Player.Magic = 0;
    Player.Money = 0;
  }

  // Loads every panel, shows the bars, lays them out on the full screen;
  // the log starts empty afterwards.
  void Start() {
    ASSERT_EQ(Panels.Init(), 1);
    Panels.Layout(WvRect{0, 0, 640, 480});
    Log().clear();
    Drain();
  }

  // Goods in an entry: a file name, a count, a kind and an icon.
  void PutGoods(int e, const char* file, int count = 1, int kind = GoodsKind::Consumable, int icon = 0) {
    TGoods& g = Player.Goods[e];
    g = TGoods{};
    std::snprintf(g.fileName, sizeof g.fileName, "%s", file);
    g.count = count;
    g.Kind = kind;
    g.iconHandle = icon ? icon : icon_;
  }
  void PutArt(int e, const char* file, int active = 1, int icon = 0) {
    TMagic& m = Player.Magics[e];
    m = TMagic{};
    std::snprintf(m.fileName, sizeof m.fileName, "%s", file);
    m.active = active;
    m.iconHandle = icon ? icon : icon_;
  }
  static std::string GoodsAt(int e) { return Player.Goods[e].fileName; }
  static std::string ArtAt(int e) { return Player.Magics[e].fileName; }

  // One message through the manager and everything it makes the widgets
  // post, as the game frame handles them; the posted messages, in order.
  std::vector<WvMsg> Pump(WvMsg msg) {
    std::vector<WvMsg> posted;
    Panels.HandleMessage(msg);
    last_ = msg;
    WvMsg m;
    while (MessageQueue.Get(m)) {
      posted.push_back(m);
      Panels.HandleMessage(m);
    }
    return posted;
  }
  static std::vector<std::int32_t> Codes(const std::vector<WvMsg>& msgs) {
    std::vector<std::int32_t> out;
    for (const WvMsg& m : msgs) out.push_back(m.code);
    return out;
  }

  // Screen points of the slots.
 public:
  static int GoodsX(int k) { return 330 + 50 * ((k - 1) % 3); }
  static int GoodsY(int k) { return 90 + 50 * ((k - 1) / 3); }
  static int BottomX(int k) { return (k <= 3 ? 10 + 40 * (k - 1) : 440 + 40 * (k - 4)) + 16; }
  static constexpr int kBottomY = 446;
  static int ButtonX(int i) { return 212 + 30 * i; }
  static constexpr int kButtonY = 442;

 protected:

  Recording<GuiState> state{"State"};
  Recording<GuiGoods> goods{"Goods"};
  Recording<GuiMagic> magic{"Magic"};
  Recording<GuiOption> option{"Option"};
  Recording<GuiSystem> system{"System"};
  Recording<GuiColumn> column{"Column"};
  Recording<GuiBottom> bottom{"Bottom"};
  Recording<GuiMessage> message{"Message"};
  Recording<GuiToolTip> toolTip{"ToolTip"};
  int icon_ = 0;
  int icon2_ = 0;
  WvMsg last_{};

 private:
  void File(const std::string& folder, const std::string& name, const gamedata::IniText& ini) {
    dir_.Write(folder + "\\" + name, ini.Text());
  }
  static gamedata::IniText Box(int left, int top, int width, int height) {
    return gamedata::IniText().Section("Init").Key("Left", left).Key("Top", top).Key("Width", width).Key("Height",
                                                                                                          height);
  }
  void ListPanel(const std::string& folder, int max) {
    File(folder, "Window.ini", Box(300, 40, 240, 280));
    File(folder, "Title.ini", Box(0, 0, 240, 20));
    File(folder, "DragBox.ini", Box(10, 30, 200, 160));
    File(folder, "Gold.ini", Box(10, 200, 12, 12));
    File(folder, "Money.ini", Box(30, 200, 100, 12).Key("Font", 12));
    for (int k = 1; k <= 9; ++k) {
      File(folder, "Item" + std::to_string(k) + ".ini",
           Box(50 * ((k - 1) % 3), 50 * ((k - 1) / 3), 40, 40).Key("Color", "255,255,255"));
    }
    File(folder, "ScrollBar.ini",
         Box(160, 0, 20, 150)
             .Key("Style", 1)
             .Key("Max", max)
             .Key("PageSize", 9)
             .Key("LineSize", 3)
             .Key("SlideBegin", 0)
             .Key("SlideEnd", 130)
             .Key("SlideBtn", "Slide.ini"));
    File(folder, "Slide.ini", Box(0, 0, 20, 20));
  }
  void WriteLayouts() {
    ListPanel("\\ini\\ui\\goods", 99);
    ListPanel("\\ini\\ui\\magic", 49);
    const std::string bottom = "\\ini\\ui\\bottom";
    File(bottom, "Window.ini", Box(0, 420, 640, 60));
    const char* const buttons[] = {"BtnState", "BtnEquip", "BtnGoods", "BtnMagic", "BtnNotes", "BtnOption", "BtnXiuLian"};
    for (int i = 0; i < 7; ++i) {
      File(bottom, std::string(buttons[i]) + ".ini", Box(200 + 30 * i, 10, 24, 24).Key("Sound", "click.wav"));
    }
    dir_.Write(bottom + "\\click.wav", gamedata::WaveBytes({}, std::string(22050 * 2, '\x10')));
    for (int k = 1; k <= 8; ++k) {
      File(bottom, "Item" + std::to_string(k) + ".ini", Box(k <= 3 ? 10 + 40 * (k - 1) : 440 + 40 * (k - 4), 10, 32, 32));
    }
    const std::string column = "\\ini\\ui\\column";
    File(column, "Window.ini", Box(0, 300, 60, 110));
    File(column, "Column.ini", Box(0, 0, 60, 110));
    const char* const bars[] = {"ColLife", "ColThew", "ColMana"};
    for (int i = 0; i < 3; ++i) File(column, std::string(bars[i]) + ".ini", Box(5 + 20 * i, 5, 10, 100).Key("Style", 1));
    const std::string state = "\\ini\\ui\\state";
    File(state, "Window.ini", Box(20, 40, 200, 200));
    File(state, "Title.ini", Box(0, 0, 200, 20));
    File(state, "Image.ini", Box(10, 30, 60, 60));
    const char* const labels[] = {"Lab生命.ini"_gb, "Lab体力.ini"_gb, "Lab内力.ini"_gb,
                                  "Lab攻击.ini"_gb, "Lab防御.ini"_gb, "Lab闪避.ini"_gb};
    for (int i = 0; i < 6; ++i) File(state, labels[i], Box(80, 30 + 20 * i, 100, 16).Key("Font", 16));
  }
};

}  // namespace paneltest
