// The chosen character and the chosen session, handed from screen to
// screen (their layouts are fixed by the lobby and the network messages).
#pragma once

#include <cstdint>

struct PlayerRecord {
  char name[32] = {};
  std::int32_t type = 0;  // character class 0..3
};
static_assert(sizeof(PlayerRecord) == 36);

struct SessionRecord {
  char hostName[32] = {};
  char mapName[32] = {};
  std::int32_t mode = 0;  // 0 death match, 1 team battle, 2 chase
  std::int32_t killLimit = 0;
  std::int32_t maxPlayers = 0;
  std::int32_t curPlayers = 0;
  std::uint8_t instance[16] = {};
};
static_assert(sizeof(SessionRecord) == 96);

extern PlayerRecord ChosenPlayer;
extern SessionRecord ChosenSession;
