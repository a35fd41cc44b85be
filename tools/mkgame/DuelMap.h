// The duel map: the arena's ground with one red and one white start facing
// each other across the plaza, and pick-ups between them. Maps.cpp builds
// and writes the map; its objects and their scripts are made here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gamedata/MapWriter.h"

namespace mkgame {

// The world points of the two starts.
inline constexpr double kDuelRedX = 928, kDuelRedY = 512;
inline constexpr double kDuelWhiteX = 1056, kDuelWhiteY = 512;

// The duel's object file: pick-ups on free cells between the starts.
bool MakeDuelObjects(const std::string& root, const gamedata::MapSpec& desc,
                     const std::vector<std::pair<int, int>>& startCells);

}  // namespace mkgame
