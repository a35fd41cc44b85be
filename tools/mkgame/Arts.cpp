// The art files of "\ini\magic": every attack and martial art of the demo,
// each written whole from its entry of the demo's art table; and the
// missiles' demo content as one step.
#include <cstdio>
#include <string>

#include "gamedata/ArtFile.h"
#include "gamedata/DemoArts.h"
#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"
#include "mkgame/Missiles.h"

namespace mkgame {

bool MakeArts(const std::string& root) {
  for (const gamedata::DemoArt& a : gamedata::DemoArts()) {
    if (!gamedata::WriteFile(root, "\\ini\\magic\\" + a.file, gamedata::ArtFileText(a.art))) {
      std::fprintf(stderr, "mkgame: cannot write the art %s\n", a.file.c_str());
      return false;
    }
  }
  return true;
}

bool MakeMissiles(const std::string& root) {
  return MakeEffects(root) && MakeEffectSounds(root) && MakeArts(root);
}

}  // namespace mkgame
