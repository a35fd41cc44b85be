// What a member's messages cost the machines that apply them. Every
// machine takes one message of a player's slot a frame (a run of walks, or
// of runs, as its last one), so a member that keeps sending more of them a
// second than a machine has frames leaves that machine ever further
// behind; the host's own queue holds a member to the host's pace, but a
// client that runs slower has nothing to hold it to, and may drop none of
// the member's messages on its own. No game sends more than kRate of them
// a second for long: the host counts them as it relays them, and drops a
// member that has sent kBurst more than that pace allows.
#pragma once

#include <cstdint>

class VNetFlow {
 public:
  static constexpr std::uint32_t kRate = 15;    // a second
  static constexpr std::uint32_t kBurst = 450;  // thirty seconds of it

  constexpr VNetFlow() = default;

  // One more message of the player (its type), now; false once its
  // messages have run past the pace. One that is no cost (a chat line,
  // which a machine that falls behind drops) still parts a run of walks.
  // A new player starts over.
  bool Take(std::uint32_t dpid, std::uint32_t type, std::uint32_t now, bool cost = true);
  void Reset() { *this = VNetFlow{}; }
  // The last message taken ran past the pace.
  bool Over() const { return level_ > std::uint64_t{kBurst} * 1000; }

 private:
  std::uint32_t dpid_ = 0;
  std::uint32_t last_ = 0;   // the type of the last message
  std::uint32_t at_ = 0;     // when the level was last drained
  std::uint64_t level_ = 0;  // messages past the pace, in thousandths
};
