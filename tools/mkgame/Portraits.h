// The painting of the four player classes' portraits (Portraits.cpp), for
// the character screens and, made smaller, the state panel.
#pragma once

#include "gamedata/SpritePainter.h"

namespace mkgame {

// Class 0..3 (浪子, 女侠, 剑客, 书生): head and shoulders before a dusk sky,
// one opaque picture of the lobby's portrait window.
gamedata::SpriteImage ClassPortrait(int type);

}  // namespace mkgame
