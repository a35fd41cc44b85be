// The map's tiles through the sprite library: start-up installs these as
// the map's tile hooks (TMap::loadTile, TMap::releaseTile).
#pragma once

#include <cstdint>

#include "world/Map.h"

// The sprite library's handle of the tile (named in the current data
// directory, the map's tile folder), its frame count and frame interval.
TMap::TileInfo LoadMapTile(const char* name);
void FreeMapTile(std::int32_t handle);
