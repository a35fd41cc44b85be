// The in-game panels of the demo folder: every widget file of the goods,
// martial-arts, bottom, column and state panels loads without a log line
// and keeps to the screen, the scroll bars end on the last page of the
// lists, and in the headless game the bar and the tubes are always shown
// while the hot keys open and close the panels by their rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "interface/GuiBottom.h"
#include "interface/GuiColumn.h"
#include "interface/GuiGoods.h"
#include "interface/GuiMagic.h"
#include "interface/GuiState.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"
#include "support/TestSupport.h"

namespace {

class DemoPanels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    game_ = dir_->path() + "/game";
    made_ = e2e::MakeGameFolder(game_);
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override { ASSERT_TRUE(made_); }

  static testsupport::TempDir* dir_;
  static std::string game_;
  static bool made_;
};
testsupport::TempDir* DemoPanels::dir_ = nullptr;
std::string DemoPanels::game_;
bool DemoPanels::made_ = false;

bool Inside(const WvRect& inner, const WvRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}
bool Overlap(const WvRect& a, const WvRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every widget of a tree below `w`, the root included.
void Collect(TvWindow* w, std::vector<TvWindow*>& out) {
  for (; w; w = w->Next) {
    out.push_back(w);
    Collect(w->FirstChild, out);
  }
}

TEST_F(DemoPanels, EveryWidgetFileLoadsAndKeepsToTheScreenAndTheBarsKeepThePagesInTheLists) {
  SetGameRoot(game_);
  ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
  plat::CreateMainWindow("panels", 640, 480);
  DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
  ASSERT_EQ(DDInit(plat::kFormWindow), 1);
  DebugLogClear();
  {
    GuiGoods goods;
    GuiMagic magic;
    GuiBottom bottom;
    GuiColumn column;
    GuiState state;
    GuiWindow* const panels[] = {&goods, &magic, &bottom, &column, &state};
    const int counts[] = {1 + 4 + 9 + 2, 1 + 2 + 9 + 2, 1 + 7 + 8, 1 + 4, 1 + 8};
    const WvRect screen{0, 0, 640, 480};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      panels[i]->Init();
      panels[i]->Layout(screen);
      std::vector<TvWindow*> widgets;
      Collect(&panels[i]->Window, widgets);
      EXPECT_EQ(static_cast<int>(widgets.size()), counts[i]);
      for (TvWindow* w : widgets) {
        EXPECT_EQ(w->Visible, 1) << "widget " << w->Id;
        EXPECT_TRUE(Inside(w->Rect, screen)) << "widget " << w->Id;
        // Every picture that a file names is there.
        if (w->Image) {
          EXPECT_GE(ImgLib.GetFrameCount(w->Image), 1);
        }
      }
    }
    EXPECT_EQ(DebugLogText(), "");
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(bottom.Item[k].Image, 0);

    // The bar across the foot; the goods (or arts) panel and the state
    // panel open together without covering each other, the bar or the tubes.
    EXPECT_EQ(bottom.Window.Rect, (WvRect{0, 420, 640, 480}));
    const WvRect around[] = {bottom.Window.Rect, column.Window.Rect, state.Window.Rect};
    for (const WvRect& r : around) {
      EXPECT_FALSE(Overlap(goods.Window.Rect, r));
      EXPECT_FALSE(Overlap(magic.Window.Rect, r));
    }
    EXPECT_FALSE(Overlap(state.Window.Rect, column.Window.Rect));
    EXPECT_FALSE(Overlap(column.Window.Rect, bottom.Window.Rect));
    // The bars, always shown, leave the chat's input line (at most 64 bytes
    // of 8 pixels at (0, 380)) and the pinyin box (560 x 90 at (0, 280))
    // to be seen when they open.
    EXPECT_FALSE(Overlap(column.Window.Rect, WvRect{0, 380, 512, 396}));
    EXPECT_FALSE(Overlap(column.Window.Rect, WvRect{0, 280, 560, 370}));
    // The slots and the buttons of the bar keep apart.
    std::vector<WvRect> bar;
    for (TvWindow* b : {&bottom.BtnState, &bottom.BtnEquip, &bottom.BtnGoods, &bottom.BtnMagic, &bottom.BtnNotes,
                        &bottom.BtnOption, &bottom.BtnXiuLian}) {
      bar.push_back(b->Rect);
    }
    for (int k = 1; k <= 8; ++k) bar.push_back(bottom.Item[k].Rect);
    for (std::size_t a = 0; a < bar.size(); ++a) {
      for (std::size_t b = a + 1; b < bar.size(); ++b) EXPECT_FALSE(Overlap(bar[a], bar[b])) << a << " " << b;
    }

    // Paging down ends on the last page, which starts at entry 91 of the
    // goods and 41 of the arts, and so does the slide's far end; no page on
    // the way starts past it (a page that stops short of Max is not pulled
    // back, so the arts page by eight).
    struct List {
      TvScrollBar& bar;
      int last, page;
    };
    for (List l : {List{goods.ScrollBar, 90, 9}, List{magic.ScrollBar, 40, 8}}) {
      EXPECT_EQ(l.bar.PageSize, l.page);
      EXPECT_EQ(l.bar.LineSize, 3);
      for (int i = 0; i < 20; ++i) {
        l.bar.PageDown();
        EXPECT_LE(l.bar.Position, l.last) << "page " << i + 1;
      }
      EXPECT_EQ(l.bar.Position, l.last);
      for (int i = 0; i < 20; ++i) l.bar.PageUp();
      EXPECT_EQ(l.bar.Position, 0);
      l.bar.OnSlide(0, 10000);
      EXPECT_LE(l.bar.Position, l.last);
      EXPECT_GE(l.bar.Position, l.last - 3);
      EXPECT_EQ(l.bar.Position % 3, 0);
    }
  }
  for (int h = 1; h < TImgLib::kSlots; ++h) {
    while (ImgLib.Count(h) > 0) ImgLib.Free(h);
  }
  WavLib.UnloadAll();
  DDRelease();
  plat::headless::ResetDisplay();
  DataFile.Close();
  SetDataDir("");
  SetGameRoot("");
  DebugLogClear();
}

// Counts the pixels of a part of a screenshot that satisfy a test.
template <class Test>
int Count(const e2e::Frame& f, const WvRect& r, Test test) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += test(f[static_cast<std::size_t>(y) * 640 + x]) ? 1 : 0;
  }
  return n;
}

bool Lacquer(const e2e::Rgb8& p) { return p.r > p.g + 50 && p.r > p.b + 50; }

// F1 shows the state panel with the portrait of the player's class: a new
// character of each class sees its own, none the empty frame of the layout.
TEST_F(DemoPanels, TheStatePanelShowsThePortraitOfThePlayersClass) {
  const e2e::LobbyScript layouts(game_);
  const auto place = layouts.WidgetPlace("\\ini\\ui\\state", "Image.ini");
  ASSERT_EQ(place.width, 72);
  ASSERT_EQ(place.height, 72);
  std::vector<e2e::Frame> portraits;
  const char* const names[] = {"lang", "xia", "jian", "shu"};
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    const std::string shot = dir_->path() + "/state" + std::to_string(type) + ".bmp";
    const std::string script = "0 instance e2e-portrait\n" +
                               e2e::EnterGame(game_, {.character = names[type], .type = type}) +
                               "20 key 59 down\n21 key 59 up\n30 screenshot " + shot + "\n32 quit\n";
    ASSERT_EQ(e2e::RunGame(game_, script), 0) << e2e::ReadFile(game_ + "/.e2e-stderr.txt");
    const e2e::Frame f = e2e::ReadShot(shot);
    ASSERT_EQ(f.size(), 640u * 480u);
    e2e::Frame inside;
    for (int y = place.top; y < place.top + place.height; ++y) {
      for (int x = place.left; x < place.left + place.width; ++x) inside.push_back(f[static_cast<std::size_t>(y) * 640 + x]);
    }
    portraits.push_back(inside);
  }
  // The empty frame is dark lacquer with a darker bust; a portrait has the
  // light of a face and a sky.
  for (std::size_t a = 0; a < portraits.size(); ++a) {
    int light = 0;
    for (const e2e::Rgb8& p : portraits[a]) light += p.r + p.g + p.b > 360;
    EXPECT_GT(light, 72 * 72 / 10) << "class " << a;
    for (std::size_t b = a + 1; b < portraits.size(); ++b) {
      int differing = 0;
      for (std::size_t i = 0; i < portraits[a].size(); ++i) differing += !(portraits[a][i] == portraits[b][i]);
      EXPECT_GT(differing, 72 * 72 / 4) << "classes " << a << " and " << b;
    }
  }
}

TEST_F(DemoPanels, InTheGameTheBarsAreAlwaysShownAndTheHotKeysKeepThePanelsRules) {
  const std::string trace = dir_->path() + "/trace.txt";
  const std::string shown = dir_->path() + "/bars.bmp", goodsShot = dir_->path() + "/goods.bmp";
  const auto key = [](int frame, int code) {
    return std::to_string(frame) + " key " + std::to_string(code) + " down\n" + std::to_string(frame + 1) + " key " +
           std::to_string(code) + " up\n";
  };
  constexpr int F1 = 59, F5 = 63, F6 = 64, Esc = 1, Space = 57;
  // The lobby road hosts the arena; the lines after it count from the
  // game's first frame.
  const std::string script = "0 instance e2e-panels\n0 trace " + trace + "\n" + e2e::EnterGame(game_) + "38 screenshot " +
                             shown + "\n" + key(48, F5) + "58 screenshot " + goodsShot + "\n" + key(68, F6) +
                             key(78, F1) + key(88, Esc) + key(98, Space) + key(108, Esc) + key(118, F1) +
                             key(128, Space) + "148 quit\n";
  ASSERT_EQ(e2e::RunGame(game_, script), 0) << e2e::ReadFile(game_ + "/.e2e-stderr.txt");
  const auto lines = e2e::Lines(e2e::ReadFile(trace));
  const long start = e2e::FrameOf(lines, "state 1");
  ASSERT_GT(start, 0) << e2e::ReadFile(trace);
  const auto at = [&](int frame, const std::string& text) { return std::to_string(start + frame) + " " + text; };
  const std::string none = "panels state 0 goods 0 magic 0 option 0 system 0 message 0 tooltip 0";
  EXPECT_TRUE(e2e::InOrder(lines, {at(0, "state 1"),
                                   at(49, "panels state 0 goods 1 magic 0 option 0 system 0 message 0 tooltip 0"),
                                   at(69, "panels state 0 goods 0 magic 1 option 0 system 0 message 0 tooltip 0"),
                                   at(79, "panels state 1 goods 0 magic 1 option 0 system 0 message 0 tooltip 0"),
                                   at(89, "panels state 0 goods 0 magic 0 option 0 system 1 message 0 tooltip 0"),
                                   at(109, none),
                                   at(119, "panels state 1 goods 0 magic 0 option 0 system 0 message 0 tooltip 0"),
                                   at(129, none)}))
      << e2e::ReadFile(trace);
  // Space with the system menu open keeps it: no change is traced then.
  for (const std::string& l : lines) EXPECT_NE(l.rfind(at(99, "panels"), 0), 0u) << l;

  const e2e::Frame bars = e2e::ReadShot(shown), goods = e2e::ReadShot(goodsShot);
  ASSERT_EQ(bars.size(), 640u * 480u);
  ASSERT_EQ(goods.size(), 640u * 480u);
  // The lacquer bar across the foot, with its slots sunk dark into it.
  EXPECT_GT(Count(bars, WvRect{0, 420, 640, 480}, Lacquer), 640 * 60 / 3);
  EXPECT_GT(Count(bars, WvRect{16, 8 + 420, 48, 40 + 420}, [](const e2e::Rgb8& p) { return p.r < 60 && p.g < 40; }),
            32 * 32 * 3 / 4);
  // The three tubes full, red, yellow and blue: the player starts unhurt.
  const auto tube = [&](int left) { return WvRect{600 + left, 302 + 20, 600 + left + 9, 302 + 100}; };
  EXPECT_GT(Count(bars, tube(5), [](const e2e::Rgb8& p) { return p.r > p.g + 60 && p.r > p.b + 60; }), 9 * 80 / 2);
  EXPECT_GT(Count(bars, tube(16), [](const e2e::Rgb8& p) { return p.r > p.b + 60 && p.g > p.b + 60; }), 9 * 80 / 2);
  EXPECT_GT(Count(bars, tube(27), [](const e2e::Rgb8& p) { return p.b > p.r + 60; }), 9 * 80 / 2);
  // F5: the goods panel on the right, its grid of dark slots; the map there
  // before.
  const WvRect panel{388, 36, 624, 288};
  EXPECT_LT(Count(bars, panel, Lacquer), 236 * 252 / 10);
  EXPECT_GT(Count(goods, panel, Lacquer), 236 * 252 / 3);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int x = 388 + 24 + 10 + 48 * col, y = 36 + 46 + 10 + 48 * row;
      EXPECT_GT(Count(goods, WvRect{x, y, x + 32, y + 32}, [](const e2e::Rgb8& p) { return p.r < 60 && p.g < 40; }),
                32 * 32 * 3 / 4)
          << row << " " << col;
    }
  }
}

}  // namespace
