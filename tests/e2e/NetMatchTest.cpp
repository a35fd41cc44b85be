// Team battles of headless machines on the duel map, played to the kill
// limit on a real clock: the host lowers the limit through the chat, the
// first player of each side attacks toward the other side's start with
// Ctrl+click (a click that also brings a dead player back), the others walk
// about out of their way, the figures die from one hit.
// Every machine ends with the host's result lines, and each counted every
// death it heard of once, in the order its victim's machine counted it.
#include <gtest/gtest.h>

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

namespace {

using e2e::NetGames;
using Wire = NetGames::Wire;

constexpr int kLimit = 3;
// The duel's starts: red (14, 31) and white (16, 31), two columns (128
// pixels) apart on one row; a player's view is centred on its own cell.
constexpr int kAcross = 128;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The keys of lines typed into the chat: F11 opens and closes its input
// line, Caps Lock shifts the keys.
std::string TypeChatLines(int frame, const std::vector<std::string>& lines) {
  std::string s;
  const auto press = [&](int code) {
    s += std::to_string(frame) + " key " + std::to_string(code) + " down\n";
    s += std::to_string(frame + 1) + " key " + std::to_string(code) + " up\n";
    frame += 3;
  };
  const std::map<char, int> codes = {{'1', 2},  {'2', 3},  {'3', 4},  {'4', 5},  {'5', 6},  {'6', 7},
                                     {'=', 13}, {'a', 30}, {'e', 18}, {'i', 23}, {'k', 37}, {'l', 38},
                                     {'m', 50}, {'n', 49}, {'s', 31}, {'t', 20}, {'u', 22}, {'x', 45},
                                     {'y', 21}};
  press(87);  // F11
  for (const std::string& line : lines) {
    for (char c : line) {
      if (c == '@') {
        press(58);  // Caps Lock: the shifted keys
        press(3);
        press(58);
        continue;
      }
      press(codes.at(c));
    }
    press(28);
  }
  press(87);
  return s;
}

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

// Every machine plays the duel map, as the needle thrower whose figure dies
// from one hit.
void MakeDuelFolder(const std::string& folder) {
  std::ofstream(folder + "/Net/Maps/MapInfo.ini", std::ios::binary)
      << "[Counts]\r\nCount=1\r\n[Map000]\r\nName=duel\r\nComment=duel\r\n";
  const std::string figure = folder + "/Net/Player/Player1.ini";
  std::ifstream in(figure, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string out, line;
  std::istringstream lines(text.str());
  while (std::getline(lines, line)) {
    if (line.rfind("Life=", 0) == 0) line = "Life=1\r";
    if (line.rfind("LifeMax=", 0) == 0) line = "LifeMax=1\r";
    out += line + "\n";
  }
  std::filesystem::remove(figure);
  std::ofstream(figure, std::ios::binary) << out;
}

struct Kill {
  int victim, killer;
};
// "net kill V by K ..." lines of a trace, in order.
std::vector<Kill> Kills(const std::vector<std::string>& trace) {
  std::vector<Kill> out;
  for (const std::string& line : trace) {
    const auto at = line.find(" net kill ");
    if (at == std::string::npos) continue;
    std::istringstream in(line.substr(at + 10));
    Kill k{};
    std::string by;
    in >> k.victim >> by >> k.killer;
    out.push_back(k);
  }
  return out;
}

std::vector<std::string> Results(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    const auto at = line.find(" net result ");
    if (at != std::string::npos) out.push_back(line.substr(at + 1));
  }
  return out;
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
    else script += e2e::Stroll(1, kFightFrames, red);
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
