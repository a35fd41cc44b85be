// The message panel on a manual clock and the tooltip over the player's
// lists, from tiny layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "gamedata/IniText.h"
#include "interface/GuiMessage.h"
#include "interface/GuiToolTip.h"
#include "interface/Panels.h"
#include "interface/WidgetFixture.h"
#include "media/ImgLib.h"
#include "support/TestSupport.h"
#include "world/Obj.h"
#include "world/Player.h"

namespace {

using widgettest::Msg;
namespace C = WvMsgCode;

// Drives one message panel and one tooltip, built from layouts written for each test, and reads
// the result from their public fields. SetUp writes the layout files, then runs Init and Layout,
// after which a test fills entries of the global Player, calls a Show method and passes messages
// to HandleMessage by hand. Time moves only through a manual clock where a test uses one. Player,
// the table of panels and the image library outlive a test, so what is changed there has to be put
// back.
gamedata::IniText Place(int left, int top, int width, int height) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Left", left).Key("Top", top).Key("Width", width).Key("Height", height);
  return ini;
}

// The message band at (100, 400) 400 x 26; the tooltip at (150, 60).
class MessageTip : public widgettest::WidgetTest {
 protected:
  // Both widgets are laid out in a 640 x 480 rectangle, so the coordinates in the tests follow
  // directly from the numbers given to Place. The files have to exist before Init and Layout use
  // them.
  void SetUp() override {
    WidgetTest::SetUp();
    Write("\\ini\\ui\\message\\Window.ini", Place(100, 400, 400, 26));
    Write("\\ini\\ui\\message\\Label.ini", Place(10, 5, 380, 16).Key("Font", 16));
    const std::string t = "\\ini\\ui\\tooltip\\";
    Write(t + "Window.ini", Place(150, 60, 232, 160));
    Write(t + "Image.ini", Place(10, 10, 64, 64));
    Write(t + "Name.ini", Place(86, 14, 136, 16).Key("Font", 16));
    Write(t + "Cost.ini", Place(86, 40, 136, 12).Key("Font", 12));
    // The colour 1,2,3 matches neither colour the tests expect of Intro1, so a tooltip that merely
    // kept the layout's colour would fail them.
    Write(t + "Intro1.ini", Place(12, 88, 208, 12).Key("Font", 12).Key("Color", "1,2,3"));
    Write(t + "Intro2.ini", Place(12, 108, 208, 44).Key("Font", 12));
    message_.Init();
    tip_.Init();
    message_.Layout(WvRect{0, 0, 640, 480});
    tip_.Layout(WvRect{0, 0, 640, 480});
  }
  // Player is global, so the entries filled by these tests are emptied here; a test that fills
  // another entry must add it to these lists. The default panel set goes back because one test
  // points the table at message_ and tip_, which are destroyed with the fixture.
  void TearDown() override {
    for (int e : {1, 5, 99}) Player.Goods[e] = TGoods{};
    for (int e : {1, 3, 49}) Player.Magics[e] = TMagic{};
    PanelSetTable() = PanelDefaultSet();
    WidgetTest::TearDown();
  }
  void Write(const std::string& name, const gamedata::IniText& ini) { dir_.Write(name, ini.Text()); }
  // snprintf cuts the text to the field's size and ends it with a zero, so a long text cannot run
  // past the record.
  static void Set(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }
  // Fills just the fields the tooltip tests need. A non-empty fileName is what marks the entry as
  // taken: clearing its first character later makes the same entry count as empty.
  void PutGoods(int e, int cost, const char* image) {
    TGoods& g = Player.Goods[e];
    Set(g.fileName, sizeof g.fileName, "pill.ini");
    Set(g.Name, sizeof g.Name, "金创药"_gb);
    Set(g.Effect, sizeof g.Effect, "生命＋100"_gb);
    Set(g.Intro, sizeof g.Intro, "治伤的药"_gb);
    Set(g.Image, sizeof g.Image, image);
    g.Cost = cost;
  }
  // The art is made active here; a test that needs an inactive one sets active to 0 afterwards.
  void PutArt(int e, int level, const char* image) {
    TMagic& m = Player.Magics[e];
    Set(m.fileName, sizeof m.fileName, "palm.ini");
    Set(m.Name, sizeof m.Name, "铁砂掌"_gb);
    Set(m.Intro, sizeof m.Intro, "刚猛的掌法"_gb);
    Set(m.Image, sizeof m.Image, image);
    m.level = level;
    m.active = 1;
  }
  // A 64 x 64 picture in the folder.
  void Picture(const std::string& folder, const std::string& name) {
    SetDataDir(folder);
    dir_.Write(folder + "\\" + name, gamedata::EncodeMpc(spritetest::BlockSet(1, 64, 64)));
  }
  // The library's handle of a picture (a reference taken; the fixture gives
  // every handle back).
  static int Handle(const char* folder, const char* name) {
    // Load gets a bare name, so the folder has to be chosen first; the same name in another folder
    // would be another picture.
    SetDataDir(folder);
    return ImgLib.Load(name);
  }
  static std::string Text(const TvLabel& l) { return l.Text; }

  GuiMessage message_;
  GuiToolTip tip_;
};

// Each case shows the panel at shownAt, moves the clock by after and delivers a single message, so
// Visible tells what that one message did at that age.
TEST_F(MessageTip, AMessageRestsUntilTheFirstMessage2000MsAfterItsShow) {
  testsupport::ScopedManualClock clock;
  struct Case {
    const char* what;
    std::uint32_t shownAt;
    std::uint32_t after;  // ms from Show to the message
    WvMsg message;
    int shown;
  };
  // The point (320, 200) lies outside the band, so only the elapsed time can make this message
  // hide the panel.
  const WvMsg rest = Msg(C::MouseRest, 320, 200);
  // The band covers x 100 to 499 and y 400 to 425, so (499, 425) is its last pixel and x = 500 is
  // already outside. In the wrap cases the clock starts 1000 ms before the 32-bit tick returns to
  // 0: after 1999 ms it reads 999, and only an unsigned difference still gives 1999.
  const Case cases[] = {
      {"resting at 1999 ms", 5000, 1999, rest, 1},
      {"resting at 2000 ms", 5000, 2000, rest, 0},
      {"a key at 2500 ms", 5000, 2500, Msg(C::KeyDown, 30), 0},
      {"a click inside at once", 5000, 0, Msg(C::LButtonDown, 120, 410), 0},
      {"a click on its far corner", 5000, 0, Msg(C::LButtonDown, 499, 425), 0},
      {"a click just outside", 5000, 0, Msg(C::LButtonDown, 500, 410), 1},
      {"a click above it", 5000, 10, Msg(C::LButtonDown, 120, 399), 1},
      {"a right click inside", 5000, 10, Msg(C::RButtonDown, 120, 410), 1},
      {"1999 ms across the wrap", 0xFFFFFFFFu - 999, 1999, rest, 1},
      {"2000 ms across the wrap", 0xFFFFFFFFu - 999, 2000, rest, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock->SetTick(c.shownAt);
    message_.Show("拾到金创药"_gb);
    EXPECT_EQ(message_.Visible, 1);
    EXPECT_STREQ(message_.Label.Text, "拾到金创药"_gb);
    clock->AdvanceMs(c.after);
    message_.HandleMessage(c.message);
    EXPECT_EQ(message_.Visible, c.shown);
    // Hidden again, so that Visible being 1 in the next case is the work of its own Show.
    message_.Hide();
  }
}

// What the player and the map objects have to tell reaches the game's one
// message panel.
TEST_F(MessageTip, ThePlayerAndTheObjectsTellThroughTheMessagePanel) {
  // The text goes to the global MessagePanel rather than to the fixture's message_, so that panel
  // needs its own Init and Layout here.
  MessagePanel.Init();
  MessagePanel.Layout(WvRect{0, 0, 640, 480});
  const std::string full = "你拿的物品太多了,别那么贪心!"_gb, tired = "体力不足！"_gb;
  ObjDefaultWorld().showMessage(full.c_str());
  EXPECT_EQ(std::string(MessagePanel.Label.Text), full);
  EXPECT_EQ(MessagePanel.Visible, 1);
  PlayerDefaultWorld().showMessage(tired.c_str());
  EXPECT_EQ(std::string(MessagePanel.Label.Text), tired);
  MessagePanel.Hide();
}

// The second Show comes at tick 2500. At 4499 the first text would be 3499 ms old but the second
// only 1999, so the panel stays; at 4500 it goes.
TEST_F(MessageTip, AShowAgainReplacesTheTextAndRestartsTheTime) {
  testsupport::ScopedManualClock clock;
  clock->SetTick(1000);
  message_.Show("one");
  clock->AdvanceMs(1500);
  message_.Show(std::string(400, 'x').c_str());
  // Of the 400 characters 255 are kept; the rest is cut off.
  EXPECT_EQ(std::strlen(message_.Label.Text), 255u);
  clock->AdvanceMs(1999);
  message_.HandleMessage(Msg(C::MouseRest, 0, 0));
  EXPECT_EQ(message_.Visible, 1);
  clock->AdvanceMs(1);
  message_.HandleMessage(Msg(C::MouseMove, 0, 0));
  EXPECT_EQ(message_.Visible, 0);
  // Hidden, it sees nothing and stays so.
  message_.HandleMessage(Msg(C::LButtonDown, 120, 410));
  EXPECT_EQ(message_.Visible, 0);
}

TEST_F(MessageTip, TheMessageCoversTheMapUnderItAndTheTooltipDoesNot) {
  PanelSet set = PanelDefaultSet();
  set.message = &message_;
  set.toolTip = &tip_;
  // Panels works through this table, so HitTest sees the fixture's two widgets only once the set
  // is stored.
  PanelSetTable() = set;
  testsupport::ScopedManualClock clock;
  EXPECT_EQ(Panels.HitTest(120, 410), 0);
  message_.Show("a");
  EXPECT_EQ(Panels.HitTest(120, 410), 1);
  EXPECT_EQ(Panels.HitTest(120, 390), 0);
  PutGoods(1, 120, "");
  tip_.ShowGoods(1);
  // Asserted first, because a hidden tooltip would also give 0 and prove nothing. The point (160,
  // 70) is inside its rectangle.
  ASSERT_EQ(tip_.Visible, 1);
  EXPECT_EQ(Panels.HitTest(160, 70), 0);
}

TEST_F(MessageTip, AGoodsEntryShowsItsPriceAndEffectInYellow) {
  Picture("\\mpc\\goods", "pill.mpc");
  PutGoods(5, 120, "pill.mpc");
  tip_.ShowGoods(5);
  EXPECT_EQ(tip_.Visible, 1);
  EXPECT_EQ(Text(tip_.Name), "金创药"_gb);
  EXPECT_EQ(Text(tip_.Cost), "价格：120"_gb);
  EXPECT_EQ(Text(tip_.Intro1), "生命＋100"_gb);
  EXPECT_EQ(tip_.Intro1.Color, (TvColor{230, 220, 88}));
  EXPECT_EQ(Text(tip_.Intro2), "治伤的药"_gb);
  // Checked apart from the handle below, since two failed loads would both be 0 and compare equal.
  EXPECT_NE(tip_.Image.Image, 0);
  EXPECT_EQ(tip_.Image.Image, Handle("\\mpc\\goods", "pill.mpc"));
  EXPECT_EQ(tip_.entry, 5);
  EXPECT_EQ(tip_.kind, 0);
}

TEST_F(MessageTip, AnArtShowsItsLevelAndIntroAndNoSecondLine) {
  Picture("\\mpc\\magic", "palm.mpc");
  PutGoods(5, 120, "");
  // Goods are shown first, so the second line, the price and the yellow they leave behind must all
  // be replaced by the art.
  tip_.ShowGoods(5);
  PutArt(3, 3, "palm.mpc");
  tip_.ShowMagic(3);
  EXPECT_EQ(tip_.Visible, 1);
  EXPECT_EQ(Text(tip_.Name), "铁砂掌"_gb);
  EXPECT_EQ(Text(tip_.Cost), "等级：3"_gb);
  EXPECT_EQ(Text(tip_.Intro1), "刚猛的掌法"_gb);
  EXPECT_EQ(tip_.Intro1.Color, (TvColor{220, 180, 130}));
  EXPECT_EQ(Text(tip_.Intro2), "");
  EXPECT_EQ(tip_.Image.Image, Handle("\\mpc\\magic", "palm.mpc"));
  // The picture it replaced is given back.
  Picture("\\mpc\\goods", "pill.mpc");
  PutGoods(5, 120, "pill.mpc");
  tip_.ShowGoods(5);
  const int pill = tip_.Image.Image;
  // Counted while the tooltip still holds the picture, so replacing it must lower the count by
  // exactly one.
  const int before = ImgLib.Count(pill);
  tip_.ShowMagic(3);
  EXPECT_EQ(ImgLib.Count(pill), before - 1);
}

TEST_F(MessageTip, EntriesThatShowNothingLeaveTheTooltipAsItWas) {
  Picture("\\mpc\\goods", "pill.mpc");
  PutGoods(5, 120, "pill.mpc");
  PutGoods(99, 7, "pill.mpc");
  Player.Goods[99].fileName[0] = '\0';  // empty
  PutArt(49, 2, "palm.mpc");
  Player.Magics[49].active = 0;
  struct Case {
    const char* what;
    bool goods;
    std::int32_t entry;
  };
  // Goods run from 1 to 99 and arts from 1 to 49. Entries 99 and 49 are in range but empty or
  // inactive; the others lie outside, and the huge one catches an index used before its check.
  const Case cases[] = {{"empty goods", true, 99},  {"goods 0", true, 0},     {"goods 100", true, 100},
                        {"goods -1", true, -1},     {"inactive art", false, 49}, {"art 0", false, 0},
                        {"art 50", false, 50},      {"art huge", false, 0x7FFFFFFF}};
  for (const bool shown : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (shown ? " while up" : " while hidden"));
      // Entry 5 is shown anew for every case, so a change made by one case cannot hide in the
      // next.
      tip_.ShowGoods(5);
      if (!shown) tip_.Hide();
      const int image = tip_.Image.Image;
      const std::string cost = Text(tip_.Cost);
      if (c.goods) tip_.ShowGoods(c.entry);
      else tip_.ShowMagic(c.entry);
      EXPECT_EQ(tip_.Visible, shown ? 1 : 0);
      EXPECT_EQ(Text(tip_.Cost), cost);
      EXPECT_EQ(tip_.Image.Image, image);
      EXPECT_EQ(tip_.entry, 5);
    }
  }
}

TEST_F(MessageTip, AMissingPictureKeepsTheTextAndLeavingTheSlotHides) {
  Picture("\\mpc\\goods", "pill.mpc");
  Picture("\\mpc", "up.mpc");
  for (const char* name : {"nowhere.mpc", "..\\up.mpc", "", "sub\\pill.mpc"}) {
    SCOPED_TRACE(name);
    PutGoods(5, 120, "pill.mpc");
    tip_.ShowGoods(5);
    // A picture must be up before the bad name is shown; otherwise the 0 below could be left over
    // from an earlier state.
    ASSERT_NE(tip_.Image.Image, 0);
    PutGoods(1, 30, name);
    tip_.ShowGoods(1);
    EXPECT_EQ(tip_.Visible, 1);
    EXPECT_EQ(tip_.Image.Image, 0);
    EXPECT_EQ(Text(tip_.Cost), "价格：30"_gb);
  }
  // Other messages keep it; 104 from any sender hides it.
  tip_.HandleMessage(Msg(C::MouseMove, 160, 70));
  tip_.HandleMessage(Msg(C::HoverEnter, 0, 0, 12345));
  EXPECT_EQ(tip_.Visible, 1);
  tip_.HandleMessage(Msg(C::HoverLeave, 0, 0, 12345));
  EXPECT_EQ(tip_.Visible, 0);
}

}  // namespace
