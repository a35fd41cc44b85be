// A character whose name holds what a chat line puts between a name and
// its words (its lines would show as another's): the saved list keeps it
// whole and it can be chosen, but the session list takes it into no game,
// joined or created, and says why; any other name goes on as before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "platform/common/Internal.h"

namespace {

using screentest::Layer;
using Strings = std::vector<std::string>;

const std::string kSpeaker = "Alice 说 : gg"_gb;

class SeparatorName : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    plat::internal::SetUserName(true, "tester");
    std::filesystem::create_directories(dir_.path() + "/Net/Player");
    DebugLogClear();
  }
  void TearDown() override {
    plat::internal::SetUserName(false, "");
    ScreenTest::TearDown();
  }
};

TEST_F(SeparatorName, TheListKeepsItAndItIsChosen) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Count", 2);
  ini.Section("Player000").Key("Name", kSpeaker).Key("Type", 1);
  ini.Section("Player001").Key("Name", "Bob").Key("Type", 2);
  const std::string text = ini.Text();
  dir_.Write("\\Net\\Player\\PlayerInfo.ini", text);
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  ASSERT_EQ(screen.Count(), 2);
  EXPECT_EQ(std::string(screen.Saved(0).name), kSpeaker);
  EXPECT_EQ(screen.Notice(), "");
  EXPECT_EQ(DebugLogText(), "");
  ScreenState = ScreenId::SelectPlayer;
  screen.PlayerList.SetSelected(2);
  Click(screen.OkBtn);
  screen.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectSession);
  EXPECT_EQ(std::string(ChosenPlayer.name), kSpeaker);
  // Nothing of the file changed, nothing kept beside it.
  EXPECT_EQ(screen.SaveIfChanged(), 1);
  EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini"), text);
  EXPECT_FALSE(dir_.Exists("Net/Player/PlayerInfo.ini.kept-1"));
}

TEST_F(SeparatorName, NoGameTakesItAndTheScreenSaysWhy) {
  const std::string why = "角色的名字中含有\"说 :\",不能进入游戏,请换一个名字."_gb;
  struct Case {
    std::string name;
    std::int32_t row;  // 0 creates a game, 1 joins Wolf's
    Strings calls;
    std::string message;
    std::int8_t state;
  };
  const Case cases[] = {
      {kSpeaker, 1, {}, why, ScreenId::SelectSession},
      {kSpeaker, 0, {}, why, ScreenId::SelectSession},
      {"Hoster说：lol"_gb, 1, {}, why, ScreenId::SelectSession},
      {"Bob", 1, {"join Wolf", "free Bob"}, "", ScreenId::Connect},
      {"Bob", 0, {}, "", ScreenId::SelectMap},
      {"小说家"_gb, 1, {"join Wolf", "free 小说家"_gb}, "", ScreenId::Connect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.row));
    TWvSelectSession screen;
    screen.Init();
    ScreenState = ScreenId::SelectSession;
    ChosenPlayer = PlayerRecord{};
    std::memcpy(ChosenPlayer.name, c.name.data(), c.name.size());
    Layer().sessions = {{"Wolf&arena&1&30", 1, 8}};
    Layer().calls.clear();
    screen.Refresh();
    Select(screen.SessionList, c.row);
    screen.Step();
    Click(screen.OkBtn);
    screen.Step();
    for (int i = 0; i < 5000 && screen.Joining(); ++i) {
      screen.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(screen.Joining());
    EXPECT_EQ(Layer().calls, c.calls);
    EXPECT_EQ(std::string(screen.Message()), c.message);
    EXPECT_EQ(ScreenState, c.state);
  }
}

}  // namespace
