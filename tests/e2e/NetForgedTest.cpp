// A network game of headless machines over a bridge, each in a namespace
// of its own, and a machine of the same network spraying the host with
// CONNECTs whose check is right from addresses nobody owns (netpeer raw
// forge): of the subnet, where the host's kernel looks for each address
// in vain and holds what the host sends there; from outside it, through a
// gateway nobody answers for; and each CONNECT repeated, as a real client
// repeats its own; or with discovery queries from such addresses (netpeer
// raw query). A host and two clients who walk and chat, two members
// streaming stamped messages through the host, and a newcomer who sets out
// two seconds into the spray. Against the same session's control before
// the spray: nobody is dropped, the walks, the lines and the streams
// arrive at 0.9 of their rates at least, the streams' p90 lateness stays
// within twice the control's, and the newcomer is seated within three
// seconds of starting its join. The spray lasts until the newcomer is
// seated (or failed), then for the window the rates are measured over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::Count;
using e2e::Has;
using e2e::NetGames;
using e2e::NowMs;

enum Machine { kAnn = 1, kBob, kCat, kEve, kFay, kZed, kDan };
constexpr long long kWatchMs = 6000;

// What the two clients heard of each other, what the host heard of each
// (the walks it relays: a walk goes out at the stroll's pace, which slows
// where the map ends), and what each said itself.
struct Heard {
  int bobMoves, catMoves, bobLines, catLines, bobSaid, catSaid, bobAtHost, catAtHost;
  static Heard Of(const NetGames& games) {
    const std::string bob = games.Trace(kBob), cat = games.Trace(kCat), ann = games.Trace(kAnn);
    return {Count(cat, "net move 101 "),       Count(bob, "net move 102 "),       Count(cat, ": Bob 说 : bob"),
            Count(bob, ": Cat 说 : cat"),      Count(bob, "chat entered \"bob"), Count(cat, "chat entered \"cat"),
            Count(ann, "net move 101 "),       Count(ann, "net move 102 ")};
  }
};

// The numbers n of the lines MARKn a trace shows, in order.
std::vector<int> LineNumbers(const std::string& trace, const std::string& mark) {
  std::vector<int> out;
  for (std::size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1))
    out.push_back(std::atoi(trace.c_str() + at + mark.size()));
  return out;
}
std::string Said(const std::string& text) { return "chat entered \"" + text; }
std::string Shown(const std::string& name, const std::string& text) { return ": " + name + " 说 : " + text; }

// Of the lines the speaker entered from the first'th to the last'th, the
// share the listener's trace shows under the speaker's name.
double LinesHeard(const std::string& speaker, const std::string& listener, const std::string& name,
                  const std::string& text, int first, int last) {
  const std::vector<int> said = LineNumbers(speaker, Said(text)), heard = LineNumbers(listener, Shown(name, text));
  int n = 0, got = 0;
  for (int i = first; i < last && i < static_cast<int>(said.size()); ++i, ++n)
    got += std::find(heard.begin(), heard.end(), said[static_cast<std::size_t>(i)]) != heard.end();
  return n > 0 ? static_cast<double>(got) / n : 0.0;
}

// A stream member's "late T NAME MS" lines from NAME with T in [from, to)
// (Unix seconds).
std::vector<double> Lateness(const std::string& out, const std::string& name, double from, double to) {
  std::vector<double> ms;
  std::istringstream in(out);
  std::string word, who;
  double t = 0, late = 0;
  while (in >> word) {
    if (word != "late") continue;
    if (!(in >> t >> who >> late)) break;
    if (who == name && t >= from && t < to) ms.push_back(late);
  }
  return ms;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

double UnixSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Spray {
  const char* name;
  const char* args;  // netpeer raw's, its verb last
  bool gateway;      // the host routes what is not of the subnet to a gateway nobody answers for
};

class NetForged : public ::testing::TestWithParam<Spray> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(NetForged, SeatedPlayKeepsItsPaceAndANewcomerIsSeatedWithinThreeSeconds) {
  const Spray spray = GetParam();
  NetGames games(NetGames::Wire::Bridge, kDan);
  const int end = 30 * 600;
  const std::string quit = std::to_string(end) + " quit\n";
  ASSERT_TRUE(games.Prepare(kAnn, "Ann", 0, e2e::HostSession(0) + quit));
  ASSERT_TRUE(games.Prepare(kBob, "Bob", 1,
                            e2e::JoinSession() + e2e::Stroll(30, end - 600, true, 1) + e2e::ChatBetweenStrolls(30, end - 600, "bob") +
                                quit));
  ASSERT_TRUE(games.Prepare(kCat, "Cat", 2,
                            e2e::JoinSession() + e2e::Stroll(30, end - 600, false, 1) +
                                e2e::ChatBetweenStrolls(30, end - 600, "cat") + quit));
  ASSERT_TRUE(games.Prepare(kDan, "Dan", 3, e2e::JoinSession() + quit));
  const std::string netpeer = "exec '" + testsupport::ProgramDir() + "/../netpeer'";
  for (const auto& [m, name] : {std::pair{kEve, "Eve"}, std::pair{kFay, "Fay"}})
    ASSERT_TRUE(games.PrepareCommand(m, netpeer + " --time 900 --session Ann --players 5 --count 100000 "
                                                  "--unreliable 100000 --rate 10 --stamp join " + name));

  games.Start(kAnn);
  ASSERT_TRUE(games.WaitFor(kAnn, e2e::kInGame, 60000)) << games.Trace(kAnn) << games.DebugLog(kAnn);
  if (spray.gateway) {
    const std::string route = "nsenter --net=/proc/" + std::to_string(games.Pid(kAnn)) +
                              "/ns/net ip route add default via 10.78.0.254";
    ASSERT_EQ(std::system(route.c_str()), 0) << route;
  }
  games.Start(kBob);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Bob", 60000)) << games.Trace(kAnn) << games.Trace(kBob);
  games.Start(kCat);
  ASSERT_TRUE(games.WaitFor(kAnn, ": Cat", 60000)) << games.Trace(kAnn) << games.Trace(kCat);
  for (int m : {kEve, kFay}) games.Start(m);
  const std::string eveOut = games.Folder(kEve) + "/out.txt", fayOut = games.Folder(kFay) + "/out.txt";
  for (const std::string& out : {eveOut, fayOut})
    ASSERT_TRUE(e2e::WaitForText(out, "streaming", 60000)) << e2e::ReadFile(out);
  ASSERT_TRUE(games.WaitFor(kBob, ": Cat 说 : cat", 30000)) << games.Trace(kBob);
  ASSERT_TRUE(games.WaitFor(kCat, ": Bob 说 : bob", 30000)) << games.Trace(kCat);
  // Both streams under way at each end.
  ASSERT_TRUE(e2e::WaitForText(eveOut, "late ", 30000)) << e2e::ReadFile(eveOut);
  ASSERT_TRUE(e2e::WaitForText(fayOut, "late ", 30000)) << e2e::ReadFile(fayOut);

  // The control: the same session without the spray.
  const Heard before = Heard::Of(games);
  const double controlFrom = UnixSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(kWatchMs));
  const double controlTo = UnixSeconds();
  const Heard control = Heard::Of(games);

  ASSERT_TRUE(games.PrepareCommand(kZed, netpeer + " raw --time 900 --session Ann " + spray.args));
  games.Start(kZed);
  const std::string zedOut = games.Folder(kZed) + "/out.txt";
  const std::string verb = std::string(spray.args).substr(std::string(spray.args).rfind(' ') + 1);
  ASSERT_TRUE(e2e::WaitForText(zedOut, "raw " + verb + "\n", 30000)) << games.Output(kZed);
  const long long attackStart = NowMs();
  const double attackFrom = UnixSeconds();
  const Heard atStart = Heard::Of(games);
  // Dan sets out two seconds into the spray; it goes on until he is seated
  // (or his join is over), then for the window the rates are measured over.
  long long danStarted = 0, danJoined = 0, danSeated = 0, settled = 0;
  for (;;) {
    const long long now = NowMs();
    if (!danStarted && now - attackStart >= 2000) {
      games.Start(kDan);
      danStarted = now;
    }
    if (danStarted && !danJoined && Has(games.Trace(kDan), "join started")) danJoined = NowMs();
    if (danJoined && !danSeated && Has(games.Trace(kAnn), ": Dan")) danSeated = NowMs();
    // Seated, or well past the bound of its join.
    const bool over = danSeated || (danJoined && NowMs() - danJoined > testsupport::Scaled(10000));
    if (over && !settled) settled = NowMs();
    if (settled && NowMs() - std::max(settled, attackStart + 2000) >= kWatchMs) break;
    ASSERT_LT(NowMs() - attackStart, testsupport::Scaled(60000)) << games.Trace(kDan) << games.Output(kZed);
    ASSERT_LT(games.WaitEnd(kZed, 1), 0) << games.Output(kZed);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const Heard during = Heard::Of(games);
  const double attackTo = UnixSeconds();
  const long long attackEnd = NowMs();
  games.Quit(kZed);
  EXPECT_EQ(games.WaitEnd(kZed, 30000), 0) << games.Output(kZed);
  const std::string zed = games.Output(kZed);
  ASSERT_TRUE(Has(zed, "raw sent ")) << zed;

  // The rates during the spray against the control's.
  const double attackMs = static_cast<double>(attackEnd - attackStart);
  auto ratio = [&](int Heard::*what) {
    const double c = (control.*what - before.*what) / static_cast<double>(kWatchMs);
    return c > 0 ? (during.*what - atStart.*what) / attackMs / c : 0.0;
  };
  // Of what each said, what the other heard.
  // (At most all of it: what was heard in a window may include what was
  // said just before it.)
  auto delivered = [&](int Heard::*heard, int Heard::*said, const Heard& a, const Heard& b) {
    const int n = b.*said - a.*said;
    return n > 0 ? std::min(1.0, static_cast<double>(b.*heard - a.*heard) / n) : 0.0;
  };
  struct Late {
    double p50, p90;
    std::size_t count;
  };
  auto late = [&](const std::string& out, const char* from, double a, double b) {
    const std::vector<double> v = Lateness(e2e::ReadFile(out), from, a, b);
    return Late{Quantile(v, 0.5), Quantile(v, 0.9), v.size()};
  };
  const Late eveControl = late(eveOut, "Fay", controlFrom, controlTo), eveSpray = late(eveOut, "Fay", attackFrom, attackTo);
  const Late fayControl = late(fayOut, "Eve", controlFrom, controlTo), faySpray = late(fayOut, "Eve", attackFrom, attackTo);
  const auto sentAt = zed.find("raw sent ");
  std::printf("[ forged   ] %s: moves %.2f %.2f (of the host's %.2f %.2f, control %.2f %.2f), lines %.2f %.2f of the control's; streams %.2f %.2f of the control's, "
              "late p50/p90 %.1f/%.1f ms and %.1f/%.1f ms against %.1f/%.1f and %.1f/%.1f; Dan seated in %lld ms (%s)\n",
              spray.name, ratio(&Heard::bobMoves), ratio(&Heard::catMoves),
              delivered(&Heard::bobMoves, &Heard::bobAtHost, atStart, during),
              delivered(&Heard::catMoves, &Heard::catAtHost, atStart, during),
              delivered(&Heard::bobMoves, &Heard::bobAtHost, before, control),
              delivered(&Heard::catMoves, &Heard::catAtHost, before, control), ratio(&Heard::bobLines),
              ratio(&Heard::catLines),
              eveControl.count ? eveSpray.count * static_cast<double>(controlTo - controlFrom) /
                                     (attackTo - attackFrom) / eveControl.count
                               : 0.0,
              fayControl.count ? faySpray.count * static_cast<double>(controlTo - controlFrom) /
                                     (attackTo - attackFrom) / fayControl.count
                               : 0.0,
              eveSpray.p50, eveSpray.p90, faySpray.p50, faySpray.p90, eveControl.p50, eveControl.p90,
              fayControl.p50, fayControl.p90, danSeated ? danSeated - danJoined : -1,
              zed.substr(sentAt, zed.find('\n', sentAt) - sentAt).c_str());

  // Walks and lines at their pace: what one did or said, the other heard
  // in its time, as in the control.
  EXPECT_GE(delivered(&Heard::bobMoves, &Heard::bobAtHost, atStart, during),
            0.9 * delivered(&Heard::bobMoves, &Heard::bobAtHost, before, control))
      << games.Trace(kCat);
  EXPECT_GE(delivered(&Heard::catMoves, &Heard::catAtHost, atStart, during),
            0.9 * delivered(&Heard::catMoves, &Heard::catAtHost, before, control))
      << games.Trace(kBob);
  // The lines each said in the window, looked for once the last of them
  // came (or could have).
  for (const auto& [speaker, listener, name, text] :
       {std::tuple{kBob, kCat, "Bob", "bob"}, std::tuple{kCat, kBob, "Cat", "cat"}}) {
    const std::vector<int> said = LineNumbers(games.Trace(speaker), Said(text));
    const int last = name[0] == 'B' ? during.bobSaid : during.catSaid;
    if (last > 0 && last <= static_cast<int>(said.size()))
      games.WaitFor(listener, Shown(name, text) + std::to_string(said[static_cast<std::size_t>(last) - 1]) + "\n", 5000);
  }
  const std::string bobNow = games.Trace(kBob), catNow = games.Trace(kCat);
  const double bobHeard = LinesHeard(bobNow, catNow, "Bob", "bob", atStart.bobSaid, during.bobSaid);
  const double catHeard = LinesHeard(catNow, bobNow, "Cat", "cat", atStart.catSaid, during.catSaid);
  std::printf("[ forged   ] %s: lines heard %.2f %.2f against %.2f %.2f\n", spray.name, bobHeard, catHeard,
              LinesHeard(bobNow, catNow, "Bob", "bob", before.bobSaid, control.bobSaid),
              LinesHeard(catNow, bobNow, "Cat", "cat", before.catSaid, control.catSaid));
  EXPECT_GE(bobHeard, 0.9 * LinesHeard(bobNow, catNow, "Bob", "bob", before.bobSaid, control.bobSaid)) << catNow;
  EXPECT_GE(catHeard, 0.9 * LinesHeard(catNow, bobNow, "Cat", "cat", before.catSaid, control.catSaid)) << bobNow;
  // The streams at their rate (ten a second each way) and no later than
  // twice the control's p90 (its milliseconds are a busy machine's noise
  // more than the session's: 20 ms more are allowed).
  for (const auto& [spray_, control_] : {std::pair{eveSpray, eveControl}, std::pair{faySpray, fayControl}}) {
    EXPECT_GE(spray_.count / (attackTo - attackFrom), 0.9 * control_.count / (controlTo - controlFrom));
    EXPECT_LE(spray_.p90, 2 * control_.p90 + testsupport::Scaled(20));
  }

  // Dan set out during the spray and was seated within three seconds of
  // starting his join (of a plain build on an idle machine).
  ASSERT_TRUE(danJoined) << games.Trace(kDan);
  EXPECT_TRUE(danSeated) << games.Trace(kAnn) << games.Trace(kDan);
  EXPECT_LE(danSeated - danJoined, testsupport::Scaled(3000)) << games.Trace(kAnn) << games.Trace(kDan);

  // What each saw before anyone leaves (the streamers would see the games
  // that quit first go).
  std::vector<std::string> traces(kDan + 1);
  for (int m : {kAnn, kBob, kCat, kDan}) traces[m] = games.Trace(m);
  const std::string streamed[] = {e2e::ReadFile(eveOut), e2e::ReadFile(fayOut)};
  for (int m : {kDan, kCat, kBob, kAnn, kEve, kFay}) games.Quit(m);
  for (int m : {kAnn, kBob, kCat, kDan}) EXPECT_EQ(games.WaitEnd(m, 60000), 0) << m << "\n" << games.Trace(m);
  // Nobody seated was dropped or left.
  for (int m : {kAnn, kBob, kCat, kDan}) {
    SCOPED_TRACE(m);
    const std::string& trace = traces[m];
    EXPECT_EQ(e2e::LeaveOrDrop(trace, 4), "") << trace;
  }
  for (const std::string& text : streamed) {
    EXPECT_FALSE(Has(text, "sys 49")) << text.substr(0, 2000);
    for (const char* who : {"Ann", "Bob", "Cat", "Eve", "Fay"})
      EXPECT_FALSE(Has(text, std::string("sys 5 ") + who + "\n")) << who;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sprays, NetForged,
    ::testing::Values(Spray{"subnet", "--rate 36000 --sources 10.78.0.100-10.78.0.249 forge", false},
                      Spray{"outside", "--rate 36000 --sources 198.18.0.0/15 forge", true},
                      Spray{"repeated", "--rate 18000 --repeat 2 --sources 10.78.0.100-10.78.0.249 forge", false},
                      // Discovery queries: Dan's list still fills while they come.
                      Spray{"queries", "--rate 10000 --sources 10.78.0.100-10.78.0.249 query", false}),
    [](const ::testing::TestParamInfo<Spray>& info) { return std::string(info.param.name); });

}  // namespace
