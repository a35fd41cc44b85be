// The host's record of which player's blows and casts reached which
// player's character, in the world as the host has it: a death told by its
// victim's machine counts for the killer it names only when that killer
// reached the victim lately. Every missile and area of a player's art
// notes, each update it is in flight, the player characters within a few
// cells of it (or of the way they walk); positions differ a little from
// machine to machine. A hit kills at once and no effect of an art hurts
// later, so "lately" is the way of the messages: the attack to the
// victim's machine and the death back, resent at a lossy network's pace
// and held behind others in a queue. Eight by eight entries, one a pair of
// seats, each kept only for the two players it was noted for.
#pragma once

#include <cstdint>

class VNetReach {
 public:
  static constexpr int kSeats = 8;
  static constexpr int kCells = 3;
  static constexpr std::uint32_t kWindowMs = 10000;

  constexpr VNetReach() = default;

  // The player in seat `by` (its DPID) reached the one in seat `of` now.
  void Note(int by, std::uint32_t byDpid, int of, std::uint32_t ofDpid, std::uint32_t now);
  // True when it did, for these two players, within the window.
  bool Reached(int by, std::uint32_t byDpid, int of, std::uint32_t ofDpid, std::uint32_t now) const;
  void Reset();

 private:
  struct Entry {
    std::uint32_t byDpid = 0;
    std::uint32_t ofDpid = 0;
    std::uint32_t at = 0;
  };
  static bool Seat(int s) { return s >= 0 && s < kSeats; }

  Entry entries_[kSeats][kSeats] = {};
};
