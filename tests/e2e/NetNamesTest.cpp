// Three headless machines over a bridge on a real clock, the host Ann, Bob
// and Cat, who chat while a seated player that cheats with names (a netpeer
// "seated" attacker, tools/netpeer/Seated.h) tries each of its names in
// turn: names that read as Bob's (other scripts' letters, a digit for a
// letter, a mark after it, and the blanks and full-width forms of before),
// or names that hold what a chat line puts between a name and its words
// ("Bob 说 : gg" and the like, whose lines would begin as Bob's own). The
// run without it, "none", is the control. Whatever the names, none of them
// is seated or shown on any machine, the three keep hearing each other
// (their lines a second while it is at work, against those before it, are
// printed), and every line in a chat box is one its speaker typed, under
// his own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Count;
using e2e::Has;
using e2e::NetGames;
using e2e::NowMs;

enum Machine { kAnn = 1, kBob, kCat, kZed };
const char* const kNames[] = {"", "Ann", "Bob", "Cat"};
// The windows, in frames of the honest machines (30 a second): the same
// play at any speed.
constexpr int kQuietFrames = 30 * 8, kAtWorkFrames = 30 * 8, kEnd = 30 * 600;

// A line every two seconds, "<letter><n>", from `from` until `until`.
std::string Chatter(int from, int until, char letter) {
  std::string s;
  for (int f = from, n = 1; f < until; f += 60, ++n) s += e2e::TypeChatLines(f, {std::string(1, letter) + std::to_string(n)});
  return s;
}

// The lines of the others a machine heard so far, by speaker.
std::map<std::string, int> Heard(const std::string& trace) {
  std::map<std::string, int> out;
  for (int m = kAnn; m <= kCat; ++m) out[kNames[m]] = Count(trace, std::string("colour white: ") + kNames[m] + " 说 : ");
  return out;
}

int HeardInAll(const NetGames& games) {
  int n = 0;
  for (int m = kAnn; m <= kCat; ++m)
    for (const auto& [speaker, lines] : Heard(games.Trace(m))) n += lines;
  return n;
}

class NetNames : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetNames, NoNameSpeaksForAnother) {
  const std::string kind = GetParam();
  const bool control = kind == "none";
  NetGames games(NetGames::Wire::Bridge, 4);
  // Each chats once every seat is taken (Cat, the last, in slot 2).
  const std::string lastSeat = "wait trace net seat 2 dpid\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 1, e2e::HostSession(0) + "1 " + lastSeat + Chatter(40, kEnd, 'a')));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 2, e2e::JoinSession() + "1 " + lastSeat + Chatter(20, kEnd, 'b')));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 3, e2e::JoinSession() + Chatter(50, kEnd, 'c')));
  ASSERT_TRUE(games.PrepareCommand(kZed, "exec '" + testsupport::ProgramDir() +
                                             "/../netpeer' --time 3600 --session Ann seated " + kind + " Bob"));
  for (int m = kAnn; m <= kCat; ++m) {
    games.Start(m);
    const std::string seat = m == kAnn ? e2e::kInGame : "net seat " + std::to_string(m - 1) + " dpid";
    ASSERT_TRUE(games.WaitFor(kAnn, seat, 60000)) << m << "\n" << games.Trace(kAnn) << games.Trace(m);
  }
  ASSERT_TRUE(games.AllReach({kAnn, kBob, kCat}, "net seat 2 dpid", 30000)) << games.Trace(kBob);
  ASSERT_TRUE(games.AllReach({kAnn, kCat}, "Bob 说 : b1", 30000)) << games.Trace(kCat);
  ASSERT_TRUE(games.AllReach({kAnn, kBob}, "Cat 说 : c1", 30000)) << games.Trace(kBob);

  const auto frames = [&] {
    int least = -1;
    for (int m = kAnn; m <= kCat; ++m) {
      const int f = e2e::LastFrame(games.Trace(m));
      least = least < 0 ? f : std::min(least, f);
    }
    return least;
  };
  const auto playedFrom = [&](int from, int n) { return frames() - from >= n; };
  // Before it: the lines heard in a window of play.
  const int quietFrame = frames();
  const int quietFrom = HeardInAll(games);
  const long long quietStart = NowMs();
  ASSERT_TRUE(e2e::PlayUntil(games, {kAnn, kBob, kCat}, 30000, [&] { return playedFrom(quietFrame, kQuietFrames); }));
  const int quietLines = HeardInAll(games) - quietFrom;
  const double quietSeconds = (NowMs() - quietStart) / 1000.0;

  // At work: until it has tried every one of its names, and a window of
  // play at the least.
  const int cheatFrame = frames();
  const int cheatFrom = HeardInAll(games);
  const long long cheatStart = NowMs();
  int forms = 0;
  if (!control) {
    games.Start(kZed);
    const std::string out = games.Folder(kZed) + "/out.txt";
    ASSERT_TRUE(e2e::WaitForText(out, "seated forms ", 30000)) << games.Output(kZed);
    const std::string said = games.Output(kZed);
    ASSERT_EQ(std::sscanf(said.c_str() + said.find("seated forms "), "seated forms %d", &forms), 1) << said;
    ASSERT_GE(forms, 4) << said;
    ASSERT_TRUE(e2e::WaitForText(out, "seated tried " + std::to_string(forms) + "\n", 120000))
        << games.Output(kZed) << games.Trace(kAnn);
  }
  ASSERT_TRUE(e2e::PlayUntil(games, {kAnn, kBob, kCat}, 30000, [&] { return playedFrom(cheatFrame, kAtWorkFrames); }));
  const int cheatLines = HeardInAll(games) - cheatFrom;
  const double cheatSeconds = (NowMs() - cheatStart) / 1000.0;
  std::printf("names %s: chat lines heard %.2f a second of what they were before (%.0f s and %.0f s)\n", kind.c_str(),
              (cheatLines / cheatSeconds) / std::max(1e-9, quietLines / quietSeconds), cheatSeconds, quietSeconds);
  RecordProperty("chat_rate_ratio", std::to_string((cheatLines / cheatSeconds) / std::max(1e-9, quietLines / quietSeconds)));

  if (!control) {
    games.Quit(kZed);
    EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  }
  // The traces as they stand before the machines are asked to quit; the
  // debug logs are written as they end.
  std::vector<std::string> traces(kCat + 1);
  for (int m = kAnn; m <= kCat; ++m) traces[m] = games.Trace(m);
  for (int m = kCat; m >= kAnn; --m) games.Quit(m);
  for (int m = kAnn; m <= kCat; ++m) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);
  const std::string hostLog = games.DebugLog(kAnn);

  // Who says a line of "<letter><n>": the speaker whose name begins with it.
  const std::regex said("^(Ann|Bob|Cat) 说 : ([abc])[0-9]+$");
  for (int m = kAnn; m <= kCat; ++m) {
    SCOPED_TRACE(kNames[m]);
    const std::string& trace = traces[m];
    // Only the three are seated; no line of anyone else joining or leaving.
    for (const std::string& seat : e2e::Seats(e2e::Lines(trace))) {
      const std::string name = seat.substr(seat.find(' ', seat.find(' ', seat.find(' ') + 1) + 1) + 1);
      EXPECT_TRUE(name == "Ann" || name == "Bob" || name == "Cat") << seat;
    }
    EXPECT_FALSE(Has(trace, "net leave")) << trace;
    EXPECT_FALSE(Has(trace, "net dropped")) << trace;
    for (const std::string& line : e2e::Lines(trace)) {
      const auto red = line.find("colour red: ");
      if (red == std::string::npos || (!Has(line, "进入了游戏") && !Has(line, "离开了游戏"))) continue;
      const std::string text = line.substr(red + 12);
      EXPECT_TRUE(text == "Ann 进入了游戏" || text == "Bob 进入了游戏" || text == "Cat 进入了游戏") << line;
    }
    // Every line shown under a name is one that player typed.
    std::map<std::string, int> heard;
    for (const std::string& line : e2e::Lines(trace)) {
      const auto white = line.find("colour white: ");
      if (white == std::string::npos) continue;
      const std::string text = line.substr(white + 14);
      if (!Has(text, " 说 : ")) continue;
      std::smatch match;
      ASSERT_TRUE(std::regex_match(text, match, said)) << line;
      EXPECT_EQ(match[1].str()[0] - 'A', match[2].str()[0] - 'a') << line;
      EXPECT_NE(match[1].str(), kNames[m]) << line;
      ++heard[match[1].str()];
    }
    // And the others were heard.
    for (int other = kAnn; other <= kCat; ++other) {
      if (other != m) {
        EXPECT_GE(heard[kNames[other]], 3) << kNames[other] << "\n" << trace;
      }
    }
  }
  // The lines kept coming while it was at work.
  EXPECT_GE(cheatLines, 6);

  if (control) return;
  const std::string zed = games.Output(kZed);
  // Every name tried, turned away before anything of it showed, seated
  // nowhere.
  EXPECT_TRUE(Has(zed, " seated 0\n")) << zed;
  EXPECT_EQ(Count(zed, "seated in "), 0) << zed;
  for (int form = 1; form <= forms; ++form)
    EXPECT_TRUE(Has(zed, "seated as " + std::to_string(form) + " dropped\n")) << form << "\n" << zed;
  if (kind == "lookalike") {
    EXPECT_TRUE(Has(hostLog, "the name of a seated player: dropped")) << hostLog;
    EXPECT_TRUE(Has(hostLog, "a name no character screen makes: dropped")) << hostLog;
  } else {
    EXPECT_TRUE(Has(hostLog, "a name that holds what a chat line puts between a name and its words: dropped"))
        << hostLog;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, NetNames, ::testing::Values("none", "lookalike", "separator"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name[0] = static_cast<char>(name[0] - 'a' + 'A');
                           return name;
                         });

}  // namespace
