// The session protocol's frames: a host and a member state machine fed
// arbitrary frames. Input: a run of records {u8 target (bit 7: to the
// member, else the host's member number 0..3), u8 channel, u8 length,
// bytes}. The roster must stay within eight players with distinct,
// non-zero ids, and nothing the member delivers from a player may claim
// sender 0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/common/NetCore.h"

namespace {

using namespace plat::netcore;

struct Sink : Output {
  void SendFrame(int, int, const Bytes&) override {}
  void DropPeer(int) override {}
  void Deliver(std::uint32_t from, const std::uint8_t* d, std::size_t n) override {
    if (from == 0) {
      // A system message: one of the service's own.
      if (n < 4) std::abort();
      const std::uint32_t type = GetU32(d);
      if (type != 3 && type != 5 && type != 49) std::abort();
    }
  }
};

void CheckRoster(const std::vector<RosterEntry>& roster) {
  if (roster.size() > plat::kNetMaxPlayers) std::abort();
  for (std::size_t i = 0; i < roster.size(); ++i) {
    if (roster[i].id == 0) std::abort();
    for (std::size_t j = 0; j < i; ++j)
      if (roster[j].id == roster[i].id) std::abort();
    if (roster[i].named && !ValidName(roster[i].name)) std::abort();
  }
}

const plat::NetGuid kApp{{7}};
const plat::NetGuid kInstance{{8}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sink sink;
  HostCore host(sink, kApp, kInstance, 8, 0xFFFFFFFE);  // ids wrap past 0
  MemberCore member(sink, kApp, kInstance);
  plat::NetPlayerName name;
  name.shortName[0] = 'H';
  name.longName[0] = '0';
  std::uint32_t id = 0;
  host.CreateLocal(name, id);
  for (int peer = 0; peer < 4; ++peer) host.OnConnect(peer, 0);
  member.OnConnected();
  std::size_t at = 0;
  while (size - at >= 3) {
    const std::uint8_t target = data[at];
    const int channel = data[at + 1] & 1;
    std::size_t n = data[at + 2];
    at += 3;
    if (n > size - at) n = size - at;
    if (target & 0x80) member.OnFrame(channel, data + at, n);
    else if ((target & 0x7F) == 0x7F) host.OnDisconnect(target & 3);
    else host.OnFrame(target & 3, channel, data + at, n, static_cast<std::uint32_t>(at) * 16);
    at += n;
    CheckRoster(host.Roster());
    CheckRoster(member.Roster());
  }
  if (host.Kick(member.LocalPlayer()) == plat::NetResult::Ok) CheckRoster(host.Roster());
  member.OnDisconnect();
  return 0;
}
