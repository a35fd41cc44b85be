// The starts file (".mex") is named damaged only when its count names more
// starts than it sets: one whose count matches its positions, wherever
// they stand among Pos01 to Pos16 and whatever the count's high bytes, is
// read as it is and named nothing, and every start it counts is drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/WvDebug.h"
#include "gamedata/IniText.h"
#include "support/TestSupport.h"
#include "world/MapFixture.h"

namespace {

class MapStarts : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    dir_.Write("Net/Maps/arena/arena.map", gamedata::WriteMapFile(EmptyMapSpec(20, 40)));
  }
  std::unique_ptr<TMap> map_;
};

TEST_F(MapStarts, AStartsFileIsNamedDamagedOnlyWhenItsCountNamesMoreStartsThanItSets) {
  struct Case {
    const char* what;
    int count;
    std::vector<std::pair<int, std::pair<int, int>>> positions;  // Pos number, cell
    bool damaged;
  };
  const Case cases[] = {
      {"a count of its one position", 1, {{1, {4, 9}}}, false},
      {"a count of its three positions, apart", 3, {{2, {5, 6}}, {5, {7, 8}}, {9, {9, 10}}}, false},
      {"a count of its positions on column 0 and on row 0", 2, {{1, {0, 7}}, {2, {5, 0}}}, false},
      {"a count of every position", 16, {{1, {1, 1}}, {2, {1, 2}}, {3, {1, 3}}, {4, {1, 4}}, {5, {1, 5}}, {6, {1, 6}},
                                        {7, {1, 7}}, {8, {1, 8}}, {9, {1, 9}}, {10, {1, 10}}, {11, {1, 11}},
                                        {12, {1, 12}}, {13, {1, 13}}, {14, {1, 14}}, {15, {1, 15}}, {16, {1, 16}}},
       false},
      {"a count whose low byte is its three positions", 0x103, {{1, {3, 4}}, {2, {5, 6}}, {3, {7, 8}}}, false},
      {"a count below its positions", 1, {{1, {3, 4}}, {2, {5, 6}}}, false},
      {"a count of none", 0, {}, false},
      {"a count of one more than its positions", 3, {{1, {3, 4}}, {2, {5, 6}}}, true},
      {"a count whose low byte is one more", 0x104, {{1, {3, 4}}, {2, {5, 6}}, {3, {7, 8}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamedata::IniText mex;
    mex.Section("ReBornPos").Key("Count", c.count);
    std::set<int> expected;
    for (const auto& [n, cell] : c.positions) {
      char key[8];
      std::snprintf(key, sizeof key, "Pos%02d", n);
      mex.Key(key, MexPosition(cell.first, cell.second));
      expected.insert(n - 1);
    }
    dir_.Write("Net/Maps/arena/arena.mex", mex.Text());
    DebugLogClear();
    ASSERT_EQ(map_->Load("arena.map"), 1);
    const std::string log = DebugLogText();
    if (c.damaged) {
      EXPECT_NE(log.find("File \"\\Net\\Maps\\arena\\arena.mex\" damaged: its Count of "), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("arena.mex\""), std::string::npos) << log;
    }
    if (c.damaged || c.count == 0) continue;
    // Every start the count names is drawn, and no draw misses.
    std::set<int> drawn;
    int misses = 0;
    for (int i = 0; i < 400; ++i) {
      std::int32_t column = -1, row = -1;
      const int index = map_->GetRebornPos(column, row);
      if (column == -1 && row == -1) ++misses;
      else drawn.insert(index);
    }
    EXPECT_EQ(misses, 0);
    if (static_cast<std::size_t>(c.count & 0xFF) == expected.size()) {
      EXPECT_EQ(drawn, expected);
    }
  }
}

}  // namespace
