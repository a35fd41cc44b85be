// The network game: the eight player slots, the game mode, the teams, the
// kill limit and the scores, and the rules the session host applies
// (seating, the session-init message, pick-up arbitration, pings, the end
// of a game). Every machine keeps its own copy of the slots and the scores
// and counts every kill it learns of.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/NetFlow.h"
#include "net/NetMsg.h"
#include "net/NetJoinRefusal.h"
#include "net/NetMsgQueue.h"
#include "net/NetPlayer.h"
#include "net/NetReach.h"
#include "net/NetSeatPace.h"

class VDPlay;

namespace NetGameMode {
inline constexpr std::int32_t DeathMatch = 0;
inline constexpr std::int32_t TeamBattle = 1;
inline constexpr std::int32_t Chase = 2;
}  // namespace NetGameMode

namespace NetTeam {
inline constexpr std::int32_t Red = 0;    // in chase: the chased side, the host alone
inline constexpr std::int32_t White = 1;  // in chase: the chasers
}  // namespace NetTeam

class VNetPlayerSet {
 public:
  static constexpr int kSlots = 8;
  static constexpr std::uint32_t kJoinWaitMs = 10000;
  static constexpr std::uint32_t kCreditHoldMs = 5000;
  // A seat whose player has sent nothing for this long is silent (a game
  // sends many messages a second, and answers the host's pings twice a
  // second): a joiner of its name from its machine takes it over.
  static constexpr std::uint32_t kSilentSeatMs = 2000;

  constexpr explicit VNetPlayerSet(VDPlay* dplay) : dplay_(dplay) {
    for (auto& p : players_) p.owner_ = this;
  }
  VNetPlayerSet(const VNetPlayerSet&) = delete;
  VNetPlayerSet& operator=(const VNetPlayerSet&) = delete;

  // --- life cycle --------------------------------------------------------
  // Local slot and DPID, host and joined flags, host DPID, best kills, the
  // byte counters and the traffic numbers; mode, kill limit and slots stay.
  void Reset();
  // At the start of each network game: the local player leaves the
  // session's player list, every slot is freed, the ranking starts over.
  void ResetSession();
  // Leaves the game: the session, the slots, the queues, the missiles.
  void Leave();
  bool IsJoined() const { return joined_.load(std::memory_order_acquire) != 0; }
  // The local player enters the session: seated at once on the host, else
  // waiting for the session-init message. 1 on success.
  int CreateLocalPlayer();

  // --- arrival (receive thread) -----------------------------------------
  // Counts the bytes (on the host, notes when the sender's seat was last
  // heard), keeps the host's word that turned our join away, drops a type
  // no machine sends (a log line), checks the message against its type's
  // table row and files it into a slot's queue; 1001 is kept for the join.
  void PushMessage(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  // The session-init message kept for the join, once; false when none came.
  bool TakeSessionHostInit(std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& size, std::uint32_t& sender);
  // Applies a session-init message (main thread, in the join wait): seats
  // every player, takes mode and limit, the objects away and the cells.
  // Refused (0, nothing changed) unless this machine waits for it and the
  // message seats the local player once; 1 when joined.
  int OnSessionHostInit(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  // What the routing reads now.
  NetRouteView RouteView() const;
  // The host's word that turned this machine's join away, once it came
  // (kept until the next game starts); false while none came.
  bool JoinRefusal(NetJoinRefused& word) const;

  // --- once a frame (main thread) ---------------------------------------
  // Carries out an end of the game found since the last frame, then drops
  // the members the host is to drop, applies one message of each active
  // slot (more on a client far behind on it) and its pings, and on the host
  // tries the joiners that wait for a silent seat again and settles the
  // deaths that may be settled now.
  void DispatchAll();

  // --- senders (main thread) --------------------------------------------
  // 1002 to every seated player but the joiner and the host, then 1001
  // (with the level state gathered here) to the joiner.
  int SendHostInit(std::uint32_t joiner, std::int32_t slot, std::int32_t column, std::int32_t row, std::int32_t team);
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

  // --- scores -------------------------------------------------------------
  // A death: killer 0 when no character killed the victim.
  void CountKill(int killer, int victim);
  // A death in this machine's world. On a client the death of its own
  // character by another's hand (or by none) counts once the host has said
  // whom it credits (its 2104 naming the character); the rest at once.
  void CountDeathHere(int killer, int victim);
  // On the host: a missile or area of character `caster` is in flight on
  // the cell; the player characters near it are noted as reached by it.
  void NoteReach(int caster, int column, int row);
  // 0: the score into the chat; 1: the score message and the session end
  // screen's lines and winner flag.
  void ShowScore(int mode);
  // The host changes the kill limit; 1 when accepted.
  int SetKillMax(std::int32_t n);
  // Kills of the occupied slots of a team.
  std::int32_t TeamTotal(std::int32_t team) const;

  // --- players ------------------------------------------------------------
  // The host seats a player the session layer reported (message 3), or
  // turns it away with a word that says why; a joiner of the name of a
  // seat of its own machine that has gone silent takes that seat over,
  // once it is silent (kSilentSeatMs), unless it speaks again meanwhile.
  void SeatNewPlayer(std::uint32_t dpid);
  // A client seats the player the host announced (message 1002).
  void SeatAnnounced(std::int32_t slot, std::uint32_t dpid, std::int32_t team, std::int32_t column, std::int32_t row);
  // After a 1002 was applied (or refused): what its player sent meanwhile
  // is routed now.
  void ReleaseAnnounced(std::uint32_t dpid);
  void KickPlayer(std::uint32_t dpid);
  void KickByName(const char* name);
  void AddPing(std::uint32_t dpid);
  void ResetPing(std::int32_t slot);
  // Seats a player: slot number, character 100 + slot, DPID, kind, team,
  // kills. The slot's queue is emptied, so that nothing of an earlier
  // player in the slot reaches the new one. The deaths of the seat's last
  // player that still wait on the host are settled first (every machine
  // hears whom they count for before it hears of the new player), and the
  // player who left the seat last is forgotten.
  void SetPlayer(std::int32_t slot, std::uint32_t dpid, std::int32_t kind, std::int32_t team, std::int32_t kills);
  // Loads the figure of a remote slot and places its character.
  void PlaceRemote(std::int32_t slot, std::int32_t column, std::int32_t row);
  void FreeSlot(std::int32_t slot);
  // Every slot's character removed, every slot reset.
  void ResetAll();
  void ClearQueues();
  void ResetRanking();
  void SetLocal(std::int32_t slot, std::uint32_t dpid);
  void SetHost(bool host, std::uint32_t hostDpid);
  void SetJoined(bool joined) { joined_.store(joined ? 1 : 0, std::memory_order_release); }

  // --- queries ----------------------------------------------------------
  int GameMode() const { return mode_; }
  std::int32_t KillLimit() const { return killLimit_; }
  std::int32_t BestKills() const { return bestKills_; }
  std::int32_t RankedSlot(int position) const { return ranking_[position & 7]; }
  // Set by the mode screen on the creator, from the session-init message
  // on a joiner.
  void SetGameMode(std::int32_t mode) { mode_ = mode; }
  void SetKillLimit(std::int32_t n) { killLimit_ = n; }
  void SetGameRules(std::int32_t mode, std::int32_t killLimit) {
    mode_ = mode;
    killLimit_ = killLimit;
  }
  int GetTeamOfNpc(int npc) const;
  // The name of the seat of a character 100..107 (empty for a seat nobody
  // holds), else null.
  const char* GetNameOfNpc(int npc) const;
  int GetNpcOfDpid(std::uint32_t dpid) const;
  int GetNpcOfSlot(int slot) const;
  int NextPlayerNpc(int npc) const;
  // The start cell of a team by the game mode: in team battle and chase a
  // white or a red start, in death match a reborn position at random (also
  // where TNpc::Rebirth brings the local player back).
  void GetTeamStartCell(int team, std::int32_t& column, std::int32_t& row) const;
  std::int32_t FindSlot(std::uint32_t dpid) const;
  std::int32_t FindFreeSlot() const;
  void GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate);
  const char* GetPingText();
  VNetPlayer& Player(int slot) { return players_[slot & 7]; }
  const VNetPlayer& Player(int slot) const { return players_[slot & 7]; }
  std::int32_t LocalSlot() const { return localSlot_.load(std::memory_order_acquire); }
  std::uint32_t LocalDpid() const { return localDpid_.load(std::memory_order_acquire); }
  std::uint32_t HostDpid() const { return hostDpid_.load(std::memory_order_acquire); }
  bool IsHost() const { return hostFlag_.load(std::memory_order_acquire) != 0; }
  // An end of the game counted and not yet carried out.
  bool EndPending() const { return endPending_; }
  // The host's final score came in this game.
  bool HostScoreCame() const;

  // The score message, filled when the game ends.
  std::uint8_t* ScoreMessage() { return score_; }

  void AddBytesSent(std::uint32_t n) { bytesSent_.fetch_add(n, std::memory_order_relaxed); }
  std::uint32_t BytesReceived() const { return bytesReceived_.load(std::memory_order_relaxed); }
  std::uint32_t BytesSent() const { return bytesSent_.load(std::memory_order_relaxed); }
  VDPlay* Session() const { return dplay_; }
  // The sender of the slot the host is to drop (its queue overflowed, or it
  // sends more than any game does), 0 for none.
  std::uint32_t KickPending(int slot) const { return kick_[slot & 7].load(std::memory_order_acquire); }

  // --- the session as tests stand in for it ------------------------------
  using SendHook = int (*)(void* context, std::uint32_t flags, const void* data, std::uint32_t size,
                           std::uint32_t receiver);
  void SetSendHook(SendHook hook, void* context) {
    sendHook_ = hook;
    sendContext_ = context;
  }
  // A player's name record: the short name into 32 bytes, the figure;
  // false when the player has none.
  using NameHook = bool (*)(void* context, std::uint32_t dpid, char* name, std::int32_t* figure);
  // The host's DestroyPlayer: 1 when the call was made.
  using DestroyHook = int (*)(void* context, std::uint32_t dpid);
  void SetSessionHooks(NameHook names, DestroyHook destroy, void* context) {
    nameHook_ = names;
    destroyHook_ = destroy;
    sessionContext_ = context;
  }
  // The IPv4 address a player connects from (the session hooks' context).
  using AddressHook = std::uint32_t (*)(void* context, std::uint32_t dpid);
  void SetAddressHook(AddressHook address) { addressHook_ = address; }

 private:
  friend class VNetPlayer;

  // Counts one more of a kind of dropped message; true for the 1st, 2nd,
  // 4th, 8th ... of them, which are logged (a flood does not fill the log).
  static bool LogDue(std::uint32_t& count);
  bool GetPlayerName(std::uint32_t dpid, char* name, std::int32_t* figure);
  bool HasPlayerName(std::uint32_t dpid);
  int DestroyPlayer(std::uint32_t dpid);
  std::uint32_t PlayerAddress(std::uint32_t dpid);
  // The host refuses a joiner: told why (and when it may try again), then
  // dropped, seated nowhere, announced to nobody; logged by the count of
  // refusals of its kind.
  void RefuseJoiner(std::uint32_t dpid, const char* why, const char* name, NetJoinRefusal reason,
                    std::uint32_t waitMs = 0);
  // Seats the joiner, refuses it, or leaves it waiting for a silent seat of
  // its name (false: it waits), as of `since`, when its arrival was seen.
  bool TrySeat(std::uint32_t dpid, std::uint32_t since, std::uint32_t now);
  void Seat(std::uint32_t dpid, std::int32_t slot, const char* name, std::int32_t figure, std::uint32_t address,
            std::uint32_t now);
  // The joiners that wait for a silent seat, tried again each frame.
  void SeatWaiting();
  // A name as the log can hold it: no control bytes.
  static void LogText(const char* name, char (&shown)[32]);
  // A seat's player leaves it (left or dropped): what a credit for it still
  // needs of the player is kept until someone else takes the seat, and on
  // the host its machine is charged for the seat given up (the seat pace).
  void SeatLeft(std::int32_t slot);
  // On the host: a player's death told by its victim's machine counts for
  // the killer it names when that one is no player, or a seated player who
  // reached the victim lately; else for nobody (the victim itself). The
  // host's world may be behind the victim's (the killer's attack still
  // waits in its queue, its missile not yet in flight here): a death whose
  // killer has not reached the victim yet waits up to kCreditHoldMs for it.
  // Every machine is told whom it counts for (2104 from the host, naming
  // the victim), in the order the deaths of one victim came. A victim that
  // has left is reached where its character lay when it left.
  void CreditDeath(int victim, int killer, std::int32_t column, std::int32_t row, std::int32_t dir);
  // Settles the deaths that wait and may be settled now; those of the seat
  // `taken` (a new player takes it) and, with `oldest`, the oldest of all
  // are settled now whatever reached them (for nobody, unless their killer
  // did).
  void SettleCredits(std::int32_t taken = -1, bool oldest = false);
  // Counts a death the host credits (killer 0 and the victim itself as in
  // CountKill) whether its victim is still seated or has left: the victim
  // is the seat's player, or the one who left it last (`dpid` 0: whoever
  // of the two there is). Nothing when neither is there.
  void CountCredit(int killer, int victim, std::uint32_t dpid);
  // CountKill with the victim's team and name given.
  void CountKillOf(int killer, int victim, std::int32_t victimTeam, const char* victimName);
  // The host's end of the game: the score, to all, then the session end.
  void FinishGame();
  // Leaves the game for the session end screen, with a score worked out
  // here when none came.
  void LeaveToSessionEnd(bool scoreHere);
  void Rank(std::int32_t slot, int change);
  // The objects away and every seated player's cell; the joiner's own cell
  // is the one given.
  void GatherLevelState(NetLevelState& level, std::uint32_t joiner, std::int32_t column, std::int32_t row) const;
  // On the host, a member's message filed into its slot: false when the
  // member has sent more than any game does (VNetFlow) and is to go.
  bool Flows(std::int32_t slot, const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  void Route(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  void RouteNow(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  // Whom a message is about, for the hold of an announced player's: its
  // sender, or the player a departure of the session names (0: nobody).
  static std::uint32_t About(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  // Keeps the host's word that turned our join away (receive thread).
  void TakeJoinRefusal(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  // The messages that waited for the session-init message: routed now
  // (joined) or dropped (refused).
  void ReleaseHeld(bool route);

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

  // The traffic meter's starting point.
  bool trafficStarted_ = false;
  std::uint32_t trafficTick_ = 0;
  std::uint32_t trafficReceived_ = 0;
  std::uint32_t trafficSent_ = 0;
  char pingText_[256] = {};

  // The host counted the game to its end; it is carried out at the start
  // of the next dispatch, outside the world's updates.
  bool endPending_ = false;

  // The last walk and run targets sent (kept for the whole run).
  bool walkSent_ = false;
  std::int32_t lastWalk_[2] = {};
  bool runSent_ = false;
  std::int32_t lastRun_[2] = {};

  // The session-init message, kept by the receive thread for the join, and
  // what arrived after it until it is applied.
  struct Held {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t size = 0;
    std::uint32_t sender = 0;
  };
  // Keeps a copy of a message that cannot be routed yet (under the lock of
  // the list); one that may be lost is dropped beyond kMaxHeld waiting.
  void Hold(std::vector<Held>& into, const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);
  std::mutex hostInitLock_;
  std::unique_ptr<std::uint8_t[]> hostInit_;
  std::uint32_t hostInitSize_ = 0;
  std::uint32_t hostInitSender_ = 0;
  std::atomic<bool> hostInitCame_{false};
  std::atomic<bool> holding_{false};
  std::vector<Held> held_;

  // Players announced by a 1002 that is queued but not applied yet, by the
  // slot it names: the host relays their messages at once, and they wait
  // here until the seat is taken (else the routing would drop them), as
  // does the session's word that one of them left.
  std::atomic<std::uint32_t> announced_[kSlots] = {};
  std::mutex announceLock_;
  std::vector<Held> announcedHeld_;

  // A sender whose queue overflowed or that sends more than any game does
  // (Flows), per slot: the host drops it next frame.
  std::atomic<std::uint32_t> kick_[kSlots] = {};
  // On the host: what each member's messages cost the clients that apply
  // them (the receive thread counts, a new game starts over), and the
  // members dropped for more than any game sends.
  std::mutex flowLock_;
  VNetFlow flows_[kSlots];
  std::uint32_t flooded_[kSlots] = {};
  std::uint32_t flooders_ = 0;
  // Messages of types no machine sends, dropped on arrival in this game.
  std::atomic<std::uint32_t> unsentDropped_{0};
  // Messages that may be lost, dropped while too many waited to be routed.
  std::atomic<std::uint32_t> heldDropped_{0};
  // What the dispatch dropped in this game: deaths told early, chat lines
  // beyond a person's pace, attacks and casts from where their characters
  // are not.
  std::uint32_t earlyDeaths_ = 0;
  std::uint32_t chatDropped_ = 0;
  std::uint32_t strays_ = 0;
  // Deaths the host credited to nobody; joiners it refused, by the reason
  // of the word it sent them (a machine that seats players too often, a
  // name in use, a name no screen makes or that holds the chat's
  // separator, no seat free).
  std::uint32_t uncredited_ = 0;
  std::uint32_t refused_[static_cast<std::uint32_t>(NetJoinRefusal::Full) + 1] = {};

  // The host's pace of each machine's seats, and the machine of each seat.
  VNetSeatPace seatPace_;
  std::uint32_t seatAddress_[kSlots] = {};
  // On the host: when each seat's player was last heard (the receive
  // thread notes every message), and the joiners that wait for a silent
  // seat of their name and machine, since their arrival.
  std::atomic<std::uint32_t> heardAt_[kSlots] = {};
  struct WaitingJoiner {
    std::uint32_t dpid = 0;
    std::uint32_t since = 0;
  };
  WaitingJoiner waiting_[kSlots] = {};
  int waitingCount_ = 0;
  // The host's word that turned our join away (reason 0: none came).
  std::atomic<std::uint32_t> refusalReason_{0};
  std::atomic<std::uint32_t> refusalSeconds_{0};
  // The host's record of whose blows reached whom, and the deaths that wait
  // for their killer's blow in the host's world.
  VNetReach reach_;
  struct HeldDeath {
    std::uint8_t victim = 0, killer = 0, dir = 0;
    std::uint16_t column = 0, row = 0;
    std::uint32_t victimDpid = 0, killerDpid = 0;
    std::uint32_t since = 0;
  };
  static constexpr int kHeldDeaths = 32;
  HeldDeath heldDeaths_[kHeldDeaths] = {};
  int heldDeathCount_ = 0;
  // The player who left each seat last, until another takes it: its team
  // and name for the credits of its deaths that are still to come, and (on
  // the host) where its character lay, for the blows that reach it there.
  struct LeftSeat {
    std::uint32_t dpid = 0;
    std::int32_t team = 0;
    char name[32] = {};
    bool placed = false;
    std::int32_t column = 0, row = 0;
  };
  LeftSeat left_[kSlots] = {};

  SendHook sendHook_ = nullptr;
  void* sendContext_ = nullptr;
  NameHook nameHook_ = nullptr;
  DestroyHook destroyHook_ = nullptr;
  AddressHook addressHook_ = nullptr;
  void* sessionContext_ = nullptr;
  VDPlay* dplay_;
};

extern VNetPlayerSet NetPlayerSet;
