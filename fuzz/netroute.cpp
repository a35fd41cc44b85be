// The routing of received messages (VNetPlayerSet::PushMessage with its
// check table) on arbitrary bytes from every kind of sender, on a host and
// on a client. Input: byte 0 the machine (bit 0 host, bit 1 joining),
// byte 1 the sender class (0 the service, 1 the host's player, 2 a seated
// player, 3 a stranger, 4 ourselves), the rest the message.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "net/NetMsg.h"
#include "net/NetPlayerSet.h"

namespace {

constexpr std::uint32_t kHost = 0x100, kLocal = 0x200, kOther = 0x300, kStranger = 0x999;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool host = data[0] & 1;
  const bool joining = data[0] & 2;
  VNetPlayerSet set{nullptr};
  set.SetHost(host, kHost);
  if (host) {
    set.SetLocal(0, kHost);
    set.SetPlayer(0, kHost, 1, 0, 0);
    set.SetPlayer(3, kOther, 2, 1, 0);
  } else if (joining) {
    set.SetLocal(-1, kLocal);
  } else {
    set.SetJoined(true);
    set.SetLocal(1, kLocal);
    set.SetPlayer(0, kHost, 2, 0, 0);
    set.SetPlayer(1, kLocal, 1, 1, 0);
    set.SetPlayer(3, kOther, 2, 1, 0);
  }
  const std::uint32_t senders[] = {0, kHost, kOther, kStranger, host ? kHost : kLocal};
  const std::uint32_t sender = senders[data[1] % 5];
  const NetRouteView before = set.RouteView();
  set.PushMessage(data + 2, static_cast<std::uint32_t>(size - 2), sender);
  if (set.BytesReceived() != size - 2) std::abort();

  // Whatever was queued passes the table again, into the same queue, and
  // nothing came from ourselves or from a stranger.
  for (int slot = 0; slot < 8; ++slot) {
    std::unique_ptr<std::uint8_t[]> m;
    std::uint32_t n = 0, from = 0;
    while (set.Player(slot).queue.Pop(m, n, from)) {
      if (sender == kStranger || (sender != 0 && sender == before.localDpid)) std::abort();
      const std::uint32_t type = netmsg::Get32(m.get(), 0);
      if (type == DPSYS_DESTROYPLAYERORGROUP) {
        if (sender != 0 || n != 12 || before.SlotOf(netmsg::Get32(m.get(), 8)) != slot) std::abort();
        continue;
      }
      const NetRouteResult again = NetRouteMessage(m.get(), n, from, before, {});
      if (again.route == NetRoute::Drop && type != MSG_LEVELHOSTINIT) std::abort();
      if (again.route != NetRoute::Drop && again.slot != slot) std::abort();
    }
  }
  std::unique_ptr<std::uint8_t[]> init;
  std::uint32_t n = 0, from = 0;
  if (set.TakeSessionHostInit(init, n, from)) {
    NetSessionHostInit parsed;
    if (!joining || host || from != kHost || !NetReadSessionHostInit(init.get(), n, parsed)) std::abort();
  }
  return 0;
}
