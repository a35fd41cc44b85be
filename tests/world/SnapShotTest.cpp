// Screenshots: the conversion of the back buffer, the BMP file, the names
// that never replace an earlier shot, the pieces of the whole map, and a
// full disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DisplayFixture.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/MapWriter.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/SnapShot.h"

namespace {

// Every byte passes through unsigned char first, because a plain char of 0x80 or more may be
// negative and would spread its sign over the higher bits. The lowest byte comes first: 36 10 0E
// 00 in hex gives 0x000E1036 = 921654. The range isn't checked, so the caller must know that four
// bytes exist at the offset.
std::uint32_t Le32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
std::uint32_t Le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}

// Gives each test a temporary game root with an empty snap folder and a loaded map, so that shots
// go through the game's own paths and can be read back from disk.
class SnapShotTest : public testsupport::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    SetGameRoot(dir_.path());
    SetDataDir("");
    // A shot doesn't create this folder itself, as the test without it shows, so it has to exist
    // before the first one.
    std::filesystem::create_directory(dir_.path() + "/snap");
    ASSERT_EQ(Map.Init(), 1);
    LoadMap(40, 80);
    // The tests search the log for single lines; clearing it here keeps the output of the setup
    // out of those searches.
    DebugLogClear();
  }
  void TearDown() override {
    // The root is reset while the temporary folder still exists, since dir_ is destroyed only
    // after TearDown.
    SetGameRoot("");
    DisplayTest::TearDown();
  }
  // A failed ASSERT here leaves only this function: a test that calls it directly goes on with its
  // next statement.
  void LoadMap(int columns, int rows) {
    gamedata::MapSpec desc;
    desc.Resize(columns, rows);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
    Map.SetViewRect(WvRect{0, 0, DDGetWidth(), DDGetHeight()});
  }
  std::vector<std::string> SnapFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/snap")) names.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted for comparison. '-' sorts
    // before '.', which puts snap-001.bmp ahead of snap.bmp.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string File(const std::string& name) const { return dir_.Read("snap/" + name); }

  testsupport::TempDir dir_;
  TSnapShot shot_;
};

// The same four pixel words are read in both formats. Each channel is shifted up to 8 bits without
// filling the low bits, so 5 bits reach 31 * 8 = 248 and 6 bits reach 63 * 4 = 252. The bytes are
// stored blue, green, red.
TEST_F(SnapShotTest, CaptureConvertsEitherFormatBottomRowFirst) {
  for (const char* format : {"555", "565"}) {
    Open(kDDModeFullScreen, 4, 2, format);
    Lock();
    Px(0, 0) = 0xFFFF;  // top row
    Px(1, 0) = 0x7FFF;
    Px(0, 1) = 0x001F;  // bottom row
    Px(1, 1) = 0x0421;
    DDUnlockBackBuf();
    ASSERT_EQ(shot_.Prepare(), 1);
    EXPECT_EQ(shot_.rowBytes, 12);
    ASSERT_EQ(shot_.Capture(), 1);
    const std::uint8_t* b = shot_.Data();
    const bool is565 = std::string(format) == "565";
    // Row 0 of the buffer is the screen's bottom row.
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[2]}), (std::vector<int>{248, 0, 0})) << format;
    // 0x0421 in 565 is red 0, green 33, blue 1, hence 8, 132, 0; in 555 each channel is 1, hence
    // 8, 8, 8.
    EXPECT_EQ((std::vector<int>{b[3], b[4], b[5]}),
              is565 ? (std::vector<int>{8, 132, 0}) : (std::vector<int>{8, 8, 8})) << format;
    const std::uint8_t* top = b + 12;
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2]}),
              is565 ? (std::vector<int>{248, 252, 248}) : (std::vector<int>{248, 248, 248})) << format;
    // 0x7FFF fills all three channels in 555. In 565 its clear top bit belongs to red, leaving 15
    // * 8 = 120.
    EXPECT_EQ((std::vector<int>{top[3], top[4], top[5]}),
              is565 ? (std::vector<int>{248, 252, 120}) : (std::vector<int>{248, 248, 248})) << format;
  }
}

TEST_F(SnapShotTest, TheFileHasTheHeadersAndPaddedRows) {
  struct Size {
    int width, height;
    std::uint32_t rowBytes, fileSize;
  };
  // Rows are padded to a multiple of 4 bytes. 640 pixels take 1920 bytes and need no padding; 641
  // take 1923 and get one byte more. The file adds 54 bytes of headers: 54 + 1920 * 480 = 921654.
  for (const Size s : {Size{640, 480, 1920, 921654}, Size{641, 2, 1924, 54 + 2 * 1924}}) {
    Open(kDDModeFullScreen, s.width, s.height, "565");
    Lock();
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) Px(x, y) = 0xFFFF;
    }
    DDUnlockBackBuf();
    ASSERT_EQ(shot_.Prepare(), 1);
    ASSERT_EQ(static_cast<std::uint32_t>(shot_.rowBytes), s.rowBytes);
    ASSERT_EQ(shot_.Capture(), 1);
    const std::string name = "size" + std::to_string(s.width) + ".bmp";
    ASSERT_EQ(shot_.Save(("\\snap\\" + name).c_str()), 1) << DebugLogText();
    const std::string f = File(name);
    ASSERT_EQ(f.size(), s.fileSize);
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(Le32(f, 2), s.fileSize);
    EXPECT_EQ(Le32(f, 6), 0u);
    EXPECT_EQ(Le32(f, 10), 54u);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), static_cast<std::uint32_t>(s.width));
    // A positive height in a BMP means that the bottom row is stored first, which matches the
    // order Capture produces.
    EXPECT_EQ(Le32(f, 22), static_cast<std::uint32_t>(s.height));
    EXPECT_EQ(Le16(f, 26), 1u);
    EXPECT_EQ(Le16(f, 28), 24u);
    EXPECT_EQ(Le32(f, 30), 0u);
    // The image size may be 0 because the compression field before it says the pixels are
    // uncompressed.
    EXPECT_EQ(Le32(f, 34), 0u);
    EXPECT_EQ(Le32(f, 38), 2880u);
    EXPECT_EQ(Le32(f, 42), 2880u);
    EXPECT_EQ(Le32(f, 46), 0u);
    EXPECT_EQ(Le32(f, 50), 0u);
    // The padding at the end of each row is zero, the pixels are not.
    for (int y = 0; y < s.height; ++y) {
      const std::size_t row = 54 + y * s.rowBytes;
      EXPECT_EQ(static_cast<unsigned char>(f[row + s.width * 3 - 1]), 248);
      for (std::uint32_t p = s.width * 3; p < s.rowBytes; ++p) EXPECT_EQ(f[row + p], 0) << y;
    }
    EXPECT_NE(DebugLogText().find("TSnapShot::Save(\"\\snap\\" + name + "\")..."), std::string::npos);
  }
}

TEST_F(SnapShotTest, WithoutTheSnapFolderNothingIsCreated) {
  // This remove deletes a directory only when it is empty, which it is before any shot.
  std::filesystem::remove(dir_.path() + "/snap");
  shot_.Snap();
  EXPECT_NE(DebugLogText().find("  Can't Create File"), std::string::npos) << DebugLogText();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/snap"));
  EXPECT_EQ(shot_.Data(), nullptr);  // released after the shot
}

TEST_F(SnapShotTest, ShotsNeverReplaceEarlierOnes) {
  shot_.Snap();
  ASSERT_EQ(SnapFiles(), (std::vector<std::string>{"snap.bmp"}));
  const std::string first = File("snap.bmp");
  ASSERT_EQ(first.size(), 921654u);
  // A gap in the numbers is filled first.
  dir_.Write("/snap/snap-002.bmp", "taken");
  // The first of these two shots takes the free 001, the second has to step over 002 and takes
  // 003.
  shot_.Snap();
  shot_.Snap();
  EXPECT_EQ(SnapFiles(), (std::vector<std::string>{"snap-001.bmp", "snap-002.bmp", "snap-003.bmp", "snap.bmp"}));
  EXPECT_EQ(File("snap.bmp"), first);
  EXPECT_EQ(File("snap-002.bmp"), "taken");
  EXPECT_EQ(File("snap-001.bmp").size(), 921654u);
  // No temporary file stays behind.
  EXPECT_EQ(SnapFiles().size(), 4u);
}

TEST_F(SnapShotTest, WhenEveryNumberIsTakenTheShotIsLogged) {
  dir_.Write("/snap/snap.bmp", "0");
  // Together with the plain name this occupies all 1000 names a shot may try.
  for (int n = 1; n <= 999; ++n) dir_.Write(SnapShotName("/snap/snap", n), "x");
  shot_.Snap();
  EXPECT_NE(DebugLogText().find("TSnapShot: no free name for \"\\snap\\snap.bmp\""), std::string::npos) << DebugLogText();
  EXPECT_EQ(SnapFiles().size(), 1000u);
}

TEST_F(SnapShotTest, SaveNeverReplacesANameTakenBeforeItsLink) {
  Open(kDDModeFullScreen, 8, 4, "565");
  ASSERT_EQ(shot_.Prepare(), 1);
  ASSERT_EQ(shot_.Capture(), 1);
  // The name is taken only after the capture, so Save holds a complete picture and can fail on the
  // name alone.
  dir_.Write("/snap/late.bmp", "late");
  DebugLogClear();
  EXPECT_EQ(shot_.Save("\\snap\\late.bmp"), 0);
  EXPECT_NE(DebugLogText().find("  File Exists"), std::string::npos) << DebugLogText();
  EXPECT_EQ(File("late.bmp"), "late");
  EXPECT_EQ(SnapFiles(), (std::vector<std::string>{"late.bmp"}));
}

TEST_F(SnapShotTest, AFailedLockSavesNothing) {
  // Without a back buffer neither the picture nor the capture can lock.
  DDUnlockBackBuf();
  DDRelease();
  shot_.Snap();
  EXPECT_TRUE(SnapFiles().empty());
}

TEST_F(SnapShotTest, TheWholeMapInScreenPiecesWithTheViewPutBack) {
  struct MapCase {
    int columns, rows, pieceRows, pieceColumns;
  };
  // 101 x 201: 6400 x 3200 pixels, 10 columns and 6 rows of pieces; 200
  // rows give 99 x 32 = 3168 pixels, still 6 rows.
  for (const MapCase m : {MapCase{101, 201, 6, 10}, MapCase{20, 200, 6, 1}}) {
    // Shots of the previous case would otherwise hold the plain names and push this set to
    // numbered ones.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/snap")) std::filesystem::remove(e.path());
    LoadMap(m.columns, m.rows);
    Map.SetView(96, 48);
    Map.ScrollView(7, 3);  // an origin SetView could not give
    const int ox = Map.OriginX(), oy = Map.OriginY();
    shot_.SnapMap();
    std::vector<std::string> expected;
    for (int j = 0; j < m.pieceRows; ++j) {
      for (int i = 0; i < m.pieceColumns; ++i) {
        char name[32];
        // The row of the piece comes before its column, so the last piece of the wide map is
        // snap05-09.bmp.
        std::snprintf(name, sizeof name, "snap%02d-%02d.bmp", j, i);
        expected.push_back(name);
      }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SnapFiles(), expected) << m.columns;
    EXPECT_EQ(Map.OriginX(), ox);
    EXPECT_EQ(Map.OriginY(), oy);
  }
  // A second set takes one number for all its pieces, even where only some
  // names are taken.
  std::filesystem::remove(dir_.path() + "/snap/snap00-00.bmp");
  // The plain set is blocked by the five pieces still there and 001 by this one file, so the whole
  // set moves to 002, and the freed snap00-00.bmp stays unused.
  dir_.Write("/snap/snap03-00-001.bmp", "taken");
  shot_.SnapMap();
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/snap/snap00-00-002.bmp"));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/snap/snap05-00-002.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/snap/snap00-00.bmp"));
}

// A full disk: a 64 KB file system mounted over the snap folder in a mount
// namespace of a child process.
TEST_F(SnapShotTest, OnAFullDiskNoFileAndNoTemporaryStayAndEarlierShotsAreKept) {
  // A shot of this size takes 54 + 64 * 3 * 32 = 6198 bytes, so the first one fits easily into 64
  // KB.
  Open(kDDModeFullScreen, 64, 32, "565");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    const auto report = [&](const std::string& text, int code) {
      (void)!write(pipeFds[1], text.data(), text.size());
      // _exit ends the child at once, without destructors or a return into the test runner, which
      // would otherwise run on in two processes. Since report never returns, each check below may
      // rely on those before it.
      _exit(code);
    };
    const std::string snap = dir_.path() + "/snap";
    // Exit code 77 means that the system doesn't permit the setup, and the parent turns it into a
    // skip. The mounts vanish with the namespace when the child ends, so nothing is unmounted.
    if (unshare(CLONE_NEWNS) != 0) report(std::string("no mount namespace: ") + std::strerror(errno), 77);
    // Where mounts are shared, the tmpfs would otherwise also appear in the parent's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      report(std::string("mounts cannot be made private: ") + std::strerror(errno), 77);
    if (mount("tmpfs", snap.c_str(), "tmpfs", 0, "size=64k") != 0)
      report(std::string("no tmpfs: ") + std::strerror(errno), 77);
    shot_.Snap();
    if (!std::filesystem::exists(snap + "/snap.bmp")) report("the first shot did not fit", 1);
    const std::string first = File("snap.bmp");
    // Fill the rest of the file system.
    {
      const int fd = open((snap + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
      std::vector<char> block(4096, 'f');
      // Whole blocks go first, then single bytes take up any remainder; each loop ends when write
      // fails on the full disk.
      while (write(fd, block.data(), block.size()) > 0) {
      }
      while (write(fd, block.data(), 1) > 0) {
      }
      close(fd);
    }
    DebugLogClear();
    shot_.Snap();
    const std::string log = DebugLogText();
    if (log.find("  Can't Write") == std::string::npos) report("no failure line: " + log, 2);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(snap)) names.push_back(e.path().filename());
    // Only snap.bmp and filler may be left; a partial shot or a temporary file would make three.
    if (names.size() != 2) report("files left: " + std::to_string(names.size()), 3);
    if (File("snap.bmp") != first) report("the earlier shot changed", 4);
    report("", 0);
  }
  // The parent's copy of the write end has to be closed, or the read loop below would never see
  // the end of the pipe.
  close(pipeFds[1]);
  std::string message;
  char buffer[512];
  // The pipe is drained before waitpid, so a child with a long message can't block on a full pipe
  // while the parent waits for it.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << message;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "skipped: " << message;
  EXPECT_EQ(WEXITSTATUS(status), 0) << message;
}

}  // namespace
