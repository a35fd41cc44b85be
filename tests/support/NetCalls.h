// What the game world sent through the network game, for the world's
// tests: the first use puts a recording session under the global network
// game (its send hook) that reads each message back into the sender that
// wrote it and its arguments ("SendAttack" {own column, own row, target
// column, target row}, ...), in the order of the senders' parameters.
#pragma once

#include <cstdint>
#include <limits>
#include <ostream>
#include <source_location>
#include <string>
#include <vector>

#include "net/NetMsg.h"
#include "net/NetPlayerSet.h"
#include "support/TestSupport.h"

struct NetCall {
  std::string name;
  std::vector<int> args;
  bool operator==(const NetCall&) const = default;
};

namespace netcalls {

inline std::vector<NetCall>& Record() {
  static std::vector<NetCall> calls;
  return calls;
}

inline NetCall Read(const std::uint8_t* m, std::uint32_t size) {
  using namespace netmsg;
  const auto i32 = [&](std::size_t at) { return static_cast<int>(GetI32(m, at)); };
  switch (size >= 4 ? Get32(m, 0) : 0) {
    case MSG_PLAYERWALKTO:
    case MSG_PLAYERRUNTO: {
      const NetMsgMove mv = NetMsgMove::Read(m, size);
      return {mv.type == MSG_PLAYERWALKTO ? "SendWalkTo" : "SendRunTo",
              {mv.targetColumn, mv.targetRow, mv.column, mv.row}};
    }
    case MSG_RELEASEMAGIC: {
      const auto r = NetMsgReleaseMagic::Read(m);
      return {"SendReleaseMagic", {r.index, r.targetColumn, r.targetRow, r.column, r.row}};
    }
    case MSG_PLAYERATTACK:
      return {"SendAttack", {i32(4), i32(8), i32(12), i32(16)}};
    case MSG_PLAYERTRANFER:
      return {"SendTransfer", {i32(4), i32(8)}};
    case MSG_PLAYERREBORNPOS: {
      const auto r = NetMsgRebornPos::Read(m);
      return {"SendRebornPos", {r.npc, r.column, r.row}};
    }
    case MSG_REQUESTOBJ:
      return {"SendRequestObj", {Get8(m, 4)}};
    case MSG_PLAYERGETOBJ:
      return {"GrantObjToSelf", {Get8(m, 4)}};
    case MSG_NPCDEAD: {
      const auto d = NetMsgNpcDead::Read(m);
      return {"SendNpcDead", {d.victim, d.killer, d.column, d.row, d.dir}};
    }
    case MSG_FREEZE: {
      const auto f = NetMsgFreeze::Read(m);
      return {"SendFreeze", {f.npc, f.duration, f.column, f.row}};
    }
    default:
      return {"Send", {size >= 4 ? static_cast<int>(Get32(m, 0)) : 0}};
  }
}

inline int Capture(void*, std::uint32_t, const void* data, std::uint32_t size, std::uint32_t) {
  Record().push_back(Read(static_cast<const std::uint8_t*>(data), size));
  return 1;
}

}  // namespace netcalls

inline std::vector<NetCall>& NetCalls() {
  static const bool installed = [] {
    NetPlayerSet.SetSendHook(&netcalls::Capture, nullptr);
    return true;
  }();
  (void)installed;
  return netcalls::Record();
}

// An empty record for a test to start from. The walk and run senders keep
// their last targets for the whole run and send nothing for the same one
// again: a target no test uses makes a test's first walk and run go out.
inline void ResetNetCalls() {
  constexpr int kNowhere = std::numeric_limits<int>::min();
  NetCalls();
  NetPlayerSet.SendWalkTo(kNowhere, kNowhere, 0, 0);
  NetPlayerSet.SendRunTo(kNowhere, kNowhere, 0, 0);
  NetCalls().clear();
}

// The last call made; a failed assertion at the caller's line when none
// was made.
inline NetCall LastNetCall(std::source_location where = std::source_location::current()) {
  return testsupport::Last(NetCalls(), where);
}

// The kill counts of the network game's eight seats, for the world's tests
// of deaths: every seat held (slot 0 ours) for the life of the object, in
// death match, and emptied again at its end.
class ScopedNetSeats {
 public:
  ScopedNetSeats() {
    NetPlayerSet.SetGameMode(NetGameMode::DeathMatch);
    for (int i = 0; i < VNetPlayerSet::kSlots; ++i)
      NetPlayerSet.SetPlayer(i, 0x7000u + static_cast<std::uint32_t>(i), i == 0 ? 1 : 2, NetTeam::Red, 0);
  }
  ~ScopedNetSeats() {
    for (int i = 0; i < VNetPlayerSet::kSlots; ++i) NetPlayerSet.FreeSlot(i);
  }
  ScopedNetSeats(const ScopedNetSeats&) = delete;
  ScopedNetSeats& operator=(const ScopedNetSeats&) = delete;

  static std::vector<int> Kills() {
    std::vector<int> out;
    for (int i = 0; i < VNetPlayerSet::kSlots; ++i) out.push_back(NetPlayerSet.Player(i).kills);
    return out;
  }
  // The kills with one seat's changed by `change` from none.
  static std::vector<int> KillsWith(int slot, int change) {
    std::vector<int> out(VNetPlayerSet::kSlots, 0);
    out.at(static_cast<std::size_t>(slot)) = change;
    return out;
  }
};

inline void PrintTo(const NetCall& c, std::ostream* os) {
  *os << c.name << "(";
  for (std::size_t i = 0; i < c.args.size(); ++i) *os << (i ? ", " : "") << c.args[i];
  *os << ")";
}
