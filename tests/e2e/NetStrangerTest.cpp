// A network game of headless machines over a bridge, each in a namespace
// of its own, and a machine of the same network attacking it with
// datagrams of its own (netpeer raw, tools/netpeer/Raw.cpp): spoofed
// DISCONNECTs and unsequenced chat and deaths to the clients as the host and
// to the host as each client, CONNECTs that never complete, the session's
// discovery answer repeated from its own address, or a member that gives up
// and asks for its player 90 times a second. A host and two clients who walk
// and chat; a newcomer sets out two seconds of play into the attack, and
// the attack goes on until his join is over and the two have played 15
// seconds under it (frames: the same play at any speed of the machines).
// Whatever the attack, the two clients stay seated and keep hearing each
// other's moves and lines, the newcomer is seated within two seconds of
// starting its join, and nothing shows under anyone's name that they did
// not send.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Has;
using e2e::Count;
using e2e::NowMs;
using e2e::SlotsByName;

using e2e::NetGames;

// The attack's windows, in frames of the two clients (30 a second): the
// newcomer sets out after the first, the attack ends after the second at
// the earliest. The control watches as long.
constexpr int kLeadFrames = 30 * 2;
constexpr int kAttackFrames = 30 * 15;
constexpr int kControlFrames = 30 * 6;
enum Machine { kAnn = 1, kBob, kCat, kZed, kDan };

// What each of the two clients has heard of the other (moves and lines),
// the lines each has said and the frames each has played, at one moment.
struct Look {
  int bobMoves, catMoves, bobLines, catLines;
  int bobSaid, catSaid, bobFrame, catFrame;
  static Look Of(const NetGames& games) {
    const std::string bob = games.Trace(kBob), cat = games.Trace(kCat);
    return {Count(cat, "net move 101 "),  Count(bob, "net move 102 "),  Count(cat, ": Bob 说 : bob"),
            Count(bob, ": Cat 说 : cat"),  Count(bob, "chat entered \"bob"), Count(cat, "chat entered \"cat"),
            e2e::LastFrame(bob),           e2e::LastFrame(cat)};
  }
  // Both have played `frames` since `from`.
  bool Past(const Look& from, int frames) const {
    return bobFrame - from.bobFrame >= frames && catFrame - from.catFrame >= frames;
  }
};

// How many of the lines "WORD<from + 1>" ... "WORD<to>" that `name` said a
// listener's trace shows.
int LinesHeard(const std::string& listener, const std::string& name, const std::string& word, int from, int to) {
  int heard = 0;
  for (int n = from + 1; n <= to; ++n) heard += Has(listener, ": " + name + " 说 : " + word + std::to_string(n) + "\n");
  return heard;
}

class NetStranger : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetStranger, HonestPlayKeepsOnAndANewcomerIsSeatedAtOnce) {
  const std::string kind = GetParam();
  NetGames games(NetGames::Wire::Bridge, 5);
  const int end = 30 * 300;
  const std::string quit = std::to_string(end) + " quit\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 0, e2e::HostSession(0) + quit));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 1,
                            e2e::JoinSession() + e2e::Stroll(30, end - 600, true, 1) + e2e::ChatBetweenStrolls(30, end - 600, "bob") + quit));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 2,
                            e2e::JoinSession() + e2e::Stroll(30, end - 600, false, 1) + e2e::ChatBetweenStrolls(30, end - 600, "cat") + quit));
  ASSERT_TRUE(games.Prepare(kDan, "Dan", 3, e2e::JoinSession() + quit));

  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn) << games.DebugLog(kAnn);
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Bob", 60000)) << games.Trace(kAnn) << games.Trace(kBob);
  games.Start(kCat);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Cat", 60000)) << games.Trace(kAnn) << games.Trace(kCat);
  for (int m : {kBob, kCat}) ASSERT_TRUE(games.WaitFor(m, "net seat 2 dpid", 30000)) << games.Trace(m);
  ASSERT_TRUE(games.WaitFor(kBob, ": Cat 说 : cat", 30000)) << games.Trace(kBob);
  ASSERT_TRUE(games.WaitFor(kCat, ": Bob 说 : bob", 30000)) << games.Trace(kCat);

  // The control: what the two hear of each other without the attack, over
  // as much play.
  const Look before = Look::Of(games);
  Look control = before;
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] {
    control = Look::Of(games);
    return control.Past(before, kControlFrames);
  })) << games.Trace(kBob) << games.Trace(kCat);

  // The spoof holds both clients' sockets, as seen from their namespaces.
  std::string targets;
  if (kind == "spoof")
    for (int m : {kBob, kCat})
      targets += " --client 10.78.0." + std::to_string(m) + "@" + std::to_string(games.Pid(m));
  // Its own time only bounds it: the test ends it (SIGTERM).
  ASSERT_TRUE(games.PrepareCommand(kZed, "exec '" + testsupport::ProgramDir() + "/../netpeer' raw --time 3600" +
                                             " --session Ann" + targets + " " + kind));
  games.Start(kZed);
  const std::string zedOut = games.Folder(kZed) + "/out.txt";
  ASSERT_TRUE(e2e::WaitForText(zedOut, "raw " + kind + "\n", 30000)) << games.Output(kZed);
  const Look atStart = Look::Of(games);
  // Dan sets out once the two have played a while under the attack. It
  // goes on until his join is over (seated or failed), and for the window.
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return Look::Of(games).Past(atStart, kLeadFrames); }))
      << games.Trace(kBob) << games.Trace(kCat);
  games.Start(kDan);
  long long danJoined = 0, danSeated = 0;
  e2e::Joined dan = e2e::Joined::Going;
  const bool over = e2e::PlayUntil(games, {kBob, kCat, kDan}, 30000, [&] {
    if (!danJoined && Has(games.Trace(kDan), "join started")) danJoined = NowMs();
    if (dan == e2e::Joined::Going) dan = e2e::JoinOf(games, kDan, kAnn, "Dan");
    if (dan == e2e::Joined::Seated && !danSeated) danSeated = NowMs();
    return dan != e2e::Joined::Going && Look::Of(games).Past(atStart, kAttackFrames);
  });
  const Look during = Look::Of(games);
  games.Quit(kZed);
  EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  ASSERT_TRUE(over) << "the play stalled under the attack\n"
                    << games.Output(kZed) << games.Trace(kBob) << games.Trace(kCat) << games.Trace(kDan);
  const std::string zed = games.Output(kZed);
  EXPECT_TRUE(Has(zed, "raw over")) << zed;
  EXPECT_TRUE(Has(zed, "raw sent ")) << zed;

  // The rates during the attack against the control, by the listener's
  // frames, for the record.
  auto ratio = [&](int Look::*what, int Look::*frames) {
    const double c = (control.*what - before.*what) / static_cast<double>(control.*frames - before.*frames);
    return c > 0 ? (during.*what - atStart.*what) / static_cast<double>(during.*frames - atStart.*frames) / c : 0.0;
  };
  const auto sentAt = zed.find("raw sent ");
  const std::string sent = sentAt == std::string::npos ? "" : zed.substr(sentAt, zed.find('\n', sentAt) - sentAt);
  std::printf("[ rates    ] %s: moves %.2f %.2f, lines %.2f %.2f of the control's (%d and %d frames; %s)\n",
              kind.c_str(), ratio(&Look::bobMoves, &Look::catFrame), ratio(&Look::catMoves, &Look::bobFrame),
              ratio(&Look::bobLines, &Look::catFrame), ratio(&Look::catLines, &Look::bobFrame),
              during.bobFrame - atStart.bobFrame, during.catFrame - atStart.catFrame, sent.c_str());
  // Each kept hearing the other: moves came on during the attack, and of
  // the lines each said meanwhile the other heard two at least.
  EXPECT_GT(during.bobMoves, atStart.bobMoves) << games.Trace(kCat);
  EXPECT_GT(during.catMoves, atStart.catMoves) << games.Trace(kBob);
  EXPECT_GE(LinesHeard(games.Trace(kCat), "Bob", "bob", atStart.bobSaid, during.bobSaid), 2) << games.Trace(kCat);
  EXPECT_GE(LinesHeard(games.Trace(kBob), "Cat", "cat", atStart.catSaid, during.catSaid), 2) << games.Trace(kBob);

  // Dan set out during the attack and was seated while it went on, within
  // two seconds of starting his join (two seconds of a plain build on an
  // idle machine: the sanitizer builds and a loaded machine run the games
  // slower).
  ASSERT_TRUE(danJoined) << games.Trace(kDan);
  EXPECT_EQ(dan, e2e::Joined::Seated) << games.Trace(kAnn) << games.Trace(kDan);
  EXPECT_LE(danSeated - danJoined, testsupport::Scaled(2000)) << games.Trace(kAnn) << games.Trace(kDan);
  EXPECT_TRUE(games.WaitFor(kDan, e2e::kInGame, 10000)) << games.Trace(kDan);

  for (int m : {kAnn, kBob, kCat, kDan}) {
    EXPECT_TRUE(games.WaitFor(m, ": Dan", 10000)) << m << "\n" << games.Trace(m);
    const auto seats = SlotsByName(games, m);
    EXPECT_EQ(seats.count("Bob"), 1u) << m << "\n" << games.Trace(m);
    EXPECT_EQ(seats.count("Cat"), 1u) << m << "\n" << games.Trace(m);
  }
  std::vector<std::string> traces(kDan + 1);
  for (int m : {kAnn, kBob, kCat, kDan}) traces[m] = games.Trace(m);
  for (int m : {kDan, kCat, kBob, kAnn}) games.Quit(m);
  for (int m : {kAnn, kBob, kCat, kDan}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);

  for (int m : {kAnn, kBob, kCat, kDan}) {
    SCOPED_TRACE(m);
    const std::string& trace = traces[m];
    EXPECT_EQ(e2e::LeaveOrDrop(trace, 2), "") << trace;
    // Nobody fought, and the stranger's lines showed nowhere.
    EXPECT_FALSE(Has(trace, "net kill ")) << trace;
    EXPECT_FALSE(Has(trace, "stranger")) << trace;
  }
  if (kind == "respawn") {
    // Each of its connections had its first player seated once at most,
    // and no other after it; it comes back each time it is dropped.
    int dropped = -1;
    const auto at = zed.find("raw sent ");
    if (at != std::string::npos) std::sscanf(zed.c_str() + at, "raw sent %*d created %*d refused %*d dropped %d", &dropped);
    ASSERT_GE(dropped, 0) << zed;
    int seats = 0;
    for (const std::string& line : e2e::Lines(traces[kAnn]))
      seats += Has(line, " net seat ") && line.size() > 5 && line.compare(line.size() - 5, 5, ": Rex") == 0;
    EXPECT_LE(seats, 1 + dropped) << traces[kAnn];
  }
}

INSTANTIATE_TEST_SUITE_P(Attacks, NetStranger, ::testing::Values("spoof", "connect", "answer", "respawn"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
