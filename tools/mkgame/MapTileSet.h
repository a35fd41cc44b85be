// The tile set of the demo maps: numbers in the map's tile table, files in
// "\mpc\map\<map>\", and how each is painted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkgame {

inline constexpr std::uint8_t kGrass = 1;
inline constexpr std::uint8_t kDirt = 2;
inline constexpr std::uint8_t kStone = 3;
inline constexpr std::uint8_t kWater = 4;
inline constexpr std::uint8_t kSand = 5;
inline constexpr std::uint8_t kBridge = 6;
inline constexpr std::uint8_t kRock = 7;
inline constexpr std::uint8_t kBush = 8;
inline constexpr std::uint8_t kWallTile = 9;
inline constexpr std::uint8_t kTree = 10;
inline constexpr std::uint8_t kFlower = 11;
inline constexpr std::uint8_t kBoards = 12;  // room floors
inline constexpr std::uint8_t kGlazed = 13;

struct TileDesign {
  std::uint8_t number;
  const char* file;
  bool animated;
};

const std::vector<TileDesign>& DemoTiles();

// Writes the sprite files of the tile set into the map's tile folder.
bool MakeMapTiles(const std::string& root, const std::string& mapName);

}  // namespace mkgame
