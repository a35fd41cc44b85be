/*
 * Connects the map's tile hooks to the shared sprite library.
 */
#include "media/MapTiles.h"

#include "media/MpcLib.h"

TMap::TileInfo LoadMapTile(const char* name) {
  TMap::TileInfo info;
  info.handle = MpcLib.Load(name);
  // A failed load leaves handle 0, which yields 0 frames and interval 1.
  info.frames = MpcLib.GetFrameCount(info.handle);
  info.interval = static_cast<std::uint32_t>(MpcLib.GetInterval(info.handle));
  return info;
}

void FreeMapTile(std::int32_t handle) { MpcLib.Free(handle); }
