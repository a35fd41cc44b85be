/*
 * Keeps, for each ordered pair of seats, when one player last reached the other, and for which two
 * DPIDs.
 */
#include "net/NetReach.h"

void VNetReach::Note(int by, std::uint32_t byDpid, int of, std::uint32_t ofDpid, std::uint32_t now) {
  if (!Seat(by) || !Seat(of) || by == of || byDpid == 0 || ofDpid == 0) return;
  entries_[by][of] = {byDpid, ofDpid, now};
}

bool VNetReach::Reached(int by, std::uint32_t byDpid, int of, std::uint32_t ofDpid, std::uint32_t now) const {
  if (!Seat(by) || !Seat(of) || byDpid == 0 || ofDpid == 0) return false;
  const Entry& e = entries_[by][of];
  // The unsigned difference holds across a tick wrap; exactly 10000 ms still counts.
  return e.byDpid == byDpid && e.ofDpid == ofDpid && now - e.at <= kWindowMs;
}

void VNetReach::Reset() {
  for (auto& row : entries_)
    for (Entry& e : row) e = Entry{};
}
