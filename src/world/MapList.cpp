/*
 * Reads the names and comments of the available maps from an INI file into a fixed table, which
 * Entry and Contains then search only up to count_.
 */
#include "world/MapList.h"

#include <algorithm>
#include <cstdio>

#include "engine/FileRefusal.h"
#include "engine/IniFile.h"

constinit TMapList NetMapList;

namespace {
constexpr TMapListEntry kNoEntry{};
constexpr const char* kMapInfo = "\\Net\\Maps\\MapInfo.ini";
}  // namespace

void TMapList::Clear() {
  maps_.fill(TMapListEntry{});
  count_ = 0;
}

// Returns 0 only when the file cannot be opened; a refused file is logged and returns 1 with the
// list left empty.
int TMapList::Load() {
  Clear();
  TMyIniFile ini;
  if (!ini.Open(kMapInfo)) return 0;
  if (const char* why = ini.Blank()) {
    LogRefusedFile(kMapInfo, why);
    return 1;
  }
  if (ini.ReadString("Counts", "Count", "").empty()) {
    LogRefusedFile(kMapInfo, "no map count ([Counts] Count)");
    return 1;
  }
  // A negative Count reads no maps; index 7 reads section Map007.
  const std::int32_t count = std::clamp(ini.ReadInteger("Counts", "Count", 0), 0, kMaxMaps);
  for (std::int32_t i = 0; i < count; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "Map%03d", i);
    TMapListEntry& e = maps_[static_cast<std::size_t>(i)];
    ini.ReadString(section, "Name", "", e.Name, sizeof e.Name);
    ini.ReadString(section, "Comment", "", e.Comment, sizeof e.Comment);
  }
  count_ = count;
  return 1;
}

// An index out of range gets the shared empty entry, so the reference stays valid.
const TMapListEntry& TMapList::Entry(int i) const {
  return i >= 0 && i < count_ ? maps_[static_cast<std::size_t>(i)] : kNoEntry;
}

bool TMapList::Contains(std::string_view name) const {
  if (name.empty()) return false;
  for (int i = 0; i < count_; ++i) {
    if (IniNameEquals(maps_[static_cast<std::size_t>(i)].Name, name)) return true;
  }
  return false;
}
