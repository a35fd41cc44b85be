// The resource pack of the demo game folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/PackFile.h"
#include "gamedata/GameTree.h"
#include "gamedata/PackWriter.h"
#include "mkgame/Generators.h"

namespace mkgame {

namespace {

namespace fs = std::filesystem;

// Folders whose files every reader takes through the pack (or, for INI
// files, from the pack once no loose copy exists). Never packed: music and
// videos (read from disk or CD-ROM only), and the folders the game writes
// into or looks up on disk (snap, Net with its maps and character list,
// script with its variables). The demo character sets of "save\game" are
// packed: a set saved later goes to disk and is read before the pack's.
const char* const kPackedFolders[] = {"font", "ini", "mpc", "sound", "save/game"};

bool Collect(const std::string& root, std::vector<gamedata::PackEntry>& entries, std::vector<fs::path>& loose) {
  for (const char* folder : kPackedFolders) {
    const fs::path top = fs::path(root) / folder;
    std::error_code ec;
    if (!fs::is_directory(top, ec)) continue;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) {
      std::fprintf(stderr, "mkgame: cannot list %s: %s\n", top.c_str(), ec.message().c_str());
      return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string name;
      std::string relative = fs::relative(file, root).generic_string();
      std::replace(relative.begin(), relative.end(), '/', '\\');
      if (!gb::FromUtf8(relative, name)) continue;  // a name the game cannot spell stays loose
      std::ifstream in(file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "mkgame: cannot read %s\n", file.c_str());
        return false;
      }
      entries.push_back({"\\" + name, std::move(bytes)});
      loose.push_back(file);
    }
  }
  return true;
}

// Reads every entry back through the game's own reader.
bool Verify(const std::string& root, const std::vector<gamedata::PackEntry>& entries) {
  const std::string oldRoot = GameRoot();
  SetGameRoot(root);
  TDataFile pack;
  bool ok = pack.Open("\\Data\\NetRes.dat") && pack.Count() == entries.size();
  for (const gamedata::PackEntry& e : entries) {
    if (!ok) break;
    TPackFile file;
    std::string back(e.bytes.size(), '\0');
    ok = file.Open(e.name, &pack) && file.Size() == static_cast<std::int64_t>(e.bytes.size()) &&
         file.Read(back.data(), static_cast<std::uint32_t>(back.size())) == back.size() && back == e.bytes;
    if (!ok) std::fprintf(stderr, "mkgame: %s does not read back from the pack\n", e.name.c_str());
  }
  SetGameRoot(oldRoot);
  return ok;
}

}  // namespace

bool MakePack(const std::string& folder) {
  std::error_code ec;
  const std::string root = fs::absolute(folder, ec).string();
  std::vector<gamedata::PackEntry> entries;
  std::vector<fs::path> loose;
  if (!Collect(root, entries, loose)) return false;
  std::string pack, error;
  if (!gamedata::BuildPack(entries, pack, error)) {
    std::fprintf(stderr, "mkgame: cannot build the pack: %s\n", error.c_str());
    return false;
  }
  if (!gamedata::WriteFile(root, "\\Data\\NetRes.dat", pack) || !Verify(root, entries)) {
    std::fprintf(stderr, "mkgame: cannot write %s/Data/NetRes.dat\n", root.c_str());
    return false;
  }
  // Only the pack may hold these files now, or the loose copies would be
  // read instead (INI files are read from disk first).
  for (const fs::path& file : loose) {
    std::error_code ec;
    if (!fs::remove(file, ec)) {
      std::fprintf(stderr, "mkgame: cannot remove %s\n", file.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
