// What the lobby screens ask of the session layer and of the network game,
// through one table of steps: the program's own table goes to DPlay and
// NetPlayerSet; tests swap in steps of their own and put the table back (as
// with ScreenSteps).
//
// The join steps (join, isNameFree, closeSession) run on the join's worker
// thread while the main thread draws the waiting screen.
#pragma once

#include <cstdint>

struct NetJoinRefused;
struct PlayerRecord;
struct SessionRecord;
struct TConnectionTable;
struct TSessionTable;

struct LobbyNetSteps {
  int (*recreate)();
  void (*enumConnections)(TConnectionTable& table);
  int (*initConnection)(const void* data, std::uint32_t size);
  void (*enumSessions)(TSessionTable& table);
  int (*createSession)(const SessionRecord& session);
  int (*joinSession)(const SessionRecord& session);
  // True when the last join failed because the session had no room (null:
  // never).
  bool (*joinFoundNoRoom)();
  int (*isNameFree)(const PlayerRecord& player);
  int (*closeSession)();
  // The mode screen's choice for the network game on the creator.
  void (*setGameRules)(std::int32_t mode, std::int32_t killLimit);
  // The network game's mode now (the session end screen's winner line).
  int (*gameMode)();
  // True when the local map list holds the name (a session's map comes
  // from a peer).
  bool (*isLocalMap)(const char* name);
  // True when that map's INI and map file would load (asked before a
  // session is created or joined; a failure is logged).
  bool (*mapLoads)(const char* name);
  // The session host's word that turned the last join away (why, and when
  // to try again); false when none came.
  bool (*joinRefusal)(NetJoinRefused& word);
};

LobbyNetSteps& LobbyNetTable();
const LobbyNetSteps& LobbyNetDefaults();
