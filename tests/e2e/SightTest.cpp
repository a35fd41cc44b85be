// The demo maps' sectors, and the screenshots and the minimap in the
// headless game on the demo arena.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/ViewAngle.h"

namespace {

// One demo folder for the suite.
class DemoFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir();
    game_ = dir_->path() + "/game";
    made_ = e2e::MakeGameFolder(game_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_); }

  static testsupport::TempDir* dir_;
  static std::string game_;
  static bool made_;
};
testsupport::TempDir* DemoFolder::dir_ = nullptr;
std::string DemoFolder::game_;
bool DemoFolder::made_ = false;

// --- the demo maps' sectors ------------------------------------------------------

class DemoSectors : public DemoFolder, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DemoFolder::SetUp();
    const std::string name = GetParam();
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    const std::string bytes = e2e::ReadGameFile(game_, "\\Net\\Maps\\" + name + "\\" + name + ".map");
    ASSERT_EQ(map_->LoadFromBytes(bytes), 1);
    map_->SetViewRect(WvRect{0, 0, 640, 480});
    const std::string sec = e2e::ReadGameFile(game_, "\\Net\\Maps\\" + name + "\\" + name + ".sec");
    std::size_t trailing = 1;
    ASSERT_EQ(ReadSectorFile(reinterpret_cast<const std::uint8_t*>(sec.data()), sec.size(), records_, trailing), 1);
    EXPECT_EQ(trailing, 0u);
    const std::string ini = e2e::ReadGameFile(game_, "\\Net\\Maps\\" + name + "\\" + name + ".ini");
    EXPECT_NE(ini.find("LoadSect=1"), std::string::npos);
    SetGameRoot(game_);
    sight_ = std::make_unique<ViewAngle>(map_.get());
    DebugLogClear();
    ASSERT_EQ(sight_->LoadSectors((name + ".map").c_str()), 1) << DebugLogText();
    ASSERT_EQ(sight_->BuildBuffers(640, 480), 1);
  }
  void TearDown() override { SetGameRoot(""); }

  std::unique_ptr<TMap> map_;
  std::vector<SectorRecord> records_;
  std::unique_ptr<ViewAngle> sight_;
};

TEST_P(DemoSectors, EveryOpenCellBelongsToASector) {
  ASSERT_GE(records_.size(), 3u);
  for (int r = 0; r < map_->Rows(); ++r) {
    for (int c = 0; c < map_->Columns(); ++c) {
      const int s = map_->GetSector(c, r);
      if (!(map_->GetFlags(c, r) & 0x80)) {
        EXPECT_NE(s, 0) << c << "," << r;
        EXPECT_NE(s, 254) << c << "," << r;
      }
      EXPECT_TRUE(s == 254 || (s >= 1 && s <= static_cast<int>(records_.size()))) << c << "," << r;
    }
  }
}

TEST_P(DemoSectors, StartPositionsStayOnWalkableGround) {
  const std::string name = GetParam();
  TMyIniFile mex;
  ASSERT_EQ(mex.Open("\\Net\\Maps\\" + name + "\\" + name + ".mex"), 1);
  const int count = mex.ReadInteger("ReBornPos", "Count", 0);
  ASSERT_EQ(count, 8);
  for (int i = 1; i <= count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Pos%02d", i);
    std::uint8_t bytes[8] = {};
    mex.ReadHex("ReBornPos", key, bytes, 8);
    const int c = static_cast<int>(LoadLe32(bytes)), r = static_cast<int>(LoadLe32(bytes + 4));
    EXPECT_TRUE(map_->InMap(c, r)) << key;
    EXPECT_EQ(map_->GetBarrier(c, r), 0) << key;
    EXPECT_NE(map_->GetSector(c, r), 254) << key;
  }
}

// Death match draws from every start: no two of them share a cell or stand
// side by side, and the team starts are starts of their own.
TEST_P(DemoSectors, StartsLieApartAndTheTeamsHaveTheirOwn) {
  const std::string name = GetParam();
  TMyIniFile mex;
  ASSERT_EQ(mex.Open("\\Net\\Maps\\" + name + "\\" + name + ".mex"), 1);
  const int count = mex.ReadInteger("ReBornPos", "Count", 0);
  std::vector<std::pair<int, int>> cells;
  for (int i = 1; i <= count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Pos%02d", i);
    std::uint8_t bytes[8] = {};
    mex.ReadHex("ReBornPos", key, bytes, 8);
    cells.push_back({static_cast<int>(LoadLe32(bytes)), static_cast<int>(LoadLe32(bytes + 4))});
  }
  for (std::size_t a = 0; a < cells.size(); ++a) {
    for (std::size_t b = a + 1; b < cells.size(); ++b) {
      EXPECT_GE(map_->GetDistance(cells[a].first, cells[a].second, cells[b].first, cells[b].second), 2)
          << "starts " << a + 1 << " and " << b + 1;
    }
  }
  const int red1 = mex.ReadInteger("ReBornPos", "Red1", 0), red2 = mex.ReadInteger("ReBornPos", "Red2", 0);
  const int white1 = mex.ReadInteger("ReBornPos", "White1", 0), white2 = mex.ReadInteger("ReBornPos", "White2", 0);
  for (const int n : {red1, red2, white1, white2}) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, count);
  }
  for (const int red : {red1, red2}) {
    EXPECT_NE(red, white1);
    EXPECT_NE(red, white2);
  }
  if (name == "duel") {
    // One start a side, facing each other across the plaza.
    EXPECT_EQ(red1, red2);
    EXPECT_EQ(white1, white2);
  }
}

TEST_P(DemoSectors, OutlinesCloseAndRecordsAreInNumberOrder) {
  const int limit = 4 * (map_->Columns() + map_->Rows()) + 64;
  for (std::size_t k = 0; k < records_.size(); ++k) {
    const SectorRecord& s = records_[k];
    EXPECT_EQ(s.Index, k + 1);
    int c = s.Position[0].x, r = s.Position[0].y, steps = 0;
    constexpr int kLegs[4][2] = {{5, 1}, {7, 2}, {1, 3}, {3, 0}};
    for (const auto& [direction, corner] : kLegs) {
      while ((c != s.Position[corner].x || r != s.Position[corner].y) && steps <= limit) {
        map_->Neighbour(c, r, direction);
        ++steps;
      }
    }
    EXPECT_LE(steps, limit) << "sector " << k + 1;
    EXPECT_EQ(c, s.Position[0].x);
    EXPECT_EQ(r, s.Position[0].y);
    // A room's corners are on its ring of walls.
    if (k > 0) {
      for (const SectorPoint& p : s.Position) EXPECT_EQ(map_->GetSector(p.x, p.y), 254) << "sector " << k + 1;
    }
  }
}

// Whether any of the cell's ground could show: visible, or seen through a
// portal where the mask is open over its diamond. (The row fill may give
// state 2 to cells just beyond a trace, also in a neighbouring room; the
// mask keeps them dark.)
bool DemoSectorsDrawn(const TMap& map, const ViewAngle& sight, int c, int r) {
  const int state = sight.GetCellState(c, r);
  if (state == 1) return true;
  if (state != 2) return false;
  int x0, y0;
  map.CellToScreen(c, r, x0, y0);
  const std::uint8_t* mask = sight.GetScreenMask();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (std::abs(x - 31.5) / 32 + std::abs(y - 15.5) / 16 > 1) continue;
      const int sx = x0 + x, sy = y0 + y;
      if (sx >= 0 && sy >= 0 && sx < 640 && sy < 480 && mask[sy * 640 + sx] != 0) return true;
    }
  }
  return false;
}

TEST_P(DemoSectors, BeforeEachDoorTheRoomBehindShowsAndUnlinkedRoomsStayHidden) {
  const auto Drawn = [&](int c, int r) { return DemoSectorsDrawn(*map_, *sight_, c, r); };
  constexpr int kFacing[4] = {1, 3, 5, 7};
  int doors = 0;
  for (std::size_t k = 0; k < records_.size(); ++k) {
    const int own = static_cast<int>(k) + 1;
    std::set<int> linked{own};
    for (const SectorPortal& p : records_[k].portals) linked.insert(p.LinkSectorIndex1 == own ? p.LinkSectorIndex2 : p.LinkSectorIndex1);
    for (const SectorPortal& p : records_[k].portals) {
      const int next = p.LinkSectorIndex1 == own ? p.LinkSectorIndex2 : p.LinkSectorIndex1;
      // Up to three cells back from the doorway's middle, against its
      // facing, inside the sector.
      int c = p.Position[p.Width / 2].x, r = p.Position[p.Width / 2].y;
      for (int i = 0; i < 3; ++i) {
        int bc = c, br = r;
        map_->Neighbour(bc, br, (kFacing[p.Dir] + 4) & 7);
        if (map_->GetSector(bc, br) != own) break;
        c = bc, r = br;
      }
      ASSERT_EQ(map_->GetSector(c, r), own) << "sector " << own << " door to " << next;
      int x, y;
      map_->CellToWorld(c, r, x, y);
      map_->SetView(x + 32 - 320, y + 16 - 240);
      map_->CellToScreen(c, r, x, y);
      const SightViewer v{c, r, x + 32, y + 16};
      sight_->Update(map_->GetViewRect(), &v);
      int behind = 0;
      std::vector<int> shownElsewhere(records_.size() + 1, 0);
      for (int rr = 0; rr < map_->Rows(); ++rr) {
        for (int cc = 0; cc < map_->Columns(); ++cc) {
          const int s = map_->GetSector(cc, rr);
          const int state = sight_->GetCellState(cc, rr);
          if (s == next && state == 2) ++behind;
          if (s != 254 && !linked.count(s) && Drawn(cc, rr)) ++shownElsewhere[s];
        }
      }
      EXPECT_GT(behind, 3) << "sector " << own << " door to " << next;
      for (std::size_t s = 1; s < shownElsewhere.size(); ++s) {
        EXPECT_EQ(shownElsewhere[s], 0) << "sector " << s << " seen from " << own;
      }
      ++doors;
    }
  }
  EXPECT_GE(doors, 4);
}

// The walks of the computation stop at their limit only on a malformed
// file: from every open cell of the demo's maps, with the view centred on
// it as the game centres it, none does. (Each map logs the limit once, so
// the sectors are loaded again after a hit, and every hit is counted.)
TEST_P(DemoSectors, NoWalkReachesItsLimitFromAnyCell) {
  const std::string name = GetParam();
  constexpr char kLimit[] = "ViewAngle: a sector walk stopped at its step limit";
  int viewers = 0;
  std::vector<std::string> hits;
  for (int r = 0; r < map_->Rows(); ++r) {
    for (int c = 0; c < map_->Columns(); ++c) {
      const int s = map_->GetSector(c, r);
      if (s == 0 || s == 254) continue;
      int x, y;
      map_->CellToWorld(c, r, x, y);
      map_->SetView(x + 32 - 320, y + 16 - 240);
      map_->CellToScreen(c, r, x, y);
      const SightViewer v{c, r, x + 32, y + 16};
      DebugLogClear();
      sight_->Update(map_->GetViewRect(), &v);
      ++viewers;
      if (DebugLogText().find(kLimit) == std::string::npos) continue;
      hits.push_back(std::to_string(c) + "," + std::to_string(r) + " in sector " + std::to_string(s));
      ASSERT_EQ(sight_->LoadSectors((name + ".map").c_str()), 1);
      ASSERT_EQ(sight_->BuildBuffers(640, 480), 1);
    }
  }
  EXPECT_GT(viewers, 1000);
  EXPECT_TRUE(hits.empty()) << hits.size() << " viewers, the first at " << hits.front();
}

INSTANTIATE_TEST_SUITE_P(Maps, DemoSectors, ::testing::Values("arena", "valley", "duel"));

// --- screenshots and the minimap in the game ------------------------------------

class SnapGame : public DemoFolder {
 protected:
  void SetUp() override {
    DemoFolder::SetUp();
    // The shots compare views of the arena's first start, where the host
    // then begins in every mode.
    ASSERT_TRUE(e2e::OnlyFirstStart(game_, "arena"));
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Snap(), ec)) std::filesystem::remove_all(e.path(), ec);
  }
  static std::string Snap() { return game_ + "/snap"; }
  static std::vector<std::string> SnapFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Snap())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Into the game on the arena by the lobby road; the lines after it count
  // from the game's first frame.
  static std::string Enter(const std::string& name) { return "0 instance e2e-" + name + "\n" + e2e::EnterGame(game_); }
  static std::string Press(int frame, int code) { return std::to_string(frame) + " key " + std::to_string(code) + " down\n"; }
  static std::string Release(int frame, int code) { return std::to_string(frame) + " key " + std::to_string(code) + " up\n"; }
  static std::string Key(int frame, int code) {
    return std::to_string(frame) + " key " + std::to_string(code) + " down\n" + std::to_string(frame + 1) + " key " +
           std::to_string(code) + " up\n";
  }
};

constexpr int kScrollLock = 70, kAlt = 56, kTab = 15;

TEST_F(SnapGame, ScrollLockKeepsEveryShotAndAltScrollLockTakesTheWholeMap) {
  const std::string shown = dir_->path() + "/shown.bmp";
  ASSERT_EQ(e2e::RunGame(game_, Enter("snap") + "48 screenshot " + shown + "\n" + Key(49, kScrollLock) +
                                    Key(58, kScrollLock) + Press(68, kAlt) + Key(69, kScrollLock) +
                                    Release(72, kAlt) + "98 quit\n"),
            0)
      << e2e::ReadFile(game_ + "/.e2e-stderr.txt");
  EXPECT_EQ(SnapFiles(), (std::vector<std::string>{"snap-001.bmp", "snap.bmp", "snap00-00.bmp", "snap00-01.bmp",
                                                   "snap00-02.bmp", "snap01-00.bmp", "snap01-01.bmp", "snap01-02.bmp"}));
  // The shot is the presented frame at 5-6-5 precision, except where the
  // cursor stands and where the panels that are always shown lie (the
  // bottom bar across the foot, the column of bars above its right end):
  // a screenshot holds the map alone.
  const e2e::Frame frame = e2e::ReadShot(shown), snap = e2e::ReadShot(Snap() + "/snap.bmp");
  ASSERT_EQ(frame.size(), 640u * 480u);
  ASSERT_EQ(snap.size(), 640u * 480u);
  int left = 640, top = 480, right = -1, bottom = -1, lit = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const e2e::Rgb8 a = frame[y * 640 + x], b = snap[y * 640 + x];
      lit += b.g > 0;
      if (y >= 420 || (x >= 600 && y >= 302)) continue;
      if (a.r >> 3 == b.r >> 3 && a.g >> 2 == b.g >> 2 && a.b >> 3 == b.b >> 3) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT(lit, 200000);
  if (right >= 0) {
    EXPECT_LE(right - left, 40) << left << "," << top << " - " << right << "," << bottom;
    EXPECT_LE(bottom - top, 40) << left << "," << top << " - " << right << "," << bottom;
  }
  // The second shot did not touch the first.
  EXPECT_EQ(e2e::ReadFile(Snap() + "/snap-001.bmp").size(), 921654u);
  const std::string log = e2e::ReadFile(game_ + "/debug.txt");
  EXPECT_NE(log.find("TSnapShot::Save(\"\\snap\\snap.bmp\")..."), std::string::npos);
  EXPECT_NE(log.find("TSnapShot::Save(\"\\snap\\snap-001.bmp\")..."), std::string::npos);
  EXPECT_NE(log.find("TSnapShot::Save(\"\\snap\\snap01-02.bmp\")..."), std::string::npos);
}

TEST_F(SnapGame, TabShowsTheWallsOfTheMinimap) {
  const std::string before = dir_->path() + "/before.bmp", after = dir_->path() + "/tab.bmp";
  ASSERT_EQ(e2e::RunGame(game_, Enter("tab") + "48 screenshot " + before + "\n" + Key(49, kTab) + "58 screenshot " +
                                    after + "\n98 quit\n"),
            0);
  // The wall colour 0xB620 as the screenshot spreads it to 8 bits.
  const auto walls = [](const e2e::Frame& f) {
    int n = 0;
    for (int y = 1; y <= 200; ++y) {
      for (int x = 1; x <= 200; ++x) {
        const e2e::Rgb8 p = f[y * 640 + x];
        n += p.r >> 3 == 22 && p.g >> 2 == 49 && p.b >> 3 == 0;
      }
    }
    return n;
  };
  const e2e::Frame a = e2e::ReadShot(before), b = e2e::ReadShot(after);
  ASSERT_EQ(a.size(), 640u * 480u);
  ASSERT_EQ(b.size(), 640u * 480u);
  EXPECT_EQ(walls(a), 0);
  // The arena's border and the temple's walls.
  EXPECT_GT(walls(b), 200);
}

TEST_F(SnapGame, OnAFullDiskTheGameRunsOnAndLeavesNoFile) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    const auto report = [&](const std::string& text, int code) {
      (void)!write(pipeFds[1], text.data(), text.size());
      _exit(code);
    };
    if (unshare(CLONE_NEWNS) != 0) report(std::string("no mount namespace: ") + std::strerror(errno), 77);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      report(std::string("mounts cannot be made private: ") + std::strerror(errno), 77);
    // 64 KB hold no 640 x 480 shot.
    if (mount("tmpfs", Snap().c_str(), "tmpfs", 0, "size=64k") != 0)
      report(std::string("no tmpfs: ") + std::strerror(errno), 77);
    const int code = e2e::RunGame(game_, Enter("full") + Key(49, kScrollLock) + Press(58, kAlt) +
                                             Key(59, kScrollLock) + Release(61, kAlt) + "98 quit\n");
    std::error_code ec;
    const bool empty = std::filesystem::is_empty(Snap(), ec);
    report(empty ? "" : "files left in the snap folder", code == 0 && empty ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << message;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "skipped: " << message;
  EXPECT_EQ(WEXITSTATUS(status), 0) << message;
  const std::string log = e2e::ReadFile(game_ + "/debug.txt");
  EXPECT_NE(log.find("  Can't Write"), std::string::npos) << log;
  EXPECT_TRUE(SnapFiles().empty());
}

}  // namespace
