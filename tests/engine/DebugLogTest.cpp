/*
 * Checks the debug log, a shared text buffer that DebugLog appends to, DebugLogText reads back and
 * DebugLogSave writes to debug.txt, along with the LoggedRandom generator. The buffer outlives a
 * single test, so tests that need a known fill begin with DebugLogClear or FillTo. The size tests
 * fill it to an exact byte count and watch whether the next line is appended or starts the text
 * afresh. The save tests then compare the file, and standard error, with what was logged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/WvDebug.h"
#include "support/TestSupport.h"

namespace {

using testsupport::SplitLines;

// Fills the log with lines of 'x' until it holds exactly `size` bytes.
void FillTo(std::size_t size) {
  DebugLogClear();
  while (DebugLogText().size() + 1000 + 2 <= size) DebugLog("%s", std::string(1000, 'x').c_str());
  // Each full line takes 1002 bytes with its CrLf, and the last line takes up the remainder. For
  // 32699 that is 32 lines, 32064 bytes, and a rest of 635: 633 characters and the CrLf. A rest
  // below 2 could not hold the line ending.
  const std::size_t rest = size - DebugLogText().size();
  ASSERT_GE(rest, 2u);
  DebugLog("%s", std::string(rest - 2, 'y').c_str());
  ASSERT_EQ(DebugLogText().size(), size);
}

TEST(DebugLogTest, AppendsFormattedLinesWithCrLf) {
  DebugLogClear();
  DebugLog("TImgLib::Load(%s) Fail", "a.mpc");
  DebugLog("nLogoCount %d", 3);
  DebugLog("mask %x", 0x7E0F81F);
  EXPECT_EQ(DebugLogText(), "TImgLib::Load(a.mpc) Fail\r\nnLogoCount 3\r\nmask 7e0f81f\r\n");
}

TEST(DebugLogTest, RestartsAtTheMark) {
  struct Case {
    std::size_t filled;
    bool restarts;
  };
  // The fill before the write decides. At 32699 "short" is still appended, giving 32706 bytes, and
  // the following line restarts; at 32700 the restart comes at once.
  for (const Case& c : {Case{32699, false}, Case{32700, true}, Case{32750, true}}) {
    FillTo(c.filled);
    DebugLog("short");
    const std::string text = DebugLogText();
    if (c.restarts) {
      EXPECT_EQ(text, "short\r\n") << c.filled;
    } else {
      EXPECT_EQ(text.size(), c.filled + 7) << c.filled;
      DebugLog("next");  // now past the mark: a fresh buffer
      EXPECT_EQ(DebugLogText(), "next\r\n");
    }
  }
}

TEST(DebugLogTest, LongLineNearTheEndNeverOverrunsAndIsKeptWhole) {
  // 32690 is still below the mark of 32700, where a short line would be appended, so here it is
  // the length of the line that forces the restart.
  FillTo(32690);
  const std::string longLine(1500, 'z');
  DebugLog("%s", longLine.c_str());
  const std::string text = DebugLogText();
  // The line is cut to 1024 characters and starts a fresh buffer.
  EXPECT_EQ(text, std::string(1024, 'z') + "\r\n");
  EXPECT_LT(text.size(), static_cast<std::size_t>(kDebugLogSize));
}

TEST(DebugLogTest, LinesFromTwoThreadsNeverInterleave) {
  DebugLogClear();
  auto writer = [](char c) {
    // Both threads together write 400 lines of 62 bytes, 24800 in all, which stays below the mark,
    // so no restart drops lines midway.
    for (int i = 0; i < 200; ++i) DebugLog("%s", std::string(60, c).c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  const auto lines = SplitLines(DebugLogText());
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    // Stops the test on a wrong length, so line[0] below is never taken from an empty line.
    ASSERT_EQ(line.size(), 60u);
    EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos) << line;
  }
}

class DebugLogSaveTest : public testsupport::GameFolderTest {};

TEST_F(DebugLogSaveTest, WritesDebugTxtInTheGameFolderWithoutTerminator) {
  DebugLog("first");
  DebugLog("second");
  DebugLogSave();
  // The whole content is compared, so a trailing zero byte in the file would fail this.
  EXPECT_EQ(dir_.Read("debug.txt"), "first\r\nsecond\r\n");
  DebugLogClear();
  DebugLog("third");
  DebugLogSave();  // replaces the old file
  EXPECT_EQ(dir_.Read("debug.txt"), "third\r\n");
}

// A log that cannot be written is said on standard error, once, with the
// path; one that is written says nothing there.
TEST_F(DebugLogSaveTest, ALogThatCannotBeWrittenIsSaidOnStandardError) {
  DebugLogClear();
  DebugLog("first");
  testing::internal::CaptureStderr();
  DebugLogSave();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The file from the first save has to go before a directory can be created under the same name.
  std::filesystem::remove(dir_.path() + "/debug.txt");
  std::filesystem::create_directory(dir_.path() + "/debug.txt");  // nothing can take its place
  testing::internal::CaptureStderr();
  DebugLogSave();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "varlo2net: the debug log could not be written to " + dir_.path() + "/debug.txt\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() + "/debug.txt"));
}

// A link planted at the log's name is replaced by the log itself, which
// says so; what the link named is left as it was.
TEST_F(DebugLogSaveTest, ALinkAtTheLogsNameIsReplacedNotWrittenThrough) {
  testsupport::TempDir outside;
  outside.Write("outside.txt", "outside");
  const std::string log = dir_.path() + "/debug.txt";
  ASSERT_EQ(symlink((outside.path() + "/outside.txt").c_str(), log.c_str()), 0);
  DebugLogClear();
  DebugLog("first");
  DebugLogSave();
  EXPECT_EQ(outside.Read("outside.txt"), "outside");
  // is_symlink looks at the name itself without following it, so this tells a replaced link from
  // one written through.
  EXPECT_FALSE(std::filesystem::is_symlink(log));
  EXPECT_EQ(dir_.Read("debug.txt"), "first\r\n" + log +
                                        " was a symbolic link: the file replaces the link, what it named is left as "
                                        "it was\r\n");
}

TEST(LoggedRandomTest, StaysInRange) {
  // A bound of zero or less gives 0 instead of dividing by it or failing, and a bound of 1 leaves
  // 0 as the sole result.
  EXPECT_EQ(LoggedRandom(0), 0);
  EXPECT_EQ(LoggedRandom(-5), 0);
  EXPECT_EQ(LoggedRandom(1), 0);
  bool seen[7] = {};
  for (int i = 0; i < 2000; ++i) {
    const int r = LoggedRandom(7);
    // These stop the test before an out-of-range r could index seen.
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    seen[r] = true;
  }
  // With 2000 draws, about 285 for each of the 7 values, one left unseen points to a value that
  // cannot be reached.
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(LoggedRandomTest, ASeedRepeatsItsDraws) {
  const auto draws = [](unsigned seed) {
    // Seeding restarts the sequence, so the draws made in between have no effect on the next run.
    LoggedRandomSeed(seed);
    std::vector<int> out;
    for (int i = 0; i < 16; ++i) out.push_back(LoggedRandom(1000));
    return out;
  };
  const std::vector<int> first = draws(1234);
  EXPECT_EQ(draws(1234), first);
  EXPECT_NE(draws(4321), first);
}

}  // namespace
