// The art files of "\ini\magic": every attack and martial art of the demo,
// each written whole from its entry of the demo's art table; and the
// missiles' demo content as one step.
#include <cstdio>
#include <string>

#include "gamedata/ArtFile.h"
#include "gamedata/DemoArts.h"
#include "gamedata/GameTree.h"
#include "gamedata/PlayerData.h"
#include "mkgame/Generators.h"
#include "mkgame/Missiles.h"
#include "mkgame/PlayerContent.h"

namespace mkgame {

bool MakeArts(const std::string& root) {
  for (const gamedata::DemoArt& a : gamedata::DemoArts()) {
    // The martial-arts list's keys (name, icon, description) join "Init".
    std::string text = gamedata::ArtFileText(a.art);
    const std::string keys = DemoArtListKeyLines(a.file);
    if (!keys.empty()) text = gamedata::InsertIntoSection(text, "Init", keys);
    if (!gamedata::WriteFile(root, "\\ini\\magic\\" + a.file, text)) {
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
