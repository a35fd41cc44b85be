// The text of a failed start's window: the message and the debug log's
// last lines, in UTF-8, wrapped to fit.
#include <gtest/gtest.h>

#include <string>

#include "shell/GameInit.h"

namespace {

TEST(FailedStartText, HoldsTheMessageThenTheLogsLines) {
  EXPECT_EQ(FailedStartText("start-up failed; the debug log says:", "Map Init fail !\r\n\r\nDirectDraw Init fail !\r\n"),
            "start-up failed; the debug log says:\nMap Init fail !\nDirectDraw Init fail !");
  EXPECT_EQ(FailedStartText("no log", ""), "no log");
}

TEST(FailedStartText, KeepsTheLogsLastTenLinesAndSaysWhereTheRestAre) {
  std::string log;
  for (int i = 1; i <= 25; ++i) log += "line " + std::to_string(i) + "\r\n";
  std::string expected = "why\n(the last 10 of its 25 lines; all of them are in debug.txt in the game folder)\n";
  for (int i = 16; i <= 25; ++i) expected += "line " + std::to_string(i) + (i < 25 ? "\n" : "");
  EXPECT_EQ(FailedStartText("why", log), expected);
}

// Lines wrap at blanks to 96 characters at most (a character of several
// bytes counts once); a word longer than that is cut, never inside a
// character.
TEST(FailedStartText, WrapsLongLinesAtBlanks) {
  const std::string word(60, 'a');
  EXPECT_EQ(FailedStartText(word + " " + word + " " + word, ""), word + "\n" + word + "\n" + word);
  const std::string path = "/" + std::string(100, 'p');
  EXPECT_EQ(FailedStartText("the game folder " + path + " holds", ""),
            "the game folder\n" + path.substr(0, 96) + "\n" + path.substr(96) + " holds");
  std::string wide;  // 100 characters of three bytes each
  for (int i = 0; i < 100; ++i) wide += "\xe7\x95\x8c";
  EXPECT_EQ(FailedStartText(wide, ""), wide.substr(0, 3 * 96) + "\n" + wide.substr(3 * 96));
  const std::string exact(96, 'x');
  EXPECT_EQ(FailedStartText(exact + " y", ""), exact + "\ny");
}

// The debug log is GB2312: its lines are shown in UTF-8; a line that is
// UTF-8 already (a folder's path) stays so, one of both is taken a
// character at a time, and any other byte above ASCII shows as "?".
TEST(FailedStartText, ShowsTheLogInUtf8) {
  EXPECT_EQ(FailedStartText("why", "File \"\\sound\\\xbd\xe7.wav\" refused: empty\r\n"),
            "why\nFile \"\\sound\\\xe7\x95\x8c.wav\" refused: empty");
  // "中" in UTF-8 (its first two bytes would be a GB2312 character too).
  EXPECT_EQ(FailedStartText("why", "in /tmp/\xe4\xb8\xad/game\r\n"), "why\nin /tmp/\xe4\xb8\xad/game");
  EXPECT_EQ(FailedStartText("the folder /tmp/\xe4\xb8\xad holds \\sound\\\xbd\xe7.wav", ""),
            "the folder /tmp/\xe4\xb8\xad holds \\sound\\\xe7\x95\x8c.wav");
  EXPECT_EQ(FailedStartText("why", "bytes \x80\xff here\r\n"), "why\nbytes ?? here");
}

}  // namespace
