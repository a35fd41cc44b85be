// A chat line (2210) as the game writes it, for netpeer's honest and
// hostile senders alike: type, length, text, a NUL, padding to length + 9
// bytes. The text is taken as it is (a NUL inside it or a length past the
// game's own limit included), since some senders mean to send it wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/NetMsg.h"

namespace netpeer {

inline std::vector<std::uint8_t> ChatMessage(const std::string& text) {
  std::vector<std::uint8_t> m(text.size() + 9, 0);
  netmsg::Put32(m.data(), 0, MSG_CHAT);
  m[4] = static_cast<std::uint8_t>(text.size());
  std::memcpy(m.data() + 5, text.data(), text.size());
  return m;
}

}  // namespace netpeer
