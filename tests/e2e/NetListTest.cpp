// A session's lists over a bridge, each machine in a namespace of its own,
// while a machine of the same network floods the host with discovery
// queries from addresses nobody owns (netpeer raw query): sources that ask
// again every few tens of milliseconds (151 addresses of the subnet x 8
// fixed ports), mixed with sources never seen and with sources outside the
// subnet, through a gateway nobody answers for. A host and a seated player;
// a game that sits on the session list from before the flood; a friend who
// opens the list before the flood (the control) and one who opens it two
// seconds into it and joins. Against the control: the sitting list shows
// the session in at least 0.95 of the frames it did, the new friend's list
// shows it within three seconds of opening and she is seated within three
// seconds of starting her join, the host's sockets fail no send (its
// namespace's Udp SndbufErrors), and nobody seated is dropped. The flood
// lasts for the window measured, counted in the sitting list's frames.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Has;
using e2e::NetGames;
using e2e::NowMs;

enum Machine { kAnn = 1, kBob, kLee, kCal, kFay, kZed };
// The windows, in the sitting list's frames (60 a second).
constexpr int kControlFrames = 8 * 60;
constexpr int kFloodFrames = 30 * 60;
// How long a list game may sit before it quits on its own.
constexpr int kStayFrames = 20 * 60 * 60;

// From the start to the session list of the machine's first character,
// where it stays; a tick in its trace every 30 frames, so that its last
// line tells how far it has come.
std::string ListAndStay() {
  e2e::LobbyScript s(e2e::DemoFolder());
  s.Raw("3 key 1 down\n5 key 1 up\n").At(6).WaitState(2);
  e2e::ToSessionList(s, "", 0, 2);
  std::string after;
  for (int f = 30; f < kStayFrames; f += 30) after += std::to_string(f) + " trace-time\n";
  return s.Text() + after + std::to_string(kStayFrames) + " quit\n";
}

// Whether a rows line of the session list shows the host's session.
bool ShowsHost(const std::string& line, const std::string& host) {
  const std::string rows = e2e::SessionRows({});
  const auto at = line.find(rows);
  if (at == std::string::npos) return false;
  std::istringstream in(line.substr(at + rows.size()));
  std::string row;
  while (std::getline(in, row, '|'))
    if (row == host) return true;
  return false;
}

// Of the frames [from, to) of a list's trace, the share in which it showed
// the host's session.
double ListedShare(const std::vector<std::string>& trace, int from, int to, const std::string& host) {
  if (to <= from) return 0;
  const std::string rows = e2e::SessionRows({});
  bool listed = false;
  int since = 0;
  long shown = 0;
  auto add = [&](int until) {
    if (listed) shown += std::max(0, std::min(until, to) - std::max(since, from));
  };
  for (const std::string& line : trace) {
    if (line.find(rows) == std::string::npos) continue;
    const int frame = std::atoi(line.c_str());
    add(frame);
    since = frame;
    listed = ShowsHost(line, host);
  }
  add(to);
  return static_cast<double>(shown) / (to - from);
}

// A UDP counter of the network namespace a process is in
// (/proc/PID/net/snmp): OutDatagrams, SndbufErrors ...
long UdpCounter(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/net/snmp");
  std::string line, names;
  while (std::getline(in, line)) {
    if (line.rfind("Udp: ", 0) != 0) continue;
    if (names.empty()) {
      names = line;
      continue;
    }
    std::istringstream n(names), v(line);
    std::string key, value;
    while (n >> key && v >> value)
      if (key == name) return std::atol(value.c_str());
  }
  return -1;
}

struct Flood {
  const char* name;
  const char* args;  // netpeer raw's
  bool gateway;      // the host routes what is not of the subnet to a gateway nobody answers for
};

class NetList : public ::testing::TestWithParam<Flood> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetList, ASessionStaysListedAndANewFriendSeesItWithinThreeSeconds) {
  const Flood flood = GetParam();
  NetGames games(NetGames::Wire::Bridge, kZed);
  const std::string quit = std::to_string(kStayFrames) + " quit\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 0, e2e::HostSession(0) + quit));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 1, e2e::JoinSession() + quit));
  for (const auto& [m, name] : {std::pair{kLee, "Lee"}, std::pair{kCal, "Cal"}})
    ASSERT_TRUE(games.Prepare(m, name, 2, ListAndStay()));
  ASSERT_TRUE(games.Prepare(kFay, "Fay", 3, e2e::JoinSession() + quit));
  const std::string netpeer = "exec '" + testsupport::ProgramDir() + "/../netpeer'";
  ASSERT_TRUE(games.PrepareCommand(kZed, netpeer + " raw --time 900 --session Ann " + flood.args));

  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn) << games.DebugLog(kAnn);
  const pid_t ann = games.Pid(kAnn);
  if (flood.gateway) {
    const std::string route = "nsenter --net=/proc/" + std::to_string(ann) + "/ns/net ip route add default via 10.78.0.254";
    ASSERT_EQ(std::system(route.c_str()), 0) << route;
  }
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Bob", 60000)) << games.Trace(kAnn) << games.Trace(kBob);
  const std::string annRow = e2e::SessionRows({"Ann"});
  games.Start(kLee);
  ASSERT_TRUE(games.WaitFor(kLee, annRow, 60000)) << games.Trace(kLee);

  // A friend opens the list: how long until it shows the session (ms of
  // the test's clock from the list's first rows).
  auto firstSight = [&](int m) -> long long {
    games.Start(m);
    if (!games.WaitFor(m, e2e::SessionRows({}), 60000)) return -1;
    const long long opened = NowMs();
    return e2e::PlayUntil(games, {m}, 10000, [&] { return Has(games.Trace(m), annRow); }, 10) ? NowMs() - opened : -1;
  };
  // Plays on until the sitting list has come `frames` further.
  auto playOn = [&](int from, int frames) {
    return e2e::PlayUntil(games, {kLee, kAnn}, 10000, [&] { return e2e::LastFrame(games.Trace(kLee)) >= from + frames; });
  };

  // The control: the same session without the flood.
  const long sndbufBefore = UdpCounter(ann, "SndbufErrors");
  const int controlFrom = e2e::LastFrame(games.Trace(kLee));
  const std::uint64_t controlCpu = e2e::CpuTicks(ann);
  const long long controlStart = NowMs();
  const long long calSight = firstSight(kCal);
  ASSERT_GE(calSight, 0) << games.Trace(kCal);
  ASSERT_TRUE(playOn(controlFrom, kControlFrames)) << games.Trace(kLee);
  const int controlTo = e2e::LastFrame(games.Trace(kLee));
  const double controlCpuShare = static_cast<double>(e2e::CpuTicks(ann) - controlCpu) / (NowMs() - controlStart);
  const long sndbufControl = UdpCounter(ann, "SndbufErrors");

  games.Start(kZed);
  const std::string zedOut = games.Folder(kZed) + "/out.txt";
  ASSERT_TRUE(e2e::WaitForText(zedOut, "raw query\n", 30000)) << games.Output(kZed);
  const int floodFrom = e2e::LastFrame(games.Trace(kLee));
  const std::uint64_t floodCpu = e2e::CpuTicks(ann);
  const long long floodStart = NowMs();
  // Fay opens her list two seconds into the flood.
  ASSERT_TRUE(playOn(floodFrom, 2 * 60)) << games.Trace(kLee);
  const long long faySight = firstSight(kFay);
  // Her join, from its start to her seat (looked at every 10 ms).
  long long fayJoin = -1;
  e2e::Joined fayJoined = e2e::Joined::Going;
  e2e::PlayUntil(
      games, {kFay}, 10000,
      [&] {
        if (fayJoin < 0 && Has(games.Trace(kFay), "join started")) fayJoin = NowMs();
        fayJoined = e2e::JoinOf(games, kFay, kAnn, "Fay");
        return fayJoined != e2e::Joined::Going;
      },
      10);
  const bool faySeated = fayJoined == e2e::Joined::Seated;
  const long long faySeatedIn = faySeated && fayJoin >= 0 ? NowMs() - fayJoin : -1;
  ASSERT_TRUE(playOn(floodFrom, kFloodFrames)) << games.Trace(kLee);
  const int floodTo = e2e::LastFrame(games.Trace(kLee));
  const double floodCpuShare = static_cast<double>(e2e::CpuTicks(ann) - floodCpu) / (NowMs() - floodStart);
  const long sndbufFlood = UdpCounter(ann, "SndbufErrors");
  ASSERT_LT(games.WaitEnd(kZed, 1), 0) << games.Output(kZed);
  games.Quit(kZed);
  EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  const std::string zed = games.Output(kZed);
  ASSERT_TRUE(Has(zed, "raw sent ")) << zed;

  const std::vector<std::string> lee = games.TraceLines(kLee);
  const double controlShare = ListedShare(lee, controlFrom, controlTo, "Ann");
  const double floodShare = ListedShare(lee, floodFrom, floodTo, "Ann");
  const auto sentAt = zed.find("raw sent "), listerAt = zed.find("raw lister asked ");
  std::printf("[ listed   ] %s: the sitting list showed the session in %.3f of %d frames (control %.3f of %d); "
              "a new friend's list showed it after %lld ms (control %lld ms), she was seated %lld ms after her "
              "join began; host send errors %ld (control %ld); "
              "host cpu %.3f of a core (control %.3f); %s; %s\n",
              flood.name, floodShare, floodTo - floodFrom, controlShare, controlTo - controlFrom, faySight, calSight,
              faySeatedIn, sndbufFlood - sndbufControl, sndbufControl - sndbufBefore, floodCpuShare * 10, controlCpuShare * 10,
              zed.substr(sentAt, zed.find('\n', sentAt) - sentAt).c_str(),
              listerAt == std::string::npos ? "" : zed.substr(listerAt, zed.find('\n', listerAt) - listerAt).c_str());

  EXPECT_GT(controlShare, 0.9) << games.Trace(kLee);
  EXPECT_GE(floodShare, 0.95 * controlShare) << games.Trace(kLee);
  EXPECT_GE(faySight, 0) << games.Trace(kFay);
  EXPECT_LE(faySight, testsupport::Scaled(3000)) << games.Trace(kFay);
  EXPECT_TRUE(faySeated) << games.Trace(kFay) << games.Trace(kAnn);
  EXPECT_GE(faySeatedIn, 0) << games.Trace(kFay);
  EXPECT_LE(faySeatedIn, testsupport::Scaled(3000)) << games.Trace(kFay);
  EXPECT_EQ(sndbufFlood - sndbufControl, 0);

  std::vector<std::string> traces(kZed + 1);
  for (int m : {kAnn, kBob, kFay}) traces[m] = games.Trace(m);
  for (int m : {kFay, kCal, kLee, kBob, kAnn}) games.Quit(m);
  for (int m : {kAnn, kBob, kLee, kCal, kFay}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);
  // Nobody seated was dropped or left.
  for (int m : {kAnn, kBob, kFay}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(e2e::LeaveOrDrop(traces[m], 3), "") << traces[m];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Floods, NetList,
    ::testing::Values(Flood{"repeating", "--rate 20000 --ports 8 --sources 10.78.0.100-10.78.0.250 query", false},
                      Flood{"mixed",
                            "--rate 36000 --ports 8 --fresh 20 --sources 10.78.0.100-10.78.0.250 "
                            "--sources 198.18.0.0/15 query",
                            true}),
    [](const ::testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });

}  // namespace
