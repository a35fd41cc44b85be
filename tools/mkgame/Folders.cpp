// The folder tree every later part fills.
#include <cstdio>

#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"

namespace mkgame {

// Creates a fixed list of folders below root in list order and stops at the first failure,
// reporting it on stderr; folders already made are not removed.
bool MakeFolders(const std::string& root) {
  // Parents such as "ini" and "ini/ui" have no entry of their own, so "ini/ui/title" relies on
  // MakeFolder creating the missing levels.
  static const char* const kFolders[] = {
      "Data",           "font",           "ini/ui/title",   "ini/ui/common",  "ini/npc",
      "ini/npcres",     "ini/obj",        "ini/objres",     "ini/goods",      "ini/magic",
      "ini/level",      "mpc/character",  "mpc/object",     "mpc/effect",     "mpc/goods",
      "mpc/magic",      "mpc/map",        "mpc/portrait",   "mpc/ui/title",   "mpc/ui/common",
      "sound",          "music",          "video",          "Net/Maps",       "Net/Player",
      "script/Map",     "script/Common",  "script/goods",   "save/game",      "snap",
  };
  for (const char* folder : kFolders) {
    if (!gamedata::MakeFolder(root + "/" + folder)) {
      std::fprintf(stderr, "mkgame: cannot create %s/%s\n", root.c_str(), folder);
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
