// Maps built in memory for the map tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gamedata/MapWriter.h"
#include "world/Map.h"

// An empty map of the given size with 64x32 tiles, loaded into `map`.
inline gamedata::MapSpec EmptyMapSpec(int columns, int rows) {
  gamedata::MapSpec desc;
  desc.Resize(columns, rows);
  return desc;
}


// A start position as a .mex file holds it: column and row, each a
// little-endian int32, in hex.
inline std::string MexPosition(std::int32_t column, std::int32_t row) {
  char out[17];
  const auto c = static_cast<std::uint32_t>(column), r = static_cast<std::uint32_t>(row);
  std::snprintf(out, sizeof out, "%02X%02X%02X%02X%02X%02X%02X%02X", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF,
                c >> 24, r & 0xFF, r >> 8 & 0xFF, r >> 16 & 0xFF, r >> 24);
  return out;
}
