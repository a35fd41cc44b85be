// Team battles of headless machines on the duel map, played to the kill
// limit on a real clock: the host lowers the limit through the chat, the
// first player of each side attacks toward the other side's start with
// Ctrl+click (a click that also brings a dead player back), the others walk
// about out of their way, the figures die from one hit.
// Every machine ends with the host's result lines, and each counted every
// death it heard of once, in the order its victim's machine counted it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Has;

using e2e::Kill;
using e2e::Kills;
using e2e::NetGames;
using e2e::Results;
using e2e::TypeChatLines;
using Wire = NetGames::Wire;

constexpr int kLimit = 3;
// The duel's starts: red (14, 31) and white (16, 31), two columns (128
// pixels) apart on one row; a player's view is centred on its own cell.
constexpr int kAcross = 128;

// From `from` on, a Ctrl+click every 12 frames at the other side's start.
// In full screen the cursor moves twice the system mouse's motion from
// (0, 0): the system point is half the screen point.
std::string Fight(int from, int until, bool red) {
  std::string s = std::to_string(from) + " key 29 down\n";
  s += std::to_string(from) + " mouse at " + std::to_string((red ? 320 + kAcross : 320 - kAcross) / 2) + " 120\n";
  for (int f = from + 2; f < until; f += 12) {
    s += std::to_string(f) + " mouse left down\n";
    s += std::to_string(f + 2) + " mouse left up\n";
  }
  return s;
}

// The figure of the class dies from one hit.
void OneHit(const std::string& folder, int figure) {
  const std::string path = folder + "/Net/Player/Player" + std::to_string(figure) + ".ini";
  std::string out, line;
  std::istringstream lines(e2e::ReadFile(path));
  while (std::getline(lines, line)) {
    if (line.rfind("Life=", 0) == 0) line = "Life=1\r";
    if (line.rfind("LifeMax=", 0) == 0) line = "LifeMax=1\r";
    out += line + "\n";
  }
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << out;
}

// Every machine plays the duel map, as the needle thrower whose figure dies
// from one hit.
void MakeDuelFolder(const std::string& folder) {
  std::ofstream(folder + "/Net/Maps/MapInfo.ini", std::ios::binary)
      << "[Counts]\r\nCount=1\r\n[Map000]\r\nName=duel\r\nComment=duel\r\n";
  OneHit(folder, 1);
}

class NetMatch : public ::testing::TestWithParam<std::tuple<Wire, int, int>> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetMatch, ATeamBattleOnTheDuelMapEndsAlikeOnEveryMachine) {
  const auto [wire, machines, loss] = GetParam();
  NetGames games(wire, machines);
  const std::string lossLine = loss ? "0 net loss " + std::to_string(loss) + "\n" : "";
  // The host lowers the limit before anyone joins (a player lying dead
  // takes no keys, so the chat's Caps Lock would be lost in a fight); the
  // joiners learn it from the session-init message. The machines join one
  // after another: the host is red, then white and red in turn (team
  // battle seats the side with fewer players). Each one fights once it has
  // heard of the last seat (the last machine knows it when it enters), so
  // that every death falls within everyone's game.
  const std::string lastSeat = "net seat " + std::to_string(machines - 1) + " dpid";
  constexpr int kFightFrames = 30 * 150;
  for (int n = 1; n <= machines; ++n) {
    const bool red = n % 2 == 1;
    std::string script = lossLine + (n == 1 ? e2e::HostSession(1) : e2e::JoinSession());
    // The chat's commands need the cheat keyword first.
    if (n == 1) script += TypeChatLines(30 * 3, {"lanyue", "@setkillmax=" + std::to_string(kLimit)});
    if (n < machines) script += std::to_string(n == 1 ? 30 * 8 : 1) + " wait trace " + lastSeat + "\n";
    // The first of each side fights from its start; the others walk about
    // out of the way (a crowd at a start shoots through its own side).
    if (n <= 2) script += Fight(30, 30 + kFightFrames, red);
    else script += e2e::Stroll(1, kFightFrames, red, (n - 3) / 2);
    script += std::to_string(60 + kFightFrames) + " quit\n";
    ASSERT_TRUE(games.Prepare(n, "P" + std::to_string(n), 1, script));
    MakeDuelFolder(games.Folder(n));
  }
  for (int n = 1; n <= machines; ++n) {
    games.Start(n);
    ASSERT_TRUE(games.WaitFor(n, e2e::kInGame, 60000)) << n << "\n" << games.Trace(n) << games.DebugLog(n);
    if (n == 1) {
      ASSERT_TRUE(games.WaitFor(1, "net limit " + std::to_string(kLimit), 60000)) << games.Trace(1);
    }
  }
  // To the limit, then every machine shows the session end.
  for (int n = 1; n <= machines; ++n)
    ASSERT_TRUE(games.WaitFor(n, "state 10\n", 240000)) << n << "\n" << games.Trace(n);
  for (int n = 1; n <= machines; ++n) EXPECT_EQ(games.WaitEnd(n, 60000), 0) << n;

  const auto host = games.TraceLines(1);
  EXPECT_TRUE(Has(games.Trace(1), "net limit " + std::to_string(kLimit))) << games.Trace(1);
  EXPECT_TRUE(Has(games.Trace(1), "net end"));
  // The host ended it at the limit it counted.
  const std::vector<Kill> hostKills = Kills(host);
  ASSERT_FALSE(hostKills.empty());
  std::string last;
  for (const std::string& line : host)
    if (Has(line, " net kill ")) last = line;
  int red = 0, white = 0;
  std::sscanf(last.substr(last.find(" red ")).c_str(), " red %d white %d", &red, &white);
  EXPECT_TRUE(red >= kLimit || white >= kLimit) << last;
  const auto results = Results(host);
  EXPECT_EQ(static_cast<int>(results.size()), machines) << games.Trace(1);

  // The victims' own machines: character 100 + slot; slot 0 is the host,
  // the others in the order they joined.
  std::map<int, std::vector<int>> killersOf;  // as the victim's machine counted them
  for (int n = 1; n <= machines; ++n) {
    const int mine = 100 + n - 1;
    for (const Kill& k : Kills(games.TraceLines(n)))
      if (k.victim == mine) killersOf[mine].push_back(k.killer);
  }
  for (int n = 1; n <= machines; ++n) {
    const auto trace = games.TraceLines(n);
    const std::string text = games.Trace(n);
    EXPECT_EQ(Results(trace), results) << n << "\n" << text;
    EXPECT_FALSE(Has(text, "net kick")) << n << "\n" << text;
    EXPECT_FALSE(Has(text, "net leave")) << n << "\n" << text;
    // The new limit reached every client in the session-init message.
    if (n > 1) {
      EXPECT_TRUE(Has(text, "net joined mode 1 limit " + std::to_string(kLimit) + "\n")) << n << "\n" << text;
    }
    // Each death once, in its victim's order: what this machine counted of
    // a victim is the start of what the victim's machine counted.
    std::map<int, std::vector<int>> seen;
    for (const Kill& k : Kills(trace)) seen[k.victim].push_back(k.killer);
    for (const auto& [victim, killers] : seen) {
      const auto& own = killersOf[victim];
      ASSERT_LE(killers.size(), own.size()) << n << " victim " << victim;
      EXPECT_TRUE(std::equal(killers.begin(), killers.end(), own.begin())) << n << " victim " << victim;
    }
    // One message a slot a frame kept up.
    const std::string log = games.DebugLog(n);
    std::size_t at = 0;
    while ((at = log.find("MaxMsgCount in this msgQueue is ", at)) != std::string::npos) {
      at += 32;
      EXPECT_LE(std::stoi(log.substr(at)), 30) << n;
    }
  }
}

// Eight machines play a team battle over a bridge (with a datagram in ten
// lost, in the lossy case) with a kill limit no one reaches, the first of
// each side fighting for half a minute. Once every machine has counted the
// same deaths, the host dies without a word. Every client ends with the
// session end screen, and every one shows the same winner and the same
// result lines, whichever way it learnt of the host's end (its ping watch
// or the session's departure of the host).
class NetHostDeath : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

// The deaths a machine counted, as "victim killer" in order of victim.
std::vector<std::pair<int, int>> SortedKills(const std::vector<std::string>& trace) {
  std::vector<std::pair<int, int>> out;
  for (const Kill& k : Kills(trace)) out.push_back({k.victim, k.killer});
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(NetHostDeath, EveryClientsEndScreenShowsTheSameScore) {
  const int loss = GetParam();
  // The kernel's loss on every machine's interface where it has it, else
  // the session service's own loss of what arrives.
  const bool netem = loss && NetGames::NetemAvailable();
  NetGames games(Wire::Bridge, 8, netem ? loss : 0);
  const std::string lossLine = loss && !netem ? "0 net loss " + std::to_string(loss) + "\n" : "";
  constexpr int kMachines = 8;
  constexpr int kFightFrames = 30 * 30;
  constexpr int kF8 = 66;
  const std::string lastSeat = "net seat " + std::to_string(kMachines - 1) + " dpid";
  for (int n = 1; n <= kMachines; ++n) {
    const bool red = n % 2 == 1;
    std::string script = lossLine + (n == 1 ? e2e::HostSession(1) : e2e::JoinSession());
    if (n == 1) script += TypeChatLines(30 * 3, {"lanyue", "@setkillmax=100"});
    if (n < kMachines) script += std::to_string(n == 1 ? 30 * 8 : 1) + " wait trace " + lastSeat + "\n";
    if (n <= 2) {
      // The fight, then F8: the score in the chat tells that it is over.
      script += Fight(30, 30 + kFightFrames, red);
      script += std::to_string(40 + kFightFrames) + " key 29 up\n";
      script += std::to_string(50 + kFightFrames) + " key " + std::to_string(kF8) + " down\n";
      script += std::to_string(52 + kFightFrames) + " key " + std::to_string(kF8) + " up\n";
    } else {
      script += e2e::Stroll(1, kFightFrames, red, (n - 3) / 2);
    }
    // Once the game is over, the end screen for a while; the bound is long.
    script += std::to_string(60 + kFightFrames) + " wait state 10\n90 quit\n";
    script += "0 deadline " + std::to_string(30 * 600) + "\n";
    ASSERT_TRUE(games.Prepare(n, "P" + std::to_string(n), 1, script));
    MakeDuelFolder(games.Folder(n));
  }
  for (int n = 1; n <= kMachines; ++n) {
    games.Start(n);
    ASSERT_TRUE(games.WaitFor(n, e2e::kInGame, 60000)) << n << "\n" << games.Trace(n) << games.DebugLog(n);
    if (n == 1) {
      ASSERT_TRUE(games.WaitFor(1, "net limit 100", 60000)) << games.Trace(1);
    }
  }
  for (int n : {1, 2}) ASSERT_TRUE(games.WaitFor(n, "colour red: 组队模式", 240000)) << n << "\n" << games.Trace(n);
  // Every machine has counted the same deaths, and nothing more comes. The
  // wait goes on while any machine counts more (a loaded machine plays
  // slowly) and fails after two minutes without a new death and agreement.
  std::vector<std::pair<int, int>> kills;
  bool alike = false;
  testsupport::Patience patience(120000);
  for (int stable = 0; stable < 12;) {
    const auto host = SortedKills(games.TraceLines(1));
    bool now = true;
    std::uint64_t counted = host.size();
    for (int n = 2; n <= kMachines; ++n) {
      const auto theirs = SortedKills(games.TraceLines(n));
      counted = counted * 31 + theirs.size();
      now = now && theirs == host;
    }
    ASSERT_TRUE(patience.Going(counted)) << "the machines never agree on the deaths";
    stable = now && alike && host == kills ? stable + 1 : 0;
    alike = now;
    kills = host;
    ASSERT_TRUE(games.WaitEnd(1, 250) < 0) << games.Trace(1);
  }
  ASSERT_FALSE(kills.empty()) << games.Trace(1);

  games.Kill(1);
  for (int n = 2; n <= kMachines; ++n) {
    ASSERT_TRUE(games.WaitFor(n, "state 10\n", 30000)) << n << "\n" << games.Trace(n);
    EXPECT_EQ(games.WaitEnd(n, 60000), 0) << n << "\n" << games.Trace(n);
  }
  // The lines of the end screen, by position. Players with as many kills
  // stand in the order their kills were counted, which two machines may
  // have heard in turns of their own: the lines are compared as a set, in
  // the order of the kills on every machine.
  const auto lines = [](const std::vector<std::string>& trace) {
    std::vector<std::pair<int, std::string>> out;  // kills, the line without its position
    for (const std::string& line : Results(trace)) {
      std::istringstream in(line);
      std::string net, result, position, name;
      in >> net >> result >> position >> name;
      const std::string rest = line.substr(line.find(name) + name.size());
      const auto digits = rest.find_first_of("-0123456789");
      out.push_back({digits == std::string::npos ? 0 : std::stoi(rest.substr(digits)), name + rest});
    }
    return out;
  };
  const auto byKills = [](std::vector<std::pair<int, std::string>> v) {
    for (std::size_t i = 1; i < v.size(); ++i)
      if (v[i].first > v[i - 1].first) return false;
    return true;
  };
  const auto first = games.TraceLines(2);
  auto results = lines(first);
  ASSERT_EQ(results.size(), static_cast<std::size_t>(kMachines)) << games.Trace(2);
  EXPECT_TRUE(byKills(results)) << games.Trace(2);
  std::sort(results.begin(), results.end());
  auto winner = [](const std::vector<std::string>& trace) {
    std::string last;
    for (const std::string& line : trace)
      if (Has(line, " net winner ")) last = line.substr(line.find(" net winner ") + 1);
    return last;
  };
  ASSERT_FALSE(winner(first).empty()) << games.Trace(2);
  for (int n = 3; n <= kMachines; ++n) {
    const auto trace = games.TraceLines(n);
    auto mine = lines(trace);
    EXPECT_TRUE(byKills(mine)) << n << "\n" << games.Trace(n);
    std::sort(mine.begin(), mine.end());
    EXPECT_EQ(mine, results) << n << "\n" << games.Trace(n);
    EXPECT_EQ(winner(trace), winner(first)) << n << "\n" << games.Trace(n);
  }
}

// Every figure dies from one hit, and the art every player casts is the
// frost cone (an area that lasts a while and hurts whoever stands in it).
void MakeKindsFolder(const std::string& folder) {
  MakeDuelFolder(folder);
  for (int figure : {0, 3}) OneHit(folder, figure);
  const std::string list = folder + "/Net/magic.ini";
  std::filesystem::remove(list);
  std::ofstream(list, std::ios::binary) << "[Head]\r\nCount=2\r\n[1]\r\nIniFile=magic-frostcone.ini\r\nLevel=1\r\nExp=0\r\n"
                                           "[2]\r\nIniFile=magic-fireball.ini\r\nLevel=1\r\nExp=0\r\n";
}

// From `from` on, a cast every 24 frames toward the other side's start (the
// right button), and between two casts a click on its own cell, which
// brings a dead caster back and moves a living one nowhere.
std::string Cast(int from, int until, bool red) {
  std::string s;
  for (int f = from; f < until; f += 24) {
    s += std::to_string(f) + " mouse at " + std::to_string((red ? 320 + kAcross : 320 - kAcross) / 2) + " 120\n";
    s += std::to_string(f + 1) + " mouse right down\n" + std::to_string(f + 3) + " mouse right up\n";
    s += std::to_string(f + 12) + " mouse at 160 120\n";
    s += std::to_string(f + 13) + " mouse left down\n" + std::to_string(f + 15) + " mouse left up\n";
  }
  return s;
}

// Killers and victims of the deaths a machine's trace tells, in order: what
// it counted ("net kill"), what its own character's deaths were by its own
// world ("net death ... told"), what the host credited ("net credit", and on
// the host "net uncredited").
std::vector<Kill> Told(const std::vector<std::string>& trace, const char* what) {
  std::vector<Kill> out;
  const std::string key = std::string(" net ") + what + " ";
  for (const std::string& line : trace) {
    const auto at = line.find(key);
    if (at == std::string::npos) continue;
    std::istringstream in(line.substr(at + key.size()));
    Kill k{};
    std::string by;
    in >> k.victim >> by >> k.killer;
    out.push_back(k);
  }
  return out;
}

// Eight machines in a team battle over a bridge, a datagram in ten lost, for
// a minute: at each start one throws needles, two strike with the sword,
// one casts the frost cone across. Every death a victim's own machine tells is
// credited by the host to the killer its world saw (the kills the session
// would count without the host's check), every machine counts them alike,
// and the missiles, the blows and the area art all killed.
TEST(NetMatchKinds, EveryKillOfMissilesBlowsAndAreasIsCreditedAtTenPercentLoss) {
  if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  constexpr int kMachines = 8, kLoss = 10, kFightFrames = 30 * 60;
  const bool netem = NetGames::NetemAvailable();
  NetGames games(Wire::Bridge, kMachines, netem ? kLoss : 0);
  const std::string lossLine = netem ? "" : "0 net loss " + std::to_string(kLoss) + "\n";
  const std::string lastSeat = "net seat " + std::to_string(kMachines - 1) + " dpid";
  // Machines 1, 2 throw needles (figure 1), 3 to 6 strike with the sword
  // (figure 0), 7 and 8 cast (figure 3); odd ones are red.
  const auto figure = [](int n) { return n <= 2 ? 1 : n <= 6 ? 0 : 3; };
  for (int n = 1; n <= kMachines; ++n) {
    const bool red = n % 2 == 1;
    std::string script = lossLine + (n == 1 ? e2e::HostSession(1) : e2e::JoinSession());
    if (n == 1) script += TypeChatLines(30 * 3, {"lanyue", "@setkillmax=100"});
    if (n >= 7) script += TypeChatLines(10, {"lanyue", "allmagic"});
    if (n < kMachines) script += std::to_string(n == 1 ? 30 * 8 : 30 * 3) + " wait trace " + lastSeat + "\n";
    script += n <= 6 ? Fight(30, 30 + kFightFrames, red) : Cast(30, 30 + kFightFrames, red);
    script += std::to_string(90 + kFightFrames) + " quit\n";
    ASSERT_TRUE(games.Prepare(n, "P" + std::to_string(n), figure(n), script));
    MakeKindsFolder(games.Folder(n));
  }
  for (int n = 1; n <= kMachines; ++n) {
    games.Start(n);
    ASSERT_TRUE(games.WaitFor(n, e2e::kInGame, 60000)) << n << "\n" << games.Trace(n) << games.DebugLog(n);
    if (n == 1) {
      ASSERT_TRUE(games.WaitFor(1, "net limit 100", 60000)) << games.Trace(1);
    }
  }
  for (int n = 1; n <= kMachines; ++n) EXPECT_EQ(games.WaitEnd(n, 120000), 0) << n << "\n" << games.Trace(n);

  const auto host = games.TraceLines(1);
  EXPECT_TRUE(Told(host, "uncredited").empty()) << games.DebugLog(1);
  std::map<int, std::vector<int>> counted;  // by victim, as the host counted them
  for (const Kill& k : Kills(host)) counted[k.victim].push_back(k.killer);
  int byMissile = 0, byBlow = 0, byArt = 0, told = 0;
  for (int n = 1; n <= kMachines; ++n) {
    SCOPED_TRACE(n);
    const auto trace = games.TraceLines(n);
    const int mine = 100 + n - 1;
    // What its own world saw is what the host credited, in order.
    std::vector<int> saw, credited;
    for (const Kill& k : Told(trace, "death")) saw.push_back(k.killer);
    for (const Kill& k : Told(trace, "credit"))
      if (k.victim == mine) credited.push_back(k.killer);
    told += static_cast<int>(saw.size());
    if (n > 1) {
      EXPECT_EQ(credited, saw) << games.Trace(n);
    }
    // Each machine counted each death once, as the host did.
    std::map<int, std::vector<int>> seen;
    for (const Kill& k : Kills(trace)) seen[k.victim].push_back(k.killer);
    for (const auto& [victim, killers] : seen) {
      const auto& all = counted[victim];
      ASSERT_LE(killers.size(), all.size()) << victim;
      EXPECT_TRUE(std::equal(killers.begin(), killers.end(), all.begin())) << victim;
    }
    EXPECT_FALSE(Has(games.Trace(n), "net kick")) << games.Trace(n);
  }
  for (const auto& [victim, killers] : counted) {
    for (int killer : killers) {
      if (killer == victim || killer < 100) continue;
      (killer <= 101 ? byMissile : killer <= 105 ? byBlow : byArt) += 1;
    }
  }
  std::printf("deaths told by their victims' machines %d; kills by missiles %d, blows %d, the area art %d\n", told,
              byMissile, byBlow, byArt);
  EXPECT_GT(byMissile, 0);
  EXPECT_GT(byBlow, 0);
  EXPECT_GT(byArt, 0);
}

// Four machines in a team battle over a bridge: the host and a white
// walker stroll away, the white fighter throws needles at the red start,
// where the red victim stands, which leaves the game the frame after its
// death. Each machine that stays counts that kill, credited to the fighter,
// once, and their F8 scores (shown once the victim's departure is a while
// past there, longer than the host holds a death for its killer's blows)
// read alike, whichever came first on each of the departure and the
// host's word on the kill.
TEST(NetVictimLeaves, TheKillCountsOnEveryMachineAlike) {
  if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  constexpr int kMachines = 4, kHost = 1, kFighter = 2, kVictim = 3, kWalker = 4;
  constexpr int kF8 = 66;
  NetGames games(Wire::Bridge, kMachines);
  const std::string lastSeat = "net seat " + std::to_string(kMachines - 1) + " dpid";
  // The victim's seat is the third (2): the host, the fighter, then it.
  const std::string gone = "net leave 2 dpid";
  const std::string score = "1 wait trace " + gone + "\n" + std::to_string(30 * 12) + " key " + std::to_string(kF8) +
                            " down\n" + std::to_string(30 * 12 + 2) + " key " + std::to_string(kF8) + " up\n";
  // Each ends when the test has read what it needs; the deadline bounds it.
  const std::string deadline = "0 deadline " + std::to_string(30 * 600) + "\n";
  std::string scripts[kMachines + 1];
  scripts[kHost] = e2e::HostSession(1) + e2e::Stroll(1, 30 * 10, true, 0) + score;
  scripts[kFighter] = e2e::JoinSession() + "1 wait trace " + lastSeat + "\n" + Fight(30, 30 * 40, false) +
                      std::to_string(30 * 40 + 5) + " key 29 up\n" + score;
  scripts[kVictim] = e2e::JoinSession() + "1 wait trace net death 102 by 101\n1 quit\n";
  scripts[kWalker] = e2e::JoinSession() + e2e::Stroll(1, 30 * 10, false, 1) + score;
  for (int n = 1; n <= kMachines; ++n) {
    ASSERT_TRUE(games.Prepare(n, "P" + std::to_string(n), 1, deadline + scripts[n]));
    MakeDuelFolder(games.Folder(n));
  }
  for (int n = 1; n <= kMachines; ++n) {
    games.Start(n);
    ASSERT_TRUE(games.WaitFor(n, e2e::kInGame, 60000)) << n << "\n" << games.Trace(n) << games.DebugLog(n);
  }
  // The victim dies and is gone.
  EXPECT_EQ(games.WaitEnd(kVictim, 120000), 0) << games.Trace(kVictim);
  ASSERT_TRUE(Has(games.Trace(kVictim), "net death 102 by 101 told")) << games.Trace(kVictim);
  const std::vector<int> staying = {kHost, kFighter, kWalker};
  // Every one that stays shows its score: the mode, the limit, the two
  // sides and a line for each of the three players.
  const auto scoreLines = [&](int n) {
    std::vector<std::string> out;
    const auto lines = games.TraceLines(n);
    const auto left = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return Has(l, gone); });
    for (auto it = left; it != lines.end(); ++it) {
      const auto at = it->find("chat line font 16 ");
      if (at != std::string::npos) out.push_back(it->substr(at));
    }
    return out;
  };
  ASSERT_TRUE(e2e::PlayUntil(games, staying, 30000, [&] {
    for (int n : staying)
      if (scoreLines(n).size() < 7) return false;
    return true;
  })) << games.Trace(kHost) << games.Trace(kWalker);
  for (int n : staying) games.Quit(n);
  for (int n : staying) EXPECT_EQ(games.WaitEnd(n, 60000), 0) << n << "\n" << games.Trace(n);

  const auto kills = [&](int n) {
    std::vector<std::pair<int, int>> out;
    for (const Kill& k : Kills(games.TraceLines(n))) out.push_back({k.victim, k.killer});
    return out;
  };
  const auto hostKills = kills(kHost);
  EXPECT_EQ(std::count(hostKills.begin(), hostKills.end(), std::pair{102, 101}), 1) << games.Trace(kHost);
  EXPECT_TRUE(Told(games.TraceLines(kHost), "uncredited").empty()) << games.DebugLog(kHost);
  const auto hostScore = scoreLines(kHost);
  ASSERT_EQ(hostScore.size(), 7u) << games.Trace(kHost);
  EXPECT_TRUE(Has(hostScore[2], "1个敌人")) << hostScore[2];
  EXPECT_TRUE(Has(hostScore[4], "P2 已杀死了1个敌人")) << hostScore[4];
  for (int n : {kFighter, kWalker}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(kills(n), hostKills) << games.Trace(n);
    EXPECT_EQ(scoreLines(n), hostScore) << games.Trace(n);
    EXPECT_TRUE(Has(games.Trace(n), "net credit 102 by 101")) << games.Trace(n);
  }
}

INSTANTIATE_TEST_SUITE_P(Losses, NetHostDeath, ::testing::Values(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Bridge8Loss" + std::to_string(info.param);
                         });

std::string MatchName(const ::testing::TestParamInfo<std::tuple<Wire, int, int>>& info) {
  const auto [wire, machines, loss] = info.param;
  return std::string(wire == Wire::Bridge ? "Bridge" : "Loopback") + std::to_string(machines) + "Loss" +
         std::to_string(loss);
}

INSTANTIATE_TEST_SUITE_P(Duels, NetMatch,
                         ::testing::Values(std::tuple{Wire::Loopback, 2, 0}, std::tuple{Wire::Bridge, 8, 0},
                                           std::tuple{Wire::Bridge, 8, 10}, std::tuple{Wire::Loopback, 8, 0}),
                         MatchName);

}  // namespace
