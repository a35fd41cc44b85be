#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/System.h"
#include "platform/headless/Script.h"

namespace {

TEST(HeadlessScript, ParsesFramesAndCommandsAndReportsBadLines) {
  std::vector<std::string> errors;
  const auto lines = plat::headless::ParseScript(
      "# a comment\n0 trace t.txt\r\n\n  12 key 30 down   # press A\nx quit\n7\n5screenshot a\n3 quit\n", errors);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].frame, 0u);
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"trace", "t.txt"}));
  EXPECT_EQ(lines[1].frame, 12u);
  EXPECT_EQ(lines[1].words, (std::vector<std::string>{"key", "30", "down"}));
  EXPECT_EQ(lines[1].lineNumber, 4);
  EXPECT_EQ(lines[2].words, (std::vector<std::string>{"quit"}));
  EXPECT_EQ(errors.size(), 3u);  // "x", the frame without a command, "5screenshot"
}

TEST(System, UserNameIsTheEffectiveUsersLogin) {
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(plat::UserName(), pw->pw_name);
}

}  // namespace
