// A network game of headless machines under attack by one member of its
// session (a netpeer attacker, tools/netpeer), on a real clock: a host and
// two clients that walk about, the attacker at work for 20 seconds, a
// newcomer who joins during the attack and one who joins after it. Whatever
// the attack, the two clients stay seated and keep hearing each other's
// moves, both newcomers are seated within two seconds of the attack's end
// (the second within two seconds of its join), and forged deaths count
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int kAttackSeconds = 20;
enum Machine { kAnn = 1, kBob, kCat, kAttacker, kDan, kEve };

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
  ASSERT_TRUE(games.PrepareCommand(kAttacker, "exec '" + testsupport::ProgramDir() + "/../netpeer' --time " +
                                                  std::to_string(kAttackSeconds) + " --count 22 --killer " + killer +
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
  // How long each of the two has gone without a move of the other, at the
  // longest, since the watch began.
  struct MoveWatch {
    const NetGames& games;
    std::string bobMoves, catMoves;
    long long lastBob = NowMs(), lastCat = NowMs(), longest = 0;
    int bobHeard = Count(games.Trace(kCat), bobMoves), catHeard = Count(games.Trace(kBob), catMoves);
    void Look() {
      const int bob = Count(games.Trace(kCat), bobMoves), cat = Count(games.Trace(kBob), catMoves);
      const long long now = NowMs();
      if (bob > bobHeard) lastBob = now;
      if (cat > catHeard) lastCat = now;
      bobHeard = bob;
      catHeard = cat;
      longest = std::max({longest, now - lastBob, now - lastCat});
    }
  };
  // Without an attack: what the machine's load makes of a stroll's click
  // every 12 frames.
  MoveWatch quiet{games, bobMoves, catMoves};
  for (const long long begin = NowMs(); NowMs() - begin < 5000;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    quiet.Look();
  }

  games.Start(kAttacker);
  const std::string kind = attack.kind;
  // At work once it is seated (its members without a player never are).
  if (kind == "halfjoin") {
    ASSERT_TRUE(e2e::WaitForText(games.Folder(kAttacker) + "/out.txt", "attack halfjoin", 30000))
        << games.Output(kAttacker);
  } else {
    ASSERT_TRUE(games.WaitFor(kAnn, ": Zed", 30000)) << games.Output(kAttacker) << games.Trace(kAnn);
  }
  const long long attackStart = NowMs();
  // While it attacks: the moves keep coming; Dan sets out two seconds in.
  MoveWatch during{games, bobMoves, catMoves};
  bool danStarted = false;
  long long danJoined = 0, attackEnd = 0;
  while (!attackEnd) {
    if (games.WaitEnd(kAttacker, 250) >= 0) attackEnd = NowMs();
    if (!danStarted && NowMs() - attackStart >= 2000) {
      games.Start(kDan);
      danStarted = true;
    }
    if (danStarted && !danJoined && Has(games.Trace(kDan), "join started")) danJoined = NowMs();
    during.Look();
    ASSERT_LT(NowMs() - attackStart, kAttackSeconds * 1000LL + testsupport::Scaled(30000)) << games.Output(kAttacker);
  }
  ASSERT_TRUE(danStarted);
  EXPECT_TRUE(Has(games.Output(kAttacker), "attack over")) << games.Output(kAttacker);
  // Strolls click every 12 frames: a gap as long as the ping watch's 5 s
  // (after which a client leaves a host it does not hear), and longer than
  // any the machine's load made without the attack, is a stall.
  EXPECT_LT(during.longest, std::max(5000LL, 3 * quiet.longest))
      << "moves stalled during the attack; " << quiet.longest << " ms at most without it";

  // Dan set out to join during the attack and is seated within two seconds
  // of its end; Eve within two seconds of her join.
  EXPECT_TRUE(danJoined) << "Dan's join came after the attack\n" << games.Trace(kDan);
  EXPECT_TRUE(games.WaitFor(kAnn, ": Dan", static_cast<int>(std::max(0LL, attackEnd + 2000 - NowMs()))))
      << games.Trace(kAnn) << games.Trace(kDan);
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
    EXPECT_FALSE(Has(trace, "state 10")) << trace;
    EXPECT_FALSE(Has(trace, "net dropped")) << trace;
    EXPECT_FALSE(Has(trace, "net end")) << trace;
    for (const char* slot : {"1 ", "2 "}) {
      EXPECT_FALSE(Has(trace, std::string("net leave ") + slot)) << trace;
      EXPECT_FALSE(Has(trace, std::string("net kick ") + slot)) << trace;
    }
    // Nobody honest fought: every death counted is the attacker's own, and
    // its forged ones count once at most, whoever they credit.
    int attackerDeaths = 0;
    for (const std::string& line : e2e::Lines(trace)) {
      const auto at = line.find("net kill ");
      if (at == std::string::npos) continue;
      std::istringstream in(line.substr(at + 9));
      int victim = 0, killerNpc = 0;
      std::string by;
      in >> victim >> by >> killerNpc;
      EXPECT_NE(victim, 100) << line;
      EXPECT_NE(victim, 101) << line;
      EXPECT_NE(victim, 102) << line;
      ++attackerDeaths;
    }
    EXPECT_LE(attackerDeaths, 1) << trace;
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
