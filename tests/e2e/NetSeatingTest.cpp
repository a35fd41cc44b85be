// How the host seats whoever comes, played by headless machines over a
// bridge, each in a namespace of its own:
// - one machine churning from twenty addresses of its own (IP aliases in
//   its namespace, each fetching its own cookie by discovery, a netpeer
//   "seated churn" from each): after its first burst, a few join and leave
//   lines a minute on each honest screen, against a control session
//   without it;
// - seven game instances of one machine joining at once, all seated;
// - a game killed (SIGKILL) and started again at once, twice: seated under
//   its own name each time, in the seat its broken game left;
// - joiners the host turns away: their screens say why (a name in use, a
//   machine that seats players too often, with when to try again), and
//   they are back on the session list.
// Every run is bounded by progress (the honest machines' frames), not by a
// fixed total time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/NetGames.h"
#include "engine/Gb2312.h"
#include "support/TestSupport.h"

namespace {

using e2e::Count;
using e2e::Has;
using e2e::NetGames;
using e2e::NowMs;
using Wire = NetGames::Wire;

std::string Program(const char* name) { return "'" + testsupport::ProgramDir() + "/../" + name + "'"; }

// A game process that dies with the shell that started it: nothing of a
// machine's command outlives it, however the test ends.
std::string Game(const std::string& script) {
  return "setpriv --pdeathsig KILL " + Program("varlo2net-headless") + " --script " + script;
}

// The red lines of players joining or leaving on a screen, but of `honest`.
int Strangers(const std::string& trace, const std::vector<std::string>& honest) {
  int n = 0;
  for (const std::string& line : e2e::Lines(trace)) {
    const auto at = line.find("colour red: ");
    if (at == std::string::npos || (!Has(line, "进入了游戏") && !Has(line, "离开了游戏"))) continue;
    const std::string name = line.substr(at + 12, line.find(' ', at + 12) - (at + 12));
    n += std::find(honest.begin(), honest.end(), name) == honest.end();
  }
  return n;
}

// The lines of `name` joining or leaving on a screen.
int ComingAndGoing(const std::string& trace, const std::string& name) {
  return Count(trace, "colour red: " + name + " 进入了游戏") + Count(trace, "colour red: " + name + "  离开了游戏");
}

// The script of a machine that joins the first session listed and, turned
// away, waits on the session list until its trace says so.
std::string JoinUntilRefused() {
  e2e::LobbyScript s(e2e::DemoFolder());
  s.Raw("3 key 1 down\n5 key 1 up\n").At(6).WaitState(2);
  e2e::JoinFirstFromTitle(s, "", 0, 2);
  s.WaitTrace("join refused").Pause(30).Command("quit");
  return s.Text();
}

// A script as a machine's folder holds it, named NAME.
void WriteScript(const std::string& folder, const std::string& name, const std::string& instance,
                 const std::string& trace, const std::string& script) {
  std::ofstream(folder + "/" + name, std::ios::binary) << "0 instance " << instance << "\n0 trace " << trace << "\n"
                                                       << script;
}

constexpr int kAliases = 20;
// In frames of the honest clients (30 a second): the burst from the
// churner's start, then the window it is held to a few lines a minute in.
constexpr int kBurstFrames = 30 * 20, kLaterFrames = 30 * 60;
constexpr int kEnd = 30 * 600;

class NetSeatingChurn : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetSeatingChurn, TwentyAddressesOfOneMachineChurnAFewLinesAMinute) {
  const bool churn = GetParam();
  enum { kAnn = 1, kBob, kCat, kZed };
  NetGames games(Wire::Bridge, 4);
  const std::string allSeated = "wait trace net seat 2 dpid\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 1, e2e::HostSession(0) + "1 " + allSeated + e2e::Stroll(1, kEnd, true, 0)));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 2, e2e::JoinSession() + "1 " + allSeated + e2e::Stroll(1, kEnd, true, 2)));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 3, e2e::JoinSession() + e2e::Stroll(1, kEnd, false, 0)));
  // Twenty addresses of the churner's machine, 10.78.0.101 to .120.
  ASSERT_TRUE(games.PrepareCommand(kZed, "for i in $(seq 101 " + std::to_string(100 + kAliases) +
                                             "); do ip addr add 10.78.0.$i/24 dev e0; done; exec " +
                                             Program("netpeer") + " --time 3600 --session Ann --count " +
                                             std::to_string(kAliases) + " --from 10.78.0.101-" +
                                             std::to_string(100 + kAliases) + " seated churn Rex"));
  for (int m = kAnn; m <= kCat; ++m) {
    games.Start(m);
    const std::string seat = m == kAnn ? e2e::kInGame : "net seat " + std::to_string(m - 1) + " dpid";
    ASSERT_TRUE(games.WaitFor(kAnn, seat, 60000)) << m << "\n" << games.Trace(kAnn) << games.Trace(m);
  }
  ASSERT_TRUE(games.AllReach({kAnn, kBob, kCat}, "net seat 2 dpid", 30000)) << games.Trace(kBob);
  const std::vector<std::string> honest = {"Ann", "Bob", "Cat"};
  const auto lines = [&] {
    std::vector<int> n;
    for (int m = kAnn; m <= kCat; ++m) n.push_back(Strangers(games.Trace(m), honest));
    return n;
  };
  const auto frames = [&] { return std::min(e2e::LastFrame(games.Trace(kBob)), e2e::LastFrame(games.Trace(kCat))); };
  const int from = frames();
  if (churn) {
    games.Start(kZed);
    ASSERT_TRUE(e2e::WaitForText(games.Folder(kZed) + "/out.txt", "seated in 1", 30000))
        << games.Output(kZed) << games.Trace(kAnn);
  }
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return frames() - from >= kBurstFrames; }));
  const std::vector<int> burst = lines();
  const long long laterStart = NowMs();
  ASSERT_TRUE(
      e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return frames() - from >= kBurstFrames + kLaterFrames; }));
  const std::vector<int> all = lines();
  const double laterSeconds = (NowMs() - laterStart) / 1000.0;
  if (churn) games.Quit(kZed);
  for (int m = kAnn; m <= kCat; ++m) games.Quit(m);
  for (int m = kAnn; m <= kCat; ++m) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);
  if (churn) {
    EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  }
  const std::string zed = churn ? games.Output(kZed) : "";

  std::printf("%s: lines of others joining or leaving on the honest screens, in the first %d s %d %d %d, "
              "in the %.0f s after %d %d %d\n",
              churn ? "twenty addresses of one machine churning" : "control", kBurstFrames / 30, burst[0], burst[1],
              burst[2], laterSeconds, all[0] - burst[0], all[1] - burst[1], all[2] - burst[2]);
  for (int m = kAnn; m <= kCat; ++m) {
    SCOPED_TRACE(m);
    const std::string trace = games.Trace(m);
    // Nobody honest left or was dropped.
    EXPECT_EQ(e2e::LeaveOrDrop(trace, 2), "") << trace;
    const int first = burst[m - kAnn], later = all[m - kAnn] - first;
    if (!churn) {
      EXPECT_EQ(all[m - kAnn], 0) << trace;
      continue;
    }
    // The burst: a seat for each of its addresses, and the session's
    // allowance of seats given up.
    EXPECT_LE(first, 2 * (kAliases + 16)) << trace;
    // Then one seat of all its addresses every half a minute, a join and a
    // leave line each, and one more at either end of the window.
    EXPECT_LE(later, 2 * (2 + static_cast<int>(laterSeconds / 30))) << trace;
  }
  if (churn) {
    // It kept at it all along, and was told when to try again.
    int seated = 0, refused = 0;
    ASSERT_EQ(std::sscanf(zed.c_str() + zed.find("seated churn seated "), "seated churn seated %d refused %d", &seated,
                          &refused),
              2)
        << zed;
    EXPECT_GT(refused, 10 * seated) << zed;
    EXPECT_TRUE(Has(zed, " told 1 ")) << zed;
    std::printf("the churner: %d seats, %d joins turned away\n", seated, refused);
  }
}

INSTANTIATE_TEST_SUITE_P(Churn, NetSeatingChurn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Aliases" : "Control"; });

class NetSeating : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

// Seven game instances of one machine (the room a session has beside its
// host) join at once: every one is seated, none is turned away.
TEST_F(NetSeating, SevenInstancesOfOneMachineJoinAtOnce) {
  constexpr int kInstances = 7;
  NetGames games(Wire::Bridge, 2);
  ASSERT_TRUE(games.Prepare(1, "Ann", 1, e2e::HostSession(0) + "1 wait trace net seat 7 dpid\n90 quit\n"));
  std::string command;
  for (int i = 1; i <= kInstances; ++i) {
    const std::string folder = games.Folder(2) + "/g" + std::to_string(i);
    ASSERT_TRUE(e2e::MakeGameFolder(folder));
    std::filesystem::remove(folder + "/Net/Player/PlayerInfo.ini");
    std::ofstream(folder + "/Net/Player/PlayerInfo.ini", std::ios::binary)
        << "[Init]\r\nCount=1\r\n[Player000]\r\nName=Inst" << i << "\r\nType=1\r\n";
    WriteScript(folder, ".e2e-script.txt", "i" + std::to_string(i), "trace.txt",
                e2e::JoinSession() + "1 wait state 10\n30 quit\n");
    command += "(cd g" + std::to_string(i) + " && " + Game(".e2e-script.txt") + ") & ";
  }
  ASSERT_TRUE(games.PrepareCommand(2, command + "wait"));
  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1);
  games.Start(2);
  ASSERT_TRUE(games.WaitFor(1, "net seat 7 dpid", 120000)) << games.Trace(1);
  EXPECT_EQ(games.WaitEnd(1, 60000), 0) << games.Trace(1);
  EXPECT_EQ(games.WaitEnd(2, 60000), 0);
  const std::string host = games.Trace(1);
  EXPECT_FALSE(Has(host, "net refused")) << host;
  for (int i = 1; i <= kInstances; ++i) {
    const std::string trace = e2e::ReadFile(games.Folder(2) + "/g" + std::to_string(i) + "/trace.txt");
    EXPECT_TRUE(Has(trace, " state 1\n")) << i << "\n" << trace;
    EXPECT_TRUE(Has(host, ": Inst" + std::to_string(i) + "\n")) << i << "\n" << host;
  }
}

// Bob's game breaks (SIGKILL) and he starts it again at once, twice: each
// time it is seated under his name, in the seat his broken game held,
// without a word of a name in use; Cat sees him leave and come back.
// The host drops a seat that answers no pings 2.5 to 7.5 s after its game
// broke; a restart slower than that (a sanitizer build on a busy machine)
// finds the seat already free and is seated as any joiner. Such a round is
// said, and the takeover is asked of the others (the unit tests of the
// seating hold it on a clock of their own).
TEST_F(NetSeating, ABrokenGameStartedAgainAtOnceTakesItsSeatBack) {
  enum { kAnn = 1, kBob, kCat };
  NetGames games(Wire::Bridge, 3);
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 1, e2e::HostSession(0) + e2e::Stroll(1, kEnd, true, 0)));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 2, e2e::JoinSession() + e2e::Stroll(1, kEnd, true, 2)));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 3, e2e::JoinSession() + e2e::Stroll(1, kEnd, false, 0)));
  // Bob's machine: his game, and once it is killed, the same game folder
  // started again; the last one runs to the end.
  const std::string bob = games.Folder(kBob);
  for (int run = 2; run <= 3; ++run)
    WriteScript(bob, ".run" + std::to_string(run) + ".txt", "m2", "trace" + std::to_string(run) + ".txt",
                e2e::JoinSession() + e2e::Stroll(1, kEnd, true, 2));
  ASSERT_TRUE(games.PrepareCommand(kBob, Game(".e2e-script.txt") + " & echo $! >game1.pid; wait $!; " + Game(".run2.txt") +
                                             " & echo $! >game2.pid; wait $!; exec " + Program("varlo2net-headless") +
                                             " --script .run3.txt"));
  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn);
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, "net seat 1 dpid", 60000)) << games.Trace(kAnn);
  games.Start(kCat);
  ASSERT_TRUE(games.WaitFor(kAnn, "net seat 2 dpid", 60000)) << games.Trace(kAnn);
  ASSERT_TRUE(games.WaitFor(kCat, "net seat 2 dpid", 60000)) << games.Trace(kCat);
  const std::vector<std::string> traces = {"trace.txt", "trace2.txt", "trace3.txt"};
  const auto catSees = [&](const std::string& what, int n) {
    return e2e::PlayUntil(games, {kAnn, kCat}, 30000, [&] { return Count(games.Trace(kCat), what) >= n; });
  };
  int takenOver = 0;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // Playing: Cat sees it walk.
    ASSERT_TRUE(e2e::WaitForText(bob + "/" + traces[run - 1], " state 1\n", 60000));
    ASSERT_TRUE(catSees("net move 101 ", Count(games.Trace(kCat), "net move 101 ") + 3)) << games.Trace(kCat);
    const std::string before = games.Trace(kAnn);
    const int takenBefore = Count(before, "net takeover 1 ");
    // The dpid of the seat the broken game holds: the host's last seat 1.
    const std::size_t seatAt = before.rfind("net seat 1 dpid ");
    ASSERT_NE(seatAt, std::string::npos) << before;
    const std::string oldDpid = std::to_string(std::strtoul(before.c_str() + seatAt + 16, nullptr, 10));
    const std::string pid = e2e::ReadFile(bob + "/game" + std::to_string(run) + ".pid");
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(kill(std::stoi(pid), SIGKILL), 0);
    // Started again at once: seated in his seat.
    const std::string next = bob + "/" + traces[run];
    ASSERT_TRUE(e2e::WaitForText(next, " state 1\n", 60000)) << e2e::ReadFile(next) << games.Trace(kAnn);
    const std::string again = e2e::ReadFile(next);
    EXPECT_FALSE(Has(again, "join refused")) << again;
    EXPECT_FALSE(Has(again, "已有一个角色使用了相同的姓名"_gb)) << again;
    // Taken over, or seated after the host's own drop of the silent seat.
    const std::string host = games.Trace(kAnn);
    const bool dropped = Has(host, "net kick 1 dpid " + oldDpid + "\n") || Has(host, "net leave 1 dpid " + oldDpid + "\n");
    const bool taken = Count(host, "net takeover 1 ") == takenBefore + 1;
    EXPECT_TRUE(taken || dropped) << host;
    if (taken) ++takenOver;
    else std::printf("round %d: the host dropped the silent seat before the restarted game came\n", run);
    EXPECT_TRUE(catSees("colour red: Bob 进入了游戏", run)) << games.Trace(kCat);
  }
  ASSERT_TRUE(catSees("net move 101 ", Count(games.Trace(kCat), "net move 101 ") + 3)) << games.Trace(kCat);
  for (int m = kAnn; m <= kCat; ++m) games.Quit(m);
  for (int m = kAnn; m <= kCat; ++m) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m;
  // The seat was taken over while the host still held it, before its own
  // drop of a silent seat; Cat, seated after Bob, saw him leave and come
  // back twice, and nobody else; Cat was never dropped.
  const std::string cat = games.Trace(kCat), log = games.DebugLog(kAnn);
  EXPECT_EQ(Count(log, "it takes the seat over from "), takenOver) << log;
  for (std::size_t at = log.find(", silent for "); at != std::string::npos; at = log.find(", silent for ", at + 1))
    std::printf("a broken game's seat taken over once silent for %d ms\n", std::atoi(log.c_str() + at + 13));
  EXPECT_FALSE(Has(log, "The session host is silent")) << log;
  EXPECT_EQ(ComingAndGoing(cat, "Bob"), 2 * 2) << cat << "\n" << games.Trace(kAnn);
  EXPECT_EQ(Strangers(cat, {"Ann", "Bob", "Cat"}), 0) << cat;
  EXPECT_EQ(e2e::LeaveOrDrop(cat, 0), "") << cat;
}

// Turned away, a joiner's screen says why, and it is back on the session
// list: a second Bob (another machine) is told his name is in use; a
// machine that has just seated and dropped players over and over is told
// when it may try again. Nothing of either shows on the honest screens.
TEST_F(NetSeating, ARefusedJoinersScreenSaysWhy) {
  enum { kAnn = 1, kBob, kBob2, kDee };
  NetGames games(Wire::Bridge, 4);
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 1, e2e::HostSession(0) + e2e::Stroll(1, kEnd, true, 0)));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 2, e2e::JoinSession() + e2e::Stroll(1, kEnd, true, 2)));
  ASSERT_TRUE(games.Prepare(kBob2, "Bob", 2, JoinUntilRefused()));
  // Dee's machine first churns (netpeer) until the host turns it away, then
  // its game joins from the same address.
  ASSERT_TRUE(games.Prepare(kDee, "Dee", 1, JoinUntilRefused()));
  ASSERT_TRUE(games.PrepareCommand(kDee, Program("netpeer") + " --time 3600 --session Ann --count 4 --refusals 4 seated churn Rex >churn.txt 2>&1; exec " +
                                             Program("varlo2net-headless") + " --script .e2e-script.txt"));
  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn);
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, "net seat 1 dpid", 60000)) << games.Trace(kAnn);
  games.Start(kBob2);
  games.Start(kDee);
  for (int m : {kBob2, kDee}) ASSERT_TRUE(games.WaitFor(m, "join refused", 90000)) << m << "\n" << games.Trace(m);
  for (int m : {kBob2, kDee}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m;
  const std::string churn = e2e::ReadFile(games.Folder(kDee) + "/churn.txt");
  for (int m : {kAnn, kBob}) games.Quit(m);
  for (int m : {kAnn, kBob}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m;

  // The join went as far as the game's start (state 0), then back to the
  // list (state 7, not the title) with the host's word on it.
  const auto backOnTheList = [](const std::string& trace, const std::string& text) {
    const std::vector<std::string> lines = e2e::Lines(trace);
    const long started = e2e::FrameOf(lines, "state 0");
    bool back = false, said = false;
    for (const std::string& l : lines) {
      if (started <= 0 || std::atol(l.c_str()) < started) continue;
      if (l.ends_with(" state 2")) return false;
      back = back || l.ends_with(" state 7");
      said = said || (back && Has(l, " SelectSession texts: ") && l.ends_with("|" + text));
    }
    return said;
  };
  const std::string bob2 = games.Trace(kBob2), dee = games.Trace(kDee);
  EXPECT_TRUE(Has(bob2, "join refused 2 0")) << bob2;
  EXPECT_TRUE(backOnTheList(bob2, "已有一个角色使用了相同的姓名,请换一个名字重新加入."_gb)) << bob2;
  EXPECT_TRUE(Has(dee, "join refused 1 ")) << dee;
  unsigned seconds = 0;
  ASSERT_EQ(std::sscanf(dee.c_str() + dee.find("join refused 1 "), "join refused 1 %u", &seconds), 1) << dee;
  EXPECT_GE(seconds, 1u);
  EXPECT_LE(seconds, 180u);
  EXPECT_TRUE(backOnTheList(dee, "加入游戏过于频繁,请"_gb + std::to_string(seconds) + "秒后重新加入."_gb)) << dee;
  EXPECT_TRUE(Has(churn, "seated refused 1 told 1 ")) << churn;
  // Neither refused joiner showed on the honest screens.
  for (int m : {kAnn, kBob}) {
    const std::string trace = games.Trace(m);
    EXPECT_EQ(ComingAndGoing(trace, "Dee"), 0) << trace;
    EXPECT_EQ(ComingAndGoing(trace, "Bob"), m == kAnn ? 1 : 0) << trace;
  }
}

}  // namespace
