// Headless games on one machine meeting through the lobby, on the real
// clock, each in a game folder of its own, on the loopback of a network
// namespace of this test's own (as root; else the machine's loopback): A
// hosts a team battle on the arena under a new character with the kill
// limit moved to 20, B hosts a death match on the valley, C lists both with
// their details and joins A; D under A's name is refused; the game ends,
// every machine shows its result lines, OK lists the sessions again and a
// second game starts. What the screens show comes from their traced rows
// and texts.
#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "engine/Gb2312.h"
#include "support/TestSupport.h"

namespace {

// This test's own network namespace with its loopback up; false when it
// cannot have one (then the games share the machine's loopback).
bool PrivateNetwork() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
  up = up && ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  close(s);
  return up;
}

const std::string kSession = "\\ini\\ui\\SelectSession";
const std::string kEnd = "\\ini\\ui\\SessionEnd";

// The texts a session list draws with a session's details.
std::string Details(const std::string& map, int current, const char* mode, int limit) {
  return "SelectSession texts: " + std::string("创 建 或 选 择 游 戏"_gb) + "|" + "地图名字 :"_gb + "|" + map + "|" +
         "角色信息 :"_gb + "|" + std::to_string(current) + " / 8|" + "游戏模式 :"_gb + "|" + mode + "|" +
         "最大可杀人数 :"_gb + "|" + std::to_string(limit);
}

class Machine {
 public:
  Machine(const std::string& root, const std::string& name) : folder_(root + "/" + name), name_(name) {}
  bool Make() { return e2e::MakeGameFolder(folder_); }
  const std::string& Folder() const { return folder_; }
  std::string TracePath() const { return folder_ + "/trace.txt"; }
  std::string Trace() const { return e2e::ReadFile(TracePath()); }
  // The script's frame-0 lines: the instance, the trace, the login name,
  // presents paced to 60 a second on the real clock (a display whose
  // presents return at once, which the platform paces; without
  // `refreshNone`, the memory display's own, which waits for its refresh),
  // a bound; Escape ends the logo video, and the lines after wait for the
  // title. With `timeScreens`, every screen waited for is timed over that
  // many frames, the title too.
  e2e::LobbyScript Script(const std::string& user, bool refreshNone = true, int timeScreens = 0) const {
    e2e::LobbyScript s(folder_);
    s.Raw("0 instance lobby-" + name_ + "\n0 trace " + TracePath() + "\n0 user " + user +
          (refreshNone ? "\n0 refresh none" : "") + "\n0 deadline 9000\n3 key 1 down\n5 key 1 up\n");
    s.TimeEachScreen(timeScreens).At(6).WaitState(2);
    return s;
  }
  void Start(const e2e::LobbyScript& s) { process_ = e2e::StartGame(folder_, s.Text()); }
  bool Sees(const std::string& text, int ms = 30000) const { return e2e::WaitForText(TracePath(), text, ms); }
  void Quit() {
    if (process_.pid > 0) kill(process_.pid, SIGTERM);
  }
  void Signal(int signal) {
    if (process_.pid > 0) kill(process_.pid, signal);
  }
  int End(int ms = 20000) { return e2e::WaitFor(process_, ms); }
  ~Machine() {
    if (process_.pid > 0) {
      kill(process_.pid, SIGKILL);
      e2e::WaitFor(process_, 5000);
    }
  }

 private:
  std::string folder_, name_;
  e2e::Process process_;
};

class LobbyGame : public ::testing::Test {
 protected:
  void SetUp() override {
    private_ = PrivateNetwork();
    for (const char* n : {"a", "b", "c", "d"}) machines_.emplace_back(dir_.path(), n);
    for (Machine& m : machines_) ASSERT_TRUE(m.Make());
  }
  void TearDown() override {
    if (HasFailure() && std::getenv("VARLO_KEEP_LOBBY")) {
      std::string keep = std::getenv("VARLO_KEEP_LOBBY");
      std::system(("rm -rf '" + keep + "' && cp -r '" + dir_.path() + "' '" + keep + "'").c_str());
    }
  }
  Machine& A() { return machines_[0]; }
  Machine& B() { return machines_[1]; }
  Machine& C() { return machines_[2]; }
  Machine& D() { return machines_[3]; }

  // A hosts a team battle on the arena as the new character wolf (女侠),
  // the limit 5 steps up; it plays until it is told to quit.
  void StartA() {
    e2e::LobbyScript s = A().Script("alpha");
    e2e::HostFromTitle(s, {.character = "wolf", .type = 1, .mapRow = 0, .mode = 1, .limitSteps = 5});
    A().Start(s);
  }
  // B hosts a death match on the valley under its login name.
  void StartB() {
    e2e::LobbyScript s = B().Script("beta");
    e2e::HostFromTitle(s, {.character = "", .type = 0, .mapRow = 1, .mode = 0, .limitSteps = 0});
    B().Start(s);
  }

  testsupport::TempDir dir_;
  bool private_ = false;
  std::vector<Machine> machines_;
};

TEST_F(LobbyGame, TwoGamesHostedOnOneMachineAreListedWithTheirDetailsAndJoined) {
  StartA();
  ASSERT_TRUE(A().Sees(" state 1\n")) << A().Trace();
  EXPECT_NE(A().Trace().find("SelectMode texts: " + std::string("选 择 游 戏 模 式|游戏结束上限为: 20 人"_gb)),
            std::string::npos);

  // C lists A, then B too (in the order heard), shows each one's details
  // and joins A.
  e2e::LobbyScript c = C().Script("gamma");
  e2e::ToSessionList(c, "", 0);
  c.WaitTrace(e2e::SessionRows({"wolf", "beta"}));
  c.ClickRow(kSession, "SessionList.ini", 2).Pause(20).ClickRow(kSession, "SessionList.ini", 1).Pause(20);
  c.ClickWidget(kSession, "OkBtn.ini").WaitState(1).Pause(60).Command("quit");
  C().Start(c);
  ASSERT_TRUE(C().Sees(e2e::SessionRows({"wolf"}))) << C().Trace();
  StartB();
  ASSERT_TRUE(B().Sees(" state 1\n")) << B().Trace();
  ASSERT_TRUE(C().Sees(" state 1\n")) << C().Trace();
  const std::string trace = C().Trace();
  // The host's own player is in its session once the game seats it.
  const auto shown = [&](const std::string& map, const char* mode, int limit) {
    return trace.find(Details(map, 0, mode, limit)) != std::string::npos ||
           trace.find(Details(map, 1, mode, limit)) != std::string::npos;
  };
  EXPECT_TRUE(shown("valley", "死亡模式"_gb, 15)) << trace;
  EXPECT_TRUE(shown("arena", "组队模式"_gb, 20)) << trace;
  // The join ran between the session list and the game.
  const std::vector<std::string> lines = e2e::Lines(trace);
  const long listed = e2e::FrameOf(lines, "state 7"), started = e2e::FrameOf(lines, "join started"),
             joined = e2e::FrameOf(lines, "join ended 3"), connect = e2e::FrameOf(lines, "state 0");
  EXPECT_TRUE(listed > 0 && listed <= started && started <= joined && joined <= connect) << trace;
  EXPECT_EQ(C().End(), 0);
  // The log is written at the end.
  EXPECT_NE(e2e::ReadFile(C().Folder() + "/debug.txt").find("Map::Load(\"arena.map\")..."), std::string::npos);
  A().Quit();
  B().Quit();
  EXPECT_EQ(A().End(), 0);
  EXPECT_EQ(B().End(), 0);
  // A's new character was saved.
  const std::string saved = e2e::ReadFile(A().Folder() + "/Net/Player/PlayerInfo.ini");
  EXPECT_NE(saved.find("Name=wolf\r\nType=1"), std::string::npos) << saved;
  if (!private_) std::printf("(on the machine's own loopback: no network namespace could be made)\n");
}

// A join to a host that stopped answering waits out the session layer's
// time-out on the worker while the screen draws the waiting text and takes
// no message; then it fails with its message and the list goes on.
TEST_F(LobbyGame, AJoinToAHostThatStoppedAnsweringFailsAfterTheWaitingScreen) {
  StartA();
  ASSERT_TRUE(A().Sees(" state 1\n")) << A().Trace();
  e2e::LobbyScript c = C().Script("gamma");
  e2e::ToSessionList(c, "", 0);
  // Two seconds after A is listed (its listing lasts three once unheard).
  c.WaitTrace(e2e::SessionRows({"wolf"})).Pause(120).ClickRow(kSession, "SessionList.ini", 1);
  c.ClickWidget(kSession, "OkBtn.ini").WaitTrace("join ended").Pause(30).Command("quit");
  C().Start(c);
  ASSERT_TRUE(C().Sees(e2e::SessionRows({"wolf"}))) << C().Trace();
  A().Signal(SIGSTOP);
  ASSERT_TRUE(C().Sees("join ended", 30000)) << C().Trace();
  A().Signal(SIGCONT);
  EXPECT_EQ(C().End(), 0);
  const std::string trace = C().Trace();
  const std::vector<std::string> lines = e2e::Lines(trace);
  EXPECT_NE(trace.find(" join ended 1"), std::string::npos) << trace;
  EXPECT_NE(trace.find("SelectSession texts: " + std::string("创 建 或 选 择 游 戏|请等待, 正在加入游戏 ..."_gb)),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("加入游戏失败."_gb), std::string::npos) << trace;
  EXPECT_EQ(trace.find(" state 0\n"), std::string::npos) << trace;
  // The frames the waiting screen drew (presents are paced to 60 a second).
  std::printf("the join waited %ld frames\n", e2e::FrameOf(lines, "join ended 1") - e2e::FrameOf(lines, "join started"));
  A().Quit();
  EXPECT_EQ(A().End(), 0);
}

// A quit while a join waits: the program ends once the worker is done, and
// shuts down as always.
TEST_F(LobbyGame, AQuitDuringAJoinWaitsForTheWorker) {
  StartA();
  ASSERT_TRUE(A().Sees(" state 1\n")) << A().Trace();
  e2e::LobbyScript c = C().Script("gamma");
  e2e::ToSessionList(c, "", 0);
  c.WaitTrace(e2e::SessionRows({"wolf"})).Pause(120).ClickRow(kSession, "SessionList.ini", 1);
  c.ClickWidget(kSession, "OkBtn.ini");
  C().Start(c);
  ASSERT_TRUE(C().Sees(e2e::SessionRows({"wolf"}))) << C().Trace();
  A().Signal(SIGSTOP);
  ASSERT_TRUE(C().Sees("join started")) << C().Trace();
  C().Quit();
  EXPECT_EQ(C().End(), 0);
  A().Signal(SIGCONT);
  // The loop ended, then the worker, then the shut-down went on.
  const std::string trace = C().Trace();
  const std::size_t quit = trace.find(" quit signal\n"), joined = trace.find(" join ended 1\n"),
                    closed = trace.find(" window destroyed\n");
  EXPECT_TRUE(quit != std::string::npos && joined != std::string::npos && closed != std::string::npos) << trace;
  EXPECT_LT(quit, joined) << trace;
  EXPECT_LT(joined, closed) << trace;
  EXPECT_NE(e2e::ReadFile(C().Folder() + "/debug.txt").find("Releasing the DP object."), std::string::npos);
  A().Quit();
  EXPECT_EQ(A().End(), 0);
}

TEST_F(LobbyGame, ATakenNameIsRefusedAndAGameEndsWithItsResultsAndAnother) {
  StartA();
  ASSERT_TRUE(A().Sees(" state 1\n")) << A().Trace();

  // C joins A; its game ends when A quits; OK lists again and C joins B.
  // (B comes after C and D have A in their lists: it is their row 1.)
  e2e::LobbyScript c = C().Script("gamma");
  e2e::ToSessionList(c, "", 0);
  c.WaitTrace(e2e::SessionRows({"wolf"})).Pause(30).ClickRow(kSession, "SessionList.ini", 1).Pause(10);
  c.ClickWidget(kSession, "OkBtn.ini").WaitState(1);
  c.WaitState(10).Pause(30).ClickWidget(kEnd, "OkBtn.ini").WaitState(7);
  c.WaitTrace(e2e::SessionRows({"beta"})).Pause(30).ClickRow(kSession, "SessionList.ini", 1).Pause(10);
  c.ClickWidget(kSession, "OkBtn.ini").WaitState(1).Pause(60).Command("quit");
  C().Start(c);
  // D, logged in as wolf, plays under its login name and tries A's game.
  e2e::LobbyScript d = D().Script("wolf");
  e2e::JoinFirstFromTitle(d);
  d.WaitTrace("join ended").Pause(30).Command("quit");
  D().Start(d);
  ASSERT_TRUE(C().Sees(e2e::SessionRows({"wolf"}))) << C().Trace();
  ASSERT_TRUE(D().Sees(e2e::SessionRows({"wolf"}))) << D().Trace();
  StartB();
  ASSERT_TRUE(B().Sees(" state 1\n")) << B().Trace();
  ASSERT_TRUE(C().Sees(" state 1\n")) << C().Trace();
  ASSERT_TRUE(D().Sees("join ended")) << D().Trace();
  ASSERT_EQ(D().End(), 0);
  const std::string refused = D().Trace();
  EXPECT_NE(refused.find(" join ended 2"), std::string::npos) << refused;
  EXPECT_NE(refused.find("已有一个角色使用了相同的姓名,请换一个名字重新加入."_gb), std::string::npos) << refused;
  EXPECT_EQ(refused.find(" state 0\n"), std::string::npos) << refused;
  EXPECT_NE(A().Trace().find("net seat 1"), std::string::npos) << A().Trace();

  // A leaves: C's game is over, its result lines shown, and it goes on.
  A().Quit();
  EXPECT_EQ(A().End(), 0);
  ASSERT_TRUE(C().Sees(" state 10")) << C().Trace();
  ASSERT_TRUE(C().Sees("SessionEnd texts: " + std::string("游戏已结束，请选择确认重新开始."_gb))) << C().Trace();
  EXPECT_EQ(C().End(60000), 0);
  const std::vector<std::string> lines = e2e::Lines(C().Trace());
  const long ended = e2e::FrameOf(lines, "state 10");
  EXPECT_GT(ended, 0);
  bool results = false;
  for (const std::string& l : lines) {
    results |= l.find("SessionEnd texts: ") != std::string::npos && l.find("gamma 已杀死了"_gb) != std::string::npos;
  }
  EXPECT_TRUE(results) << C().Trace();
  // OK listed the sessions again, and the second game began.
  long again = -1, second = -1;
  for (const std::string& l : lines) {
    const long frame = std::stol(l);
    if (frame <= ended) continue;
    if (again < 0 && l.ends_with(" state 7")) again = frame;
    if (again > 0 && second < 0 && l.ends_with(" state 1")) second = frame;
  }
  EXPECT_GT(again, ended) << C().Trace();
  EXPECT_GT(second, again) << C().Trace();
  B().Quit();
  EXPECT_EQ(B().End(), 0);
}

// No screen spins: each waits for its frame, on a display whose presents
// wait for the refresh. A hosts through the title, the connection, a new
// character, the session list, the map and the mode into the game; C joins
// it, and when A leaves C shows the session end. Sixty frames of each
// screen take a second of the real clock (sixty presents paced to the
// refresh), the game's two (its 30 frames a second); a screen that spun
// would run them in a fraction of that. A busy machine only makes them
// slower.
TEST_F(LobbyGame, EveryScreenWaitsForItsFrame) {
  constexpr int kFrames = 60;
  e2e::LobbyScript a = A().Script("alpha", false, kFrames);
  e2e::HostFromTitle(a, {.character = "wolf", .type = 1, .mapRow = 0, .mode = 0, .limitSteps = 0});
  A().Start(a);
  // A's game has been timed: the two ticks after it entered the game.
  const auto timed = [](const Machine& m, int state) {
    for (const e2e::ScreenTime& t : e2e::ScreenTimes(e2e::Lines(m.Trace()))) {
      if (t.state == state) return true;
    }
    return false;
  };
  ASSERT_TRUE(A().Sees(" state 1\n")) << A().Trace();
  e2e::LobbyScript c = C().Script("gamma", false, kFrames);
  e2e::JoinFirstFromTitle(c);
  c.WaitState(1).WaitState(10).Pause(10).Command("quit");
  C().Start(c);
  ASSERT_TRUE(C().Sees(" state 1\n")) << C().Trace();
  testsupport::Patience patience(20000);
  while (!timed(A(), 1) && patience.Going(A().Trace().size())) usleep(20000);
  ASSERT_TRUE(timed(A(), 1)) << A().Trace();
  A().Quit();
  EXPECT_EQ(A().End(), 0);
  ASSERT_TRUE(C().Sees(" state 10")) << C().Trace();
  EXPECT_EQ(C().End(60000), 0);

  struct Want {
    Machine& machine;
    int state;
    long ms;  // at least, for the frames
  };
  const long screen = kFrames * 1000L / 60 - 100, game = kFrames * 1000L / 30 - 200;
  const Want wants[] = {{A(), 2, screen}, {A(), 4, screen}, {A(), 5, screen}, {A(), 6, screen}, {A(), 7, screen},
                        {A(), 8, screen}, {A(), 9, screen}, {A(), 1, game},   {C(), 2, screen}, {C(), 7, screen},
                        {C(), 10, screen}};
  for (const Want& w : wants) {
    const std::string trace = w.machine.Trace();
    bool seen = false;
    for (const e2e::ScreenTime& t : e2e::ScreenTimes(e2e::Lines(trace))) {
      if (t.state != w.state) continue;
      seen = true;
      EXPECT_EQ(t.frames, kFrames);
      EXPECT_GE(t.ms, w.ms) << "state " << w.state << ": " << t.frames << " frames in " << t.ms << " ms";
    }
    EXPECT_TRUE(seen) << "state " << w.state << " was not timed\n" << trace;
  }
}

}  // namespace
