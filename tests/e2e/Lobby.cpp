/*
 * Builds, as plain text, the script that a headless game plays: calls append lines of a frame
 * number and a command and advance a shared frame counter, so the order of calls is the order of
 * play. Click positions are worked out from the folder's ini layouts while the script is being
 * built, not while it runs. A wait restarts the counter, and the free functions chain clicks and
 * waits into whole walks through the lobby. The remaining functions go the other way and read or
 * renumber the numbered lines of a trace or script.
 */
#include "e2e/Lobby.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/Headless.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"

namespace e2e {

namespace {

// A missing key, a text with no leading number and a number too big for int all give def, because
// std::stoi throws on the last two. Trailing text is ignored: "12abc" gives 12.
int IniInt(const TIniSections& ini, const char* key, int def = 0) {
  std::string value;
  if (!ini.Read("Init", key, value)) return def;
  try {
    return std::stoi(value);
  } catch (...) {
    return def;
  }
}

TIniSections Layout(const std::string& game, const std::string& folder, const std::string& file) {
  TIniSections ini;
  ini.SetText(ReadGameFile(game, folder + "\\" + file));
  return ini;
}

// The key of a lower-case letter, a digit or a blank.
int KeyOf(char c) {
  // Neighbouring characters of a row have consecutive codes, so a code is the row's first code
  // plus the index: 's' is 30 + 1 = 31 and '0' is 2 + 9 = 11. The two tables must keep the same
  // row order.
  static const char kRows[][11] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int kFirst[] = {2, 16, 30, 44};
  if (c == ' ') return 57;
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; kRows[r][i]; ++i) {
      if (kRows[r][i] == c) return kFirst[r] + i;
    }
  }
  // 0 stands for "no key"; Type skips such characters.
  return 0;
}

}  // namespace

LobbyScript::LobbyScript(const std::string& game) : game_(game) {}

LobbyScript::Place LobbyScript::WidgetPlace(const std::string& folder, const std::string& file) const {
  // A widget's Left and Top count from its window, so the window's own are added to get screen
  // coordinates. Keys that are absent count as 0.
  const TIniSections window = Layout(game_, folder, "Window.ini");
  const TIniSections w = Layout(game_, folder, file);
  return {IniInt(window, "Left") + IniInt(w, "Left"), IniInt(window, "Top") + IniInt(w, "Top"), IniInt(w, "Width"),
          IniInt(w, "Height")};
}

int LobbyScript::LayoutKey(const std::string& folder, const std::string& file, const char* key, int def) const {
  return IniInt(Layout(game_, folder, file), key, def);
}

LobbyScript::Place LobbyScript::RowPlace(const std::string& folder, const std::string& list, int row) const {
  const Place p = WidgetPlace(folder, list);
  const TIniSections l = Layout(game_, folder, list);
  const int item = IniInt(l, "ItemHeight", 20);
  // Rows count from 0 at the top of the rows' area. With the list at top 100, ListTop 10 and
  // ItemHeight 20, row 2 starts at 100 + 10 + 40 = 150.
  return {p.left + IniInt(l, "ListLeft"), p.top + IniInt(l, "ListTop") + row * item, IniInt(l, "ListWidth"), item};
}

LobbyScript& LobbyScript::Command(const std::string& command) {
  // The counter moves on after each command, so commands in a row land on successive frames.
  text_ += std::to_string(frame_++) + " " + command + "\n";
  return *this;
}

LobbyScript& LobbyScript::Raw(const std::string& lines) {
  // The frame counter stays put, and the caller supplies both the frame numbers and the closing
  // newline.
  text_ += lines;
  return *this;
}

LobbyScript& LobbyScript::At(int frame) {
  frame_ = frame;
  return *this;
}

LobbyScript& LobbyScript::Pause(int frames) {
  frame_ += frames;
  return *this;
}

LobbyScript& LobbyScript::Click(int x, int y) {
  // The moves are relative: without the trip to the corner, the target would depend on where the
  // last click left the cursor. Click(101, 60) then writes "mouse move 50 30", which reaches (100,
  // 60). A click takes four frames.
  Command("mouse move -4000 -4000");
  Command("mouse move " + std::to_string(x / 2) + " " + std::to_string(y / 2));
  Command("mouse left down");
  Command("mouse left up");
  return *this;
}

LobbyScript& LobbyScript::ClickWidget(const std::string& folder, const std::string& file) {
  const Place p = WidgetPlace(folder, file);
  return Click(p.left + p.width / 2, p.top + p.height / 2);
}

LobbyScript& LobbyScript::ClickRow(const std::string& folder, const std::string& list, int row) {
  const Place p = RowPlace(folder, list, row);
  // Inside the rows' area, whose edges do not count.
  return Click(p.left + 20, p.top + p.height / 2);
}

LobbyScript& LobbyScript::Key(int code) {
  Command("key " + std::to_string(code) + " down");
  Command("key " + std::to_string(code) + " up");
  return *this;
}

LobbyScript& LobbyScript::Type(const std::string& text) {
  for (const char c : text) {
    if (const int code = KeyOf(c)) Key(code);
  }
  return *this;
}

LobbyScript& LobbyScript::WaitState(int state) {
  text_ += std::to_string(frame_) + " wait state " + std::to_string(state) + "\n";
  // Frame numbers are relative after a wait, so the count starts over here; going on from the old
  // value would delay the next command by all the frames already scripted.
  frame_ = 1;
  // With timed_ at 60 the first "trace-time" takes frame 1, the pause moves the counter from 2 to
  // 61, and the second takes frame 61: exactly 60 frames apart.
  if (timed_ > 0) Command("trace-time").Pause(timed_ - 1).Command("trace-time");
  return *this;
}

LobbyScript& LobbyScript::TimeEachScreen(int frames) {
  timed_ = frames;
  return *this;
}

std::vector<ScreenTime> ScreenTimes(const std::vector<std::string>& trace) {
  std::vector<ScreenTime> out;
  int state = -1;
  bool open = false, changed = false;
  long frame0 = 0, tick0 = 0;
  for (const std::string& line : trace) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) continue;
    const std::string text = line.substr(space + 1);
    long frame = 0;
    try {
      frame = std::stol(line.substr(0, space));
    } catch (...) {
      continue;
    }
    if (text.rfind("state ", 0) == 0) {
      state = std::atoi(text.c_str() + 6);
      changed = true;
    } else if (text.rfind("tick ", 0) == 0) {
      // The lines pair up in order: the first of a screen, then its last.
      const long tick = std::atol(text.c_str() + 5);
      if (!open) {
        frame0 = frame;
        tick0 = tick;
        // Only a state line after this opening tick may spoil the pair, so earlier changes are
        // forgotten.
        changed = false;
      } else if (!changed) {
        // "100 tick 5000" followed by "160 tick 6000" gives 60 frames and 1000 ms.
        out.push_back({state, frame - frame0, tick - tick0});
      }
      // The flag flips even when a pair was dropped, so the next tick opens a new pair.
      open = !open;
    }
  }
  return out;
}

// Unlike WaitState, this adds no "trace-time" pair, even after TimeEachScreen.
LobbyScript& LobbyScript::WaitTrace(const std::string& text) {
  text_ += std::to_string(frame_) + " wait trace " + text + "\n";
  frame_ = 1;
  return *this;
}

void ToSessionList(LobbyScript& s, const std::string& character, int type, int playerRow) {
  const std::string connect = "\\ini\\ui\\SelectConnect", player = "\\ini\\ui\\SelectPlayer",
                    create = "\\ini\\ui\\CreatePlayer";
  s.ClickWidget("\\ini\\ui\\title", "InitBtn.ini").WaitState(4);
  s.ClickRow(connect, "ConnectList.ini", 0).ClickWidget(connect, "OkBtn.ini").WaitState(5);
  if (character.empty()) {
    s.ClickRow(player, "PlayerList.ini", playerRow).ClickWidget(player, "OkBtn.ini");
  } else {
    // Row 0 leads to the creation screen, state 6, instead of choosing an existing character.
    s.ClickRow(player, "PlayerList.ini", 0).ClickWidget(player, "OkBtn.ini").WaitState(6);
    for (int i = 0; i < 16; ++i) s.Key(14);  // the field's own text away
    s.Type(character).ClickRow(create, "CharactorList.ini", type).ClickWidget(create, "OkBtn.ini");
  }
  s.WaitState(7);
}

std::string SessionRows(const std::vector<std::string>& hosts) {
  std::string rows = "SelectSession rows: " + std::string("创建一个新的游戏"_gb);
  // Hosts follow the fixed row 0, so the first host is row 1 for ClickRow.
  for (const std::string& h : hosts) rows += "|" + h;
  return rows;
}

void JoinFirstFromTitle(LobbyScript& s, const std::string& character, int type, int playerRow) {
  const std::string session = "\\ini\\ui\\SelectSession";
  ToSessionList(s, character, type, playerRow);
  // The rows' line with at least one session after row 0.
  s.WaitTrace(SessionRows({}) + "|").Pause(10);
  // No wait follows, since the join may succeed or fail; the caller adds the wait for the outcome
  // it expects.
  s.ClickRow(session, "SessionList.ini", 1).ClickWidget(session, "OkBtn.ini");
}

void HostFromTitle(LobbyScript& s, const HostChoice& c) {
  const std::string session = "\\ini\\ui\\SelectSession", map = "\\ini\\ui\\SelectMap",
                    mode = "\\ini\\ui\\SelectMode";
  ToSessionList(s, c.character, c.type, c.playerRow);
  s.ClickRow(session, "SessionList.ini", 0).ClickWidget(session, "OkBtn.ini").WaitState(8);
  s.ClickRow(map, "MapList.ini", c.mapRow).ClickWidget(map, "OkBtn.ini").WaitState(9);
  s.ClickRow(mode, "ModeList.ini", c.mode);
  const LobbyScript::Place bar = s.WidgetPlace(mode, "ScrollBar.ini");
  const LobbyScript::Place right = s.WidgetPlace(mode, "BarRight.ini");
  for (int i = 0; i < c.limitSteps; ++i) {
    s.Click(bar.left + right.left + right.width / 2, bar.top + right.top + right.height / 2);
  }
  // Back to the corner, where the cursor of a game entered without the
  // mouse stands: "mouse at" places it again.
  s.ClickWidget(mode, "OkBtn.ini").Command("mouse move -4000 -4000").WaitState(1);
}

std::string EnterGame(const std::string& game, const HostChoice& choice) {
  LobbyScript s(game);
  s.Command("clock manual 10").WaitState(2);
  HostFromTitle(s, choice);
  return s.Text();
}

std::string ShiftFrames(const std::string& lines, long by) {
  std::string out;
  for (const std::string& line : Lines(lines)) {
    const std::size_t space = line.find(' ');
    // Lines without a leading field are dropped here, while AsIfEnteredAt leaves them in place.
    if (space == std::string::npos || space == 0) continue;
    out += std::to_string(std::stol(line.substr(0, space)) + by) + line.substr(space) + "\n";
  }
  return out;
}

void AsIfEnteredAt(std::vector<std::string>& trace, long start) {
  // Looked up before the loop, which rewrites the very numbers it depends on. With the game
  // entered at 500 and start 20, frame 510 becomes 30. The trace must hold a "state 1" line.
  const long entered = FrameOf(trace, "state 1");
  for (std::string& line : trace) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) continue;
    line = std::to_string(std::stol(line.substr(0, space)) - entered + start) + line.substr(space);
  }
}

long FrameOf(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    const std::size_t space = line.find(' ');
    // The whole rest of the line must match, so "state 1" does not find "state 10".
    if (space != std::string::npos && line.compare(space + 1, std::string::npos, text) == 0) {
      return std::stol(line.substr(0, space));
    }
  }
  return -1;
}

}  // namespace e2e
