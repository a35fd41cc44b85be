// The host's word to a joiner it turns away, sent to it alone (guaranteed)
// just before it is dropped, so that its screen can say why and when to try
// again instead of waiting for a session-init message that never comes:
//   u32 type (1004), u32 reason, u32 seconds until it may try again
// (0 but for the pace of a machine's seats). A joining machine takes it
// from the session host alone, while it waits for its seat.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t MSG_JOINREFUSED = 1004;
inline constexpr std::uint32_t kNetSizeJoinRefused = 12;
// The longest wait a word may name: the pace never asks for more.
inline constexpr std::uint32_t kNetMaxJoinWaitSeconds = 3600;

enum class NetJoinRefusal : std::uint32_t {
  None = 0,
  Pace = 1,         // its machine seats players too often: again in `seconds`
  NameInUse = 2,    // a seated player has the name, or one that shows as it
  NameNotMade = 3,  // no character screen makes the name
  Full = 4,         // no seat is free
};

struct NetJoinRefused {
  NetJoinRefusal reason = NetJoinRefusal::None;
  std::uint32_t seconds = 0;
};

void NetWriteJoinRefused(const NetJoinRefused& word, std::uint8_t (&out)[kNetSizeJoinRefused]);
// False unless the message is a whole word of a known reason and a wait
// within kNetMaxJoinWaitSeconds.
bool NetReadJoinRefused(const std::uint8_t* data, std::uint32_t size, NetJoinRefused& word);
