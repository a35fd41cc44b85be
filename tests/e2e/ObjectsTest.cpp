// The demo game folder's map objects: every template, picture and sound
// loads; on both maps the objects stand on their own cells, away from the
// start positions, and shut no way that was open; the arena shows its
// braziers burning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <queue>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "media/DxSound.h"
#include "media/WavLib.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Option.h"

namespace {

// The game folder is built once for the suite and only read by the tests, while the globals (root,
// pack, sound, map, object set) are set up before each test and put back after it. A test can
// therefore load maps and add objects without the next one seeing them.
class DemoObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to exist before the next line, since Game() builds its path from dir_.
    dir_ = new testsupport::TempDir;
    ASSERT_TRUE(e2e::MakeGameFolder(Game()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Game() { return dir_->path() + "/game"; }
  void SetUp() override {
    // The root comes first: the pack's path below is given relative to the game folder.
    SetGameRoot(Game());
    Option = TOption{};
    ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    ASSERT_EQ(Map.Init(), 1);
  }
  void TearDown() override {
    ObjSet.Clear();
    DSRelease();
    DataFile.Close();
    Map.Init();
    // The two-map test points the data directory at a map's folder, so it is reset here even when
    // an assertion ended that test early.
    SetDataDir("");
    SetGameRoot("");
  }

  // The cells reachable by walking from a cell.
  static std::vector<bool> Reachable(int column, int row) {
    // One flag per cell, row by row, at row * Columns() + column. Cells are flagged when queued,
    // not when taken out, so each enters the queue at most once and the walk ends. The starting
    // cell is flagged without asking whether it can be walked on.
    std::vector<bool> seen(static_cast<std::size_t>(Map.Columns()) * Map.Rows(), false);
    std::queue<std::pair<int, int>> todo;
    todo.push({column, row});
    seen[static_cast<std::size_t>(row) * Map.Columns() + column] = true;
    while (!todo.empty()) {
      const auto [c, r] = todo.front();
      todo.pop();
      for (int d = 0; d < 8; ++d) {
        if (!Map.CanWalk(c, r, d)) continue;
        int nc = c, nr = r;
        Map.Neighbour(nc, nr, d);
        const std::size_t i = static_cast<std::size_t>(nr) * Map.Columns() + nc;
        // InMap has to be asked before seen[i]: off the map, the index computed above may lie
        // outside the vector or name a cell of another row.
        if (!Map.InMap(nc, nr) || seen[i]) continue;
        seen[i] = true;
        todo.push({nc, nr});
      }
    }
    return seen;
  }

  static testsupport::TempDir* dir_;
};
testsupport::TempDir* DemoObjects::dir_ = nullptr;

TEST_F(DemoObjects, EveryTemplateAddsWithItsPictureAndSound) {
  // What each template must give once added. In the table each row has either a picture or a
  // sound, never both: kinds 3 and 4 are heard, the others seen.
  struct Template {
    const char* name;
    int kind;
    bool picture, sound;
  };
  const Template templates[] = {
      {"statue.ini", 0, true, false},      {"barrel.ini", 0, true, false},     {"banner.ini", 0, true, false},
      {"pillar.ini", 0, true, false},      {"chest.ini", 1, true, false},      {"door.ini", 1, true, false},
      {"potion-life.ini", 2, true, false}, {"potion-mana.ini", 2, true, false}, {"pill.ini", 2, true, false},
      {"scroll-fire.ini", 2, true, false}, {"scroll-heal.ini", 2, true, false}, {"brazier.ini", 0, true, false},
      {"torch.ini", 0, true, false},       {"fire.ini", 3, false, true},       {"torchfire.ini", 3, false, true},
      {"river.ini", 3, false, true},       {"waterfall.ini", 3, false, true},  {"bird.ini", 4, false, true},
      {"frog.ini", 4, false, true},        {"well.ini", 5, true, false},       {"signpost.ini", 5, true, false},
      {"spikes.ini", 6, true, false},      {"bog.ini", 6, true, false},
  };
  ASSERT_EQ(Map.Load("arena.map"), 1);
  int column = 2;
  for (const Template& t : templates) {
    SCOPED_TRACE(t.name);
    // The column grows by one per template and the row alternates, (2,30), (3,31), (4,30) and so
    // on, so no two templates ask for the same cell. A slot of 0 means the object was not added.
    const int slot = ObjSet.Add(column, 30 + (column % 2), 0, t.name);
    column += 1;
    ASSERT_NE(slot, 0);
    const TObj& o = Obj[slot];
    EXPECT_EQ(o.Kind, t.kind);
    EXPECT_EQ(o.res.HasFrames(), t.picture);
    if (t.picture) {
      EXPECT_GT(o.height, 0);
      EXPECT_EQ(o.res.directions, 1);
    }
    EXPECT_EQ(o.soundHandle != 0, t.sound);
    if (t.sound) {
      // A handle alone does not show that the wave can be read, so its list is looked up and
      // loaded too.
      auto* sound = static_cast<TDXWavList*>(WavLib.Sound(static_cast<int>(o.soundHandle)));
      ASSERT_NE(sound, nullptr);
      EXPECT_EQ(sound->Load(), 1);
    }
  }
}

TEST_F(DemoObjects, OnBothMapsObjectsHoldTheirOwnCellsAwayFromTheStartsAndShutNoWay) {
  for (const std::string name : {"arena", "valley"}) {
    SCOPED_TRACE(name);
    TMyIniFile ini;
    ASSERT_TRUE(ini.Open("\\Net\\Maps\\" + name + "\\" + name + ".ini"));
    const std::string objFile = ini.ReadString("Main", "Obj", "");
    EXPECT_EQ(objFile, name + ".obj");
    ASSERT_EQ(Map.Load((name + ".map").c_str()), 1);
    std::vector<std::pair<int, int>> starts;
    for (int i = 0; i < TMap::kRebornPositions; ++i) {
      const MapCellPos& p = Map.RebornPos(i);
      // A position of 0,0 counts as not set.
      if (p.column || p.row) starts.emplace_back(p.column, p.row);
    }
    ASSERT_FALSE(starts.empty());
    // Taken before the objects are loaded, to be compared with the same walk from the same start
    // afterwards.
    const std::vector<bool> before = Reachable(starts[0].first, starts[0].second);

    ASSERT_EQ(ObjSet.LoadFromMap(objFile.c_str()), 1);
    TMyIniFile objects;
    // The object file is opened by its bare name below, which needs the data directory set to the
    // map's folder.
    SetDataDir("\\Net\\Maps\\" + name + "\\");
    ASSERT_TRUE(objects.Open(objFile));
    const int count = objects.ReadInteger("Head", "Count", 0);
    EXPECT_GT(count, 30);
    EXPECT_EQ(ObjSet.Count(), count);
    int lit = 0, loops = 0;
    // Slots run from 1, as 0 stands for no object.
    for (int slot = 1; slot <= count; ++slot) {
      const TObj& o = Obj[slot];
      SCOPED_TRACE(o.ObjName);
      EXPECT_TRUE(o.HoldsCell());  // so never two on one cell
      for (const auto& [c, r] : starts) {
        // Asks for no clearance beyond the start cell itself: anything above 0 passes.
        EXPECT_GT(Map.GetDistance(o.MapX, o.MapY, c, r), 0);
      }
      lit += o.Lum > 0;
      loops += o.Kind == ObjKind::LoopSound;
    }
    EXPECT_GE(lit, 6);
    EXPECT_GE(loops, 6);
    // Every cell that could be walked to still can, but for the cells the
    // standing objects take.
    const std::vector<bool> after = Reachable(starts[0].first, starts[0].second);
    int lost = 0;
    for (int r = 0; r < Map.Rows(); ++r) {
      for (int c = 0; c < Map.Columns(); ++c) {
        const std::size_t i = static_cast<std::size_t>(r) * Map.Columns() + c;
        // A cell under an object is expected to be lost. One that is free but walled in by objects
        // around it counts as a failure.
        if (before[i] && !after[i] && Map.GetObject(c, r) == 0) {
          ++lost;
          ADD_FAILURE() << "cell " << c << "," << r << " shut off";
        }
      }
    }
    EXPECT_EQ(lost, 0);
    // The walk began at the first start, so this also requires that all starts can be reached from
    // one another's side of the map.
    for (const auto& [c, r] : starts) {
      EXPECT_TRUE(after[static_cast<std::size_t>(r) * Map.Columns() + c]) << c << "," << r;
    }
    // The next map has to begin with an empty set, or its count would include these objects.
    ObjSet.Clear();
  }
}

// Flame colours: bright orange to yellow.
bool Flame(const e2e::Rgb8& p) { return p.r > 220 && p.g > 90 && p.g < 245 && p.b < 130 && p.r > p.g + 25; }

// The game runs first and leaves two screenshots, 12 apart in the script's numbering. The test
// then loads the same map itself to work out where each brazier lies in those pictures, and looks
// for flame colours and changed pixels there.
TEST(ArenaObjects, TheBraziersBurnAndFlicker) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  // Without a player figure to seat, the view stays where the map puts it,
  // over the plaza and its braziers.
  std::filesystem::remove(game + "/Net/Player/Player0.ini");
  const std::string a = dir.path() + "/a.bmp", b = dir.path() + "/b.bmp";
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-objects\n" + e2e::EnterGame(game) +
                               "98 screenshot " + a + "\n110 screenshot " + b + "\n128 quit\n"),
            0);
  const e2e::Frame first = e2e::ReadShot(a), second = e2e::ReadShot(b);
  ASSERT_EQ(first.size(), 640u * 480u);
  ASSERT_EQ(second.size(), 640u * 480u);

  // The braziers of the arena's object file, where the view shows them.
  SetGameRoot(game);
  ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  ASSERT_EQ(Map.Init(), 1);
  ASSERT_EQ(Map.Load("arena.map"), 1);
  // The same size as the screenshots, so that screen positions can be used directly as pixel
  // positions.
  Map.SetViewRect(WvRect{0, 0, 640, 480});
  TMyIniFile objects;
  ASSERT_TRUE(objects.Open("\\Net\\Maps\\arena\\arena.obj"));
  int shown = 0;
  for (int i = 0; i < objects.ReadInteger("Head", "Count", 0); ++i) {
    char section[16];
    // Sections count from 0 (OBJ000, OBJ001), unlike the slots of the object set.
    std::snprintf(section, sizeof section, "OBJ%03d", i);
    if (objects.ReadString(section, "ObjFile", "") != "brazier.ini") continue;
    int x, y;
    Map.CellToScreen(objects.ReadInteger(section, "MapX", 0), objects.ReadInteger(section, "MapY", 0), x, y);
    // Keeps the box read below inside the picture: at x = 576 its last column is 627 of 639, and
    // at y = 100 its top row is 20.
    if (x < 0 || y < 100 || x > 576 || y > 460) continue;
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    ++shown;
    int flames = 0, changed = 0;
    // A box 40 wide and 80 high above the cell's screen position, 3200 pixels. Flames are counted
    // in the first shot alone, changes between the two.
    for (int py = y - 80; py < y; ++py) {
      for (int px = x + 12; px < x + 52; ++px) {
        const std::size_t k = static_cast<std::size_t>(py) * 640 + px;
        flames += Flame(first[k]);
        changed += !(first[k] == second[k]);
      }
    }
    EXPECT_GT(flames, 40);
    EXPECT_GT(changed, 10);
  }
  // Without this the test would pass when no brazier was in view and nothing had been checked.
  EXPECT_GE(shown, 4);
  // This test does not use the fixture, so it puts the globals back itself.
  DataFile.Close();
  Map.Init();
  SetGameRoot("");
}

}  // namespace
