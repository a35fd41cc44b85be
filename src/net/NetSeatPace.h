// How often the host seats new players, by machine and in all.
//
// Each machine (the IPv4 address a player connects from) has a cost: each
// seat its players take costs it one, each seat one of them gives up three
// more (a player that joins and leaves puts two lines on every screen); the
// cost falls by one every 7.5 seconds, and a machine whose cost has reached
// eight seats nobody until it falls below. So eight game instances of one
// machine join at once, a player whose game broke comes back at once (but
// for one of a machine that has just seated five or more), and a machine
// that seats and drops players over and over puts a few join and leave
// lines a minute on the others' screens.
//
// One machine may have many addresses, which IPv4 cannot tell apart; so the
// seats given up are paced in all as well: each one, of any address, costs
// the session one, falling by one every 30 seconds, and while that cost is
// at sixteen (a session's honest comings and goings) an address that gave a
// seat up since the cost last ran out seats nobody until it falls below.
// An address that never gave one up (a friend arriving, a machine's first
// instances) is not held to it. An address that still owes is never
// forgotten: the table hands over only entries that owe nothing, and
// addresses that find none share one entry. Twenty addresses of one machine
// churning thus add a few lines a minute in all after their first burst.
//
// The host's own machine (loopback) is held to nothing: it runs the
// session. An address nobody knows (0) is paced as any other.
#pragma once

#include <cstdint>

class VNetSeatPace {
 public:
  static constexpr std::uint32_t kAllowance = 8;
  static constexpr std::uint32_t kSeatCost = 1;
  static constexpr std::uint32_t kLeaveCost = 3;
  static constexpr std::uint32_t kUnitMs = 7500;
  // The seats given up in all.
  static constexpr std::uint32_t kLeaveAllowance = 16;
  static constexpr std::uint32_t kLeaveUnitMs = 30000;
  static constexpr int kMachines = 256;

  constexpr VNetSeatPace() = default;

  // 0 when a player of the machine (an IPv4 address in network byte order)
  // may be seated now, else the milliseconds until it may.
  std::uint32_t Wait(std::uint32_t address, std::uint32_t now) const;
  bool May(std::uint32_t address, std::uint32_t now) const { return Wait(address, now) == 0; }
  // A player of the machine was seated, or gave its seat up.
  void Seated(std::uint32_t address, std::uint32_t now);
  void Left(std::uint32_t address, std::uint32_t now);
  void Reset();

  // An address as text, for the log ("10.78.0.5").
  static void Text(std::uint32_t address, char (&out)[16]);
  // The host's own machine: held to nothing.
  static bool Free(std::uint32_t address);

 private:
  struct Machine {
    bool used = false;
    std::uint32_t address = 0;
    std::uint32_t costMs = 0;  // the cost in ms (kUnitMs a seat), as of `at`
    std::uint32_t at = 0;
    // It gave a seat up while the seats given up in all cost what they
    // cost since `epoch` began.
    bool gaveUp = false;
    std::uint32_t epoch = 0;
  };
  // The cost now, in ms.
  static std::uint32_t CostNow(std::uint32_t costMs, std::uint32_t at, std::uint32_t now);
  std::uint32_t LeavesNow(std::uint32_t now) const { return CostNow(leavesMs_, leavesAt_, now); }
  // It gave a seat up that still counts in all.
  bool Owes(const Machine& m, std::uint32_t now) const;
  // Owes nothing: its entry may go to another address.
  bool Spent(const Machine& m, std::uint32_t now) const;
  // The machine's entry, else the shared one; null when an entry is free
  // for it (it owes nothing yet).
  const Machine* Find(std::uint32_t address, std::uint32_t now) const;
  // The machine's entry, taking a free one or else the shared one.
  Machine& Entry(std::uint32_t address, std::uint32_t now);
  void Charge(Machine& m, std::uint32_t units, std::uint32_t now);

  Machine machines_[kMachines] = {};
  Machine shared_ = {};
  std::uint32_t leavesMs_ = 0;  // the seats given up in all (kLeaveUnitMs each), as of leavesAt_
  std::uint32_t leavesAt_ = 0;
  std::uint32_t epoch_ = 0;  // counts the times that cost began again from nothing
};
