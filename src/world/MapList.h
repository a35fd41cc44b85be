// The list of network maps, "\Net\Maps\MapInfo.ini": section "Counts" with
// "Count" (at most 32 taken), then per map a section "Map%03d" (0-based)
// with "Name" (the map's folder and file name) and "Comment", each at most
// 31 bytes. The one reader of that file.
//
// NetMapList is the list the lobby read when its session screen was last
// entered: once a visit, for the joins checked there, the map choice and
// the start of the game (which opens only a map of the list, since a
// session's map name comes from a peer).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct TMapListEntry {
  char Name[32] = {};
  char Comment[32] = {};
};

class TMapList {
 public:
  static constexpr int kMaxMaps = 32;

  constexpr TMapList() = default;

  // Reads the file afresh: 1, or 0 (and an empty list) when it cannot be
  // opened. A file that opens but holds no list (empty, only a byte-order
  // mark, no [Counts] Count) is named in the debug log, once, and gives an
  // empty list.
  int Load();
  void Clear();

  int Count() const { return count_; }
  // Entry i, or an empty one outside 0..Count()-1.
  const TMapListEntry& Entry(int i) const;
  // True when a map of the list has this name (the INI rule of letter case).
  bool Contains(std::string_view name) const;

 private:
  std::array<TMapListEntry, kMaxMaps> maps_{};
  std::int32_t count_ = 0;
};

extern TMapList NetMapList;
