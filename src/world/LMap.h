// The minimap: a 200x200 picture of the map's walls over the top-left corner
// of the game view, with a small mark for the followed character or for
// every network player.
#pragma once

#include <cstdint>

#include "engine/Memory.h"

// A character the minimap marks: its cell and whether it plays for the
// white team (team 1).
struct LMapMark {
  std::int32_t column = 0;
  std::int32_t row = 0;
  bool white = false;
};

// A character as the minimap's choice of marks sees it.
struct LMapFigure {
  bool present = false;
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t team = 0;
};

// What the marks are chosen from.
struct LMapMarkSource {
  bool allPlayers = false;  // the option to show all players
  std::int32_t mode = 0;    // the game mode: 2 is chase
  bool host = false;        // this machine hosts the session
  LMapFigure followed;      // the character the view follows
  LMapFigure players[8];    // the characters of the eight network player slots
};

// Fills the source from the options, the network game and the character
// table.
void GetLMapMarkSource(LMapMarkSource& source);
// Every player's character with the all-players option or as the chase
// host, else the followed character alone; returns the count.
int SelectLMapMarks(const LMapMarkSource& source, LMapMark (&marks)[8]);

class TLMap {
 public:
  static constexpr int kSize = 200;
  static constexpr std::uint16_t kWallColour = 0xB620;

  constexpr TLMap() = default;
  // Rebuilds the walls of the current map; 1.
  int Build();
  // Draws into the locked back buffer at the game view's top-left corner
  // with the marks of the current characters; 0 without a back buffer or
  // walls.
  int Draw();
  // The same with given marks.
  int Draw(const LMapMark* marks, int count);

  const std::uint16_t* Terrain() const { return reinterpret_cast<const std::uint16_t*>(terrain_.Data()); }

 private:
  TMemory terrain_;
  TMemory dots_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t tileWidth_ = 0;
  std::int32_t tileHeight_ = 0;
};

extern TLMap LMap;
