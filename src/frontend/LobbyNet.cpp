/*
 * Fills the table of function pointers through which the lobby screens reach the session layer,
 * the game rules and the map checks. Each step is a lambda without captures that forwards to a
 * global object or function when it is called. Two equal copies exist: a writable one for callers,
 * and a constant one to copy back after steps were swapped.
 */
#include "frontend/LobbyNet.h"

#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "net/DPlay.h"
#include "net/NetPlayerSet.h"
#include "net/Records.h"
#include "world/Game.h"

namespace {

constexpr LobbyNetSteps MakeDefaults() {
  LobbyNetSteps s{};
  s.recreate = [] { return DPlay.RecreateDP(); };
  s.enumConnections = [](TConnectionTable& table) { DPlay.EnumConnections(table); };
  s.initConnection = [](const void* data, std::uint32_t size) { return DPlay.InitConnection(data, size); };
  s.enumSessions = [](TSessionTable& table) { DPlay.EnumSessions(table); };
  s.createSession = [](const SessionRecord& session) { return DPlay.CreateSession(session); };
  s.joinSession = [](const SessionRecord& session) { return DPlay.JoinSession(session); };
  s.joinFoundNoRoom = [] { return DPlay.JoinFoundNoRoom(); };
  s.isNameFree = [](const PlayerRecord& player) { return DPlay.IsNameFree(player); };
  s.closeSession = [] { return DPlay.CloseSession(); };
  s.setGameRules = [](std::int32_t mode, std::int32_t killLimit) { NetPlayerSet.SetGameRules(mode, killLimit); };
  s.gameMode = [] { return NetPlayerSet.GameMode(); };
  s.isLocalMap = [](const char* name) { return IsLocalMapName(name); };
  // Only a result of exactly 1 counts as loadable.
  s.mapLoads = [](const char* name) { return TGame::CheckNetMap(name) == 1; };
  s.joinRefusal = [](NetJoinRefused& word) { return NetPlayerSet.JoinRefusal(word); };
  return s;
}

constexpr LobbyNetSteps g_defaults = MakeDefaults();
// Filled before any constructor of a global object runs, so it can be used during start-up.
constinit LobbyNetSteps g_steps = MakeDefaults();

}  // namespace

LobbyNetSteps& LobbyNetTable() { return g_steps; }
const LobbyNetSteps& LobbyNetDefaults() { return g_defaults; }
