// Maps built in memory for the map tests.
#pragma once

#include <gtest/gtest.h>

#include "gamedata/MapWriter.h"
#include "world/Map.h"

// An empty map of the given size with 64x32 tiles, loaded into `map`.
inline gamedata::MapSpec EmptyMapSpec(int columns, int rows) {
  gamedata::MapSpec desc;
  desc.Resize(columns, rows);
  return desc;
}

