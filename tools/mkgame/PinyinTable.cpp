// The pinyin dictionary "\Net\Winpy.doc", made at every run from the Rime
// pinyin dictionary of Debian's rime-data-pinyin-simp (Apache-2.0), which
// scripts/setup installs.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/PinyinTable.h"
#include "mkgame/Generators.h"

namespace mkgame {

namespace {
// Reads the whole source dictionary into memory, converts it to entries, encodes them and writes
// the game's table. A step that fails prints its reason on stderr and returns false, and the write
// comes last, so neither an unreadable nor an unusable dictionary touches the output.
constexpr const char* kSource = "/usr/share/rime-data/pinyin_simp.dict.yaml";
}

bool MakePinyinTable(const std::string& root) {
  std::ifstream in(kSource, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mkgame: cannot read %s (install the package rime-data-pinyin-simp: scripts/setup)\n",
                 kSource);
    return false;
  }
  std::ostringstream yaml;
  yaml << in.rdbuf();
  std::vector<gamedata::PinyinEntry> entries;
  std::string error;
  if (!gamedata::ConvertRimeDictionary(yaml.str(), entries, error)) {
    std::fprintf(stderr, "mkgame: %s: %s\n", kSource, error.c_str());
    return false;
  }
  // The conversion can succeed and still yield no entry; this gets its own message and stops
  // before a table without entries is written.
  if (entries.empty()) {
    std::fprintf(stderr, "mkgame: %s holds no entry the game can use\n", kSource);
    return false;
  }
  if (!gamedata::WriteFile(root, "\\Net\\Winpy.doc", gamedata::EncodePinyinTable(entries))) {
    std::fprintf(stderr, "mkgame: cannot write the pinyin table\n");
    return false;
  }
  return true;
}

}  // namespace mkgame
