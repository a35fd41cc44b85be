// The demo's scripts: every file under "\Script\Map\<map>", "\script\Common"
// and "\script\goods", the tile scripts' trap numbers on the maps' cells and
// their names in "\Net\Traps.ini", and the templates of the characters that
// talk.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"

namespace mkgame {

// Called by the map generator for each map before it is written, after the
// characters' generator has placed the map's characters in its demo set
// (Figures.h): marks the trap numbers (1 on every start cell and its
// neighbours: the map's start script, which adds the set's characters; the
// map's own tile scripts), adds their names to the map's section of the
// trap list, which the caller has just opened, and writes the map's
// scripts. Starts are the map's start cells; the cells of the characters
// the scripts add are added to `taken` for the objects to keep clear of.
bool PlaceMapScripts(const std::string& root, const std::string& mapName, gamedata::MapSpec& desc,
                     const std::vector<std::pair<int, int>>& starts, std::vector<std::pair<int, int>>& taken,
                     gamedata::IniText& traps);

}  // namespace mkgame
