#include "e2e/NetGames.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "support/TestSupport.h"

namespace e2e {
namespace {

std::string Here() { return testsupport::ProgramDir(); }
std::string SourceDir() { return testsupport::SourceDir(); }

std::string Headless() { return Here() + "/../varlo2net-headless"; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

// Escape ends the logo video at once; the lobby road then leads from the
// title into the game, as the first character of the machine's list (its
// row 2, below a new character and the login name).
namespace {
LobbyScript ToTitle(const std::string& game) {
  LobbyScript s(game);
  s.Raw("3 key 1 down\n5 key 1 up\n").At(6).WaitState(2);
  return s;
}
}  // namespace

std::string HostSession(int mode) { return HostSession(DemoFolder(), mode); }

std::string HostSession(const std::string& game, int mode) {
  LobbyScript s = ToTitle(game);
  HostChoice choice;
  choice.playerRow = 2;
  choice.mode = mode;
  HostFromTitle(s, choice);
  return s.Text();
}

std::string JoinSession() { return JoinSession(DemoFolder()); }

std::string JoinSession(const std::string& game) {
  LobbyScript s = ToTitle(game);
  JoinFirstFromTitle(s, "", 0, 2);
  s.WaitState(1);
  return s.Text();
}

// In full screen the cursor moves twice the system mouse's motion from
// (0, 0): the system point is half the screen point. The view is centred
// on the walker, so a click names a cell relative to it.
std::string Stroll(int from, int until, bool red, int heading) {
  // A click on a character attacks it, whichever side it is on, and the
  // hover finds one only on the clicked cell and the few below it. So the
  // walkers of a side take headings of their own away from the starts
  // (up, level or down, to the left for red and the right for white) and
  // fan out to the map's edges, apart from each other: every other click
  // goes on along the heading, the ones between 64 pixels up or down. A
  // walker reborn at its start heads out again at once. The clicks stay
  // within 128 pixels of the middle row: the panels take the screen's foot.
  static constexpr int kHeadings[3][2] = {{128, -128}, {192, 0}, {128, 128}};
  const int* const out = kHeadings[std::clamp(heading, 0, 2)];
  std::string s;
  int click = 0;
  for (int f = from; f < until; f += 12, ++click) {
    int x = 320, y = 240;
    if (click % 2 == 0) {
      x += red ? -out[0] : out[0];
      y += out[1];
    } else {
      y += click % 4 == 1 ? -64 : 64;
    }
    s += std::to_string(f) + " mouse at " + std::to_string(x / 2) + " " + std::to_string(y / 2) + "\n";
    s += std::to_string(f + 1) + " mouse left down\n";
    s += std::to_string(f + 3) + " mouse left up\n";
  }
  return s;
}

bool NetGames::Available() {
  return geteuid() == 0 && std::system("command -v unshare >/dev/null && command -v ip >/dev/null") == 0;
}

bool NetGames::NetemAvailable() {
  static const bool available =
      Available() && std::system("unshare --net sh -c 'ip link set lo up && tc qdisc add dev lo root netem loss 1%' "
                                 ">/dev/null 2>&1") == 0;
  return available;
}

NetGames::NetGames(Wire wire, int machines, int lossPercent) : machines_(machines) {
  char dir[] = "/tmp/netgamesXXXXXX";
  if (!mkdtemp(dir)) return;
  work_ = dir;
  for (int n = 1; n <= machines; ++n) std::filesystem::create_directories(Folder(n));
  const std::string command = "unshare --net bash '" + SourceDir() + "/tests/e2e/netgames.sh' " +
                              (wire == Wire::Bridge ? "bridge" : "loopback") + " '" + work_ + "' '" + Headless() +
                              "' " + std::to_string(machines) + " " + std::to_string(lossPercent) + " >'" + work_ +
                              "/runner.txt' 2>&1";
  runner_ = popen(command.c_str(), "w");
}

NetGames::~NetGames() {
  Stop();
  std::error_code ec;
  if (!work_.empty() && !std::getenv("VARLO_KEEP_NETGAMES")) std::filesystem::remove_all(work_, ec);
}

std::string NetGames::Folder(int n) const { return work_ + "/m" + std::to_string(n); }
std::string NetGames::Trace(int n) const { return ReadFile(Folder(n) + "/trace.txt"); }
std::vector<std::string> NetGames::TraceLines(int n) const { return Lines(Trace(n)); }
std::string NetGames::Output(int n) const { return ReadFile(Folder(n) + "/out.txt"); }
std::string NetGames::DebugLog(int n) const { return ReadFile(Folder(n) + "/debug.txt"); }

bool NetGames::Prepare(int n, const std::string& player, int figure, const std::string& script) {
  const std::string folder = Folder(n);
  if (!MakeGameFolder(folder)) return false;
  // The character list: this machine's player first.
  std::filesystem::remove(folder + "/Net/Player/PlayerInfo.ini");
  WriteText(folder + "/Net/Player/PlayerInfo.ini", "[Init]\r\nCount=1\r\n[Player000]\r\nName=" + player +
                                                       "\r\nType=" + std::to_string(figure) + "\r\n");
  WriteText(folder + "/.e2e-script.txt", "0 instance m" + std::to_string(n) + "\n0 trace trace.txt\n" + script);
  return true;
}

bool NetGames::PrepareCommand(int n, const std::string& command) {
  WriteText(Folder(n) + "/command", command + " >out.txt 2>&1");
  return true;
}

void NetGames::Start(int n) { WriteText(Folder(n) + "/start", ""); }

bool NetGames::WaitFor(int n, const std::string& text, int timeoutMs) const {
  // A machine that has ended writes nothing more: the wait ends with it.
  return WaitForText(Folder(n) + "/trace.txt", text, timeoutMs, [this, n] { return Ended(n); });
}

bool NetGames::Ended(int n) const { return !ReadFile(Folder(n) + "/status").empty(); }

bool NetGames::AllReach(const std::vector<int>& machines, const std::string& text, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::Scaled(timeoutMs));
  for (int n : machines) {
    while (!Has(Trace(n), text)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return true;
}

pid_t NetGames::Pid(int n) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::Scaled(5000));
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadFile(Folder(n) + "/pid");
    if (!text.empty()) return static_cast<pid_t>(std::stol(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void NetGames::Signal(int n, int signal) const {
  const pid_t pid = Pid(n);
  // A machine that has ended has its status written once its process was
  // reaped: its number may belong to another process by now.
  if (pid > 0 && !Ended(n)) kill(pid, signal);
}

void NetGames::Kill(int n) { Signal(n, SIGKILL); }

void NetGames::Quit(int n) { Signal(n, SIGTERM); }

int NetGames::WaitEnd(int n, int timeoutMs) const {
  testsupport::Patience patience(timeoutMs);
  const auto look = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::Scaled(timeoutMs));
  for (;;) {
    const std::string text = ReadFile(Folder(n) + "/status");
    if (!text.empty() && text.back() == '\n') return std::stoi(text);
    // A machine that uses the processor or writes its trace is on its way;
    // a bound under a second is a look between other checks, only scaled.
    const std::string pid = ReadFile(Folder(n) + "/pid");
    const std::uint64_t ticks = pid.empty() ? 0 : CpuTicks(static_cast<pid_t>(std::stol(pid)));
    std::error_code ec;
    const std::uintmax_t traced = std::filesystem::file_size(Folder(n) + "/trace.txt", ec);
    if (!patience.Going(ticks + (ec ? 0 : traced))) return -1;
    if (timeoutMs < 1000 && std::chrono::steady_clock::now() >= look) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void NetGames::Stop() {
  if (!runner_) return;
  WriteText(work_ + "/stop", "");
  pclose(runner_);
  runner_ = nullptr;
}

std::vector<std::string> Seats(const std::vector<std::string>& trace) {
  std::map<int, std::string> seats;
  for (const std::string& line : trace) {
    std::istringstream in(line);
    std::string frame, net, what;
    int slot = -1;
    if (!(in >> frame >> net >> what >> slot) || net != "net") continue;
    if (what == "seat") {
      std::string dpidWord, dpid, teamWord;
      int team = -1;
      in >> dpidWord >> dpid >> teamWord >> team;
      std::string rest;
      std::getline(in, rest);
      const auto colon = rest.find(": ");
      seats[slot] = dpid + " " + std::to_string(team) + " " + (colon == std::string::npos ? "" : rest.substr(colon + 2));
    } else if (what == "leave" || what == "kick") {
      seats.erase(slot);
    }
  }
  std::vector<std::string> out;
  for (const auto& [slot, seat] : seats) out.push_back(std::to_string(slot) + " " + seat);
  return out;
}

std::map<std::string, int> SlotsByName(const NetGames& games, int machine) {
  std::map<std::string, int> out;
  for (const std::string& seat : Seats(games.TraceLines(machine)))
    out[seat.substr(seat.rfind(' ') + 1)] = std::stoi(seat.substr(0, seat.find(' ')));
  return out;
}

namespace {

// The key of a lower-case letter, a digit or "=".
int ChatKey(char c) {
  static const std::map<char, int> codes = {
      {'1', 2},  {'2', 3},  {'3', 4},  {'4', 5},  {'5', 6},  {'6', 7},  {'7', 8},  {'8', 9},  {'9', 10},
      {'0', 11}, {'=', 13}, {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22},
      {'i', 23}, {'o', 24}, {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35},
      {'j', 36}, {'k', 37}, {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49},
      {'m', 50}};
  return codes.at(c);
}

}  // namespace

std::string ChatBetweenStrolls(int from, int until, const std::string& name) {
  std::string s;
  int line = 0;
  for (int f = from; f < until; f += 90) {
    int at = f + 5;  // between the stroll's clicks
    const auto press = [&](int code) {
      s += std::to_string(at) + " key " + std::to_string(code) + " down\n";
      s += std::to_string(at + 1) + " key " + std::to_string(code) + " up\n";
      at += 2;
    };
    press(87);
    for (char c : name + std::to_string(++line)) press(ChatKey(c));
    press(28);
    press(87);
  }
  return s;
}

std::string TypeChatLines(int frame, const std::vector<std::string>& lines) {
  std::string s;
  const auto press = [&](int code) {
    s += std::to_string(frame) + " key " + std::to_string(code) + " down\n";
    s += std::to_string(frame + 1) + " key " + std::to_string(code) + " up\n";
    frame += 3;
  };
  press(87);  // F11
  for (const std::string& line : lines) {
    for (char c : line) {
      if (c == '@') {
        press(58);  // Caps Lock: the shifted keys
        press(3);
        press(58);
        continue;
      }
      press(ChatKey(c));
    }
    press(28);
  }
  press(87);
  return s;
}

std::string LeaveOrDrop(const std::string& trace, int seats) {
  for (const char* mark : {"state 10", "net dropped", "net end"})
    if (Has(trace, mark)) return mark;
  for (int slot = 1; slot <= seats; ++slot) {
    for (const char* what : {"net leave ", "net kick "}) {
      const std::string mark = what + std::to_string(slot) + " ";
      if (Has(trace, mark)) return mark;
    }
  }
  return {};
}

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

int LastFrame(const std::string& trace) {
  std::size_t end = trace.size();
  while (end > 0 && (trace[end - 1] == '\n' || trace[end - 1] == '\r')) --end;
  const std::size_t begin = trace.rfind('\n', end == 0 ? 0 : end - 1);
  return std::atoi(trace.c_str() + (begin == std::string::npos ? 0 : begin + 1));
}

Joined JoinOf(const NetGames& games, int joiner, int host, const std::string& name) {
  if (SlotsByName(games, host).count(name)) return Joined::Seated;
  const std::string trace = games.Trace(joiner);
  const auto started = trace.rfind(" join started\n");
  if (games.WaitEnd(joiner, 1) >= 0) return Joined::Failed;
  if (started == std::string::npos) return Joined::Going;
  const std::string after = trace.substr(started);
  const bool refused = (Has(after, " join ended ") && !Has(after, " join ended 3\n")) || Has(after, " join refused ");
  return refused || Has(after, " state 2\n") ? Joined::Failed : Joined::Going;
}

bool PlayUntil(const NetGames& games, const std::vector<int>& machines, int quietMs, const std::function<bool()>& done,
               int pollMs) {
  for (testsupport::Patience patience(quietMs);;) {
    if (done()) return true;
    std::uint64_t played = 0;
    for (int m : machines) played += static_cast<std::uint64_t>(LastFrame(games.Trace(m)));
    if (!patience.Going(played)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
}

}  // namespace e2e
