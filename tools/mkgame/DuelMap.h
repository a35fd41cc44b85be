// The duel map: the arena's ground with one red and one white start facing
// each other across the plaza, pick-ups between them, and a ring of further
// starts for death match. Maps.cpp builds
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
// The world points of the further starts of death match: a ring around the
// plaza, beyond the pick-ups.
inline constexpr std::pair<double, double> kDuelRebornPoints[] = {
    {992, 360}, {992, 664}, {800, 440}, {1184, 584}, {800, 584}, {1184, 440},
};

// The duel's object file: pick-ups on free cells between the starts.
bool MakeDuelObjects(const std::string& root, const gamedata::MapSpec& desc,
                     const std::vector<std::pair<int, int>>& startCells);

}  // namespace mkgame
