// The headless script's waits: a segment's frames count from the call that
// met the wait before it; "wait state" holds until that state is current,
// "wait trace" until a line of its segment held the text (one written
// before the wait line counts); a deadline ends a script that waits on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "support/TestSupport.h"

namespace {

TEST(ScriptWait, SegmentsCountFromTheirWaitAndADeadlineEndsAWaitThatIsNeverMet) {
  testsupport::TempDir dir;
  ASSERT_TRUE(e2e::MakeBareGameFolder(dir.path()));
  const std::string trace = dir.path() + "/trace.txt";
  // A bare folder: the title comes after the third frame of the logo
  // state, which has no video to play.
  ASSERT_EQ(e2e::RunGame(dir.path(), "0 instance e2e-wait\n0 trace " + trace +
                                         "\n0 clock manual 10\n0 deadline 900\n"
                                         "1 wait state 2\n5 trace-time\n7 wait trace tick\n"
                                         "2 trace-time\n3 wait trace state 4\n1 quit\n"),
            0);
  const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
  long title = -1;
  for (const std::string& l : lines) {
    if (l.ends_with(" state 2") && std::stol(l) > 0) title = std::stol(l);
  }
  ASSERT_EQ(title, 3) << e2e::ReadFile(trace);
  std::vector<long> ticks;
  for (const std::string& l : lines) {
    if (l.find(" tick ") != std::string::npos) ticks.push_back(std::stol(l));
  }
  // The tick line of the second segment was there before its wait began.
  EXPECT_EQ(ticks, (std::vector<long>{title + 5, title + 7 + 2})) << e2e::ReadFile(trace);
  EXPECT_EQ(e2e::FrameOf(lines, "deadline"), 900) << e2e::ReadFile(trace);
}

}  // namespace
