// The demo characters shared between the figure generator and the map sets.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"

namespace mkgame {

// The keys of a character template ("wolf", "bandit", "villager", "dummy")
// into the current section, and a whole template file (section "INIT").
void WriteNpcRecord(gamedata::IniText& ini, const std::string& kind);
std::string NpcTemplate(const std::string& kind);

// Called by the map generator for each map before it is written: adds what
// the characters need on the map (the arena's stone pen) and writes the
// map's demo set "\save\game\<map>.npc". Starts are the map's start cells;
// the cells the characters stand on, and the pen with the ground around it,
// are added to `taken` for others to keep clear of.
bool PlaceMapCharacters(const std::string& root, const std::string& mapName, gamedata::MapSpec& desc,
                        const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<int, int>>& taken);

}  // namespace mkgame
