// The art files of the demo game ("\ini\magic"): the attacks that
// characters throw ("fly-*.ini", named by their FlyIni), the martial arts
// ("magic-*.ini") and the level-up effect, each with ten levels. mkgame
// writes them and the tests check that each loads whole.
#pragma once

#include <string>
#include <vector>

#include "gamedata/ArtFile.h"

namespace gamedata {

inline constexpr int kDemoArtLevels = 10;

struct DemoArt {
  std::string file;
  ArtSpec art;
};

const std::vector<DemoArt>& DemoArts();

}  // namespace gamedata
