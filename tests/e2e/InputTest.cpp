// Scripted input reaching the headless game, and the fatal start-up failure
// of the input devices.
#include <gtest/gtest.h>

#include "e2e/Headless.h"
#include "support/TestSupport.h"

namespace {

using e2e::InOrder;
using e2e::Lines;
using e2e::ReadFile;

TEST(Input, NoInputDevicesEndStartUpWithTheirLines) {
  testsupport::TempDir game;
  const std::string trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 trace " + trace + "\n0 instance e2e-noinput\n0 input unavailable\n"), 0);
  const std::string log = ReadFile(game.path() + "/debug.txt");
  EXPECT_TRUE(InOrder(Lines(log), {"DirectInput : DirectInputCreate() Failed", "DirectInput Init fail !"})) << log;
  EXPECT_EQ(log.find("DirectSound"), std::string::npos);
  EXPECT_EQ(log.find("nLogoCount"), std::string::npos);
  EXPECT_EQ(ReadFile(trace).find("state"), std::string::npos);
}

TEST(Input, ScriptedInputCommandsAreTaken) {
  testsupport::TempDir game;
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

}  // namespace
