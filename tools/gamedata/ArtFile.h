// Writer of the martial-art files of "\ini\magic": section "Init" with the
// kind's keys, then "Level1", "Level2", ... with every key of each level, so
// that the plain-text search of the missile kinds and the parsed reading of
// the martial-arts list find the same values.
#pragma once

#include <string>
#include <vector>

namespace gamedata {

struct ArtLevel {
  int UseEffect = 0;
  int DamageIntervalFrame = -1;
  int LineWidth = 0;
  int WaitFrame = 2;
  int LifeFrame = -1;
  int LevelupExp = 0;
  int ThewCost = 0;
  int ManaCost = 0;
  std::string FlyingImage;  // in "\mpc\effect"
  std::string VanishImage;
  std::string FlyingSound;  // in "\sound"
  std::string VanishSound;
};

struct ArtSpec {
  int MoveKind = 0;
  int SpecialKind = 0;
  int Attribute = 0;
  int Speed = 4;
  int Region = 0;
  int AlphaBlend = 0;
  int FlyingLum = 16;
  int VanishLum = 24;
  int FlyStartFrame = 0;
  int FlyEndFrame = -1;
  int FlyKeyFrame = 0;
  std::vector<ArtLevel> levels;  // "Level1" first
};

// The whole file.
std::string ArtFileText(const ArtSpec& art);

}  // namespace gamedata
