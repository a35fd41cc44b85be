// A map built in memory for the map tests.
#pragma once

#include <gtest/gtest.h>

#include "gamedata/MapWriter.h"
#include "world/Map.h"

struct MapTestAccess {
  static void SetReborn(TMap& m, int index, int column, int row) { m.reborn_[index] = MapCellPos{column, row}; }
  static void SetRebornCount(TMap& m, int count) { m.rebornCount_ = count; }
  static int RebornCount(const TMap& m) { return m.rebornCount_; }
  static void SetRed(TMap& m, int a, int b) {
    m.red_[0] = a;
    m.red_[1] = b;
  }
};

// An empty map of the given size with 64x32 tiles, loaded into `map`.
inline gamedata::MapSpec EmptyMapSpec(int columns, int rows) {
  gamedata::MapSpec desc;
  desc.Resize(columns, rows);
  return desc;
}

