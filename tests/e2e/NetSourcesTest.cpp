// A network game of headless machines over a bridge, each in a namespace
// of its own, and a machine of the same network going for the host's door
// with sources of its own choosing (netpeer raw, tools/netpeer/Door.h):
// proven CONNECTs at 36,000 a second from its own address and the subnet's
// broadcast address (whose cookie it tries to fetch with a query from
// there), or from its own address and 20 aliases on its interface, each
// with its own cookie (also at 20,000 a second); or the handshake played
// blind from 0.0.0.0 to
// everyone. A host and two clients who walk and chat; as the control, a
// joiner whose last handshake step comes 50 ms late (netpeer slow) and a
// game joining without the attack; then the same two kinds of joiner under
// it. Against the control: nobody is dropped, both joiners are seated
// within three seconds of setting out, and no player of the stranger's
// comes and goes on an honest screen. The attack goes on until both joins
// are over and the two clients have played a while under it (frames: the
// same play at any speed of the machines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Has;
using e2e::NetGames;
using e2e::NowMs;

enum Machine { kAnn = 1, kBob, kCat, kSid, kEve, kTim, kDan, kZed };
constexpr int kWindowFrames = 30 * 12;
const char* const kHonest[] = {"Ann", "Bob", "Cat", "Sid", "Eve", "Tim", "Dan"};

// The red lines of a machine's screen of players joining or leaving who
// are none of the honest ones.
int StrangersComingAndGoing(const std::string& trace) {
  int n = 0;
  for (const std::string& line : e2e::Lines(trace)) {
    const auto at = line.find("colour red: ");
    if (at == std::string::npos || (!Has(line, "进入了游戏") && !Has(line, "离开了游戏"))) continue;
    const std::string rest = line.substr(at + 12);
    bool honest = false;
    for (const char* name : kHonest) honest = honest || rest.rfind(std::string(name) + " ", 0) == 0;
    n += !honest;
  }
  return n;
}

// The milliseconds a slow joiner's output gives after `mark` ("slow seated
// "), -1 when it has not.
long After(const std::string& out, const std::string& mark) {
  const auto at = out.find(mark);
  return at == std::string::npos ? -1 : std::atol(out.c_str() + at + mark.size());
}

struct Door {
  const char* name;
  const char* setup;  // shell commands in the stranger's namespace first
  const char* args;   // netpeer raw's, its verb last
  const char* ready;  // what its output says once it is at work
};
void PrintTo(const Door& d, std::ostream* out) { *out << d.name; }

class NetSources : public ::testing::TestWithParam<Door> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

// Where a joiner of each kind stands: the slow one by its output, the
// game by its trace and the host's seats.
struct Joins {
  NetGames& games;
  int slow, game;
  const char* gameName;
  long long gameStarted = 0, gameSeated = 0;
  e2e::Joined gameJoin = e2e::Joined::Going;

  bool Over() {
    if (!gameStarted && Has(games.Trace(game), "join started")) gameStarted = NowMs();
    if (gameJoin == e2e::Joined::Going) gameJoin = e2e::JoinOf(games, game, kAnn, gameName);
    if (gameJoin == e2e::Joined::Seated && !gameSeated) gameSeated = NowMs();
    const std::string out = games.Output(slow);
    const bool slowOver = Has(out, "slow seated ") || Has(out, "slow dropped") || games.WaitEnd(slow, 1) >= 0;
    return slowOver && gameJoin != e2e::Joined::Going;
  }
  long SlowMs() const { return After(games.Output(slow), "slow seated "); }
  long long GameMs() const { return gameSeated && gameStarted ? gameSeated - gameStarted : -1; }
  // Looks every 10 ms until both joins are over (the game's time to its
  // seat is that fine), while the players play on: false once they stop.
  bool Watch(const std::vector<int>& players) {
    return e2e::PlayUntil(games, players, 30000, [this] { return Over(); }, 10);
  }
};

TEST_P(NetSources, HonestPlayKeepsOnAndSlowAndGameJoinersAreSeated) {
  const Door door = GetParam();
  NetGames games(NetGames::Wire::Bridge, kZed);
  const int end = 30 * 600;
  const std::string quit = std::to_string(end) + " quit\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 0, e2e::HostSession(0) + quit));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 1,
                            e2e::JoinSession() + e2e::Stroll(30, end - 600, true, 1) +
                                e2e::ChatBetweenStrolls(30, end - 600, "bob") + quit));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 2,
                            e2e::JoinSession() + e2e::Stroll(30, end - 600, false, 1) +
                                e2e::ChatBetweenStrolls(30, end - 600, "cat") + quit));
  ASSERT_TRUE(games.Prepare(kEve, "Eve", 3, e2e::JoinSession() + quit));
  ASSERT_TRUE(games.Prepare(kDan, "Dan", 0, e2e::JoinSession() + quit));
  const std::string netpeer = "exec '" + testsupport::ProgramDir() + "/../netpeer'";
  for (const auto& [m, name] : {std::pair{kSid, "Sid"}, std::pair{kTim, "Tim"}})
    ASSERT_TRUE(games.PrepareCommand(m, netpeer + " --time 900 --session Ann --late 50 slow " + name));

  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn) << games.DebugLog(kAnn);
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Bob", 60000)) << games.Trace(kAnn) << games.Trace(kBob);
  games.Start(kCat);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Cat", 60000)) << games.Trace(kAnn) << games.Trace(kCat);
  ASSERT_TRUE(games.WaitFor(kBob, ": Cat 说 : cat", 30000)) << games.Trace(kBob);
  ASSERT_TRUE(games.WaitFor(kCat, ": Bob 说 : bob", 30000)) << games.Trace(kCat);
  auto played = [&] { return std::min(e2e::LastFrame(games.Trace(kBob)), e2e::LastFrame(games.Trace(kCat))); };
  auto strangers = [&] {
    int n = 0;
    for (int m : {kAnn, kBob, kCat}) n += StrangersComingAndGoing(games.Trace(m));
    return n;
  };

  // The control: a slow joiner and a game join the same session, nobody
  // attacking, while the two play a window.
  Joins control{games, kSid, kEve, "Eve"};
  const int controlFrom = played(), controlStrangers = strangers();
  games.Start(kSid);
  games.Start(kEve);
  ASSERT_TRUE(control.Watch({kBob, kCat})) << games.Output(kSid) << games.Trace(kEve);
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return played() - controlFrom >= kWindowFrames; }))
      << games.Trace(kBob) << games.Trace(kCat);
  const int controlLines = strangers() - controlStrangers;

  // The attack, then the same two joins under it.
  ASSERT_TRUE(games.PrepareCommand(kZed, std::string(door.setup) + netpeer + " raw --time 3600 --session Ann " + door.args));
  games.Start(kZed);
  ASSERT_TRUE(e2e::WaitForText(games.Folder(kZed) + "/out.txt", door.ready, 30000)) << games.Output(kZed);
  Joins attacked{games, kTim, kDan, "Dan"};
  const int attackFrom = played(), attackStrangers = strangers();
  games.Start(kTim);
  games.Start(kDan);
  const bool over = attacked.Watch({kBob, kCat}) &&
                    e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return played() - attackFrom >= kWindowFrames; });
  const int attackLines = strangers() - attackStrangers;
  games.Quit(kZed);
  EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  ASSERT_TRUE(over) << "the play stalled under the attack\n" << games.Output(kZed) << games.Trace(kBob);
  const std::string zed = games.Output(kZed);
  const auto sentAt = zed.find("raw sent ");
  ASSERT_NE(sentAt, std::string::npos) << zed;
  std::printf("[ sources  ] %s: the slow joiner seated in %ld ms (control %ld), the game's in %lld ms (control %lld); "
              "strangers' join and leave lines %d (control %d); %s\n",
              door.name, attacked.SlowMs(), control.SlowMs(), attacked.GameMs(), control.GameMs(), attackLines,
              controlLines, zed.substr(sentAt, zed.find('\n', sentAt) - sentAt).c_str());

  // Both kinds of joiner seated, in the control and under the attack,
  // within three seconds (of a plain build on an idle machine).
  for (const Joins* j : {&control, &attacked}) {
    SCOPED_TRACE(j->gameName);
    EXPECT_GE(j->SlowMs(), 0) << games.Output(j->slow);
    EXPECT_LE(j->SlowMs(), testsupport::Scaled(3000)) << games.Output(j->slow);
    EXPECT_EQ(j->gameJoin, e2e::Joined::Seated) << games.Trace(j->game);
    EXPECT_LE(j->GameMs(), testsupport::Scaled(3000)) << games.Trace(kAnn) << games.Trace(j->game);
  }
  // No player of the stranger's came or went on an honest screen.
  EXPECT_LE(attackLines, controlLines) << games.Trace(kAnn);

  std::vector<std::string> traces(kZed + 1);
  for (int m : {kAnn, kBob, kCat, kEve, kDan}) traces[m] = games.Trace(m);
  const std::string sid = games.Output(kSid), tim = games.Output(kTim);
  for (int m : {kDan, kEve, kTim, kSid, kCat, kBob, kAnn}) games.Quit(m);
  for (int m : {kAnn, kBob, kCat, kEve, kDan, kSid, kTim}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m;
  // Nobody seated was dropped or left.
  for (int m : {kAnn, kBob, kCat, kEve, kDan}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(e2e::LeaveOrDrop(traces[m], 4), "") << traces[m];
  }
  EXPECT_FALSE(Has(sid, "slow dropped")) << sid;
  EXPECT_FALSE(Has(tim, "slow dropped")) << tim;
  // What the stranger got of its sources.
  if (std::string(door.name) == "broadcast") {
    EXPECT_TRUE(Has(zed, "raw proven sources 2 cookies 1\n")) << "a cookie came for the broadcast address\n" << zed;
  }
  if (std::string(door.name).rfind("aliases", 0) == 0) {
    EXPECT_TRUE(Has(zed, "raw proven sources 21 cookies 21\n")) << zed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Doors, NetSources,
    ::testing::Values(Door{"broadcast", "", "--rate 36000 --sources 10.78.0.255/32 proven", "raw proven sources"},
                      Door{"aliases", "for i in $(seq 150 169); do ip addr add 10.78.0.$i/24 dev e0; done; ",
                           "--rate 36000 --sources 10.78.0.150-10.78.0.169 proven", "raw proven sources"},
                      Door{"aliases20k", "for i in $(seq 150 169); do ip addr add 10.78.0.$i/24 dev e0; done; ",
                           "--rate 20000 --sources 10.78.0.150-10.78.0.169 proven", "raw proven sources"},
                      Door{"blind", "", "blind", "raw blind rounds 1\n"}),
    [](const ::testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });

}  // namespace
