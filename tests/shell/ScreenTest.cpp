/*
 * Drives the screen state machine with a step table whose entries are swapped for recorders, so
 * that a test can compare the exact order of events with the expected one. The fixture saves the
 * global table, fills it with fakes and puts it back afterwards. Its tests set ScreenState, clear
 * the event list and then call ScreenSetState, ScreenRunFrame or ScreenPaintFrame. Only the
 * Connect and Logo frame steps are the real ones, steered by what the fake game start and video
 * hooks return. The last test works without the fixture and checks which slots of the default
 * table hold a step of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/SelectSession.h"
#include "shell/Screen.h"
#include "support/TestSupport.h"

namespace {

// Records what the state machine does through its step table.
std::vector<std::string> g_events;
// Returned by the fake startNetGame hook. SetUp does not reset it, so a test that runs the Connect
// frame sets it first.
int g_startResult = 0;
int g_videoResult = 0;

// The state number is a template argument, so each instance is a plain function that captures
// nothing and still records which state was entered.
template <int N>
void Enter() {
  g_events.push_back("enter " + std::to_string(N));
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ScreenStepTable();
    ScreenSteps& s = ScreenStepTable();
    // Every slot gets a fake first. The entry steps record nothing by default, so a state without
    // an Enter<N> below, such as 8, shows only its timer event.
    for (int i = 0; i < ScreenId::kCount; ++i) {
      s.frame[i] = [] { g_events.push_back("frame"); };
      s.paint[i] = [] { g_events.push_back("paint"); };
      s.enter[i] = [] {};
    }
    // These two real steps overwrite the recorders: they are what calls the startNetGame and
    // playVideo hooks set below.
    s.frame[ScreenId::Connect] = ScreenConnectFrame;
    s.frame[ScreenId::Logo] = ScreenLogoFrame;
    s.enter[2] = Enter<2>;
    s.enter[4] = Enter<4>;
    s.enter[5] = Enter<5>;
    s.enter[7] = Enter<7>;
    s.enter[10] = Enter<10>;
    s.refreshTimer = [](bool on) { g_events.push_back(on ? "timer on" : "timer off"); };
    s.startNetGame = [] {
      g_events.push_back("start game");
      return g_startResult;
    };
    s.playVideo = [](const char* name) {
      g_events.push_back(std::string("video ") + name);
      return g_videoResult;
    };
    g_events.clear();
    // Assigned directly and not through ScreenSetState, which would switch the timer and run an
    // entry step.
    ScreenState = ScreenId::Title;
    ScreenPrevState = ScreenId::Title;
    LogoCount = 0;
    DebugLogClear();
  }
  void TearDown() override { ScreenStepTable() = saved_; }

  ScreenSteps saved_{};
};

TEST_F(ScreenTest, SetStateRecordsPreviousSwitchesTimerAndRunsEntry) {
  struct Case {
    int from, to;
    std::vector<std::string> events;
  };
  // The timer goes on only when the target is 7 and off for the other targets, and its event comes
  // before the entry step's.
  const Case cases[] = {
      {2, 4, {"timer off", "enter 4"}},
      {4, 5, {"timer off", "enter 5"}},
      {5, 6, {"timer off"}},
      {6, 7, {"timer on", "enter 7"}},
      {7, 7, {"timer on", "enter 7"}},  // re-entering 7 restarts its entry step
      {7, 8, {"timer off"}},
      {8, 9, {"timer off"}},
      {9, 0, {"timer off"}},
      {1, 10, {"timer off", "enter 10"}},
      {10, 7, {"timer on", "enter 7"}},
      {12, 2, {"timer off", "enter 2"}},
      {2, 11, {"timer off"}},
      {2, 12, {"timer off"}},
  };
  for (const Case& c : cases) {
    ScreenState = static_cast<std::int8_t>(c.from);
    g_events.clear();
    ScreenSetState(c.to);
    EXPECT_EQ(ScreenState, c.to) << c.from << " -> " << c.to;
    EXPECT_EQ(ScreenPrevState, c.from) << c.from << " -> " << c.to;
    EXPECT_EQ(g_events, c.events) << c.from << " -> " << c.to;
  }
}

TEST_F(ScreenTest, EnteringTheGameKeepsTheStateBeforeConnect) {
  ScreenState = ScreenId::SelectMode;
  ScreenSetState(ScreenId::Connect);
  g_startResult = 1;
  // Drops the timer event of the switch to Connect, so that only the frame's own events are
  // compared.
  g_events.clear();
  ScreenRunFrame();
  EXPECT_EQ(ScreenState, ScreenId::Game);
  // The switch to Connect stored SelectMode as the previous state. Going on to Game leaves that
  // untouched, so ScreenBack below returns to SelectMode and not to Connect.
  EXPECT_EQ(ScreenPrevState, ScreenId::SelectMode);
  EXPECT_EQ(g_events, (std::vector<std::string>{"start game"}));  // no timer switch, no entry

  ScreenBack();
  EXPECT_EQ(ScreenState, ScreenId::SelectMode);
  EXPECT_EQ(ScreenPrevState, ScreenId::Game);
}

TEST_F(ScreenTest, ConnectFailureGoesToTheTitle) {
  ScreenSetState(ScreenId::Connect);
  g_startResult = 0;
  g_events.clear();
  ScreenRunFrame();
  EXPECT_EQ(ScreenState, ScreenId::Title);
  EXPECT_EQ(ScreenPrevState, ScreenId::Connect);
  // Unlike a successful start, a result of 0 makes a full switch: the previous state becomes
  // Connect, the timer is set and the title's entry step runs.
  EXPECT_EQ(g_events, (std::vector<std::string>{"start game", "timer off", "enter 2"}));
}

// A join the session host turned away goes back to the session list, where
// the player can act on its word (none came here: the join failed).
TEST_F(ScreenTest, AJoinTurnedAwayGoesBackToTheSessionList) {
  ScreenSetState(ScreenId::Connect);
  g_startResult = kNetGameRefused;
  g_events.clear();
  ScreenRunFrame();
  EXPECT_EQ(ScreenState, ScreenId::SelectSession);
  EXPECT_EQ(g_events, (std::vector<std::string>{"start game", "timer on", "enter 7"}));
  EXPECT_STREQ(SelectSession.Message(), "加入游戏失败."_gb);
  // SelectSession outlives the test, so its message is cleared for the tests after it.
  SelectSession.ClearMessage();
}

TEST_F(ScreenTest, LogoRunsTwoBlackFramesThenTheVideo) {
  ScreenSetState(ScreenId::Logo);
  for (int videoStarts : {0, 1}) {
    SCOPED_TRACE(videoStarts);
    // Set again for each pass, because the pass with result 0 ends in Title.
    ScreenState = ScreenId::Logo;
    LogoCount = 0;
    DebugLogClear();
    g_videoResult = videoStarts;
    g_events.clear();
    ScreenRunFrame();
    ScreenRunFrame();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(ScreenState, ScreenId::Logo);
    ScreenRunFrame();
    ASSERT_FALSE(g_events.empty());
    // Only the first event is compared: when the video does not start, the switch to Title adds
    // its own events behind it.
    EXPECT_EQ(g_events[0], "video \\video\\logo.avi");
    EXPECT_EQ(ScreenState, videoStarts ? ScreenId::Logo : ScreenId::Title);
    EXPECT_EQ(testsupport::SplitLines(DebugLogText()),
              (std::vector<std::string>{"nLogoCount 1", "nLogoCount 2", "nLogoCount 3"}));
  }
}

TEST_F(ScreenTest, FrameAndPaintFollowTheCurrentState) {
  ScreenState = ScreenId::Game;
  ScreenRunFrame();
  ScreenPaintFrame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"frame", "paint"}));
  // A state number outside the table runs nothing.
  g_events.clear();
  // 40 lies beyond the kCount slots, so the state has to be checked before it is used as an index.
  ScreenState = 40;
  ScreenRunFrame();
  ScreenPaintFrame();
  EXPECT_TRUE(g_events.empty());
}

TEST(ScreenDefaultTable, PaintAndEntryStepsExistOnlyForTheirStates) {
  const ScreenSteps& d = ScreenDefaultSteps();
  // Connect has no paint step, so its slot supplies the shared "no step" value that the other
  // slots are compared with.
  const ScreenSteps::Step none = d.paint[ScreenId::Connect];
  for (int s : {0, 3, 11, 12}) EXPECT_EQ(d.paint[s], none) << s;
  for (int s : {1, 2, 4, 5, 6, 7, 8, 9, 10}) EXPECT_NE(d.paint[s], none) << s;
  for (int s : {0, 1, 3, 6, 9, 11, 12}) EXPECT_EQ(d.enter[s], none) << s;
  for (int s : {2, 4, 5, 7, 8, 10}) EXPECT_NE(d.enter[s], none) << s;
  EXPECT_EQ(d.frame[ScreenId::Unused], none);
}

}  // namespace
