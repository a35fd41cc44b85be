#include "net/NetFlow.h"

#include "net/NetMsg.h"

bool VNetFlow::Take(std::uint32_t dpid, std::uint32_t type, std::uint32_t now, bool cost) {
  if (dpid != dpid_) {
    *this = VNetFlow{};
    dpid_ = dpid;
    at_ = now;
  }
  // The pace drains kRate a second (kRate thousandths a millisecond).
  const std::uint64_t drained = std::uint64_t{now - at_} * kRate;
  level_ = level_ > drained ? level_ - drained : 0;
  at_ = now;
  // A walk after a walk (a run after a run) is taken with it.
  const bool move = type == MSG_PLAYERWALKTO || type == MSG_PLAYERRUNTO;
  const bool alone = !(move && type == last_);
  last_ = type;
  if (cost && alone) level_ += 1000;
  return !Over();
}
