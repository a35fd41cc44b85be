#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "world/MapDraw.h"
#include "world/MapFixture.h"

namespace {

std::vector<std::string> g_calls;

class MapDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = MapDrawStepTable();
    MapDrawSteps& s = MapDrawStepTable();
    s.tile = [](int handle, int, int, int frame, int light, int state) {
      g_calls.push_back("tile " + std::to_string(handle) + " f" + std::to_string(frame) + " l" +
                        std::to_string(light) + " s" + std::to_string(state));
    };
    s.object = [](int c, int r) { g_calls.push_back("object " + std::to_string(c) + "," + std::to_string(r)); };
    s.npc = [](int c, int r) { g_calls.push_back("npc " + std::to_string(c) + "," + std::to_string(r)); };
    s.fly = [](int c, int r) { g_calls.push_back("fly " + std::to_string(c) + "," + std::to_string(r)); };
    s.afterimages = [] { g_calls.push_back("afterimages"); };
    s.hover = [] { g_calls.push_back("hover"); };
    s.trans = [] { g_calls.push_back("trans"); };
    s.minimap = [] { g_calls.push_back("minimap"); };
    s.cellState = [](int, int) { return 1; };
    g_calls.clear();

    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    // Only row 4 holds anything: ground tile 1 on three cells, a second-layer
    // tile 2 on two of them, a top tile 3 on one; an object, a character and
    // a missile on cells of that row.
    gamedata::MapSpec desc = EmptyMapSpec(20, 40);
    for (int c = 3; c <= 5; ++c) desc.At(c, 4).groundTile = 1;
    desc.At(3, 4).secondTile = 2;
    desc.At(5, 4).secondTile = 2;
    desc.At(5, 4).secondFrame = 1;
    desc.At(4, 4).topTile = 3;
    desc.At(3, 4).flags = 0x01 | 0x04;  // object and missile
    desc.At(4, 4).flags = 0x02;         // character
    ASSERT_EQ(map_->LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
    for (int t = 1; t <= 3; ++t) map_->Tile(t).handle = 10 * t;
    map_->SetViewRect(WvRect{0, 0, 640, 480});
    map_->SetView(0, 0);
    map_->ResetLights(20);
  }
  void TearDown() override { MapDrawStepTable() = saved_; }

  MapDrawSteps saved_{};
  std::unique_ptr<TMap> map_;
};

TEST_F(MapDrawing, PaintersOrderOfOneRow) {
  map_->Draw();
  const std::vector<std::string> expected = {
      "tile 10 f0 l20 s1", "tile 10 f0 l20 s1", "tile 10 f0 l20 s1",  // ground of the row
      "tile 20 f0 l20 s1", "tile 20 f1 l20 s1",                       // second layer, left to right
      "object 3,4",        "fly 3,4",           "npc 4,4",             // then what stands on each cell
      "afterimages",       "tile 30 f0 l20 s1",                        // afterimages, then the top layer
      "hover",             "trans",
  };
  EXPECT_EQ(g_calls, expected);
}

// Two rows with content in both: the ground of every row first, then row by
// row its second layer and what stands on it, then the top of every row.
TEST_F(MapDrawing, PaintersOrderOfTwoRows) {
  gamedata::MapSpec desc = EmptyMapSpec(20, 40);
  desc.At(3, 4).groundTile = 1;
  desc.At(3, 6).groundTile = 1;
  desc.At(3, 4).secondTile = 2;
  desc.At(3, 6).secondTile = 2;
  desc.At(3, 6).secondFrame = 1;
  desc.At(3, 4).topTile = 3;
  desc.At(3, 6).topTile = 3;
  desc.At(3, 6).topFrame = 1;
  desc.At(3, 4).flags = 0x01;  // an object in the upper row
  desc.At(3, 6).flags = 0x02;  // a character in the lower
  ASSERT_EQ(map_->LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
  for (int t = 1; t <= 3; ++t) map_->Tile(t).handle = 10 * t;
  map_->ResetLights(20);
  g_calls.clear();
  map_->Draw();
  const std::vector<std::string> expected = {
      "tile 10 f0 l20 s1", "tile 10 f0 l20 s1",  // ground of both rows
      "tile 20 f0 l20 s1", "object 3,4",         // the upper row
      "tile 20 f1 l20 s1", "npc 3,6",            // the lower row over it
      "afterimages",       "tile 30 f0 l20 s1", "tile 30 f1 l20 s1", "hover", "trans",
  };
  EXPECT_EQ(g_calls, expected);
}

TEST_F(MapDrawing, WithoutTheMiddleLayerOnlyAfterimagesRemain) {
  map_->drawLayers = 5;
  map_->Draw();
  for (const auto& call : g_calls) {
    EXPECT_EQ(call.find("tile 20"), std::string::npos);
    EXPECT_EQ(call.find("object"), std::string::npos);
    EXPECT_EQ(call.find("npc"), std::string::npos);
  }
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "afterimages"), g_calls.end());
}

TEST_F(MapDrawing, VisibilityDecidesPerLayerAndTheMinimapNeedsBothFlags) {
  MapDrawStepTable().cellState = [](int c, int) { return c == 3 ? 2 : c == 4 ? 0 : 1; };
  map_->minimapShown = 1;
  map_->Draw();
  const std::vector<std::string> tiles(g_calls.begin(), g_calls.begin() + 4);
  // Ground: cell 3 through a portal, cell 4 hidden, cell 5 plain; the
  // second layer only on the plainly visible cell 5; no top tile (cell 4).
  EXPECT_EQ(tiles, (std::vector<std::string>{"tile 10 f0 l20 s2", "tile 10 f0 l20 s1", "tile 20 f1 l20 s1",
                                             "object 3,4"}));
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "minimap"), 0);
  g_calls.clear();
  map_->minimapAllowed = 1;
  map_->Draw();
  EXPECT_EQ(testsupport::Last(g_calls), "minimap");
}

TEST_F(MapDrawing, CellsLeftWithTheVisibilitysMarksAreHidden) {
  // States 254 and 255 are marks a computation can leave behind.
  MapDrawStepTable().cellState = [](int c, int) { return c == 3 ? 254 : c == 4 ? 255 : 2; };
  map_->Draw();
  // Only cell 5's ground, through the mask; no upper layer in state 2.
  EXPECT_EQ(std::count_if(g_calls.begin(), g_calls.end(), [](const std::string& s) { return s.rfind("tile", 0) == 0; }), 1);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "tile 10 f0 l20 s2"), g_calls.end());
}

TEST(MapDrawDefaults, StaleMarksAreClearedByTheTablesConcerned) {
  // The global map is what the tables clear.
  ASSERT_EQ(Map.Init(), 1);
  gamedata::MapSpec desc = EmptyMapSpec(20, 40);
  desc.At(6, 10).flags = 0x01 | 0x02 | 0x04 | 0x40;
  ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
  Map.SetViewRect(WvRect{0, 0, 640, 480});
  Map.SetView(0, 0);
  Map.Draw();
  EXPECT_EQ(Map.GetFlags(6, 10), 0);
}

}  // namespace
