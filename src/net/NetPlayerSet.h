// The network game: the player slots, seating, routing and scores.
#pragma once

#include <cstdint>

class VNetPlayerSet {
 public:
  constexpr VNetPlayerSet() = default;
  void DispatchAll();
  void ResetSession();
  void GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) const;
  const char* GetPingText() const;
  void ShowScore(int mode);
  int CreateLocalPlayer();
  bool IsJoined() const;

  // --- what the game world asks and sends (stand-ins until network play) ---
  int GameMode() const;
  bool IsHost() const;
  int GetTeamOfNpc(int npc) const;
  const char* GetNameOfNpc(int npc) const;
  int NextPlayerNpc(int npc) const;
  // The start cell of a team (the team's start position on the map).
  void GetTeamStartCell(int team, std::int32_t& column, std::int32_t& row) const;
  void CountKill(int killer, int victim);
  void SendWalkTo(int column, int row, int ownColumn, int ownRow);
  void SendRunTo(int column, int row, int ownColumn, int ownRow);
  void SendReleaseMagic(int artIndex, int targetColumn, int targetRow, int ownColumn, int ownRow);
  void SendAttack(int ownColumn, int ownRow, int targetColumn, int targetRow);
  void SendTransfer(int column, int row);
  void SendRebornPos(int npc, int column, int row);
  void SendRequestObj(int object);
  void GrantObjToSelf(int object);
  void SendNpcDead(int victim, int killer, int column, int row, int direction);
  void SendFreeze(int npc, int duration, int column, int row);
  void Leave();

 private:
  bool joined_ = false;
};

extern VNetPlayerSet NetPlayerSet;
