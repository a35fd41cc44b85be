// The list box and the scroll bar: rows shown, clicks on the rows' area and
// its edges, the shared pulse, the top row from the bar, the bar's Max, and
// the bar's line, page and slider steps with their bounds.
#include "frontend/NkListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "frontend/LobbyFixture.h"
#include "frontend/NkScrollBar.h"

namespace {

using lobbytest::Msg;
namespace C = WvMsgCode;

// A vertical bar 16 x 200: up arrow at 0, down arrow at 184, a slider of 24
// starting at 16; its track is 184 - 16 - 24 = 144. Horizontal (Style 0)
// the same along x.
class BarFiles : public lobbytest::LobbyTest {
 protected:
  void WriteBar(const std::string& name, int style, int min, int max, int position, int page, int downAt = 184) {
    const bool across = style == 0;
    const auto place = [&](int along) {
      return lobbytest::Keys{{"Kind", "Button"},
                             {"Left", std::to_string(across ? along : 0)},
                             {"Top", std::to_string(across ? 0 : along)},
                             {"Width", "16"},
                             {"Height", "16"}};
    };
    WriteLayout("up.ini", place(0));
    WriteLayout("down.ini", place(downAt));
    lobbytest::Keys slide = place(16);
    slide[3].second = across ? "24" : "16";
    slide[4].second = across ? "16" : "24";
    WriteLayout("slide.ini", slide);
    WriteLayout(name, {{"Kind", "ScrollBar"},
                       {"Left", across ? "0" : "270"},
                       {"Top", "0"},
                       {"Width", across ? "200" : "16"},
                       {"Height", across ? "16" : "200"},
                       {"Style", std::to_string(style)},
                       {"Min", std::to_string(min)},
                       {"Max", std::to_string(max)},
                       {"Position", std::to_string(position)},
                       {"PageSize", std::to_string(page)},
                       {"UpBtn", "up.ini"},
                       {"DownBtn", "down.ini"},
                       {"SlideBtn", "slide.ini"}});
  }
};

// A list at (50, 60), 300 x 140, rows' area (10, 20) 200 x 100, rows 20
// high: five rows to a page, drawn from (60, 80); its bar at (320, 60).
class NkListBoxTest : public BarFiles {
 protected:
  void SetUp() override {
    BarFiles::SetUp();
    WriteSolid("list.mpc", 300, 140, 1);
    WriteBar("bar.ini", 1, 0, 0, 0, 5);
  }

  void Make(NkListBox& list, const std::string& itemHeight = "20", int rows = 0) {
    WriteLayout("l.ini", {{"Kind", "ListBox"}, {"Left", "50"}, {"Top", "60"}, {"Width", "300"}, {"Height", "140"},
                          {"ItemHeight", itemHeight}, {"ListLeft", "10"}, {"ListTop", "20"}, {"ListWidth", "200"},
                          {"ListHeight", "100"}, {"Image", "list.mpc"}, {"ScrollBar", "bar.ini"}});
    ASSERT_EQ(list.Init("l.ini"), 1);
    for (int i = 0; i < rows; ++i) list.AddString("R" + std::to_string(i));
    LayoutAt(list);
  }

  // What each of the first seven row slots shows: 'g' grey text, 'h' the
  // highlight, '.' no row.
  std::string Slots(NkListBox& list) {
    DDClear(0);
    list.Draw();
    std::string out;
    for (int slot = 0; slot < 7; ++slot) {
      const std::uint16_t p = Px(60, 80 + 20 * slot);
      out += p == list.TextColour() ? 'g' : p == list.HighlightColour() ? 'h' : '.';
    }
    return out;
  }

  std::vector<WvMsg> Click(NkListBox& list, int x, int y) { return Posted(list, Msg(C::LButtonDown, x, y)); }
};

TEST_F(NkListBoxTest, FiveRowsToAPageShowRowsZeroToFourWithTheSelectionInGold) {
  NkListBox list;
  Make(list, "20", 7);
  EXPECT_EQ(Slots(list), "hgggg..");
  list.SetSelected(2);
  EXPECT_EQ(Slots(list), "gghgg..");
  list.SetTopIndex(3);
  EXPECT_EQ(Slots(list), "gggg...");  // rows 3 .. 6, row 2 scrolled away
  list.SetTopIndex(6);
  EXPECT_EQ(Slots(list), "g......");
  // A row's text wraps at the rows' width, one row height further down.
  list.SetTopIndex(0);
  list.SetSelected(0);
  list.Rows().Clear();
  list.AddString(std::string(40, 'w'));
  DDClear(0);
  list.Draw();
  // 23 glyphs, and a 24th would reach the 200-pixel width.
  EXPECT_EQ(Px(60 + 8 * 22, 80), list.HighlightColour());
  EXPECT_EQ(Px(60 + 8 * 23, 80), Colour(1));
  EXPECT_EQ(Px(60, 100), list.HighlightColour());  // the rest on the next line
}

TEST_F(NkListBoxTest, ClicksSelectOnlyInsideTheRowsAreaAndOnARow) {
  struct Case {
    int x, y, top, rows, selected;  // -1: nothing selected, nothing posted
  };
  const Case cases[] = {
      {61, 81, 0, 5, 0},     // just inside the top-left corner
      {60, 81, 0, 5, -1},    // dx = ListLeft
      {61, 80, 0, 5, -1},    // dy = ListTop
      {259, 81, 0, 5, 0},    // dx = ListLeft + ListWidth - 1
      {260, 81, 0, 5, -1},   // dx = ListLeft + ListWidth
      {61, 179, 0, 5, 4},    // the last pixel row of the area: row 4
      {61, 180, 0, 5, -1},   // dy = ListTop + ListHeight
      {61, 141, 0, 3, -1},   // below the last of three rows
      {61, 121, 0, 3, 2},
      {61, 101, 2, 5, 3},    // one slot below the top row 2
      {61, 101, 4, 5, -1},   // row 5 of five
      {61, 81, -3, 5, -1},   // a negative top: row -3
      {61, 141, -3, 5, 0},
      {45, 81, 0, 5, -1},    // left of the list itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " top " << c.top << " rows " << c.rows);
    NkListBox list;
    Make(list, "20", c.rows);
    list.SetSelected(99);
    list.SetTopIndex(c.top);
    const std::vector<WvMsg> posted = Click(list, c.x, c.y);
    if (c.selected < 0) {
      EXPECT_TRUE(posted.empty());
      EXPECT_EQ(list.Selected(), 99);
    } else {
      EXPECT_EQ(posted, (std::vector<WvMsg>{Msg(C::ListSelect, c.selected, 0, list.Id())}));
      EXPECT_EQ(list.Selected(), c.selected);
    }
    lobbytest::EmptyLibraries();
  }
}

TEST_F(NkListBoxTest, ANegativeTopShowsNoRowAboveZero) {
  NkListBox list;
  Make(list, "20", 5);
  list.SetTopIndex(-3);
  EXPECT_EQ(Slots(list), "...hg..");
  list.SetTopIndex(-2147483647 - 1);
  EXPECT_EQ(Slots(list), ".......");
  list.SetTopIndex(2147483647);
  EXPECT_EQ(Slots(list), ".......");
}

TEST_F(NkListBoxTest, AnItemHeightBelowOneShowsAndSelectsNoRowsAndIsLogged) {
  for (const char* height : {"0", "-20"}) {
    SCOPED_TRACE(height);
    DebugLogClear();
    NkListBox list;
    Make(list, height, 5);
    EXPECT_EQ(DebugLogText(), "NkListBox::Init(l.ini) ItemHeight Error\r\n");
    EXPECT_EQ(Slots(list), ".......");
    EXPECT_TRUE(Click(list, 61, 81).empty());
    EXPECT_TRUE(Click(list, 100, 150).empty());
    EXPECT_EQ(list.ScrollBar().Max(), 5);  // no rows to a page
    lobbytest::EmptyLibraries();
  }
}

TEST_F(NkListBoxTest, TheBarsMaxIsTheFirstRowOfTheLastPageAndA101stRowIsDropped) {
  NkListBox list;
  Make(list);
  EXPECT_EQ(list.ScrollBar().Max(), 0);
  for (int i = 0; i < 3; ++i) list.AddString("r");
  EXPECT_EQ(list.ScrollBar().Max(), 0);  // fewer rows than a page: Min
  for (int i = 0; i < 27; ++i) list.AddString("r");
  EXPECT_EQ(list.ScrollBar().Max(), 25);
  for (int i = 0; i < 71; ++i) list.AddString("r");
  EXPECT_EQ(list.Rows().Count, 100);
  EXPECT_EQ(list.ScrollBar().Max(), 95);
  // Clearing keeps Max, top and selection.
  list.SetSelected(40);
  list.SetTopIndex(30);
  list.Rows().Clear();
  EXPECT_EQ(list.ScrollBar().Max(), 95);
  EXPECT_EQ(list.Selected(), 40);
  EXPECT_EQ(list.TopIndex(), 30);

  WriteBar("bar.ini", 1, 5, 0, 5, 5);
  NkListBox withMin;
  Make(withMin, "20", 3);
  EXPECT_EQ(withMin.ScrollBar().Max(), 5);
}

TEST_F(NkListBoxTest, ItsBarScrollsTheRowsAndOtherSendersDoNot) {
  NkListBox list;
  Make(list, "20", 12);  // Max 7
  NkScrollBar& bar = list.ScrollBar();
  // The down arrow at (320, 244): a press steps the bar, whose 302 moves
  // the rows.
  std::vector<WvMsg> posted = Pump(list, Msg(C::LButtonDown, 325, 250));
  EXPECT_EQ(posted, (std::vector<WvMsg>{Msg(C::LobbyButtonPressed, 0, 0, bar.DownBtn().Id()),
                                        Msg(C::LobbyScrollChanged, 1, 0, bar.Id())}));
  EXPECT_EQ(list.TopIndex(), 1);
  Pump(list, Msg(C::LButtonUp, 325, 250));
  // Pages down below the slider.
  LayoutAt(list);
  Pump(list, Msg(C::LButtonDown, 325, 235));
  EXPECT_EQ(list.TopIndex(), 6);
  LayoutAt(list);
  Pump(list, Msg(C::LButtonDown, 325, 235));
  EXPECT_EQ(list.TopIndex(), 7);
  EXPECT_EQ(Slots(list), "ggggg..");
  Posted(list, Msg(C::LobbyScrollChanged, 2, 0, list.Id()));
  Posted(list, Msg(C::LobbyScrollChanged, 2, 0, 0));
  EXPECT_EQ(list.TopIndex(), 7);
  Posted(list, Msg(C::LobbyScrollChanged, -4, 0, bar.Id()));
  EXPECT_EQ(list.TopIndex(), -4);
  EXPECT_EQ(Slots(list), "....h..");
}

TEST_F(NkListBoxTest, TheSharedPulseRunsBetweenMinus21AndOne) {
  NkListBox a, b;
  Make(a, "20", 1);
  Make(b, "20", 1);
  std::vector<int> seen;
  for (int i = 0; i < 100; ++i) {
    (i % 2 ? a : b).Draw();
    const int p = NkListBox::Pulse();
    seen.push_back(p);
    EXPECT_GE(p, -21);
    EXPECT_LE(p, 1);
    EXPECT_EQ((i % 2 ? a : b).HighlightColour(), DDRGB16(252 + p, 212 + p, 22 + p));
  }
  // Both lists step one pulse: neighbouring draws differ by one.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(std::abs(seen[i] - seen[i - 1]), 1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), -21), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 1), seen.end());
}

class NkScrollBarTest : public BarFiles {
 protected:
  void Make(NkScrollBar& bar, int style, int min, int max, int position, int page, int downAt = 184) {
    WriteBar("bar.ini", style, min, max, position, page, downAt);
    ASSERT_EQ(bar.Init("bar.ini"), 1);
    bar.SetPlace(0, 0);
    LayoutAt(bar);
  }
  // A message through the queue as a screen hands it on; the 302s posted.
  std::vector<std::int32_t> Scrolls(NkScrollBar& bar, const WvMsg& m) {
    std::vector<std::int32_t> out;
    for (const WvMsg& p : Pump(bar, m)) {
      if (p.code == C::LobbyScrollChanged) {
        EXPECT_EQ(p.sender, bar.Id());
        out.push_back(p.p1);
      }
    }
    LayoutAt(bar);
    return out;
  }
  std::vector<std::int32_t> Press(NkScrollBar& bar, int x, int y) {
    std::vector<std::int32_t> out = Scrolls(bar, Msg(C::LButtonDown, x, y));
    Scrolls(bar, Msg(C::LButtonUp, x, y));
    return out;
  }
  using V = std::vector<std::int32_t>;
};

TEST_F(NkScrollBarTest, PagesAndLinesStepWithinMinAndMaxAndAlwaysPost) {
  NkScrollBar bar;
  Make(bar, 1, 0, 10, 8, 4);
  // Slider at 16 .. 40 until the first step: below it is a page down.
  EXPECT_EQ(Press(bar, 5, 100), V{10});
  EXPECT_EQ(bar.SlideBtn().Top(), 16 + 144);
  EXPECT_EQ(Press(bar, 5, 100), V{6});  // now above the slider
  EXPECT_EQ(bar.SlideBtn().Top(), 16 + 6 * 144 / 10);
  EXPECT_EQ(Press(bar, 5, 190), V{7});   // the down arrow
  EXPECT_EQ(Press(bar, 5, 0), V{6});     // the up arrow
  EXPECT_EQ(Press(bar, 5, 110), V{});    // on the slider: a press of the slider only
  EXPECT_EQ(Press(bar, 16, 100), V{});   // beside the bar
  for (int i = 0; i < 5; ++i) Press(bar, 5, 190);
  EXPECT_EQ(bar.Position(), 10);
  EXPECT_EQ(Press(bar, 5, 190), V{10});  // a down press at Max still posts
  EXPECT_EQ(Press(bar, 5, 20), V{6});
  EXPECT_EQ(Press(bar, 5, 20), V{2});
  EXPECT_EQ(Press(bar, 5, 20), V{0});
  EXPECT_EQ(Press(bar, 5, 0), V{0});
  EXPECT_EQ(bar.SlideBtn().Top(), 16);
}

TEST_F(NkScrollBarTest, AcrossThePagesGoByX) {
  NkScrollBar bar;
  Make(bar, 0, 0, 85, 0, 5);
  EXPECT_EQ(bar.TrackLength(), 144);
  EXPECT_EQ(Press(bar, 100, 5), V{5});
  EXPECT_EQ(bar.SlideBtn().Left(), 16 + 5 * 144 / 85);
  EXPECT_EQ(Press(bar, 5, 5), V{4});       // the left arrow
  EXPECT_EQ(Press(bar, 190, 5), V{5});     // the right arrow
  EXPECT_EQ(Press(bar, 17, 5), V{0});      // left of the slider
}

TEST_F(NkScrollBarTest, TheSliderSitsAtTheStartAtMinAndAtTheEndAtMax) {
  NkScrollBar bar;
  Make(bar, 1, 5, 15, 5, 100);
  EXPECT_EQ(Press(bar, 5, 0), V{5});
  EXPECT_EQ(bar.SlideBtn().Top(), 16);
  EXPECT_EQ(bar.SlideBtn().Rect().top, 16);
  EXPECT_EQ(Press(bar, 5, 100), V{15});
  EXPECT_EQ(bar.SlideBtn().Top(), 16 + 144);
  EXPECT_EQ(bar.SlideBtn().Rect().bottom, 184);
}

TEST_F(NkScrollBarTest, DraggingTheSliderMapsItsOffsetAndClamps) {
  NkScrollBar bar;
  Make(bar, 1, 5, 15, 5, 2);
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonDown, 5, 20)), V{});
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, 92)), V{10});  // 72 of 144: half way
  EXPECT_EQ(bar.SlideBtn().Top(), 16 + 72);
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, 1092)), V{15});
  EXPECT_EQ(bar.SlideBtn().Top(), 16 + 144);
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, -2000)), V{5});
  EXPECT_EQ(bar.SlideBtn().Top(), 16);
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, -2000)), V{5});  // no movement: still posts
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, -1999)), V{5});  // 1 of 144 pixels
  EXPECT_EQ(bar.SlideBtn().Top(), 17);
  Scrolls(bar, Msg(C::LButtonUp, 0, 0));
}

TEST_F(NkScrollBarTest, HoldingAnArrowRepeatsNothing) {
  NkScrollBar bar;
  Make(bar, 1, 0, 10, 5, 2);
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonDown, 5, 190)), V{6});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, 190)), V{});
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonUp, 5, 190)), V{});
  EXPECT_EQ(bar.Position(), 6);
}

TEST_F(NkScrollBarTest, ATrackOfZeroOrLessKeepsTheSliderAndItsPosition) {
  for (int downAt : {40, 30}) {  // track 0 and -10
    SCOPED_TRACE(downAt);
    NkScrollBar bar;
    Make(bar, 1, 0, 10, 3, 4, downAt);
    EXPECT_EQ(bar.TrackLength(), downAt - 40);
    EXPECT_EQ(Press(bar, 5, downAt + 5), V{4});  // the arrows still step
    EXPECT_EQ(bar.SlideBtn().Top(), 16);
    EXPECT_EQ(Scrolls(bar, Msg(C::LButtonDown, 5, 20)), V{});
    EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, 100)), V{4});
    EXPECT_EQ(bar.SlideBtn().Top(), 16);
    EXPECT_EQ(bar.Position(), 4);
    Scrolls(bar, Msg(C::LButtonUp, 0, 0));
    EXPECT_EQ(Press(bar, 5, 150), V{8});  // a page beside the slider
    EXPECT_EQ(bar.SlideBtn().Top(), 16);
    lobbytest::EmptyLibraries();
  }
}

TEST_F(NkScrollBarTest, AStyleOfNeitherAxisOnlySteps) {
  NkScrollBar bar;
  Make(bar, 2, 0, 10, 3, 4);
  EXPECT_EQ(bar.TrackLength(), 0);
  EXPECT_EQ(Press(bar, 5, 190), V{4});
  EXPECT_EQ(Press(bar, 5, 5), V{3});
  EXPECT_EQ(Press(bar, 5, 100), V{});  // beside the slider: ignored
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonDown, 5, 20)), V{});
  EXPECT_EQ(Scrolls(bar, Msg(C::LButtonHeld, 5, 100)), V{3});
  EXPECT_EQ(bar.SlideBtn().Top(), 16);
  Scrolls(bar, Msg(C::LButtonUp, 0, 0));
}

TEST_F(NkScrollBarTest, BoundsFromTheFileHoldOnBothSides) {
  struct Case {
    const char* name;
    int min, max, position, page;
    int x, y;
    V posted;
  };
  const Case cases[] = {
      {"a Position above Max comes down on a line up", 0, 10, 50, 4, 5, 0, {10}},
      {"a Position below Min comes up on a line down", 0, 10, -50, 4, 5, 190, {0}},
      {"Max below Min: Min", 10, 0, 5, 4, 5, 190, {10}},
      {"a negative page steps the other way, in bounds", 0, 10, 5, -3, 5, 100, {2}},
      {"pages far beyond the 32 bits clamp", -2147483647 - 1, 2147483647, 2147483647, 2147483647, 5, 100,
       {2147483647}},
      {"lines at the ends of the 32 bits", -2147483647 - 1, 2147483647, -2147483647, 2147483647, 5, 5, {-2147483647 - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NkScrollBar bar;
    Make(bar, 1, c.min, c.max, c.position, c.page);
    EXPECT_EQ(Press(bar, c.x, c.y), c.posted);
    EXPECT_GE(bar.SlideBtn().Top(), 16);
    EXPECT_LE(bar.SlideBtn().Top(), 16 + 144);
    lobbytest::EmptyLibraries();
  }
}

TEST_F(NkScrollBarTest, AHiddenBarDoesNothing) {
  NkScrollBar bar;
  Make(bar, 1, 0, 10, 5, 2);
  bar.Hide();
  EXPECT_EQ(Press(bar, 5, 190), V{});
  EXPECT_EQ(Press(bar, 5, 100), V{});
  EXPECT_EQ(bar.Position(), 5);
}

}  // namespace
