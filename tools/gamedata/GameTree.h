// Writing files into a game folder from the tools and the tests.
#pragma once

#include <string>
#include <string_view>

namespace gamedata {

// Joins a game folder and a name in the game's own form ("\mpc\ui\a.mpc",
// GB2312 bytes allowed) into a system path with UTF-8 names.
std::string SystemPath(const std::string& root, std::string_view gameName);

// Creates the folder and its parents.
bool MakeFolder(const std::string& path);

// Writes a file, creating its folders; false on any failure.
bool WriteFile(const std::string& root, std::string_view gameName, std::string_view bytes);

}  // namespace gamedata
