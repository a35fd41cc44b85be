// The character list file in the headless game: a run that changes no
// character leaves "PlayerInfo.ini" as it was, byte for byte, whether it
// quits at the title, after the character list, or is a second instance
// that ends before its first frame; a new character made in the lobby is
// in the file when the game starts.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "engine/Gb2312.h"
#include "support/TestSupport.h"

namespace {

// A file the program would not write so: LF lines, an entry it leaves out,
// a section out of order and a count too high.
const std::string kOdd =
    "[Init]\nCount=7\n\n[Player001]\nName=Bee\nType=2\n\n[Player000]\nName=Ant\nType=1\n\n[Player002]\n"
    "Name=a&b\nType=1\n\n; a note\n";

class CharacterListGame : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    dir_.Write("game/Net/Player/PlayerInfo.ini", kOdd);
  }
  std::string List() const { return e2e::ReadFile(game_ + "/Net/Player/PlayerInfo.ini"); }
  std::string Trace() const { return e2e::ReadFile(dir_.path() + "/trace.txt"); }
  std::string Head() const { return "0 instance e2e-list\n0 trace " + dir_.path() + "/trace.txt\n"; }

  testsupport::TempDir dir_;
  std::string game_;
};

TEST_F(CharacterListGame, AQuitAtTheTitleLeavesTheListAsItWas) {
  ASSERT_EQ(e2e::RunGame(game_, Head() + "0 clock manual 10\n1 wait state 2\n10 quit\n"), 0);
  EXPECT_EQ(List(), kOdd);
}

TEST_F(CharacterListGame, TheCharacterListShownAndLeftWithoutAChangeLeavesTheListAsItWas) {
  e2e::LobbyScript s(game_);
  s.Raw(Head() + "0 user tester\n0 clock manual 10\n").At(1).WaitState(2);
  s.ClickWidget("\\ini\\ui\\title", "InitBtn.ini").WaitState(4);
  s.ClickRow("\\ini\\ui\\SelectConnect", "ConnectList.ini", 0).ClickWidget("\\ini\\ui\\SelectConnect", "OkBtn.ini");
  s.WaitState(5).Pause(10).ClickWidget("\\ini\\ui\\SelectPlayer", "BackBtn.ini").WaitState(4).Pause(10);
  s.Command("quit");
  ASSERT_EQ(e2e::RunGame(game_, s.Text()), 0);
  // The entries it took, as it listed them.
  EXPECT_NE(Trace().find("SelectPlayer rows: " + std::string("创建一个新的角色"_gb) + "|tester|Ant|Bee"),
            std::string::npos)
      << Trace();
  EXPECT_EQ(List(), kOdd);
}

TEST_F(CharacterListGame, ASecondInstanceLeavesTheListAsItWas) {
  e2e::Process first = e2e::StartGame(game_, Head() + "0 refresh none\n0 deadline 3000\n");
  ASSERT_TRUE(e2e::WaitForText(dir_.path() + "/trace.txt", " state 2\n", 20000)) << Trace();
  testsupport::TempDir other;
  // The second starts in the same folder: it runs its start-up and its
  // shut-down, and no frame.
  ASSERT_EQ(e2e::RunGame(game_, "0 instance e2e-list\n0 trace " + other.path() + "/trace.txt\n100 quit\n"), 0);
  EXPECT_EQ(e2e::ReadFile(other.path() + "/trace.txt").find("\n1 "), std::string::npos);
  EXPECT_EQ(List(), kOdd);
  ASSERT_EQ(kill(first.pid, SIGTERM), 0);
  EXPECT_EQ(e2e::WaitFor(first, 20000), 0);
  EXPECT_EQ(List(), kOdd);
}

TEST_F(CharacterListGame, ANewCharacterIsInTheListWhenTheGameStarts) {
  const std::string script = Head() + e2e::EnterGame(game_, {.character = "wolf", .type = 3, .mapRow = 0,
                                                             .mode = 0, .limitSteps = 0}) +
                             "1 quit\n";
  ASSERT_EQ(e2e::RunGame(game_, script), 0);
  const std::string list = List();
  EXPECT_NE(list, kOdd);
  // Written afresh in the program's own form: what it took, then the new
  // one.
  EXPECT_EQ(list,
            "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Bee\r\nType=2\r\n\r\n"
            "[Player002]\r\nName=wolf\r\nType=3\r\n\r\n");
}

}  // namespace
