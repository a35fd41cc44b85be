/*
 * Packs a join refusal into 12 little-endian bytes and unpacks it, checking size, type and ranges
 * before handing a field over.
 */
#include "net/NetJoinRefusal.h"

#include "net/NetMsg.h"

void NetWriteJoinRefused(const NetJoinRefused& word, std::uint8_t (&out)[kNetSizeJoinRefused]) {
  netmsg::Put32(out, 0, MSG_JOINREFUSED);
  netmsg::Put32(out, 4, static_cast<std::uint32_t>(word.reason));
  netmsg::Put32(out, 8, word.seconds);
}

bool NetReadJoinRefused(const std::uint8_t* data, std::uint32_t size, NetJoinRefused& word) {
  word = NetJoinRefused{};
  if (!data || size != kNetSizeJoinRefused || netmsg::Get32(data, 0) != MSG_JOINREFUSED) return false;
  // Both values wait in locals until checked, so a false return leaves `word` at None and 0
  // seconds.
  const std::uint32_t reason = netmsg::Get32(data, 4), seconds = netmsg::Get32(data, 8);
  if (reason < static_cast<std::uint32_t>(NetJoinRefusal::Pace) ||
      reason > static_cast<std::uint32_t>(NetJoinRefusal::Full) || seconds > kNetMaxJoinWaitSeconds)
    return false;
  word.reason = static_cast<NetJoinRefusal>(reason);
  word.seconds = seconds;
  return true;
}
