// The local player's demo content (PlayerContent.cpp) as other generators
// use it.
#pragma once

#include <string>

namespace mkgame {

// The lines the martial-arts list reads from section "Init" of an art file
// (Name, Icon, Image, Intro, AddExp), for the generator of "\ini\magic";
// empty for a file the demo's list does not show.
std::string DemoArtListKeyLines(const std::string& artFile);
// Adds the six player keys to "\Net\Player\Player0..3.ini" where they are
// not there yet.
bool AddPlayerKeys(const std::string& root);

}  // namespace mkgame
