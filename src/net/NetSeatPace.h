// How often one machine may seat a new player on the host. Each seat its
// players take costs it one, each seat one of them gives up three more (a
// player that joins and leaves puts two lines on every screen); the cost
// falls by one every 7.5 seconds, and a machine whose cost has reached
// eight seats nobody until it falls below. So eight game instances of one
// machine join at once, a player whose game broke comes back at once (but
// for one of a machine that has just seated five or more), and a machine
// that seats and drops players over and over puts a few join and leave
// lines a minute on the others' screens. The host's own machine (loopback)
// is held to nothing: it runs the session.
#pragma once

#include <cstdint>

class VNetSeatPace {
 public:
  static constexpr std::uint32_t kAllowance = 8;
  static constexpr std::uint32_t kSeatCost = 1;
  static constexpr std::uint32_t kLeaveCost = 3;
  static constexpr std::uint32_t kUnitMs = 7500;
  static constexpr int kMachines = 16;

  constexpr VNetSeatPace() = default;

  // True when a player of the machine (an IPv4 address in network byte
  // order; 0 for one nobody knows) may be seated now.
  bool May(std::uint32_t address, std::uint32_t now);
  // A player of the machine was seated, or gave its seat up.
  void Seated(std::uint32_t address, std::uint32_t now) { Charge(address, kSeatCost, now); }
  void Left(std::uint32_t address, std::uint32_t now) { Charge(address, kLeaveCost, now); }
  void Reset();

  // An address as text, for the log ("10.78.0.5").
  static void Text(std::uint32_t address, char (&out)[16]);
  // The host's own machine, or nobody known: held to nothing.
  static bool Free(std::uint32_t address);

 private:
  struct Machine {
    std::uint32_t address = 0;
    std::uint32_t costMs = 0;  // the cost in ms (kUnitMs a seat), as of `at`
    std::uint32_t at = 0;
  };
  // The cost now, in ms.
  static std::uint32_t CostNow(const Machine& m, std::uint32_t now);
  void Charge(std::uint32_t address, std::uint32_t units, std::uint32_t now);

  Machine machines_[kMachines] = {};
};
