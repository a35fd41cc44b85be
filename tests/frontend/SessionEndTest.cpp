// The session end screen: the heading, the winner line by mode, and the
// result lines, each on one line of its text area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SessionEnd.h"
#include "media/TextLayout.h"

namespace {

using screentest::Layer;
using screentest::StateEvents;

// The fixture runs Init and sets the state once for each test; the screen then keeps its lines and
// winner until a test clears them or presses OK.
class SessionEndTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screen_.Init();
    ScreenState = ScreenId::SessionEnd;
  }
  // Draws afresh before reading the trace, so the text is that of the current lines and mode; the
  // parts come joined by "|".
  std::string Shown() {
    screen_.Draw();
    return screen_.TracedTexts();
  }
  // The rows of the 440-pixel text area a line takes in the 20-dot font.
  static int RowsOf(const char* text) {
    // Starts at -1, so the first character counts as a new row even at y 0. Both callbacks share
    // the count, so text that mixes one-byte and two-byte characters is counted once per row.
    int last = -1, rows = 0;
    LayoutText(
        0, 0, text, TWvSessionEnd::kTextWidth, 20,
        [&](int, int y, std::uint8_t) {
          // The comma keeps both steps under the if: the row is counted and remembered only when y
          // changes.
          if (y != last) ++rows, last = y;
          return 16;
        },
        [&](int, int y, std::uint8_t, std::uint8_t) {
          if (y != last) ++rows, last = y;
          return 16;
        });
    return rows;
  }
  TWvSessionEnd screen_;
};

TEST_F(SessionEndTest, TheWinnerLineFollowsTheModeAndTheResultLinesTheirPositions) {
  const std::string heading = "游戏已结束，请选择确认重新开始."_gb;
  struct Case {
    const char* what;
    int mode;
    int winner;  // -1: none given
    std::string winnerLine;
  };
  const Case cases[] = {
      {"death match", 0, 1, ""},
      {"team battle, red 10 and white 10", 1, 1, "红队获胜"_gb},
      {"team battle, white ahead", 1, 0, "白队获胜"_gb},
      {"chase, the chasers reached the limit first", 2, 0, "追杀成功"_gb},
      {"chase, the chased held out", 2, 1, "追杀没有成功"_gb},
      {"no score for this game", 1, -1, ""},
      {"an unknown mode", 7, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layer().mode = c.mode;
    // The cases share one screen, so an earlier winner must go first. The case with winner -1 sets
    // none, and would otherwise show a line left from the case before.
    screen_.ClearResults();
    if (c.winner >= 0) screen_.SetWinner(c.winner);
    screen_.SetResult(0, "Ant", 10);
    screen_.SetResult(3, "Bee", -2);
    std::string expected = heading;
    if (!c.winnerLine.empty()) expected += "|" + c.winnerLine;
    // Positions 0 and 3 come out next to each other, since the empty lines between them draw
    // nothing.
    expected += "|Ant 已杀死了10个敌人|Bee 已杀死了-2个敌人"_gb;
    EXPECT_EQ(Shown(), expected);
    EXPECT_STREQ(screen_.Line(1), "");
  }
}

TEST_F(SessionEndTest, ALongNameIsCutAtACharacterSoTheLineStaysOnOneLine) {
  const std::string ascii(31, 'N');
  const std::string chinese = "一二三四五六七八九十一二三四五"_gb + std::string("x");  // 31 bytes
  // The lowest int is written as a subtraction because 2147483648 alone does not fit an int. It
  // gives the longest number, 11 characters with its sign.
  screen_.SetResult(0, ascii.c_str(), -2147483647 - 1);
  screen_.SetResult(1, chinese.c_str(), -2147483647 - 1);
  screen_.SetResult(2, chinese.c_str(), 5);
  screen_.SetResult(7, "Short", 0);
  // The words after the name take 19 characters here (a space, 4, 11 and 3), so 8 of the name
  // remain in a line of 27.
  EXPECT_EQ(std::string(screen_.Line(0)), std::string(8, 'N') + " 已杀死了-2147483648个敌人"_gb);
  EXPECT_EQ(std::string(screen_.Line(1)), "一二三四五六七八"_gb + std::string(" 已杀死了-2147483648个敌人"_gb));
  EXPECT_EQ(std::string(screen_.Line(2)), chinese + " 已杀死了5个敌人"_gb);  // 16 + 9 characters fit
  EXPECT_EQ(std::string(screen_.Line(7)), "Short 已杀死了0个敌人"_gb);
  for (int i : {0, 1, 2, 7}) {
    EXPECT_EQ(RowsOf(screen_.Line(i)), 1) << i;
    EXPECT_LT(std::strlen(screen_.Line(i)), 80u);
  }
  // A line made elsewhere keeps to the same bounds.
  const std::string made = std::string(31, 'M') + " 已杀死了-2147483648个敌人"_gb;
  screen_.SetResult(5, made.c_str());
  EXPECT_EQ(RowsOf(screen_.Line(5)), 1);
  EXPECT_EQ(std::string(screen_.Line(5)), made.substr(0, 27));
  // These 27 characters take 54 bytes in GB2312, so the limit counts characters and not bytes;
  // what follows them is dropped.
  screen_.SetResult(5, ("一二三四五六七八九十一二三四五六七八九十一二三四五六七"_gb + std::string("八九")).c_str());
  EXPECT_EQ(std::string(screen_.Line(5)), "一二三四五六七八九十一二三四五六七八九十一二三四五六七"_gb);
  screen_.SetResult(5, nullptr);
  EXPECT_STREQ(screen_.Line(5), "");
  // Out of range and empty names leave the lines as they are.
  screen_.SetResult(8, "Ghost", 1);
  screen_.SetResult(-1, "Ghost", 1);
  screen_.SetResult(3, "", 1);
  screen_.SetResult(4, nullptr, 1);
  for (int i : {3, 4, 6}) EXPECT_STREQ(screen_.Line(i), "") << i;
}

TEST_F(SessionEndTest, OkEmptiesTheLinesForgetsTheWinnerAndListsTheSessionsAgain) {
  Layer().mode = 1;
  screen_.SetWinner(1);
  screen_.SetResult(0, "Ant", 3);
  Click(screen_.OkBtn);
  screen_.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectSession);
  EXPECT_EQ(StateEvents(), (std::vector<std::string>{"timer on", "enter 7"}));
  EXPECT_STREQ(screen_.Line(0), "");
  EXPECT_FALSE(screen_.HasWinner());
  // With the mode still 1, only the heading is left: no winner line and no result line.
  EXPECT_EQ(Shown(), "游戏已结束，请选择确认重新开始."_gb);
}

}  // namespace
