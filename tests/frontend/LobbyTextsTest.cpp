// Where and in which colour the lobby screens write their own texts: each
// screen drawn in a state that shows its texts, held against the texts
// written alone at the places the screens' layouts leave them. Both fonts
// draw solid blocks here, so a text moved by a pixel shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "frontend/CreatePlayer.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectMap.h"
#include "frontend/SelectMode.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "frontend/SessionEnd.h"
#include "gamedata/FontWriter.h"
#include "media/Font16.h"
#include "media/FontStyle.h"
#include "media/Fontfx.h"

namespace {

using screentest::Layer;

struct Text {
  int font;  // 20 or 16
  int x, y;
  std::string text;
  int r, g, b;
  int width;  // of the text area
};

// The 20-dot font's yellow headings and status lines, 640 wide, and the
// heading centred at 10 pixels a byte.
Text Yellow(int x, int y, const std::string& text) { return {20, x, y, text, 255, 255, 0, 640}; }
// Centres by byte length: an 11-byte heading is 110 pixels wide, so it starts at x = (640 - 110) /
// 2 = 265.
Text Heading(const std::string& text, int y = 125) {
  return Yellow((640 - 10 * static_cast<int>(text.size())) / 2, y, text);
}
Text White(int y, const std::string& text) { return {20, 100, y, text, 255, 255, 255, 440}; }
// The session details inside SessionInfo (350, 160) to (590, 360), 20 in.
Text Detail(int line, const std::string& text) { return {16, 370, 180 + 20 * line, text, 64, 64, 255, 200}; }

// Takes two pictures of the same back buffer: Shot copies what a screen has drawn, Alone wipes the
// buffer and writes just the expected texts.
class LobbyTexts : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Fills the font with 87 * 94 equal glyphs, each 20 * 20 = 400 dots of coverage 7. The file
    // must exist before LoadFont reads it.
    dir_.Write("\\font\\libian20.fon",
               gamedata::EncodeFontfx(20, 20, std::vector<gamedata::CoverageGlyph>(87 * 94, gamedata::CoverageGlyph(400, 7))));
    ASSERT_EQ(Fontfx.LoadFont("libian20.fon"), 1);
    SetDataDir("");
  }
  void TearDown() override {
    Fontfx.LoadFont("none.fon");  // no glyphs for the tests after this one
    ScreenTest::TearDown();
  }

  // The back buffer, locked for the read.
  std::vector<std::uint16_t> Shot() {
    Lock();
    const std::vector<std::uint16_t> out = Screen();
    DDUnlockBackBuf();
    return out;
  }
  // The texts alone on black.
  std::vector<std::uint16_t> Alone(const std::vector<Text>& texts) {
    // A screen may leave a smaller clip rectangle, so the full one is set before clearing. Black
    // must then mean no text, because the comparison skips zero pixels.
    DDSetClipRect(WvRect{0, 0, 640, 480});
    DDClear(0);
    Lock();
    for (const Text& t : texts) {
      TFontStyle& style = t.font == 20 ? static_cast<TFontStyle&>(Fontfx) : Font16;
      // Fontfx and Font16 are shared with the screens, so area and colour are set anew for each
      // text instead of relying on the last writer's.
      style.SetTextArea(t.width, 20);
      style.SetColorRGB(t.r, t.g, t.b);
      if (t.font == 20) Fontfx.TextOut(t.x, t.y, t.text.c_str());
      else Font16.TextOut(t.x, t.y, t.text.c_str());
    }
    const std::vector<std::uint16_t> out = Screen();
    DDUnlockBackBuf();
    return out;
  }
};

TEST_F(LobbyTexts, EachScreenWritesItsTextsAtTheirPlacesInTheirColours) {
  TWvSelectConnect connect;
  TWvSelectPlayer player;
  TWvCreatePlayer create;
  TWvSelectSession session;
  TWvSelectMap map;
  TWvSelectMode mode;
  TWvSessionEnd end;
  // The screens live through all the cases, so a later case starts from the state an earlier one
  // left; the session screen is used three times.
  connect.Init();
  player.Init();
  create.Init();
  session.Init();
  map.Init();
  mode.Init();
  end.Init();
  struct Case {
    const char* what;
    TWvLobbyScreen* screen;
    // Runs in the loop below, not when the table is built, so the cases take effect one after
    // another.
    std::function<void()> show;
    std::vector<Text> texts;
  };
  const std::string full = "游戏中只能容纳8个角色."_gb;
  const Case cases[] = {
      {"connection: heading and the protocol message", &connect,
       [&] {
         connect.Enter();
         connect.ConnectList.SetSelected(1);  // IPX, refused
         Click(connect.OkBtn);
         connect.Step();
       },
       {Heading("选 择 连 接 方 式"_gb), Yellow(113, 372, "请检查相应的网络协议是否正确安装"_gb)}},
      {"characters", &player, [&] { player.Enter(); }, {Heading("选 择 角 色"_gb)}},
      {"creation: 15 higher", &create, [] {}, {Heading("创 建 角 色"_gb, 110)}},
      {"sessions: the details of the selected one", &session,
       [&] {
         Layer().sessions = {{"Wolf&arena&1&30", 2, 8, 1}};
         session.Refresh();
         Select(session.SessionList, 1);
         session.Step();
       },
       {Heading("创 建 或 选 择 游 戏"_gb), Detail(0, "地图名字 :"_gb), Detail(1, "arena"), Detail(2, "角色信息 :"_gb),
        Detail(3, "2 / 8"), Detail(4, "游戏模式 :"_gb), Detail(5, "组队模式"_gb), Detail(6, "最大可杀人数 :"_gb),
        Detail(7, "30")}},
      {"sessions: a full one's message", &session,
       [&] {
         // All 8 of 8 places are taken, so OK gives the message. It must still be there after the
         // selection has moved to 0 and another step has run.
         Layer().sessions = {{"Wolf&arena&1&30", 8, 8, 1}};
         session.Refresh();
         Select(session.SessionList, 1);
         Click(session.OkBtn);
         session.Step();
         Select(session.SessionList, 0);
         session.Step();
       },
       {Heading("创 建 或 选 择 游 戏"_gb), Yellow(85, 366, full)}},
      {"sessions: waiting for a join", &session,
       [&] {
         Layer().sessions = {{"Wolf&arena&1&30", 2, 8, 1}};
         session.ClearMessage();
         session.Refresh();
         Select(session.SessionList, 1);
         Click(session.OkBtn);
         session.Step();
       },
       {Heading("创 建 或 选 择 游 戏"_gb), Yellow(85, 366, "请等待, 正在加入游戏 ..."_gb)}},
      {"maps", &map, [] {}, {Heading("选 择 地 图"_gb)}},
      {"modes: the kill limit under the bar", &mode, [] {},
       {Heading("选 择 游 戏 模 式"_gb), Heading("游戏结束上限为: 15 人"_gb, 330)}},
      {"session end: the winner and the results, 20 apart", &end,
       [&] {
         Layer().mode = 1;
         end.ClearResults();
         end.SetWinner(1);
         // Results 0 and 2 are set but 1 is not, and the lines still follow each other at y = 210
         // and 230: an unset result leaves no gap.
         end.SetResult(0, "Wolf", 3);
         end.SetResult(2, "Bee", 1);
       },
       {White(150, "游戏已结束，请选择确认重新开始."_gb), White(190, "红队获胜"_gb),
        White(210, "Wolf 已杀死了3个敌人"_gb), White(230, "Bee 已杀死了1个敌人"_gb)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    // Its frame's steps and drawing (Run would end the join first).
    c.screen->Step();
    c.screen->Draw();
    // Shot has to come first, since Alone clears the buffer it reads.
    const std::vector<std::uint16_t> drawn = Shot();
    const std::vector<std::uint16_t> alone = Alone(c.texts);
    int pixels = 0, off = 0, first = -1;
    for (std::size_t i = 0; i < alone.size(); ++i) {
      // Compares just the pixels the expected texts cover; backgrounds and widgets elsewhere don't
      // count.
      if (alone[i] == 0) continue;
      ++pixels;
      if (drawn[i] != alone[i]) {
        ++off;
        if (first < 0) first = static_cast<int>(i);
      }
    }
    EXPECT_GT(pixels, 0);
    EXPECT_EQ(off, 0) << "first at (" << first % 640 << ", " << first / 640 << ") " << (first >= 0 ? drawn[first] : 0) << " " << (first >= 0 ? alone[first] : 0);
    // Waits only once the picture is taken, because the waiting text belongs to a join still under
    // way; the next case then starts with none pending.
    session.WaitForJoin();
  }
}

}  // namespace
