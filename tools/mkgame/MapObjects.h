// The map objects of the demo: the object designs (each a template in
// "\ini\obj", a resource file in "\ini\objres", a sprite and shadow in
// "\mpc\object" and its sounds), and for each map its object file, placed
// on the map as the map generator built it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gamedata/MapWriter.h"
#include "gamedata/ObjWriter.h"

namespace mkgame {

struct ObjDesign {
  const char* name;  // the template is "<name>.ini"
  gamedata::ObjRecord record;
};

// Every object of the demo, by template name.
const std::vector<ObjDesign>& DemoObjects();

// The object file a map's INI names under "Obj".
std::string MapObjectFile(const std::string& mapName);

// Places the map's objects on free cells near where they belong (never on
// a start cell, in a doorway or next to another standing object) and
// writes the map's object file (the scripts its objects run come with the
// map's other scripts, Scripts.h).
bool MakeMapObjects(const std::string& root, const std::string& mapName, const gamedata::MapSpec& desc,
                    const std::vector<std::pair<int, int>>& startCells);

}  // namespace mkgame
