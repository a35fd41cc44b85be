// The host's seating seen from the host: joiners of the machines the
// session names for them (an IPv4 address each), the join and leave lines
// of the host's screen, and the words of joiners it turned away.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"
#include "net/NetJoinRefusal.h"

namespace nettest {

inline std::uint32_t Ip(int a, int b, int c, int d) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                 static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
  std::uint32_t address = 0;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

class SeatPace : public NetGameLogTest {
 protected:
  void SetUp() override {
    NetGameLogTest::SetUp();
    addresses_.clear();
    set.SetAddressHook(&Address);
  }
  void TearDown() override {
    set.SetAddressHook(nullptr);
    NetGameLogTest::TearDown();
  }
  static std::uint32_t Address(void*, std::uint32_t dpid) {
    const auto it = addresses_.find(dpid);
    return it == addresses_.end() ? 0 : it->second;
  }
  // A player of the machine joins under the name (the session's 3 for it);
  // true when it was seated.
  bool Joins(std::uint32_t dpid, std::uint32_t machine, const std::string& name = "") {
    addresses_[dpid] = machine;
    session.names[dpid] = {name.empty() ? "Z" + std::to_string(dpid) : name, 1};
    ArriveAndDispatch(B(16).u32(0, 3).u32(4, 1).u32(8, dpid).u32(12, 4), 0);
    return set.FindSlot(dpid) >= 0;
  }
  void Leaves(std::uint32_t dpid) { ArriveAndDispatch(B(12).u32(0, 5).u32(8, dpid), 0); }
  // A seated player's machine speaks (its ping's answer).
  void Speaks(std::uint32_t dpid) { ArriveAndDispatch(B(4).u32(0, 2500), dpid); }
  // The red join and leave lines of the host's screen since the last look.
  int Lines() {
    int n = 0;
    for (const std::string& call : TakeCalls())
      n += call.rfind("chat red 1 ", 0) == 0 &&
           (call.find("进入了游戏"_gb) != std::string::npos || call.find("离开了游戏"_gb) != std::string::npos);
    return n;
  }
  // The words the host sent to joiners it turned away, since the last look
  // at what it sent; the rest of it in `others`.
  struct Word {
    std::uint32_t to;
    NetJoinRefused word;
  };
  std::vector<Word> Words(std::vector<SentMessage>* others = nullptr) {
    std::vector<Word> out;
    for (const SentMessage& m : TakeSent()) {
      Word w{m.receiver, {}};
      if (m.Type() == MSG_JOINREFUSED && NetReadJoinRefused(m.data.data(), static_cast<std::uint32_t>(m.data.size()), w.word))
        out.push_back(w);
      else if (others)
        others->push_back(m);
    }
    return out;
  }
  // Every seat's ping window starts again: nobody is dropped for silence.
  void Pinged() {
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) set.ResetPing(slot);
  }

  static inline std::map<std::uint32_t, std::uint32_t> addresses_;
};

}  // namespace nettest
