// One player slot of the network game: the local player, a remote player
// or nobody. Its character is 100 + its slot number. Once a frame the main
// thread applies one message of the slot's queue to the world and runs the
// slot's share of the ping exchange.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/NetMsgQueue.h"

class VNetPlayerSet;

// A pace of events on the millisecond tick: one an interval on average,
// each at most `slack` ms earlier than that pace would have it (so that
// what a message in flight or a queue held back still keeps it).
class VNetPace {
 public:
  constexpr VNetPace() = default;
  // True when an event now keeps to the pace (it is then counted).
  bool Take(std::uint32_t now, std::uint32_t interval, std::uint32_t slack);
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  std::uint32_t due_ = 0;  // when the next event keeps to the pace exactly
};

class VNetPlayer {
 public:
  constexpr VNetPlayer() = default;

  // Marks the slot free. Its queue is emptied too: nothing of a player who
  // left reaches the next one seated here.
  void Reset();
  // Loads the slot's character from its figure file as a remote player's
  // character (kind 6, relation 1). A figure that does not load keeps the
  // seat and leaves the character out of the table; 1 when it loaded.
  int LoadFigure();
  // Frees the slot's character.
  void RemoveNpc();
  // Places the slot's character on the cell.
  void SetPos(std::int32_t column, std::int32_t row);
  // Applies the oldest message of the queue (a run of walks or of runs as
  // its last one); on a client that has fallen far behind on the slot, more
  // of them, down to VNetMsgQueue::kLimit.
  void DispatchMessage();
  void CheckPing();
  // Sends 2001 (who got a pick-up object), guaranteed, to all.
  int SendGetObj(std::int32_t obj, std::uint32_t getter);

  bool Active() const { return character > 0; }
  bool Occupied() const { return dpid.load(std::memory_order_acquire) != 0; }
  std::uint32_t Dpid() const { return dpid.load(std::memory_order_acquire); }
  bool FigureLoaded() const { return figureLoaded_; }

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

  // Applies the oldest message (a run of walks or of runs as its last one).
  void DispatchOne();
  void Handle(std::uint32_t type, const std::uint8_t* m, std::uint32_t size, std::uint32_t sender);
  void OnLeave(std::uint32_t gone);
  void OnMagic(const std::uint8_t* m);
  void OnMove(std::uint32_t type, const std::uint8_t* m, std::uint32_t size);
  void OnAttack(const std::uint8_t* m);
  void OnTransfer(const std::uint8_t* m);
  void OnRebornPos(const std::uint8_t* m);
  void OnNpcDead(const std::uint8_t* m);
  // The host's 2104 naming another player's character (on a client, in the
  // local player's slot): whom its death counts for.
  void OnCredit(const std::uint8_t* m);
  bool HostCredit(std::uint32_t type, std::uint32_t sender) const;
  void OnChat(const std::uint8_t* m, std::uint32_t size);
  void OnPing(std::uint32_t sender);
  void OnFreeze(const std::uint8_t* m);
  void OnStop(const std::uint8_t* m);
  void OnScore(const std::uint8_t* m);
  // The character back in the table (its index field set) before a
  // message places it; false when its figure never loaded and still does
  // not.
  bool MarkInUse();
  // An attack or cast from a cell farther off than a step or two from
  // where this machine has the character: true when it is to be dropped.
  bool Strays(const char* what, std::int32_t column, std::int32_t row);
  // A death of the slot's character told before its last one ran its
  // course: logged, and the host drops a player that keeps telling them.
  void EarlyDeath(int victim);
  // The seat told three early deaths, the last of them in the window: its
  // deaths count for nobody, whoever its player is now.
  bool Disgraced(std::uint32_t now) const;
  // A new player in the slot: alive, no early deaths nor chat lines yet
  // (the pace of the character's deaths goes on).
  void ResetPaces();

  VNetPlayerSet* owner_ = nullptr;
  bool figureLoaded_ = false;
  // The death of the slot's character was told (2104) and no rebirth (1508)
  // came since: another report of it counts nothing.
  bool deathTold_ = false;
  // Deaths of the slot's character at the pace a death and the earliest
  // rebirth after it take, and the seat's run of early deaths, kept for the
  // whole game whoever takes the seat (a player dropped for early deaths is
  // back in the same seat at once); the early ones its player told lately.
  VNetPace deathPace_;
  std::uint32_t paceDpid_ = 0;  // the player whose death the pace last took
  std::int32_t seatEarlyDeaths_ = 0;
  std::uint32_t seatEarlyLast_ = 0;
  std::int32_t earlyDeaths_ = 0;
  std::uint32_t earlyDeathsSince_ = 0;
  // The slot's chat lines at a person's pace.
  VNetPace chatPace_;
};
