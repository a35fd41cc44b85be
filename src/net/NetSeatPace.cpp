#include "net/NetSeatPace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr std::uint32_t kFullMs = VNetSeatPace::kAllowance * VNetSeatPace::kUnitMs;

// The bytes of an address as they travel: the first is the network's.
void Bytes(std::uint32_t address, std::uint8_t (&out)[4]) { std::memcpy(out, &address, sizeof out); }
}  // namespace

bool VNetSeatPace::Free(std::uint32_t address) {
  std::uint8_t b[4];
  Bytes(address, b);
  return address == 0 || b[0] == 127;
}

void VNetSeatPace::Text(std::uint32_t address, char (&out)[16]) {
  std::uint8_t b[4];
  Bytes(address, b);
  std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

std::uint32_t VNetSeatPace::CostNow(const Machine& m, std::uint32_t now) {
  const std::uint32_t gone = now - m.at;
  return m.costMs > gone ? m.costMs - gone : 0;
}

bool VNetSeatPace::May(std::uint32_t address, std::uint32_t now) {
  if (Free(address)) return true;
  for (const Machine& m : machines_)
    if (m.address == address) return CostNow(m, now) < kFullMs;
  return true;
}

void VNetSeatPace::Charge(std::uint32_t address, std::uint32_t units, std::uint32_t now) {
  if (Free(address)) return;
  // The machine's own entry, else the one that costs least now (one whose
  // cost has run out is free).
  Machine* slot = nullptr;
  for (Machine& m : machines_) {
    if (m.address == address) {
      slot = &m;
      break;
    }
    if (!slot || CostNow(m, now) < CostNow(*slot, now)) slot = &m;
  }
  const std::uint32_t before = slot->address == address ? CostNow(*slot, now) : 0;
  slot->address = address;
  // Far beyond the allowance it makes no difference: the sum stays small.
  slot->costMs = std::min(before + units * kUnitMs, 4 * kFullMs);
  slot->at = now;
}

void VNetSeatPace::Reset() {
  for (Machine& m : machines_) m = Machine{};
}
