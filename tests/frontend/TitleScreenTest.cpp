// The title screen on a manual clock: a press fades the screen out over 31
// frames and the button's action runs on the 32nd; nothing pressed during
// the fade counts; without the credits video the title starts afresh.
#include <gtest/gtest.h>

#include "frontend/ScreenFixture.h"
#include "frontend/Title.h"
#include "platform/Platform.h"

namespace {

using screentest::StateEvents;

TWvTitle* g_title = nullptr;

class TitleScreenTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_title = &title_;
    // Entering state 2 runs this title's entry step.
    ScreenStepTable().enter[ScreenId::Title] = [] {
      StateEvents().push_back("enter 2");
      g_title->Enter();
    };
    title_.Init();
    title_.Enter();
    ScreenState = ScreenId::Title;
    StateEvents().clear();
  }
  void Press(const TvWindow& button) { MessageQueue.Post(button.Id, WvMsgCode::ButtonPressed, 0, 0, 0); }
  // Runs frames until the state leaves 2, a quit is posted, or n frames;
  // the frame count.
  int RunUntilAction(int n = 100) {
    for (int i = 1; i <= n; ++i) {
      title_.Run();
      if (ScreenState != ScreenId::Title || plat::QuitPosted() || !StateEvents().empty()) return i;
    }
    return -1;
  }
  TWvTitle title_;
};

TEST_F(TitleScreenTest, InitBtnLeadsIntoTheLobbyOnThe32ndFrameAfterThePress) {
  EXPECT_EQ(DebugLogText(), "");
  EXPECT_EQ(title_.FadeLevel(), 31);
  EXPECT_FALSE(title_.Fading());
  Press(title_.InitBtn);
  title_.Run();  // the press
  EXPECT_TRUE(title_.Fading());
  EXPECT_EQ(title_.Pressed(), title_.InitBtn.Id);
  for (int frame = 1; frame <= 31; ++frame) {
    title_.Run();
    EXPECT_EQ(title_.FadeLevel(), 31 - frame);
    EXPECT_EQ(ScreenState, ScreenId::Title) << frame;
  }
  EXPECT_EQ(title_.Window.Picture.GetAlpha(), 0);
  title_.Run();
  EXPECT_EQ(ScreenState, ScreenId::SelectConnect);
  EXPECT_EQ(StateEvents(), (std::vector<std::string>{"timer off", "enter 4"}));
}

TEST_F(TitleScreenTest, PressesDuringTheFadeAreNotTaken) {
  Press(title_.ExitBtn);
  title_.Run();
  Press(title_.CreditBtn);
  Press(title_.InitBtn);
  EXPECT_EQ(RunUntilAction(), 32);
  EXPECT_TRUE(plat::QuitPosted());
  EXPECT_EQ(title_.Pressed(), title_.ExitBtn.Id);
  // They wait in the queue (with the mouse's rest, which the clock's half
  // second of fade brought).
  int presses = 0;
  for (WvMsg m; MessageQueue.Get(m);) presses += m.code == WvMsgCode::ButtonPressed;
  EXPECT_EQ(presses, 2) << "they wait in the queue";
  EXPECT_TRUE(StateEvents().empty());
}

TEST_F(TitleScreenTest, ExitBtnQuitsAfterTheFadeNotAtThePress) {
  Press(title_.ExitBtn);
  title_.Run();
  EXPECT_FALSE(plat::QuitPosted());
  EXPECT_EQ(RunUntilAction(), 32);
  EXPECT_TRUE(plat::QuitPosted());
  EXPECT_EQ(ScreenState, ScreenId::Title);
}

TEST_F(TitleScreenTest, WithoutTheCreditsVideoTheTitleStartsAfreshAndAnswersAgain) {
  Press(title_.CreditBtn);
  title_.Run();
  EXPECT_EQ(RunUntilAction(), 32);
  EXPECT_EQ(StateEvents(), (std::vector<std::string>{"video \\video\\team.avi", "timer off", "enter 2"}));
  EXPECT_EQ(ScreenState, ScreenId::Title);
  EXPECT_EQ(title_.FadeLevel(), 31);
  EXPECT_FALSE(title_.Fading());
  EXPECT_EQ(title_.Window.Picture.GetAlpha(), 31);
  StateEvents().clear();
  Press(title_.InitBtn);
  title_.Run();
  EXPECT_EQ(RunUntilAction(), 32);
  EXPECT_EQ(ScreenState, ScreenId::SelectConnect);
}

TEST_F(TitleScreenTest, EnteredAgainTheButtonPressedOnTheWayOutIsUpAndUnlit) {
  // The mouse onto InitBtn (236, 196) to (404, 240) and pressed; the
  // release is not read while the title fades.
  MessageQueue.Post(0, WvMsgCode::MouseMove, 320, 218, 0);
  MessageQueue.Post(0, WvMsgCode::LButtonDown, 320, 218, 0);
  title_.Run();
  ASSERT_EQ(title_.InitBtn.ShownDown, 1);
  ASSERT_EQ(title_.InitBtn.Hovered, 1);
  MessageQueue.Post(0, WvMsgCode::LButtonUp, 320, 218, 0);
  EXPECT_EQ(RunUntilAction(), 32);
  ASSERT_EQ(ScreenState, ScreenId::SelectConnect);
  EXPECT_EQ(title_.InitBtn.Pressed, 1) << "the lobby took the release";
  MessageQueue.Clear();
  // Back from a game, with the mouse elsewhere.
  ScreenSetState(ScreenId::Title);
  for (const TvTrackBtn* b : {&title_.InitBtn, &title_.CreditBtn, &title_.ExitBtn}) {
    EXPECT_EQ(b->Pressed, 0);
    EXPECT_EQ(b->ShownDown, 0);
    EXPECT_EQ(b->Hovered, 0);
  }
}

}  // namespace
