// How netpeer finds a session as anyone on the network does: the game's
// discovery query broadcast on the loopback and every interface.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "platform/common/NetCore.h"

namespace netpeer {

struct Heard {
  in_addr_t address = 0;           // who answered
  plat::netcore::Answer answer;    // what it said (its ENet port among it)
  plat::netcore::Bytes datagram;   // the answer as it came
};

// Asks on discovery port `port` every 100 ms until a session whose name
// begins with "SESSION&" answers (any session when `session` is empty), or
// the steady clock (in seconds) passes `end`.
bool Discover(std::uint16_t port, const std::string& session, double end, Heard& out);

}  // namespace netpeer
