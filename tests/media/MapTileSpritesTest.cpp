// The map takes its tiles from the sprite library, hands it the tile size
// the sprites are anchored by, and draws its lit tiles through the
// visibility's mask.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gamedata/MapWriter.h"
#include "media/CellAnchor.h"
#include "media/MpcLib.h"
#include "media/SpriteFixture.h"
#include "world/Map.h"
#include "world/MapDraw.h"
#include "world/SectorFixture.h"
#include "world/ViewAngle.h"

namespace {

// The global map and visibility are left empty behind every test.
class MapTilesTest : public spritetest::SpriteTest {
 protected:
  void TearDown() override {
    Sight.Reset();
    Map.Init();
    SpriteTest::TearDown();
  }
};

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

// Where a 0 x 0 picture standing on the cell at (0, 0) lands: half the
// tile width right, the tile height down.
std::pair<int, int> EmptyPictureOnCell() {
  int x = 0, y = 0;
  AnchorOnCell(0, 0, 0, x, y);
  return {x, y};
}

TEST_F(MapTilesTest, TheMapBeingPlayedSetsTheTileSizeSpritesAreAnchoredBy) {
  gamedata::MapSpec desc;
  desc.Resize(4, 4);
  desc.tileWidth = 96;
  desc.tileHeight = 48;
  ASSERT_EQ(Map.Init(), 1);
  EXPECT_EQ(EmptyPictureOnCell(), std::make_pair(32, 32));
  ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
  EXPECT_EQ(EmptyPictureOnCell(), std::make_pair(48, 48));
  // Another map object, loaded or made empty, leaves the anchor alone.
  desc.tileWidth = 128;
  desc.tileHeight = 64;
  auto other = std::make_unique<TMap>();
  ASSERT_EQ(other->Init(), 1);
  ASSERT_EQ(other->LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
  EXPECT_EQ(EmptyPictureOnCell(), std::make_pair(48, 48));
  // The empty start-up map has 64 x 32 tiles.
  ASSERT_EQ(Map.Init(), 1);
  EXPECT_EQ(EmptyPictureOnCell(), std::make_pair(32, 32));
}

TEST_F(MapTilesTest, ATileSeenThroughAPortalIsDrawnThroughTheVisibilitysMask) {
  TwoRooms rooms;
  dir_.Write("\\Net\\Maps\\two\\two.sec", rooms.SecBytes());
  dir_.Write("\\lit.mpc", gamedata::EncodeMpc(spritetest::BlockSet(1, 64, 32)));
  ASSERT_EQ(Map.Init(), 1);
  ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(rooms.map)), 1);
  Map.SetViewRect(WvRect{0, 0, 640, 480});
  // The viewer on open ground three cells before the hall's front door.
  const gamedata::SecPoint cell = TwoRooms::Before(rooms.front, 3, false);
  const gamedata::SecPoint centre = gamedata::SecCentre(cell);
  Map.SetView(centre.x - 320, centre.y - 240);
  const SightViewer viewer{cell.x, cell.y, centre.x - Map.OriginX(), centre.y - Map.OriginY()};
  ASSERT_EQ(Sight.LoadSectors("two.map"), 1) << DebugLogText();
  ASSERT_EQ(Sight.BuildBuffers(640, 480), 1);
  Sight.Update(Map.GetViewRect(), &viewer);
  const std::uint8_t* mask = Sight.GetScreenMask();
  ASSERT_NE(mask, nullptr);
  // A pixel the mask lights (values 1..12), for the tile's top-left corner.
  int at = 0;
  while (at < 640 * 480 && (mask[at] == 0 || mask[at] > 12)) ++at;
  ASSERT_LT(at, 640 * 480);
  const int x = at % 640, y = at / 640;

  const int h = MpcLib.Load("\\lit.mpc");
  ASSERT_GE(h, 1);
  DDClear(0);
  MpcLib.DrawLit(h, x, y, 0, 31, mask);
  const std::vector<std::uint16_t> expected = Screen();
  EXPECT_NE(Px(x, y), 0);
  DDClear(0);
  MapDefaultDrawSteps().tile(h, x, y, 0, 31, 2);
  EXPECT_EQ(Screen(), expected);
  MpcLib.Free(h);
}

}  // namespace
