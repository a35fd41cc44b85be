// Scripted input reaching the headless game, and the fatal start-up failure
// of the input devices.
#include <gtest/gtest.h>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "support/TestSupport.h"

namespace {

using e2e::InOrder;
using e2e::Lines;
using e2e::ReadFile;

TEST(Input, NoInputDevicesEndStartUpWithTheirLinesAndStatusOne) {
  testsupport::TempDir game;
  const std::string trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 trace " + trace + "\n0 instance e2e-noinput\n0 input unavailable\n"), 1);
  const std::string log = ReadFile(game.path() + "/debug.txt");
  EXPECT_TRUE(InOrder(Lines(log), {"DirectInput : DirectInputCreate() Failed", "DirectInput Init fail !"})) << log;
  EXPECT_EQ(log.find("DirectSound"), std::string::npos);
  EXPECT_EQ(log.find("nLogoCount"), std::string::npos);
  EXPECT_EQ(ReadFile(trace).find("state"), std::string::npos);
}

TEST(Input, ScriptedInputCommandsAreTaken) {
  testsupport::TempDir game;
  ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
  e2e::Process p = e2e::StartGame(game.path(),
                                  "0 instance e2e-input\n"
                                  "0 mouse at 320 240\n"
                                  "2 key 28 down\n2 mouse left down\n3 mouse move 5 -5\n"
                                  "4 key 28 up\n4 mouse left up\n5 input fail\n6 mouse right down\n"
                                  "8 quit\n");
  ASSERT_EQ(e2e::WaitFor(p, 20000), 0);
  const std::string complaints = ReadFile(p.stderrPath);
  EXPECT_EQ(complaints.find("headless script"), std::string::npos) << complaints;
}

// The keys and the mouse reach the program itself: Escape ends the logo
// video at once; a click on the title's InitBtn leads into the lobby, also
// after the devices were lost for a moment.
TEST(Input, ScriptedKeysReachTheScreens) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string trace = dir.path() + "/trace.txt";
  e2e::LobbyScript script(game);
  script.Raw("0 instance e2e-keys\n0 trace " + trace + "\n0 clock manual 10\n20 key 1 down\n22 key 1 up\n");
  script.Raw("60 input fail\n").At(61).ClickWidget("\\ini\\ui\\title", "InitBtn.ini").At(120).Command("quit");
  ASSERT_EQ(e2e::RunGame(game, script.Text()), 0);
  const auto states = Lines(ReadFile(trace));
  // The video (12) ends on Escape long before its four seconds (400 frames).
  int videoEnd = -1, started = -1;
  for (const std::string& l : states) {
    const std::size_t at = l.find(" state ");
    if (at == std::string::npos) continue;
    const int frame = std::stoi(l.substr(0, at));
    const std::string state = l.substr(at + 7);
    if (state == "2" && frame > 3 && videoEnd < 0) videoEnd = frame;
    if (state == "4" && started < 0) started = frame;
  }
  EXPECT_GE(videoEnd, 20);
  EXPECT_LE(videoEnd, 24);
  // The first poll after the loss fails; the press (from call 63) is seen
  // on the next ones, and the lobby comes 32 frames after it.
  EXPECT_GE(started, 64 + 32);
  EXPECT_LE(started, 66 + 32);
}

}  // namespace
