/*
 * Turns a name in the game's form into a path under a root folder and writes bytes there.
 * WriteFile takes the path from SystemPath and creates its parent through MakeFolder before
 * opening the file.
 */
#include "gamedata/GameTree.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/Gb2312.h"

namespace gamedata {

std::string SystemPath(const std::string& root, std::string_view gameName) {
  std::string utf8;
  // A name that does not convert is used byte for byte.
  if (!gb::ToUtf8(gameName, utf8)) utf8 = std::string(gameName);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  if (!utf8.empty() && utf8[0] != '/') utf8.insert(utf8.begin(), '/');
  return root + utf8;
}

bool MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return !ec && std::filesystem::is_directory(path);
}

bool WriteFile(const std::string& root, std::string_view gameName, std::string_view bytes) {
  const std::string path = SystemPath(root, gameName);
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolder(path.substr(0, slash))) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace gamedata
