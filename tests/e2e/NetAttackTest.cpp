// A network game of headless machines under attack by one member of its
// session (a netpeer attacker, tools/netpeer): a host and two clients that
// walk about, the attacker at work, a newcomer who sets out two seconds of
// play into the attack and one who joins after it. The attack goes on until
// the first newcomer's join is over and the two clients have played 20
// seconds under it (frames: the same play at any speed of the machines).
// Whatever the attack, the two clients stay seated and keep hearing each
// other's moves, the first newcomer is seated while it goes on, the second
// within two seconds of its join, and a forged death counts once a seat at
// most.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <map>
#include <ostream>
#include <sstream>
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
using Wire = NetGames::Wire;

// The attack's windows, in frames of the two clients (30 a second): the
// newcomer sets out after the first, the attack ends after the second at
// the earliest. The quiet watch before it is as long as the first stroll's
// look used to be.
constexpr int kLeadFrames = 30 * 2;
constexpr int kAttackFrames = 30 * 20;
constexpr int kQuietFrames = 30 * 5;
enum Machine { kAnn = 1, kBob, kCat, kAttacker, kDan, kEve };

// The longest run of a listener's frames within [from, to] without a move
// it heard (its trace's lines holding `moves`).
int LongestSilence(const std::string& trace, const std::string& moves, int from, int to) {
  int last = from, longest = 0;
  for (const std::string& line : e2e::Lines(trace)) {
    if (!Has(line, moves)) continue;
    const int frame = std::atoi(line.c_str());
    if (frame < from || frame > to) continue;
    longest = std::max(longest, frame - last);
    last = frame;
  }
  return std::max(longest, to - last);
}

// The most deaths of one seat of `name` that a trace counted: those between
// the seat's line and the next seat of the name.
int MostDeathsOfASeat(const std::string& trace, const std::string& name) {
  int character = -1, deaths = 0, most = 0;
  for (const std::string& line : e2e::Lines(trace)) {
    int slot = -1, victim = -1;
    const auto seat = line.find(" net seat ");
    if (seat != std::string::npos && std::sscanf(line.c_str() + seat, " net seat %d", &slot) == 1) {
      const bool named = line.size() > name.size() + 2 &&
                         line.compare(line.size() - name.size() - 2, name.size() + 2, ": " + name) == 0;
      // Its seat, or another's in the slot it had.
      if (named || 100 + slot == character) character = named ? 100 + slot : -1;
      deaths = 0;
    }
    const auto kill = line.find(" net kill ");
    if (kill != std::string::npos && std::sscanf(line.c_str() + kill, " net kill %d", &victim) == 1 &&
        victim == character)
      most = std::max(most, ++deaths);
  }
  return most;
}

struct Attack {
  const char* kind;
  Wire wire;
};
void PrintTo(const Attack& a, std::ostream* out) {
  *out << a.kind << (a.wire == Wire::Bridge ? " over a bridge" : " on loopback");
}

class NetAttack : public ::testing::TestWithParam<Attack> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetAttack, TheHonestPlayKeepsOnAndNewcomersAreSeated) {
  const Attack attack = GetParam();
  NetGames games(attack.wire, 6);
  // Long bounds: the test asks every machine to quit once it is done.
  const std::string walk = e2e::Stroll(30, 30 * 240, true, 1) + std::to_string(30 * 300) + " quit\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 0, e2e::HostSession(0) + std::to_string(30 * 300) + " quit\n"));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 1, e2e::JoinSession() + walk));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 2, e2e::JoinSession() + e2e::Stroll(30, 30 * 240, false, 1) +
                                                std::to_string(30 * 300) + " quit\n"));
  ASSERT_TRUE(games.Prepare(kDan, "Dan", 3, e2e::JoinSession() + std::to_string(30 * 300) + " quit\n"));
  ASSERT_TRUE(games.Prepare(kEve, "Eve", 0, e2e::JoinSession() + std::to_string(30 * 300) + " quit\n"));
  // Its forged deaths credit Ann; its commands name Bob's character.
  const std::string killer = std::string(attack.kind) == "commands" ? "101" : "100";
  // Its own time only bounds it: the test ends it (SIGTERM).
  ASSERT_TRUE(games.PrepareCommand(kAttacker, "exec '" + testsupport::ProgramDir() +
                                                  "/../netpeer' --time 3600 --count 22 --killer " + killer +
                                                  " --session Ann attack " + attack.kind + " Zed"));

  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn) << games.DebugLog(kAnn);
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Bob", 60000)) << games.Trace(kAnn) << games.Trace(kBob);
  games.Start(kCat);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Cat", 60000)) << games.Trace(kAnn) << games.Trace(kCat);
  for (int m : {kBob, kCat}) ASSERT_TRUE(games.WaitFor(m, "net seat 2 dpid", 30000)) << games.Trace(m);
  const auto slots = SlotsByName(games, kAnn);
  ASSERT_EQ(slots.at("Bob"), 1);
  ASSERT_EQ(slots.at("Cat"), 2);
  // What each of the two hears of the other's walks.
  const std::string bobMoves = "net move 101 ", catMoves = "net move 102 ";
  ASSERT_TRUE(games.WaitFor(kBob, catMoves, 30000)) << games.Trace(kBob);
  ASSERT_TRUE(games.WaitFor(kCat, bobMoves, 30000)) << games.Trace(kCat);
  // How far each of the two has played.
  const auto frames = [&] { return std::pair{e2e::LastFrame(games.Trace(kBob)), e2e::LastFrame(games.Trace(kCat))}; };
  const auto past = [&](std::pair<int, int> from, int n) {
    const auto [bob, cat] = frames();
    return bob - from.first >= n && cat - from.second >= n;
  };
  // The longest either of the two went without a move of the other while
  // each played from `from` to `to`.
  const auto silence = [&](std::pair<int, int> from, std::pair<int, int> to) {
    return std::max(LongestSilence(games.Trace(kCat), bobMoves, from.second, to.second),
                    LongestSilence(games.Trace(kBob), catMoves, from.first, to.first));
  };
  // Without an attack: what the machine's load makes of a stroll's click
  // every 12 frames.
  const auto quietFrom = frames();
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return past(quietFrom, kQuietFrames); }))
      << games.Trace(kBob) << games.Trace(kCat);
  const int quiet = silence(quietFrom, frames());

  games.Start(kAttacker);
  const std::string kind = attack.kind;
  // At work once it is seated (its members without a player never are).
  if (kind == "halfjoin") {
    ASSERT_TRUE(e2e::WaitForText(games.Folder(kAttacker) + "/out.txt", "attack halfjoin", 30000))
        << games.Output(kAttacker);
  } else {
    ASSERT_TRUE(games.WaitFor(kAnn, ": Zed", 30000)) << games.Output(kAttacker) << games.Trace(kAnn);
  }
  // While it attacks: the moves keep coming; Dan sets out a while in, and
  // it goes on until his join is over (seated or failed), and for the
  // window.
  const auto attackFrom = frames();
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return past(attackFrom, kLeadFrames); }))
      << games.Trace(kBob) << games.Trace(kCat);
  games.Start(kDan);
  e2e::Joined dan = e2e::Joined::Going;
  const bool over = e2e::PlayUntil(games, {kBob, kCat, kDan}, 30000, [&] {
    if (dan == e2e::Joined::Going) dan = e2e::JoinOf(games, kDan, kAnn, "Dan");
    return dan != e2e::Joined::Going && past(attackFrom, kAttackFrames);
  });
  const auto attackTo = frames();
  games.Quit(kAttacker);
  EXPECT_EQ(games.WaitEnd(kAttacker, 30000), 0) << games.Output(kAttacker);
  ASSERT_TRUE(over) << "the play stalled under the attack\n"
                    << games.Output(kAttacker) << games.Trace(kBob) << games.Trace(kCat) << games.Trace(kDan);
  EXPECT_TRUE(Has(games.Output(kAttacker), "attack over")) << games.Output(kAttacker);
  // Strolls click every 12 frames: a gap as long as the ping watch's 5 s
  // (after which a client leaves a host it does not hear), and longer than
  // any the machine's load made without the attack, is a stall.
  const int during = silence(attackFrom, attackTo);
  EXPECT_LT(during, std::max(30 * 5, 3 * quiet))
      << "moves stalled during the attack for " << during << " frames; " << quiet << " at most without it";

  // Dan set out to join during the attack and was seated while it went
  // on; Eve within two seconds of her join.
  EXPECT_EQ(dan, e2e::Joined::Seated) << games.Trace(kAnn) << games.Trace(kDan);
  games.Start(kEve);
  ASSERT_TRUE(games.WaitFor(kEve, "join started", 60000)) << games.Trace(kEve);
  EXPECT_TRUE(games.WaitFor(kAnn, ": Eve", 2000)) << games.Trace(kAnn) << games.Trace(kEve);
  for (int m : {kDan, kEve}) EXPECT_TRUE(games.WaitFor(m, e2e::kInGame, 10000)) << m << "\n" << games.Trace(m);
  // Every honest machine still has Bob and Cat (and has heard of Eve).
  for (int m : {kAnn, kBob, kCat, kDan, kEve}) {
    EXPECT_TRUE(games.WaitFor(m, ": Eve", 10000)) << m << "\n" << games.Trace(m);
    const auto seats = SlotsByName(games, m);
    EXPECT_EQ(seats.count("Bob"), 1u) << m << "\n" << games.Trace(m);
    EXPECT_EQ(seats.count("Cat"), 1u) << m << "\n" << games.Trace(m);
  }
  std::vector<std::string> traces(kEve + 1);
  for (int m : {kAnn, kBob, kCat, kDan, kEve}) traces[m] = games.Trace(m);
  for (int m : {kEve, kDan, kCat, kBob, kAnn}) games.Quit(m);
  for (int m : {kAnn, kBob, kCat, kDan, kEve}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);

  for (int m : {kAnn, kBob, kCat, kDan, kEve}) {
    SCOPED_TRACE(m);
    const std::string& trace = traces[m];
    EXPECT_EQ(e2e::LeaveOrDrop(trace, 2), "") << trace;
    // Nobody honest fought: every death counted is the attacker's own, and
    // its forged ones count once a seat at most, whoever they credit (it
    // never comes back to life but by coming back).
    for (const e2e::Kill& k : e2e::Kills(e2e::Lines(trace))) {
      EXPECT_NE(k.victim, 100) << trace;
      EXPECT_NE(k.victim, 101) << trace;
      EXPECT_NE(k.victim, 102) << trace;
    }
    EXPECT_LE(MostDeathsOfASeat(trace, "Zed"), 1) << trace;
  }
  const std::string hostLog = games.DebugLog(kAnn);
  if (kind == "flood") {
    // The host dropped the flooder, with a line, and it came back.
    EXPECT_TRUE(Has(traces[kAnn], "net service: Member ")) << traces[kAnn];
    EXPECT_TRUE(Has(hostLog, "sent more than its share")) << hostLog;
    EXPECT_TRUE(Has(games.Output(kAttacker), "attack dropped 1")) << games.Output(kAttacker);
  }
  if (kind == "stuff") {
    EXPECT_TRUE(Has(hostLog, "of a type no machine sends: dropped")) << hostLog;
  }
  if (kind == "halfjoin") {
    EXPECT_TRUE(Has(games.Output(kAttacker), "attack dropped ")) << games.Output(kAttacker);
  }
}

std::string AttackName(const ::testing::TestParamInfo<Attack>& info) {
  std::string name = info.param.kind;
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name + (info.param.wire == Wire::Bridge ? "OverABridge" : "OnLoopback");
}

INSTANTIATE_TEST_SUITE_P(Attacks, NetAttack,
                         ::testing::Values(Attack{"flood", Wire::Loopback}, Attack{"flood", Wire::Bridge},
                                           Attack{"stuff", Wire::Loopback}, Attack{"halfjoin", Wire::Loopback},
                                           Attack{"deaths", Wire::Loopback}, Attack{"commands", Wire::Loopback}),
                         AttackName);

}  // namespace
