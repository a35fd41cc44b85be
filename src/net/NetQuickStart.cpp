/*
 * Takes the title straight into a network game over TCP/IP, as host or as joiner. Both ways choose
 * a player and open a fresh connection first. Hosting then fills ChosenSession and the rules and
 * creates the session in one call. Joining is spread over frames: StartJoin notes the time, and
 * JoinStep lists sessions until one shows, the time runs out or the join fails; g_joining holds
 * that state between calls.
 */
#include "net/NetQuickStart.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "net/DPlay.h"
#include "net/NetPlayerSet.h"
#include "net/NetTrace.h"
#include "net/Records.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/System.h"

namespace netquick {
namespace {

bool g_joining = false;
std::uint32_t g_joinStart = 0;
constinit TSessionTable g_sessions;

// Copies at most 31 bytes, so the zero fill always leaves a terminator.
void CopyName(char (&out)[32], const std::string& name) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, name.data(), std::min(name.size(), sizeof out - 1));
}

// The first saved character, else the login name (as the character screen
// offers it: at most 14 bytes, else "Dondon") with class 0.
void ChoosePlayer() {
  // A saved character needs a name and a type from 0 to 3; with anything else the login name is
  // used and the type stays at the record's default.
  ChosenPlayer = PlayerRecord{};
  SetDataDir("\\Net\\Player");
  TMyIniFile ini;
  if (ini.Open("PlayerInfo.ini") == 1 && ini.ReadInteger("Init", "Count", 0) > 0) {
    const std::string name = ini.ReadString("Player000", "Name", "");
    const std::int32_t type = ini.ReadInteger("Player000", "Type", 0);
    if (!name.empty() && type >= 0 && type <= 3) {
      CopyName(ChosenPlayer.name, name);
      ChosenPlayer.type = type;
      return;
    }
  }
  std::string user = plat::UserName();
  if (user.empty() || user.size() > 14) user = "Dondon";
  CopyName(ChosenPlayer.name, user);
}

// Succeeds only when the first map has a name.
bool FirstMap(char (&out)[32]) {
  TMyIniFile ini;
  if (!ini.Open("\\Net\\Maps\\MapInfo.ini")) return false;
  CopyName(out, ini.ReadString("Map000", "Name", ""));
  return out[0] != 0;
}

// A fresh session object on TCP/IP.
bool OpenConnection() {
  // Takes the first row whose name begins with the six bytes "TCP/IP"; if that one fails to open,
  // no later row is tried.
  if (!DPlay.RecreateDP()) return false;
  TConnectionTable table;
  DPlay.EnumConnections(table);
  for (int i = 0; i < table.count; ++i) {
    if (std::strncmp(table.rows[i].name, "TCP/IP", 6) != 0) continue;
    return DPlay.InitConnection(table.rows[i].data.get(), table.rows[i].size) == 1;
  }
  return false;
}

}  // namespace

int Host(std::int32_t mode) {
  // Ends a search still running, so that JoinStep does nothing more.
  g_joining = false;
  ChoosePlayer();
  SessionRecord s;
  if (!FirstMap(s.mapName) || !OpenConnection()) {
    DebugLog("netquick::Host() Fail");
    return 0;
  }
  std::memcpy(s.hostName, ChosenPlayer.name, sizeof s.hostName);
  s.mode = mode;
  s.killLimit = kKillLimit;
  ChosenSession = s;
  NetPlayerSet.SetGameMode(mode);
  NetPlayerSet.SetKillLimit(kKillLimit);
  if (!DPlay.CreateSession()) {
    DebugLog("netquick::Host() Fail");
    return 0;
  }
  plat::Trace("net hosting mode %d as %s", static_cast<int>(mode), NetTraceText(ChosenPlayer.name).c_str());
  return 1;
}

int StartJoin() {
  ChoosePlayer();
  g_joining = OpenConnection();
  g_joinStart = plat::GetTickCount();
  if (!g_joining) DebugLog("netquick::StartJoin() Fail");
  return g_joining ? 1 : 0;
}

bool Joining() { return g_joining; }

int JoinStep() {
  if (!g_joining) return -1;
  // The count must speak of this frame's listing alone.
  g_sessions.count = 0;
  DPlay.EnumSessions(g_sessions);
  if (g_sessions.count <= 0) {
    // At 5000 ms the search goes on, at 5001 it gives up.
    if (plat::GetTickCount() - g_joinStart <= kListMs) {
      // The listing fills in the background; no need to spin meanwhile.
      plat::Sleep(10);
      return 0;
    }
    g_joining = false;
    DebugLog("netquick::JoinStep() no session");
    return -1;
  }
  // Cleared before the join, so that success and failure alike end the search.
  g_joining = false;
  ChosenSession = g_sessions.rows[0];
  if (!DPlay.JoinSession()) {
    DebugLog("netquick::JoinStep() join failed");
    return -1;
  }
  // The name is checked once inside the session; a taken one means leaving it again.
  if (!DPlay.IsNameFree()) {
    DebugLog("netquick::JoinStep() name taken");
    DPlay.CloseSession();
    return -1;
  }
  plat::Trace("net joining %s as %s", NetTraceText(std::string(ChosenSession.hostName, strnlen(ChosenSession.hostName, 32)).c_str()).c_str(),
              NetTraceText(ChosenPlayer.name).c_str());
  return 1;
}

}  // namespace netquick
