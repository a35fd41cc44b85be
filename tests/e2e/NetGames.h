// Network games of headless machines for the end-to-end tests: each
// machine a game process in a folder of its own, on the loopback of a
// private network namespace or each in a namespace of its own over veth
// pairs and a bridge (tests/e2e/netgames.sh). Needs root; the tests skip
// without it.
//
// The way into a session is shared here (HostSession, JoinSession): the
// lobby road from the title.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Script lines that take a machine from start-up into a session by the
// lobby road: past the logo video, then hosting on the first map of the
// list in the mode (0 death match, 1 team battle, 2 chase) with the kill
// limit 15, or joining the first session listed, as the machine's first
// character. Both end with the wait for the game (state 1): the lines
// after them count their frames from the game's first frame.
std::string HostSession(int mode);
std::string JoinSession();
// The same with the layouts of the game folder given.
std::string HostSession(const std::string& game, int mode);
std::string JoinSession(const std::string& game);
// The trace line of the game state.
inline constexpr const char* kInGame = "state 1\n";
// Script lines of a player in a game (full screen): from frame `from` on,
// a walk every 12 frames out to the map's edge, to the left (red) or the
// right (white) on heading 0 (mostly up), 1 (level) or 2 (mostly down),
// with a step up or down between. Walkers of one side on headings of
// their own never click on one another.
std::string Stroll(int from, int until, bool red, int heading);

class NetGames {
 public:
  enum class Wire { Loopback, Bridge };

  // True when network games can be made here (root, unshare, ip).
  static bool Available();
  // True when the kernel can lose datagrams on an interface (tc netem).
  static bool NetemAvailable();

  // With lossPercent, every datagram a machine sends is lost with that
  // chance (tc netem; only where NetemAvailable()).
  NetGames(Wire wire, int machines, int lossPercent = 0);
  ~NetGames();
  NetGames(const NetGames&) = delete;
  NetGames& operator=(const NetGames&) = delete;

  // Machine n (1-based) plays as `player` of class `figure` with the script
  // (its trace goes to trace.txt of its folder; "instance" and "trace"
  // lines are added).
  bool Prepare(int n, const std::string& player, int figure, const std::string& script);
  // A machine that runs a command instead of the game (netpeer), its
  // output into out.txt of its folder.
  bool PrepareCommand(int n, const std::string& command);
  void Start(int n);
  std::string Folder(int n) const;
  std::string Trace(int n) const;
  std::vector<std::string> TraceLines(int n) const;
  std::string Output(int n) const;
  std::string DebugLog(int n) const;
  // True once machine n's trace holds the text, within timeoutMs scaled by
  // the tests' slowness (testsupport::Slowness); false as soon as the
  // machine has ended without it.
  bool WaitFor(int n, const std::string& text, int timeoutMs) const;
  // True once every machine listed has traced the text, all within
  // timeoutMs scaled by the tests' slowness.
  bool AllReach(const std::vector<int>& machines, const std::string& text, int timeoutMs) const;
  pid_t Pid(int n) const;
  void Kill(int n);
  // Asks machine n to quit (SIGTERM): the game ends as on a quit.
  void Quit(int n);
  // The machine's exit status once it ended, or -1 once it has neither used
  // the processor nor written its trace for timeoutMs (scaled by the
  // tests' slowness) or has run four times that in all. A bound under a
  // second is a look between other checks: it is only scaled.
  int WaitEnd(int n, int timeoutMs) const;
  // Ends whatever still runs and the namespaces.
  void Stop();

 private:
  // Sends the signal to machine n while it runs.
  void Signal(int n, int signal) const;
  // True once machine n's exit status is written (its process was reaped).
  bool Ended(int n) const;
  std::string work_;
  int machines_;
  FILE* runner_ = nullptr;
};

// The traced seats of a machine: slot -> "dpid name" for each "net seat"
// line (a later one replaces an earlier one), departures remove theirs.
std::vector<std::string> Seats(const std::vector<std::string>& trace);
// The slot of each seated player's name on a machine, from its seats.
std::map<std::string, int> SlotsByName(const NetGames& games, int machine);

// Script lines that type lines into the chat from `frame` on, a key every
// three frames: F11 opens and closes the input line, Enter sends each line,
// and "@" is the shifted 2 (Caps Lock before and after it). Lower-case
// letters, digits, "=" and "@".
std::string TypeChatLines(int frame, const std::vector<std::string>& lines);
// Script lines of a player who says "NAME1", "NAME2", ... every three
// seconds from frame `from` on, between a stroll's clicks: F11 opens the
// line, Enter sends it, F11 closes it.
std::string ChatBetweenStrolls(int from, int until, const std::string& name);

// What a trace tells of this machine's game ending or its players going
// against its will: the session end screen (state 10), its drop or the
// session's end, a departure or a kick of one of the first `seats` seats;
// empty when nothing of it.
std::string LeaveOrDrop(const std::string& trace, int seats);

// The deaths a machine counted, as its trace tells them ("net kill VICTIM
// by KILLER ..."), in order.
struct Kill {
  int victim, killer;
};
std::vector<Kill> Kills(const std::vector<std::string>& trace);
// The session end's result lines of a trace ("net result ..."), in order.
std::vector<std::string> Results(const std::vector<std::string>& trace);

// How far a machine has played: the frame of its trace's last line (each
// line begins with its frame), 0 for none. Frames count the same at any
// speed of the machine: a window measured in them holds as much play.
int LastFrame(const std::string& trace);

// What became of a machine's join to the host's session: under way, seated
// (the host traced the seat of `name`), or failed (the join ended
// otherwise, the host turned it away, it gave up for the title, or the
// machine ended).
enum class Joined { Going, Seated, Failed };
Joined JoinOf(const NetGames& games, int joiner, int host, const std::string& name);

// Waits until `done` holds while the machines listed play on: false once
// none of them has played a frame for quietMs (scaled by the tests'
// slowness), or after four times that in all. `done` is asked every
// pollMs (finer where the test times what it waits for).
bool PlayUntil(const NetGames& games, const std::vector<int>& machines, int quietMs, const std::function<bool()>& done,
               int pollMs = 100);

}  // namespace e2e
