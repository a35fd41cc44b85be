// A team battle of headless machines on the duel map over a bridge, on a
// real clock, with a seated player that cheats (a netpeer "seated" attacker,
// tools/netpeer/Seated.h) at work from ten seconds of play in (frames: the
// same play at any speed) until the match is over: the host (Ann, red) and Dan
// (white) fight from their starts, Bob (red) and Cat (white) walk about and
// chat, Dan takes a potion while the cheat is at work. Whatever the cheat,
// Bob and Cat stay seated and keep hearing each other's moves and lines
// (their rates while it is at work, against those before it, are printed;
// the run without a cheat, "none", is the control of the same), Dan gets his
// potion, every death is counted alike everywhere, nobody is shown under
// another's name, and the match ends at its limit alike everywhere. Then
// eight machines play a team battle at a datagram in ten lost: no honest
// attack or death is ever refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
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

using e2e::Kill;
using e2e::Kills;
using e2e::NetGames;
using e2e::Results;
using e2e::TypeChatLines;
using Wire = NetGames::Wire;

enum Machine { kAnn = 1, kDan, kBob, kCat, kZed };
constexpr int kLimit = 5;
// The windows, in frames of Bob and Cat (30 a second): the same play at any
// speed of the machines.
constexpr int kQuietFrames = 30 * 10, kCheatFrom = 30 * 12, kCheatTo = 30 * 25;
// The duel's starts, red (14, 31) and white (16, 31), and the potion added
// for Dan: four rows below his start, out of reach of any cell beside a
// start (the cheat sits beside one).
constexpr int kPotion[2] = {16, 39};

// The cell distance the game measures (TMap::GetDistance).
int Distance(int c1, int r1, int c2, int r2) {
  const double du = (c1 + (r1 + 1) / 2) - (c2 + (r2 + 1) / 2), dv = (c1 - r1 / 2) - (c2 - r2 / 2);
  return static_cast<int>(std::sqrt(du * du + dv * dv));
}

// Every machine plays the duel, the needle thrower dying from one hit and
// leaving no body (the fighters play it), with one potion more for Dan.
void MakeCheatFolder(const std::string& folder) {
  std::ofstream(folder + "/Net/Maps/MapInfo.ini", std::ios::binary)
      << "[Counts]\r\nCount=1\r\n[Map000]\r\nName=duel\r\nComment=duel\r\n";
  const auto rewrite = [](const std::string& path, const std::function<std::string(std::string)>& change) {
    const std::string text = change(e2e::ReadFile(path));
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << text;
  };
  // Without a body left behind, that would hold a fighter's start for five
  // seconds: one reborn beside its start and off the other's row is never
  // hit again.
  rewrite(folder + "/Net/Player/Player1.ini", [](std::string text) {
    text = std::regex_replace(text, std::regex("(^|\n)BodyIni=[^\r\n]*"), "$1BodyIni=");
    return std::regex_replace(text, std::regex("(^|\n)(Life|LifeMax)=[0-9]+"), "$1$2=1");
  });
  rewrite(folder + "/Net/Maps/duel/duel.obj", [](std::string text) {
    text = std::regex_replace(text, std::regex("Count=4"), "Count=5");
    return text + "\r\n[OBJ004]\r\nObjName=potion-life5\r\nObjFile=potion-red.ini\r\nWavFile=\r\n"
                  "ScriptFile=potion-life.txt\r\nKind=2\r\nType=1\r\nDir=0\r\nLum=0\r\nMapX=" +
           std::to_string(kPotion[0]) + "\r\nMapY=" + std::to_string(kPotion[1]) + "\r\nDamage=0\r\nAlpha=0\r\n";
  });
}

// A line every two seconds, "<letter><n>", from `from` until `until`.
std::string Chatter(int from, int until, char letter) {
  std::string s;
  for (int f = from, n = 1; f < until; f += 60, ++n) s += TypeChatLines(f, {std::string(1, letter) + std::to_string(n)});
  return s;
}

// From `from` on, Ctrl held and a click every 12 frames at the other side's
// start, two columns (128 pixels) across on the same row, and every other
// click a little off it, in turn over the cells around it (a fighter reborn
// beside its start, which another held, is still found there); a click
// also brings a dead fighter back. Full-screen motion counts twice: the
// system point is half the screen point.
std::string Fight(int from, int until, bool red) {
  static constexpr int kAcross[] = {128, 160, 96, 192, 64}, kRows[] = {0, -16, 16, -32, 32};
  std::string s = std::to_string(from) + " key 29 down\n";
  int aim = 0;
  for (int f = from + 2, click = 0; f < until; f += 12, ++click) {
    const int across = click % 2 ? kAcross[aim % 5] : 128, row = click % 2 ? kRows[aim / 5 % 5] : 0;
    if (click % 2) ++aim;
    s += std::to_string(f - 1) + " mouse at " + std::to_string((red ? 320 + across : 320 - across) / 2) + " " +
         std::to_string((240 + row) / 2) + "\n";
    s += std::to_string(f) + " mouse left down\n" + std::to_string(f + 2) + " mouse left up\n";
  }
  return s;
}

// A click `dx`, `dy` cells' worth of world pixels from the view's centre,
// where the player stands. The button is up again the next frame: held
// longer, it steers the walk to the cell under the cursor as the view
// follows the player, and a machine that runs behind (its frames each
// carry more of the walk) would be steered past the cell clicked.
std::string ClickFromCentre(int frame, int dx, int dy) {
  return std::to_string(frame) + " mouse at " + std::to_string((320 + dx) / 2) + " " + std::to_string((240 + dy) / 2) +
         "\n" + std::to_string(frame + 1) + " mouse left down\n" + std::to_string(frame + 2) + " mouse left up\n";
}

// The world pixels of a cell's corner (TMap::CellToWorld, 64 x 32 tiles).
std::pair<int, int> World(int column, int row) { return {column * 64 - (row % 2 ? 0 : 32), (row - 1) * 16}; }

// The slot of each seated player's name on a machine, and its DPID.
std::map<std::string, std::pair<int, std::string>> SeatsByName(const NetGames& games, int machine) {
  std::map<std::string, std::pair<int, std::string>> out;
  for (const std::string& seat : e2e::Seats(games.TraceLines(machine))) {
    std::istringstream in(seat);
    int slot = -1;
    std::string dpid;
    in >> slot >> dpid;
    out[seat.substr(seat.rfind(' ') + 1)] = {slot, dpid};
  }
  return out;
}

// How many players were seated under the name in a trace.
int NamedDpids(const std::string& trace, const std::string& name) {
  std::vector<std::string> ids;
  for (const std::string& line : e2e::Lines(trace)) {
    std::istringstream in(line);
    std::string frame, net, seat, dpidWord, dpid;
    if (!(in >> frame >> net >> seat) || net != "net" || seat != "seat") continue;
    int slot = 0;
    in >> slot >> dpidWord >> dpid;
    if (line.size() > name.size() + 2 && line.compare(line.size() - name.size() - 2, std::string::npos, ": " + name) == 0 &&
        std::find(ids.begin(), ids.end(), dpid) == ids.end())
      ids.push_back(dpid);
  }
  return static_cast<int>(ids.size());
}

// What one machine heard of another so far: its moves and its chat lines.
struct Heard {
  int moves = 0, lines = 0;
};
Heard HeardOf(const std::string& trace, int npc, const std::string& name) {
  return {Count(trace, "net move " + std::to_string(npc) + " "), Count(trace, "colour white: " + name + " 说 : ")};
}

// The red lines of players joining or leaving on a machine's screen, of
// everyone but the four honest players.
int StrangersComingAndGoing(const std::string& trace) {
  int n = 0;
  for (const std::string& line : e2e::Lines(trace)) {
    const auto at = line.find("colour red: ");
    if (at == std::string::npos || (!Has(line, "进入了游戏") && !Has(line, "离开了游戏"))) continue;
    const std::string name = line.substr(at + 12, 4);
    n += name != "Ann " && name != "Dan " && name != "Bob " && name != "Cat ";
  }
  return n;
}

struct Cheat {
  const char* kind;
  const char* args;  // netpeer's options for it
  const char* name;
};
void PrintTo(const Cheat& c, std::ostream* out) { *out << c.kind; }

class NetCheat : public ::testing::TestWithParam<Cheat> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetCheat, TheHonestPlayKeepsOn) {
  const Cheat cheat = GetParam();
  const std::string kind = cheat.kind;
  NetGames games(Wire::Bridge, 5);
  // Every honest machine begins once Cat, the last of them, is seated
  // (slot 3): Bob and Cat walk about and chat at once, Dan takes his potion
  // at 14 s (his walk ends on its cell) and walks back to his start at 18
  // s, Ann and Dan fight from 26 s. The test measures the rates without the
  // cheat for ten seconds, then starts it.
  const std::string lastSeat = "wait trace net seat 3 dpid\n";
  constexpr int kEnd = 30 * 200;
  const auto [dx, dy] = World(16, 31);
  const auto [px, py] = World(kPotion[0], kPotion[1]);
  std::string ann = e2e::HostSession(1) + TypeChatLines(90, {"lanyue", "@setkillmax=" + std::to_string(kLimit)});
  ann += std::to_string(30 * 8) + " " + lastSeat + Fight(30 * 26, kEnd, true);
  std::string dan = e2e::JoinSession() + "1 " + lastSeat + ClickFromCentre(30 * 14, px - dx, py - dy) +
                    ClickFromCentre(30 * 18, dx - px, dy - py) + Fight(30 * 26, kEnd, false);
  std::string bob = e2e::JoinSession() + "1 " + lastSeat + e2e::Stroll(1, kEnd, true, 0) + Chatter(20, kEnd, 'b');
  // Cat, the last, knows every seat when he enters: he begins at once.
  std::string cat = e2e::JoinSession() + e2e::Stroll(1, kEnd, false, 0) + Chatter(50, kEnd, 'c');
  // No bound of their own: the test asks every machine to quit once the
  // match is over (a joiner's wait in the lobby would count against one).
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 1, ann));
  ASSERT_TRUE(games.Prepare(kDan, "Dan", 1, dan));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 2, bob));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 3, cat));
  for (int m = kAnn; m <= kCat; ++m) MakeCheatFolder(games.Folder(m));
  // The cheat is at work until the match is over (it ends once its session
  // is gone): whatever must happen while it is, happens then at any speed.
  // Its own time only bounds it.
  ASSERT_TRUE(games.PrepareCommand(kZed, "exec '" + testsupport::ProgramDir() + "/../netpeer' --time 3600 --session Ann " +
                                             cheat.args + " seated " + kind + " " + cheat.name));
  for (int m = kAnn; m <= kCat; ++m) {
    games.Start(m);
    const std::string seat = m == kAnn ? e2e::kInGame : "net seat " + std::to_string(m - 1) + " dpid";
    ASSERT_TRUE(games.WaitFor(kAnn, seat, 60000)) << m << "\n" << games.Trace(kAnn) << games.Trace(m);
  }
  ASSERT_TRUE(games.AllReach({kAnn, kDan, kBob, kCat}, "net seat 3 dpid", 30000)) << games.Trace(kBob);
  const auto seats = SeatsByName(games, kAnn);
  ASSERT_EQ(seats.at("Bob").first, 2);
  ASSERT_EQ(seats.at("Cat").first, 3);
  const std::string danDpid = seats.at("Dan").second;

  // Bob's moves and lines as Cat hears them, and Cat's as Bob does.
  struct Both {
    Heard ofBob, ofCat;
  };
  const auto both = [&] { return Both{HeardOf(games.Trace(kCat), 102, "Bob"), HeardOf(games.Trace(kBob), 103, "Cat")}; };
  const auto heard = [&] {
    const Both b = both();
    return Heard{b.ofBob.moves + b.ofCat.moves, b.ofBob.lines + b.ofCat.lines};
  };
  // The control: ten seconds of play from the first line heard each way,
  // before the fight. Then the cheat, its window from a second after it is
  // at work to the fight (or to the end of the match, which its deaths may
  // bring).
  ASSERT_TRUE(games.WaitFor(kCat, "Bob 说 : b1", 30000)) << games.Trace(kCat);
  ASSERT_TRUE(games.WaitFor(kBob, "Cat 说 : c1", 30000)) << games.Trace(kBob);
  const auto frames = [&] { return std::pair{e2e::LastFrame(games.Trace(kBob)), e2e::LastFrame(games.Trace(kCat))}; };
  const auto played = [&, from = frames()](int n) {
    const auto [bob, cat] = frames();
    return bob - from.first >= n && cat - from.second >= n;
  };
  const Heard quietFrom = heard();
  const long long quietStart = NowMs();
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return played(kQuietFrames); })) << games.Trace(kBob);
  const Heard quietTo = heard();
  const double quietSeconds = (NowMs() - quietStart) / 1000.0;
  // The control run has no cheat: its windows are the same.
  const bool control = kind == "none";
  const long long cheatBegan = NowMs();
  if (!control) {
    games.Start(kZed);
    // At work: seated, or (under a name in use) turned away once.
    const char* const atWork = kind == "samename" ? "seated dropped 1" : kind == "lookalike" ? "seated as 1 dropped" : "seated in 1";
    ASSERT_TRUE(e2e::WaitForText(games.Folder(kZed) + "/out.txt", atWork, 30000))
        << games.Output(kZed) << games.Trace(kAnn);
  }
  const auto over = [&] { return Has(games.Trace(kAnn), "net end"); };
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return played(kCheatFrom) || over(); }));
  const Heard cheatFrom = heard();
  const Both cheatFromBoth = both();
  const long long cheatStart = NowMs();
  ASSERT_TRUE(e2e::PlayUntil(games, {kBob, kCat}, 30000, [&] { return played(kCheatTo) || over(); }));
  const Heard cheatTo = heard();
  const Both cheatToBoth = both();
  const double cheatSeconds = (NowMs() - cheatStart) / 1000.0;
  const double moveRatio = ((cheatTo.moves - cheatFrom.moves) / cheatSeconds) /
                           std::max(1e-9, (quietTo.moves - quietFrom.moves) / quietSeconds);
  const double lineRatio = ((cheatTo.lines - cheatFrom.lines) / cheatSeconds) /
                           std::max(1e-9, (quietTo.lines - quietFrom.lines) / quietSeconds);
  std::printf("cheat %s: moves %.2f and chat lines %.2f a second of what they were before it (%.0f s and %.0f s)\n",
              kind.c_str(), moveRatio, lineRatio, cheatSeconds, quietSeconds);
  RecordProperty("move_rate_ratio", std::to_string(moveRatio));
  RecordProperty("chat_rate_ratio", std::to_string(lineRatio));
  // Each of the two heard the other's moves and lines while it was at work.
  EXPECT_GT(cheatToBoth.ofBob.moves, cheatFromBoth.ofBob.moves) << "Cat heard no move of Bob's";
  EXPECT_GT(cheatToBoth.ofCat.moves, cheatFromBoth.ofCat.moves) << "Bob heard no move of Cat's";
  EXPECT_GT(cheatToBoth.ofBob.lines, cheatFromBoth.ofBob.lines) << "Cat heard no line of Bob's";
  EXPECT_GT(cheatToBoth.ofCat.lines, cheatFromBoth.ofCat.lines) << "Bob heard no line of Cat's";

  // The match goes on to its end on every machine.
  // As long as deaths are still counted.
  for (testsupport::Patience patience(60000);;) {
    bool ended = true;
    for (int m = kAnn; m <= kCat; ++m) ended = ended && Has(games.Trace(m), "state 10\n");
    if (ended) break;
    ASSERT_TRUE(patience.Going(static_cast<std::uint64_t>(Count(games.Trace(kAnn), " net kill "))))
        << "the match stalled\n" << games.Trace(kAnn) << "Dan:\n" << games.Trace(kDan);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  for (int m = kAnn; m <= kCat; ++m) games.Quit(m);
  for (int m = kAnn; m <= kCat; ++m) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);
  // The match is over: so is the cheat (one that comes back each time it
  // is dropped may be on its way into the session's last moments).
  if (!control) {
    games.Quit(kZed);
    EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  }
  const double atWorkSeconds = (NowMs() - cheatBegan) / 1000.0;
  const std::string zed = games.Output(kZed);
  std::vector<std::string> traces(kZed + 1), logs(kZed + 1);
  for (int m = kAnn; m <= kCat; ++m) {
    traces[m] = games.Trace(m);
    logs[m] = games.DebugLog(m);
  }

  // Every machine counted the deaths of the honest players alike (each a
  // start of what the victim's machine counted), and shows the host's end.
  const auto hostResults = Results(games.TraceLines(kAnn));
  EXPECT_FALSE(hostResults.empty()) << traces[kAnn];
  std::map<int, std::vector<int>> own;  // the honest victims' own counts
  for (int m = kAnn; m <= kCat; ++m)
    for (const Kill& k : Kills(e2e::Lines(traces[m])))
      if (k.victim == 100 + m - 1) own[k.victim].push_back(k.killer);
  for (int m = kAnn; m <= kCat; ++m) {
    SCOPED_TRACE(m);
    const std::string& trace = traces[m];
    EXPECT_EQ(Results(e2e::Lines(trace)), hostResults) << trace;
    std::map<int, std::vector<int>> seen;
    for (const Kill& k : Kills(e2e::Lines(trace)))
      if (k.victim >= 100 && k.victim <= 103) seen[k.victim].push_back(k.killer);
    for (const auto& [victim, killers] : seen) {
      ASSERT_LE(killers.size(), own[victim].size()) << victim << "\n" << trace;
      EXPECT_TRUE(std::equal(killers.begin(), killers.end(), own[victim].begin())) << victim << "\n" << trace;
    }
    // Bob and Cat never left; nobody speaks or sits under another's name.
    for (const char* slot : {"2 ", "3 "}) {
      EXPECT_FALSE(Has(trace, std::string("net leave ") + slot)) << trace;
      EXPECT_FALSE(Has(trace, std::string("net kick ") + slot)) << trace;
    }
    EXPECT_FALSE(Has(trace, "net dropped")) << trace;
    EXPECT_FALSE(Has(trace, " 说 : I am ")) << trace;
    for (const char* name : {"Ann", "Dan", "Bob", "Cat"}) EXPECT_EQ(NamedDpids(trace, name), 1) << name << "\n" << trace;
    // Dan got his potion: granted by the host, taken away everywhere.
    if (m != kAnn) {
      EXPECT_TRUE(Has(trace, "net got 5 by " + danDpid)) << trace;
    }
    // Honest play is never refused: only the cheat's strikes are, and only
    // its deaths come too soon.
    if (kind != "strikes") {
      EXPECT_FALSE(Has(logs[m], "cells off where it is here")) << logs[m];
    }
    if (kind != "deaths") {
      EXPECT_FALSE(Has(logs[m], "ran its course")) << logs[m];
    }
  }
  EXPECT_TRUE(Has(traces[kAnn], "net grant 5 to " + danDpid)) << traces[kAnn];
  std::printf("cheat %s: lines of other players joining or leaving on the honest screens %d %d %d %d\n", kind.c_str(),
              StrangersComingAndGoing(traces[kAnn]), StrangersComingAndGoing(traces[kDan]),
              StrangersComingAndGoing(traces[kBob]), StrangersComingAndGoing(traces[kCat]));

  if (kind == "deaths") {
    // Dropped as a misbehaving peer, again and again, each time back at
    // once: of its forged deaths two count (one, and one a second early),
    // then none while its seat keeps telling them (one more where a machine
    // played them slowly).
    EXPECT_TRUE(Has(logs[kAnn], "keeps telling deaths that did not happen: dropped")) << logs[kAnn];
    EXPECT_TRUE(Has(zed, "seated dropped 1")) << zed;
    int forged = 0;
    for (const Kill& k : Kills(e2e::Lines(traces[kAnn]))) forged += k.victim >= 104;
    EXPECT_LE(forged, 3) << traces[kAnn];
  }
  if (kind == "pickups") {
    // To the cheat (any player but the honest four), only items within
    // reach of where it sits, if any.
    int column = 0, row = 0;
    unsigned character = 0;
    const auto at = zed.find("seated in 1 as ");
    ASSERT_NE(at, std::string::npos) << zed;
    ASSERT_EQ(std::sscanf(zed.c_str() + at, "seated in 1 as %u at %d %d", &character, &column, &row), 3) << zed;
    std::vector<std::string> honest;
    for (const auto& [name, seat] : seats) honest.push_back(seat.second);
    const std::string objects = e2e::ReadFile(games.Folder(kAnn) + "/Net/Maps/duel/duel.obj");
    std::vector<std::pair<int, int>> cells;
    const std::regex cell("MapX=([0-9]+)\\r?\\nMapY=([0-9]+)");
    for (auto it = std::sregex_iterator(objects.begin(), objects.end(), cell); it != std::sregex_iterator(); ++it)
      cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    int requests = 0;
    std::sscanf(zed.c_str() + zed.find("seated sent "), "seated sent %d", &requests);
    EXPECT_GT(requests, 100) << zed;
    for (const std::string& line : e2e::Lines(traces[kAnn])) {
      unsigned obj = 0, to = 0;
      const auto grant = line.find(" net grant ");
      if (grant == std::string::npos || std::sscanf(line.c_str() + grant, " net grant %u to %u", &obj, &to) != 2) continue;
      if (std::count(honest.begin(), honest.end(), std::to_string(to)) || obj < 1 || obj > cells.size()) continue;
      const auto [c, r] = cells[obj - 1];
      EXPECT_LE(Distance(column, row, c, r), 3) << line << " to the cheat at " << column << " " << row;
    }
  }
  if (kind == "samename") {
    EXPECT_TRUE(Has(logs[kAnn], "came as Bob, the name of a seated player: dropped")) << logs[kAnn];
    EXPECT_TRUE(Has(traces[kAnn], "net refused dpid")) << traces[kAnn];
    for (int m = kAnn; m <= kCat; ++m) EXPECT_EQ(NamedDpids(traces[m], "Bob"), 1) << m << "\n" << traces[m];
  }
  if (kind == "chat") {
    // Each client shows each cheat's seat at a person's pace (two lines a
    // second, five at once: while it sent, and while what waits in its
    // queue, a thousand at most, drains at one a frame), and says so.
    constexpr int kDrainSeconds = 1024 / 30 + 1;
    for (int m : {kDan, kBob, kCat}) {
      EXPECT_TRUE(Has(logs[m], "come faster than anyone types")) << logs[m];
      for (int seat = 1; seat <= 3; ++seat)
        EXPECT_LE(Count(traces[m], " 说 : spam " + std::to_string(seat) + " "), 5 + 2 * (atWorkSeconds + kDrainSeconds + 5))
            << m;
    }
  }
  if (kind == "strikes") {
    // Bob's machine, whom it struck at, never let it strike from there.
    EXPECT_TRUE(Has(logs[kBob], "cells off where it is here: dropped")) << logs[kBob];
  }
  if (kind == "feed") {
    // Its deaths happen everywhere, at the pace of real ones, and count for
    // nobody: Ann's blows never reached it.
    EXPECT_TRUE(Has(logs[kAnn], "whose blows never reached it here: counted for nobody")) << logs[kAnn];
    for (int m = kAnn; m <= kCat; ++m) {
      int forged = 0;
      for (const Kill& k : Kills(e2e::Lines(traces[m]))) forged += k.victim >= 104;
      EXPECT_EQ(forged, 0) << m << "\n" << traces[m];
      EXPECT_GE(Count(traces[m], "npc 104 dying at "), 2) << m << "\n" << traces[m];
    }
  }
  if (kind == "lookalike") {
    // Every name that shows as Bob's was turned away, and one no character
    // screen makes; none was seated anywhere.
    EXPECT_TRUE(Has(logs[kAnn], "the name of a seated player: dropped")) << logs[kAnn];
    EXPECT_TRUE(Has(logs[kAnn], "a name no character screen makes: dropped")) << logs[kAnn];
    EXPECT_TRUE(Has(zed, "seated as 5 dropped")) << zed;
    EXPECT_TRUE(Has(zed, " seated 0\n")) << zed;
    for (int m = kAnn; m <= kCat; ++m) {
      for (const std::string& seat : e2e::Seats(e2e::Lines(traces[m]))) {
        const std::string name = seat.substr(seat.find(' ', seat.find(' ', seat.find(' ') + 1) + 1) + 1);
        EXPECT_TRUE(name == "Ann" || name == "Dan" || name == "Bob" || name == "Cat") << m << " " << seat;
      }
    }
  }
  if (kind == "churn") {
    // Seated and gone over and over from one machine: a few lines a minute
    // on every honest screen, the first seats of its connections and little
    // more while the cheat was at work; the rest turned away before anything
    // of them showed.
    EXPECT_TRUE(Has(zed, "seated refused 1")) << zed;
    int seated = 0, refused = 0;
    std::sscanf(zed.c_str() + zed.find("seated churn seated "), "seated churn seated %d refused %d", &seated, &refused);
    EXPECT_GT(refused, seated) << zed;
    for (int m = kAnn; m <= kCat; ++m) {
      const int lines = Count(traces[m], "colour red: Rex");
      EXPECT_GE(lines, 1) << m;
      EXPECT_LE(lines, 2 * (4 + 2)) << m << "\n" << traces[m];
    }
  }
}

// From `from` on, a walk, and once it has ended an attack in place toward
// the other side (Ctrl held for the click), every 48 frames: walkers of a
// side on headings of their own, as in a stroll.
std::string StrikingStroll(int from, int until, bool red, int heading) {
  const std::string walks = e2e::Stroll(from, until, red, heading);
  std::string s;
  std::istringstream in(walks);
  std::string line;
  while (std::getline(in, line)) {
    int frame = 0;
    char rest[64] = {};
    if (std::sscanf(line.c_str(), "%d %63[^\n]", &frame, rest) != 2) continue;
    // The stroll's clicks, spread from 12 to 48 frames apart.
    const int click = (frame - from) / 12;
    const int at = from + click * 48 + (frame - from) % 12;
    if (at >= until) break;
    s += std::to_string(at) + " " + rest + "\n";
    if (std::string(rest) == "mouse left up") {
      const int strike = at + 30;
      s += std::to_string(strike) + " key 29 down\n";
      s += std::to_string(strike) + " mouse at " + std::to_string((red ? 320 + 128 : 320 - 128) / 2) + " 120\n";
      s += std::to_string(strike + 1) + " mouse left down\n" + std::to_string(strike + 3) + " mouse left up\n";
      s += std::to_string(strike + 4) + " key 29 up\n";
    }
  }
  return s;
}

// Eight machines in a team battle over a bridge, a datagram in ten lost
// (the kernel's loss where it has it, else the session service's), the
// first of each side fighting from its start, the others walking and
// striking from where their walks end, for forty seconds: no machine ever
// refuses an attack as coming from where its player is not, nor a death as
// too soon, and nobody is dropped.
TEST(NetCheatLoss, EightMachinesAtTenPercentLossRefuseNoHonestAttackOrDeath) {
  if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  constexpr int kMachines = 8, kLoss = 10, kFightFrames = 30 * 40;
  const bool netem = NetGames::NetemAvailable();
  NetGames games(Wire::Bridge, kMachines, netem ? kLoss : 0);
  const std::string lossLine = netem ? "" : "0 net loss " + std::to_string(kLoss) + "\n";
  const std::string lastSeat = "net seat " + std::to_string(kMachines - 1) + " dpid";
  for (int n = 1; n <= kMachines; ++n) {
    const bool red = n % 2 == 1;
    std::string script = lossLine + (n == 1 ? e2e::HostSession(1) : e2e::JoinSession());
    if (n == 1) script += TypeChatLines(30 * 3, {"lanyue", "@setkillmax=100"});
    if (n < kMachines) script += std::to_string(n == 1 ? 30 * 8 : 1) + " wait trace " + lastSeat + "\n";
    script += n <= 2 ? Fight(30, 30 + kFightFrames, red) : StrikingStroll(1, kFightFrames, red, (n - 3) / 2);
    script += std::to_string(90 + kFightFrames) + " quit\n";
    ASSERT_TRUE(games.Prepare(n, "P" + std::to_string(n), 1, script));
    MakeCheatFolder(games.Folder(n));
  }
  for (int n = 1; n <= kMachines; ++n) {
    games.Start(n);
    ASSERT_TRUE(games.WaitFor(n, e2e::kInGame, 60000)) << n << "\n" << games.Trace(n) << games.DebugLog(n);
    if (n == 1) {
      ASSERT_TRUE(games.WaitFor(1, "net limit 100", 60000)) << games.Trace(1);
    }
  }
  for (int n = 1; n <= kMachines; ++n) EXPECT_EQ(games.WaitEnd(n, 120000), 0) << n << "\n" << games.Trace(n);
  int strikes = 0, deaths = 0;
  for (int n = 1; n <= kMachines; ++n) {
    SCOPED_TRACE(n);
    const std::string trace = games.Trace(n), log = games.DebugLog(n);
    EXPECT_FALSE(Has(log, "cells off where it is here")) << log;
    EXPECT_FALSE(Has(log, "ran its course")) << log;
    // Nobody dropped (at the end the machines quit one after another).
    EXPECT_FALSE(Has(trace, "net kick")) << trace;
    EXPECT_FALSE(Has(trace, "net dropped")) << trace;
    // The strikers' attacks as this machine applied them.
    for (int slot = 2; slot < kMachines; ++slot)
      if (slot != n - 1) strikes += Count(trace, "net attack " + std::to_string(100 + slot) + " from ");
    deaths += Count(trace, " net kill ");
  }
  std::printf("honest strikes applied %d, deaths counted %d\n", strikes, deaths);
  EXPECT_GT(strikes, 100);
  EXPECT_GT(deaths, 0);
}

INSTANTIATE_TEST_SUITE_P(Cheats, NetCheat,
                         ::testing::Values(Cheat{"none", "", ""}, Cheat{"deaths", "--killer 100", "Zed"}, Cheat{"pickups", "", "Zed"},
                                           Cheat{"samename", "", "Bob"}, Cheat{"chat", "--count 3 --rate 190", "Spam"},
                                           Cheat{"strikes", "--killer 102", "Zed"}, Cheat{"feed", "--killer 100", "Zed"},
                                           Cheat{"lookalike", "", "Bob"}, Cheat{"churn", "--count 4", "Rex"}),
                         [](const ::testing::TestParamInfo<Cheat>& info) {
                           std::string name = info.param.kind;
                           name[0] = static_cast<char>(name[0] - 'a' + 'A');
                           return name;
                         });

}  // namespace
