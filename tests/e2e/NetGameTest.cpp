// Network games of headless machines on a real clock: joining, seats alike
// on every machine, machines that die, a lossy network and a hostile peer.
// Each test runs in network namespaces of its own (root only).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Has;
using e2e::NowMs;

using e2e::NetGames;
using Wire = NetGames::Wire;

// Game frames run at 30 a second: a quit this far on ends a machine that
// is still in the game after about that many seconds (a finished game's
// screen runs its frames at once). The quits are bounds: a test that ends
// its machines earlier asks them to quit.
std::string QuitAfter(int seconds) { return std::to_string(30 * seconds) + " quit\n"; }

// Waits until every machine's trace holds the text.
class NetGame : public ::testing::TestWithParam<Wire> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

std::string WireName(const ::testing::TestParamInfo<Wire>& info) {
  return info.param == Wire::Bridge ? "Bridge" : "Loopback";
}

TEST_P(NetGame, TwoMachinesJoinAndADeadClientIsDroppedWithinTenSeconds) {
  NetGames games(GetParam(), 2);
  ASSERT_TRUE(games.Prepare(1, "Ann", 0, e2e::HostSession(1) + QuitAfter(120)));
  ASSERT_TRUE(games.Prepare(2, "Bob", 2, e2e::JoinSession() + QuitAfter(120)));
  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1) << games.DebugLog(1);
  games.Start(2);
  ASSERT_TRUE(games.WaitFor(2, e2e::kInGame, 60000)) << games.Trace(2);
  ASSERT_TRUE(games.WaitFor(1, ": Bob", 30000)) << games.Trace(1);
  // The same seats on both: Ann hosts in slot 0 (red), Bob in slot 1
  // takes white, the side with fewer players.
  const auto host = e2e::Seats(games.TraceLines(1));
  ASSERT_EQ(host.size(), 2u) << games.Trace(1);
  EXPECT_EQ(host[0].substr(0, 2), "0 ");
  EXPECT_TRUE(Has(host[0], " 0 Ann")) << host[0];
  EXPECT_TRUE(Has(host[1], " 1 Bob")) << host[1];
  EXPECT_EQ(e2e::Seats(games.TraceLines(2)), host) << games.Trace(2);
  EXPECT_TRUE(Has(games.Trace(2), "team 1 local: Bob")) << games.Trace(2);

  // Bob's machine dies without a word: Ann's drops him within 10 s.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long long killed = NowMs();
  games.Kill(2);
  ASSERT_TRUE(games.WaitFor(1, "net kick 1", 12000) || Has(games.Trace(1), "net leave 1")) << games.Trace(1);
  EXPECT_LE(NowMs() - killed, 10000 + testsupport::Scaled(500));
  EXPECT_TRUE(e2e::Seats(games.TraceLines(1)).size() == 1u) << games.Trace(1);
  EXPECT_FALSE(Has(games.Trace(1), "state 10")) << "the host plays on";
}

TEST_P(NetGame, EightMachinesSeatAlikeAndTheHostsDeathEndsEveryGame) {
  NetGames games(GetParam(), 8);
  const char* names[] = {"Ann", "Bob", "Cat", "Dan", "Eve", "Fay", "Gus", "Hal"};
  ASSERT_TRUE(games.Prepare(1, names[0], 0, e2e::HostSession(1) + QuitAfter(150)));
  for (int n = 2; n <= 8; ++n) ASSERT_TRUE(games.Prepare(n, names[n - 1], n % 4, e2e::JoinSession() + QuitAfter(150)));
  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1);
  for (int n = 2; n <= 8; ++n) games.Start(n);
  ASSERT_TRUE(games.AllReach({2, 3, 4, 5, 6, 7, 8}, e2e::kInGame, 90000));
  // Every machine has heard of every other by now.
  const long long settle = NowMs() + testsupport::Scaled(30000);
  std::vector<std::string> host;
  bool alike = false;
  while (!alike && NowMs() < settle) {
    host = e2e::Seats(games.TraceLines(1));
    alike = host.size() == 8;
    for (int n = 2; n <= 8 && alike; ++n) alike = e2e::Seats(games.TraceLines(n)) == host;
    if (!alike) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(host.size(), 8u) << games.Trace(1);
  for (int n = 2; n <= 8; ++n) EXPECT_EQ(e2e::Seats(games.TraceLines(n)), host) << n << "\n" << games.Trace(n);
  // Four red and four white in team battle.
  int white = 0;
  for (const std::string& seat : host) white += Has(seat, " 1 ");
  EXPECT_EQ(white, 4);

  // The host dies: every client leaves for the session end within 10 s.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long long killed = NowMs();
  games.Kill(1);
  EXPECT_TRUE(games.AllReach({2, 3, 4, 5, 6, 7, 8}, "state 10", 11000));
  EXPECT_LE(NowMs() - killed, 10000 + testsupport::Scaled(500));
  for (int n = 2; n <= 8; ++n) {
    EXPECT_TRUE(Has(games.Trace(n), "net left")) << n;
    // The clients end cleanly; one message a slot a frame kept up.
    EXPECT_EQ(games.WaitEnd(n, 20000), 0) << n << "\n" << games.Trace(n);
    const std::string log = games.DebugLog(n);
    std::size_t at = 0;
    while ((at = log.find("MaxMsgCount in this msgQueue is ", at)) != std::string::npos) {
      at += 32;
      EXPECT_LE(std::stoi(log.substr(at)), 30) << n;
    }
  }
}

TEST_P(NetGame, AtTenPercentLossNobodyIsKicked) {
  NetGames games(GetParam(), 3);
  ASSERT_TRUE(games.Prepare(1, "Ann", 0, "0 net loss 10\n" + e2e::HostSession(0) + QuitAfter(150)));
  ASSERT_TRUE(games.Prepare(2, "Bob", 1, "0 net loss 10\n" + e2e::JoinSession() + QuitAfter(150)));
  ASSERT_TRUE(games.Prepare(3, "Cat", 3, "0 net loss 10\n" + e2e::JoinSession() + QuitAfter(150)));
  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1);
  games.Start(2);
  ASSERT_TRUE(games.WaitFor(2, e2e::kInGame, 60000)) << games.Trace(2);
  games.Start(3);
  ASSERT_TRUE(games.WaitFor(3, e2e::kInGame, 60000)) << games.Trace(3);
  // Thirty seconds of play: six ping windows.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  for (int n = 1; n <= 3; ++n) {
    const std::string trace = games.Trace(n);
    EXPECT_FALSE(Has(trace, "net kick")) << n << "\n" << trace;
    EXPECT_FALSE(Has(trace, "net leave")) << n << "\n" << trace;
    EXPECT_FALSE(Has(trace, "state 10")) << n << "\n" << trace;
    EXPECT_EQ(e2e::Seats(games.TraceLines(n)).size(), 3u) << n << "\n" << trace;
  }
  for (int n = 3; n >= 1; --n) games.Quit(n);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(games.WaitEnd(n, 60000), 0) << n << "\n" << games.Trace(n);
}

INSTANTIATE_TEST_SUITE_P(Wires, NetGame, ::testing::Values(Wire::Loopback, Wire::Bridge), WireName);

TEST(NetGameHostile, AHostilePeerChangesNothingItDoesNotOwn) {
  if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  NetGames games(Wire::Loopback, 3);
  ASSERT_TRUE(games.Prepare(1, "Ann", 0, e2e::HostSession(1) + QuitAfter(180)));
  ASSERT_TRUE(games.Prepare(2, "Bob", 1, e2e::JoinSession() + QuitAfter(180)));
  const std::string bin = testsupport::ProgramDir() + "/../netpeer";
  ASSERT_TRUE(games.PrepareCommand(3, "'" + bin + "' --time 60 --session Ann hostile Eve"));
  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1);
  games.Start(2);
  ASSERT_TRUE(games.WaitFor(2, e2e::kInGame, 60000)) << games.Trace(2);
  const auto before = e2e::Seats(games.TraceLines(1));
  games.Start(3);
  EXPECT_EQ(games.WaitEnd(3, 120000), 0) << games.Output(3);
  EXPECT_TRUE(Has(games.Output(3), "hostile sent")) << games.Output(3);
  // Both honest machines still play, with both honest players seated.
  for (int m : {1, 2}) {
    const std::string trace = games.Trace(m);
    EXPECT_EQ(games.WaitEnd(m, 1), -1) << m << " ended\n" << trace;
    EXPECT_FALSE(Has(trace, "state 10")) << m << "\n" << trace;
    EXPECT_FALSE(Has(trace, "net dropped")) << m;
    const auto seats = e2e::Seats(games.TraceLines(m));
    for (const std::string& seat : before) EXPECT_NE(std::find(seats.begin(), seats.end(), seat), seats.end()) << m;
    // The only deaths counted are the hostile player's own character's:
    // nobody honest fought.
    for (const std::string& line : games.TraceLines(m)) {
      const auto at = line.find("net kill ");
      if (at == std::string::npos) continue;
      const int victim = std::stoi(line.substr(at + 9));
      EXPECT_TRUE(victim >= 102) << line;
    }
    EXPECT_FALSE(Has(trace, "net limit")) << m;
  }
  // They end cleanly when asked.
  games.Quit(2);
  games.Quit(1);
  EXPECT_EQ(games.WaitEnd(1, 60000), 0) << games.Trace(1);
  EXPECT_EQ(games.WaitEnd(2, 60000), 0) << games.Trace(2);
}

}  // namespace
