// The map takes its tiles from the sprite library.
#include <gtest/gtest.h>

#include <memory>

#include "gamedata/MapWriter.h"
#include "world/Map.h"
#include "media/MpcLib.h"
#include "media/SpriteFixture.h"

namespace {

class MapTilesTest : public spritetest::SpriteTest {};

TEST_F(MapTilesTest, ANamedTileIsASpriteHandleWithItsFramesAndIntervalAndGoesWithItsMap) {
  gamedata::MapSpec desc;
  desc.Resize(4, 4);
  desc.tiles[1].name = "grass.mpc";
  desc.tiles[2].name = "missing.mpc";
  dir_.Write("\\Net\\Maps\\arena\\arena.map", gamedata::WriteMapFile(desc));
  gamedata::MpcSpec grass = spritetest::BlockSet(3, 64, 32);
  grass.interval = 70;
  dir_.Write("\\mpc\\map\\arena\\grass.mpc", gamedata::EncodeMpc(grass));

  auto map = std::make_unique<TMap>();
  ASSERT_EQ(map->Init(), 1);
  ASSERT_EQ(map->Load("arena.map"), 1);
  const int h = map->Tile(1).handle;
  ASSERT_GE(h, 1);
  EXPECT_EQ(MpcLib.Set(h)->Path(), "\\mpc\\map\\arena\\grass.mpc");
  EXPECT_EQ(MpcLib.Count(h), 1);
  EXPECT_EQ(map->Tile(1).frames, 3);
  EXPECT_EQ(map->Tile(1).interval, 70u);
  // With deferred loading a missing sprite has no handle (and no line).
  EXPECT_EQ(map->Tile(2).handle, 0);
  EXPECT_EQ(map->Tile(2).interval, 1u);

  // The next map releases the tiles of this one.
  EXPECT_EQ(map->Load("other.map"), 0);
  EXPECT_EQ(MpcLib.Count(h), 0);
}

}  // namespace
