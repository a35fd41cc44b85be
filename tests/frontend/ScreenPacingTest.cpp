// Frame pacing of the title and the lobby screens: none of them has a frame
// timer, so each frame must end in exactly one flip, which waits for the
// display's refresh. On the memory display a present waits for its next
// refresh ("refresh wait"); on one whose present does not wait ("refresh
// none") the platform sleeps to the next refresh. Either way 60 frames of
// any screen, the join's waiting screen included, take one second of the
// manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/CreatePlayer.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectMap.h"
#include "frontend/SelectMode.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "frontend/SessionEnd.h"
#include "engine/Gb2312.h"
#include "frontend/Title.h"
#include "platform/headless/HeadlessInternal.h"

namespace {

using screentest::Layer;

std::atomic<bool> g_holdJoin{false};

class ScreenPacingTest : public screentest::ScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(plat::headless::HandleDisplayCommand({"refresh", GetParam()}));
  }
  void TearDown() override {
    g_holdJoin = false;
    plat::headless::HandleDisplayCommand({"refresh", "wait"});
    ScreenTest::TearDown();
  }

  struct Paced {
    std::uint64_t presents = 0;
    std::uint32_t ms = 0;
  };
  // The presents and the clock's milliseconds of 60 frames, after one to
  // start the schedule.
  Paced SixtyFrames(const std::function<void()>& frame) {
    frame();
    const std::uint64_t presents = plat::headless::PresentCount();
    const std::uint32_t start = plat::GetTickCount();
    for (int i = 0; i < 60; ++i) frame();
    return Paced{plat::headless::PresentCount() - presents, plat::GetTickCount() - start};
  }
};

TEST_P(ScreenPacingTest, EveryFrameOfTheTitleAndTheLobbyScreensFlipsOnceAtTheRefresh) {
  TWvTitle title;
  TWvSelectConnect connect;
  TWvSelectPlayer player;
  TWvCreatePlayer create;
  TWvSelectSession session;
  TWvSelectMap map;
  TWvSelectMode mode;
  TWvSessionEnd end;
  title.Init();
  title.Enter();
  connect.Init();
  connect.Enter();
  player.Init();
  player.Enter();
  create.Init();
  Layer().sessions = {{"Wolf&arena&1&30", 1, 8, 1}};
  session.Init();
  session.Refresh();
  map.Init();
  mode.Init();
  end.Init();
  end.SetResult(0, "Ant", 3);

  struct Case {
    const char* what;
    std::function<void()> frame;
  };
  const Case cases[] = {
      {"title", [&] { title.Run(); }},
      {"connection", [&] { connect.Run(); }},
      {"character list", [&] { player.Run(); }},
      {"creation", [&] { create.Run(); }},
      {"session list", [&] { session.Run(); }},
      {"map", [&] { map.Run(); }},
      {"mode", [&] { mode.Run(); }},
      {"session end", [&] { end.Run(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Paced p = SixtyFrames(c.frame);
    EXPECT_EQ(p.presents, 60u);
    EXPECT_NEAR(p.ms, 1000, 20);
  }

  // The waiting screen of a join that takes its time.
  LobbyNetTable().joinSession = [](const SessionRecord&) {
    while (g_holdJoin.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  };
  g_holdJoin = true;
  ScreenState = ScreenId::SelectSession;
  Select(session.SessionList, 1);
  session.Step();
  Click(session.OkBtn);
  session.Step();
  ASSERT_TRUE(session.Joining());
  const Paced p = SixtyFrames([&] { session.Run(); });
  EXPECT_TRUE(session.Joining());
  EXPECT_EQ(p.presents, 60u);
  EXPECT_NEAR(p.ms, 1000, 20);
  EXPECT_EQ(std::string(session.TracedTexts()), "创 建 或 选 择 游 戏|请等待, 正在加入游戏 ..."_gb);
  g_holdJoin = false;
  session.WaitForJoin();
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenPacingTest, ::testing::Values("wait", "none"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
