// The lobby road for the end-to-end tests: script lines that click the
// title's and the lobby's widgets where a game folder's layout files place
// them, type names and wait for the screen states, and the road that every
// test entering a game takes (the title, TCP/IP, a character, a new game on
// a map, a mode and a kill limit).
#pragma once

#include <string>
#include <vector>

namespace e2e {

class LobbyScript {
 public:
  // Reads the layouts from the game folder (its pack or its disk).
  explicit LobbyScript(const std::string& game);

  // A click: the cursor to the top-left corner, then to (x, y) (full-screen
  // motion counts twice, so odd places move to the even pixel before
  // them), the left button down and up, a frame apart.
  LobbyScript& Click(int x, int y);
  // The middle of a widget of a layout folder ("\ini\ui\title", ...).
  LobbyScript& ClickWidget(const std::string& folder, const std::string& file);
  // A row of a list, inside its rows' area.
  LobbyScript& ClickRow(const std::string& folder, const std::string& list, int row);
  // A key down and up (DirectInput codes).
  LobbyScript& Key(int code);
  // Lower-case letters, digits and blanks, each as its key.
  LobbyScript& Type(const std::string& text);
  LobbyScript& Pause(int frames);
  // A script command at the next frame.
  LobbyScript& Command(const std::string& command);
  // Script lines as they are, and the frame the next line takes.
  LobbyScript& Raw(const std::string& lines);
  LobbyScript& At(int frame);
  // The lines after a wait count their frames from the call that met it.
  LobbyScript& WaitState(int state);
  LobbyScript& WaitTrace(const std::string& text);
  // From now on every screen a WaitState met is timed before the lines
  // after it: "trace-time" at its first frame and `frames` frames later
  // (the trace's "tick" lines), then the road goes on.
  LobbyScript& TimeEachScreen(int frames);
  const std::string& Text() const { return text_; }

  // The place of a widget in its layout file, and of a list's rows.
  struct Place {
    int left = 0, top = 0, width = 0, height = 0;
  };
  Place WidgetPlace(const std::string& folder, const std::string& file) const;
  Place RowPlace(const std::string& folder, const std::string& list, int row) const;
  // A number of a layout file's section "Init" (def when it has none).
  int LayoutKey(const std::string& folder, const std::string& file, const char* key, int def = 0) const;

 private:
  std::string game_;
  std::string text_;
  int frame_ = 0;
  int timed_ = 0;
};

// What the "tick" pairs of a trace timed: the screen state both lines
// stood in (pairs a state change came between are left out), the frames
// (idle calls) between them and the milliseconds of the program's clock.
struct ScreenTime {
  int state = -1;
  long frames = 0;
  long ms = 0;
};
std::vector<ScreenTime> ScreenTimes(const std::vector<std::string>& trace);

struct HostChoice {
  std::string character;  // empty: the row below; else a new character of that name
  int type = 0;           // its class, the row of the class list
  int playerRow = 1;      // the character list's row without a new one (1: the login name)
  int mapRow = 0;         // the row of the map list (0: the arena)
  int mode = 0;           // 0 death match, 1 team battle, 2 chase
  int limitSteps = 0;     // presses of the kill-limit bar's right arrow: limit 15 + steps
};

// From the start through the lobby to a game this instance hosts, with a
// manual clock moved 10 ms a call (as the tests of the game have it). Ends
// with the wait for the game state: the lines after it count their frames
// from the game's first frame.
std::string EnterGame(const std::string& game, const HostChoice& choice = {});
// The steps of EnterGame after the title has appeared (no clock).
void HostFromTitle(LobbyScript& s, const HostChoice& choice);
// From the title to the session list: InitBtn, TCP/IP, then the character
// list's row (an empty name; 1 is the login name's) or a new character;
// ends in state 7.
void ToSessionList(LobbyScript& s, const std::string& character, int type, int playerRow = 1);
// From the title into the first session listed: ToSessionList, then once a
// session is listed its row and OK. The join runs then; the game follows
// ("state 1") when it is taken, else the list shows why not.
void JoinFirstFromTitle(LobbyScript& s, const std::string& character = "", int type = 0, int playerRow = 1);
// The frame that every lobby screen traces when its rows change, as the
// session list writes it with the given host rows (GB2312).
std::string SessionRows(const std::vector<std::string>& hosts);

// The idle call of the first trace line that ends with `text`, or -1.
long FrameOf(const std::vector<std::string>& lines, const std::string& text);

// For scripts written against a game entered at a fixed idle call: script
// lines with `by` added to their frames, and trace lines renumbered as if
// the game ("state 1") had begun at idle call `start`.
std::string ShiftFrames(const std::string& lines, long by);
void AsIfEnteredAt(std::vector<std::string>& trace, long start);

}  // namespace e2e
