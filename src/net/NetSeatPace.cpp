/*
 * Turns elapsed time and two running costs, one per address and one for the whole session, into a
 * wait before the next seat. Wait only reads; Seated and Left add the costs and never refuse, so a
 * caller has to ask Wait or May first. Costs are stored with the time they were last written and
 * shrink only when read, so no timer is needed.
 */
#include "net/NetSeatPace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
constexpr std::uint32_t kFullMs = VNetSeatPace::kAllowance * VNetSeatPace::kUnitMs;
constexpr std::uint32_t kLeavesFullMs = VNetSeatPace::kLeaveAllowance * VNetSeatPace::kLeaveUnitMs;
// Far beyond the allowances it makes no difference: the sums stay small,
// and once a churner stops the session is soon at ease again.
constexpr std::uint32_t kMostMs = 4 * kFullMs;
constexpr std::uint32_t kLeavesMostMs = kLeavesFullMs + 4 * VNetSeatPace::kLeaveUnitMs;

// The bytes of an address as they travel: the first is the network's.
void Bytes(std::uint32_t address, std::uint8_t (&out)[4]) { std::memcpy(out, &address, sizeof out); }
}  // namespace

bool VNetSeatPace::Free(std::uint32_t address) {
  std::uint8_t b[4];
  Bytes(address, b);
  // Byte order in memory is the network's, so this holds on any host and covers all of 127.x.x.x.
  return b[0] == 127;
}

void VNetSeatPace::Text(std::uint32_t address, char (&out)[16]) {
  std::uint8_t b[4];
  Bytes(address, b);
  std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

std::uint32_t VNetSeatPace::CostNow(std::uint32_t costMs, std::uint32_t at, std::uint32_t now) {
  // Unsigned subtraction stays right when the millisecond clock wraps past zero between the two
  // times.
  const std::uint32_t gone = now - at;
  return costMs > gone ? costMs - gone : 0;
}

bool VNetSeatPace::Owes(const Machine& m, std::uint32_t now) const {
  return m.gaveUp && m.epoch == epoch_ && LeavesNow(now) > 0;
}

bool VNetSeatPace::Spent(const Machine& m, std::uint32_t now) const {
  return !m.used || (CostNow(m.costMs, m.at, now) == 0 && !Owes(m, now));
}

const VNetSeatPace::Machine* VNetSeatPace::Find(std::uint32_t address, std::uint32_t now) const {
  for (const Machine& m : machines_)
    if (m.used && m.address == address) return &m;
  const bool fresh =
      std::any_of(std::begin(machines_), std::end(machines_), [&](const Machine& m) { return Spent(m, now); });
  // Null tells Wait that Entry would find room, so the address starts with no cost.
  return fresh ? nullptr : &shared_;
}

VNetSeatPace::Machine& VNetSeatPace::Entry(std::uint32_t address, std::uint32_t now) {
  for (Machine& m : machines_)
    if (m.used && m.address == address) return m;
  for (Machine& m : machines_) {
    if (!Spent(m, now)) continue;
    m = Machine{};
    m.used = true;
    m.address = address;
    m.at = now;
    return m;
  }
  shared_.used = true;
  return shared_;
}

std::uint32_t VNetSeatPace::Wait(std::uint32_t address, std::uint32_t now) const {
  if (Free(address)) return 0;
  const Machine* m = Find(address, now);
  if (!m) return 0;
  std::uint32_t wait = 0;
  const std::uint32_t cost = CostNow(m->costMs, m->at, now);
  // The extra 1 gets below the limit: eight seats at once cost 60000, so the ninth waits 1 ms.
  if (cost >= kFullMs) wait = cost - kFullMs + 1;
  const std::uint32_t leaves = LeavesNow(now);
  if (Owes(*m, now) && leaves >= kLeavesFullMs) wait = std::max(wait, leaves - kLeavesFullMs + 1);
  return wait;
}

void VNetSeatPace::Charge(Machine& m, std::uint32_t units, std::uint32_t now) {
  // The old cost must be aged before `at` moves, or the time already served would be lost.
  m.costMs = std::min(CostNow(m.costMs, m.at, now) + units * kUnitMs, kMostMs);
  m.at = now;
}

void VNetSeatPace::Seated(std::uint32_t address, std::uint32_t now) {
  if (Free(address)) return;
  Charge(Entry(address, now), kSeatCost, now);
}

void VNetSeatPace::Left(std::uint32_t address, std::uint32_t now) {
  if (Free(address)) return;
  Machine& m = Entry(address, now);
  Charge(m, kLeaveCost, now);
  const std::uint32_t leaves = LeavesNow(now);
  // A cost begun again from nothing: what was given up before is paid.
  if (leaves == 0) ++epoch_;
  leavesMs_ = std::min(leaves + kLeaveUnitMs, kLeavesMostMs);
  leavesAt_ = now;
  m.gaveUp = true;
  m.epoch = epoch_;
}

void VNetSeatPace::Reset() {
  for (Machine& m : machines_) m = Machine{};
  shared_ = Machine{};
  leavesMs_ = 0;
  leavesAt_ = 0;
  epoch_ = 0;
}
