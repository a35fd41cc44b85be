// The network game: the player slots, seating, routing and scores.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "net/NetMsg.h"
#include "net/NetMsgQueue.h"

class VDPlay;
class VNetPlayerSet;

// One player slot: the local player, a remote player or nobody. Its
// character is 100 + its slot number.
class VNetPlayer {
 public:
  constexpr VNetPlayer() = default;

  // Sends 2001 (who got a pick-up object), guaranteed, to all.
  int SendGetObj(std::int32_t obj, std::uint32_t getter);

  VNetMsgQueue queue;
  std::int32_t kind = 0;  // 0 free, 1 the local player, 2 a remote player
  std::int32_t figure = 0;
  std::int32_t team = 0;
  std::int32_t character = 0;
  std::int32_t slot = -1;
  // Read by the receive thread's routing.
  std::atomic<std::uint32_t> dpid{0};
  char name[32] = {};
  std::int32_t kills = 0;
  std::int32_t scoreReceived = 0;
  std::int32_t pingCount = 0;
  std::uint32_t pingWindowStart = 0;
  std::uint32_t lastPingSent = 0;

 private:
  friend class VNetPlayerSet;
  VNetPlayerSet* owner_ = nullptr;
};

class VNetPlayerSet {
 public:
  static constexpr int kSlots = 8;

  constexpr explicit VNetPlayerSet(VDPlay* dplay) : dplay_(dplay) {
    for (auto& p : players_) p.owner_ = this;
  }
  VNetPlayerSet(const VNetPlayerSet&) = delete;
  VNetPlayerSet& operator=(const VNetPlayerSet&) = delete;

  void DispatchAll();
  void ResetSession();
  void GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) const;
  const char* GetPingText() const;
  void ShowScore(int mode);
  int CreateLocalPlayer();
  bool IsJoined() const { return joined_.load(std::memory_order_acquire) != 0; }

  // --- arrival (receive thread) -----------------------------------------
  // Counts the bytes, checks the message against its type's table row and
  // files it into a slot's queue; 1001 is kept for the join.
  void PushMessage(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  // The session-init message kept for the join, once; false when none came.
  bool TakeSessionHostInit(std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& size, std::uint32_t& sender);
  // What the routing reads now.
  NetRouteView RouteView() const;

  // --- senders (main thread) --------------------------------------------
  // 1001 (with the level state the world gathered) to the joiner, then
  // 1002 to every seated player but the joiner and the host.
  int SendHostInit(std::uint32_t joiner, std::int32_t slot, std::int32_t column, std::int32_t row, std::int32_t team,
                   const NetLevelState& level);
  int SendWalkTo(std::int32_t column, std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow);
  int SendRunTo(std::int32_t column, std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow);
  int SendReleaseMagic(std::int32_t index, std::int32_t targetColumn, std::int32_t targetRow, std::int32_t ownColumn,
                       std::int32_t ownRow);
  int SendAttack(std::int32_t ownColumn, std::int32_t ownRow, std::int32_t targetColumn, std::int32_t targetRow);
  int SendTransfer(std::int32_t column, std::int32_t row);
  int SendRebornPos(std::int32_t npc, std::int32_t column, std::int32_t row);
  int SendRequestObj(std::int32_t obj);
  int GrantObjToSelf(std::int32_t obj);
  int SendNpcDead(std::int32_t victim, std::int32_t killer, std::int32_t column, std::int32_t row, std::int32_t dir);
  int SendChat(const char* text);
  int SendControl(std::int32_t killLimit);
  int SendPing(std::uint32_t dpid);
  int SendFreeze(std::int32_t npc, std::int32_t duration, std::int32_t column, std::int32_t row);
  int SendScore();
  // Sends from the session layer this set belongs to.
  int Send(std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver);
  // Tests of the catalogue take the messages here instead.
  using SendHook = int (*)(void* context, std::uint32_t flags, const void* data, std::uint32_t size,
                           std::uint32_t receiver);
  void SetSendHook(SendHook hook, void* context) {
    sendHook_ = hook;
    sendContext_ = context;
  }

  // --- slots ------------------------------------------------------------
  // Seats a player: slot number, character 100 + slot, DPID, kind, team,
  // kills. The slot's queue is emptied, so that nothing of an earlier
  // player in the slot reaches the new one.
  void SetPlayer(std::int32_t slot, std::uint32_t dpid, std::int32_t kind, std::int32_t team, std::int32_t kills);
  void FreeSlot(std::int32_t slot);
  void SetLocal(std::int32_t slot, std::uint32_t dpid);
  void SetHost(bool host, std::uint32_t hostDpid);
  void SetJoined(bool joined) { joined_.store(joined ? 1 : 0, std::memory_order_release); }
  void ClearQueues();
  std::int32_t FindSlot(std::uint32_t dpid) const;
  VNetPlayer& Player(int slot) { return players_[slot & 7]; }
  std::int32_t LocalSlot() const { return localSlot_.load(std::memory_order_acquire); }
  std::uint32_t LocalDpid() const { return localDpid_.load(std::memory_order_acquire); }
  std::uint32_t HostDpid() const { return hostDpid_.load(std::memory_order_acquire); }
  bool IsHost() const { return hostFlag_.load(std::memory_order_acquire) != 0; }

  // The score message, filled when the game ends.
  std::uint8_t* ScoreMessage() { return score_; }

  void AddBytesSent(std::uint32_t n) { bytesSent_.fetch_add(n, std::memory_order_relaxed); }
  std::uint32_t BytesReceived() const { return bytesReceived_.load(std::memory_order_relaxed); }
  std::uint32_t BytesSent() const { return bytesSent_.load(std::memory_order_relaxed); }
  VDPlay* Session() const { return dplay_; }
  // The sender of the slot whose queue overflowed, 0 for none.
  std::uint32_t KickPending(int slot) const { return kick_[slot & 7].load(std::memory_order_acquire); }

  // The mode and kill limit the mode screen chose, on the creator before
  // its game; a joiner takes them from the session-init message.
  void SetGameRules(std::int32_t mode, std::int32_t killLimit) {
    mode_ = mode;
    killLimit_ = killLimit;
  }
  std::int32_t KillLimit() const { return killLimit_; }

  // --- what the game world asks (stand-ins until network play) ---------
  int GameMode() const;
  int GetTeamOfNpc(int npc) const;
  const char* GetNameOfNpc(int npc) const;
  int NextPlayerNpc(int npc) const;
  // The start cell of a team (the team's start position on the map).
  void GetTeamStartCell(int team, std::int32_t& column, std::int32_t& row) const;
  void CountKill(int killer, int victim);
  void Leave();

  // --- what the chat's commands ask for (stand-ins until network play) --
  // The host changes the kill limit and tells every player; 1 when
  // accepted.
  int SetKillMax(std::int32_t n);
  // The host drops the first player of that name.
  void KickByName(const char* name);

 private:
  std::uint8_t hostInitBuffer_[5000] = {};
  std::atomic<std::uint32_t> hostDpid_{0};
  std::int32_t mode_ = 0;
  std::int32_t ranking_[kSlots] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::int32_t killLimit_ = 0;
  std::int32_t bestKills_ = 0;
  std::uint8_t score_[kNetSizeScore] = {};
  std::atomic<std::int32_t> localSlot_{-1};
  std::atomic<std::uint32_t> localDpid_{0};
  std::atomic<std::int32_t> hostFlag_{1};
  std::atomic<std::int32_t> joined_{0};
  std::atomic<std::uint32_t> bytesReceived_{0};
  std::atomic<std::uint32_t> bytesSent_{0};
  std::uint32_t receiveRate_ = 0;
  std::uint32_t sendRate_ = 0;
  VNetPlayer players_[kSlots];

  // The last walk and run targets sent (kept for the whole run).
  bool walkSent_ = false;
  std::int32_t lastWalk_[2] = {};
  bool runSent_ = false;
  std::int32_t lastRun_[2] = {};

  // The session-init message, kept by the receive thread for the join.
  std::mutex hostInitLock_;
  std::unique_ptr<std::uint8_t[]> hostInit_;
  std::uint32_t hostInitSize_ = 0;
  std::uint32_t hostInitSender_ = 0;
  std::atomic<bool> hostInitCame_{false};

  // A sender whose queue overflowed, per slot: the host drops it next frame.
  std::atomic<std::uint32_t> kick_[kSlots] = {};

  SendHook sendHook_ = nullptr;
  void* sendContext_ = nullptr;
  VDPlay* dplay_;
};

extern VNetPlayerSet NetPlayerSet;
