// The title's way into a network game until the lobby screens take over:
// host a session on the first map of the map list with kill limit 15, or
// join the first session listed, over TCP/IP, as the first character of
// "\Net\Player\PlayerInfo.ini" (else the login name). Both end in screen
// state 0, where the game starts.
#pragma once

#include <cstdint>

namespace netquick {

inline constexpr std::int32_t kKillLimit = 15;
// How long a join looks for a session before it gives up.
inline constexpr std::uint32_t kListMs = 5000;

// Creates the session; 1 when it was created (ChosenSession and the
// network game's mode and limit are set).
int Host(std::int32_t mode);
// Starts looking for a session to join.
int StartJoin();
// Once a frame while looking: 1 joined, 0 still looking, -1 given up.
int JoinStep();
bool Joining();

}  // namespace netquick
