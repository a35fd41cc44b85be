// The parts of the missiles' demo content (see Generators.h, MakeMissiles).
#pragma once

#include <string>

namespace mkgame {

// Pictures of missiles and effects in "\mpc\effect".
bool MakeEffects(const std::string& root);
// Their sounds in "\sound".
bool MakeEffectSounds(const std::string& root);
// The art files of "\ini\magic".
bool MakeArts(const std::string& root);

}  // namespace mkgame
