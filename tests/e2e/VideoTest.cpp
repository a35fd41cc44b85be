// The demo game folder's videos in the headless game: the logo video after
// start-up, Esc, a missing, a CD-ROM and a damaged logo video.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/WvBmp24.h"
#include "platform/Video.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::InOrder;
using e2e::Lines;
using e2e::ReadFile;

// The suite builds the demo folder once, as it is only read, and each test runs the game on its
// own copy under dir_, so a test may delete or damage videos there. Run has the game write a
// trace, which States and Entered then read back, so both tell something only after a Run.
class DemoVideo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new testsupport::TempDir;
    ASSERT_TRUE(e2e::MakeGameFolder(Demo()));
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  static std::string Demo() { return demo_->path() + "/game"; }

  // A copy of the demo folder to run in.
  std::string Game() {
    const std::string game = dir_.path() + "/game";
    // Copies on the first call only. Later calls return the same folder with the test's changes in
    // it; a test that wants a fresh copy has to remove the folder first.
    if (!fs::exists(game)) fs::copy(Demo(), game, fs::copy_options::recursive);
    return game;
  }
  std::string Trace() const { return dir_.path() + "/trace.txt"; }

  // The screen-state lines of the trace ("<idle call> state <n>").
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (const std::string& l : Lines(ReadFile(Trace()))) {
      if (l.find(" state ") != std::string::npos) out.push_back(l);
    }
    return out;
  }
  // The idle call at which the state was entered the first or the last
  // time, -1 if never.
  int Entered(int state, bool last = false) const {
    int at = -1;
    for (const std::string& l : States()) {
      // Compares the whole rest of the line from the first space, so that a search for state 1
      // does not take "3 state 12" as a match.
      if (l.substr(l.find(' ')) != " state " + std::to_string(state)) continue;
      // stoi stops at the space: "61 state 2" gives 61.
      at = std::stoi(l);
      if (!last) break;
    }
    return at;
  }

  int Run(const std::string& script) {
    // The prefix comes before the test's own lines, all at call 0, so the trace and the manual
    // clock are set before the first timed line. Each idle call then counts as 10 ms, whatever the
    // machine's speed.
    return e2e::RunGame(Game(), "0 instance e2e-video\n0 trace " + Trace() + "\n0 clock manual 10\n" + script);
  }

  static testsupport::TempDir* demo_;
  testsupport::TempDir dir_;
};
testsupport::TempDir* DemoVideo::demo_ = nullptr;

TEST_F(DemoVideo, BothVideosFillTheViewAndHaveSound) {
  struct Want {
    const char* file;
    std::uint32_t minMs, maxMs;
  };
  for (const Want& w : {Want{"logo.avi", 3000, 6000}, Want{"team.avi", 10000, 30000}}) {
    SCOPED_TRACE(w.file);
    plat::VideoPlayer player(plat::kViewWindow);
    ASSERT_TRUE(player.Open(Demo() + "/video/" + w.file));
    EXPECT_EQ(player.Width(), 640);
    EXPECT_EQ(player.Height(), 480);
    EXPECT_TRUE(player.HasSound());
    EXPECT_GE(player.Length(), w.minMs);
    EXPECT_LE(player.Length(), w.maxMs);
  }
}

TEST_F(DemoVideo, TheLogoVideoPlaysWithItsSoundToTheEndThenTheTitle) {
  const std::string shot = dir_.path() + "/shot.bmp", sound = dir_.path() + "/sound.wav";
  // At 10 ms a call, 200 is two seconds into the run and 600 is six, which leaves the recording
  // about two seconds of silence after the video.
  ASSERT_EQ(Run("0 sound record " + sound + "\n200 screenshot " + shot + "\n600 quit\n"), 0);
  EXPECT_TRUE(InOrder(States(), {"0 state 2", "0 state 3", "3 state 12"})) << ReadFile(Trace());
  // Four seconds at 10 ms a frame.
  const int end = Entered(2, true);
  EXPECT_GE(end, 400);
  EXPECT_LE(end, 410);

  // Two seconds in: the red ring round the sword on a dark ground.
  WvBmp24 picture;
  const std::string bytes = ReadFile(shot);
  ASSERT_EQ(picture.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 1);
  int red = 0, dark = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      std::uint8_t r = 0, g = 0, b = 0;
      picture.GetPixel(x, y, r, g, b);
      // The two tests cannot both hold for one pixel. Of the 307200 pixels, about two thirds have
      // to be dark; blue has a looser bound there than red and green.
      if (r > 150 && g < 80 && b < 80) ++red;
      if (r < 60 && g < 60 && b < 80) ++dark;
    }
  }
  EXPECT_GT(red, 3000);
  EXPECT_GT(dark, 200000);

  // The video's sound is heard while it plays and stops with it.
  const std::string wave = ReadFile(sound);
  // A 44-byte header, then 22050 frames a second of two 16-bit samples: five seconds are 441000
  // bytes. The check is fatal because rms below reads up to second 5.0 without looking at the
  // size.
  ASSERT_GT(wave.size(), 44u + 22050u * 4u * 5u);
  const auto rms = [&](double from, double to) {
    double sum = 0;
    std::size_t n = 0;
    // The time is cut to a whole frame before the multiplication by 4, so reading starts on a
    // frame's first byte: 1.6 s is frame 35280, byte 141164.
    for (std::size_t i = 44 + static_cast<std::size_t>(from * 22050) * 4; i + 1 < 44 + static_cast<std::size_t>(to * 22050) * 4;
         i += 2, ++n) {
      // Samples are stored low byte first. Without the casts to unsigned a low byte of 0x80 or
      // more would be sign-extended and overwrite the high byte.
      const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(wave[i]) | static_cast<std::uint8_t>(wave[i + 1]) << 8);
      sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(n));
  };
  EXPECT_GT(rms(1.6, 2.4), 2000);  // the gong
  EXPECT_LT(rms(4.2, 5.0), 50);
  EXPECT_FALSE(InOrder(Lines(ReadFile(Game() + "/debug.txt")), {"DirectSound Init fail !"}));
}

TEST_F(DemoVideo, EscEndsTheVideoAtOnceAndNothingElseDoes) {
  // Another key, a mouse button, a mouse move and key 28 all come while the video plays; then key
  // 1 goes down at call 60, and the title has to follow at 61.
  ASSERT_EQ(Run("50 key 30 down\n52 key 30 up\n54 mouse left down\n56 mouse left up\n58 mouse move 30 30\n"
                "59 key 28 down\n60 key 1 down\n61 key 1 up\n80 quit\n"),
            0);
  EXPECT_TRUE(InOrder(States(), {"0 state 3", "3 state 12", "61 state 2"})) << ReadFile(Trace());
  // The exact count also catches a state entered between or after the expected ones, which InOrder
  // alone need not notice.
  EXPECT_EQ(States().size(), 4u) << ReadFile(Trace());  // 2, 3, 12, 2
}

TEST_F(DemoVideo, WithoutTheLogoVideoTheTitleComesAfterTheThirdLogoFrame) {
  fs::remove(Game() + "/video/logo.avi");
  ASSERT_EQ(Run("20 quit\n"), 0);
  EXPECT_TRUE(InOrder(States(), {"0 state 2", "0 state 3", "3 state 2"})) << ReadFile(Trace());
  EXPECT_EQ(Entered(12), -1);
}

TEST_F(DemoVideo, TheLogoVideoOnAMountedCdRomPlaysWhenTheGameFolderLacksIt) {
  const std::string cd = dir_.path() + "/cdrom";
  fs::create_directories(cd + "/VIDEO");
  // Moved, not copied, so only the disc can supply the video; its path there is in capitals.
  fs::rename(Game() + "/video/logo.avi", cd + "/VIDEO/LOGO.AVI");
  const std::string mounts = dir_.path() + "/mounts";
  {
    std::FILE* f = std::fopen(mounts.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // In the form of /proc/mounts, with another file system first, so the disc has to be picked
    // out of several entries.
    std::fprintf(f, "proc /proc proc rw 0 0\n/dev/sr0 %s iso9660 ro,nosuid 0 0\n", cd.c_str());
    std::fclose(f);
  }
  ASSERT_EQ(Run("0 mounts " + mounts + "\n30 quit\n"), 0);
  EXPECT_EQ(Entered(12), 3) << ReadFile(Trace());
}

TEST_F(DemoVideo, ADamagedLogoVideoEndsCleanly) {
  const std::string logo = ReadFile(Demo() + "/video/logo.avi");
  const std::size_t movi = logo.find("movi");
  ASSERT_NE(movi, std::string::npos);
  // Keeps everything up to and including the "movi" mark, so the headers stay whole and only the
  // data after them is garbage. The formula gives the same bytes on each run.
  std::string garbage = logo.substr(0, movi + 4);
  for (std::size_t i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>((i * 2654435761u) >> 13));
  struct Case {
    std::string bytes;
    bool plays;  // starts at all
  };
  for (const Case& c : {Case{logo.substr(0, logo.size() / 2), true}, Case{garbage, false}}) {
    const std::string& bytes = c.bytes;
    SCOPED_TRACE(bytes.size());
    // Drops the last case's folder, so that Game() below makes a new copy before its video is
    // overwritten.
    fs::remove_all(dir_.path() + "/game");
    {
      std::FILE* f = std::fopen((Game() + "/video/logo.avi").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    ASSERT_EQ(Run("600 quit\n"), 0);
    const std::vector<std::string> states = States();
    ASSERT_FALSE(states.empty());
    // Over before the whole video's time, in the title.
    EXPECT_TRUE(states.back().ends_with(" state 2")) << ReadFile(Trace());
    // The whole video ends at call 400 or later, so a smaller number shows that the damage cut it
    // short.
    EXPECT_LT(std::stoi(states.back()), 400) << ReadFile(Trace());
    // For the garbage case it is left open whether the video state is entered; only the early
    // return to the title counts.
    if (c.plays) {
      EXPECT_EQ(Entered(12), 3) << ReadFile(Trace());
    }
  }
}

}  // namespace
