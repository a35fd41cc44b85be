// The title's three buttons in the headless game: the mouse over InitBtn
// lights its plaque and plays the hover sound once, a press sinks it and
// fades the title out, the release waits for the end of the fade, every
// layout file is found, and the connection screen comes on the 32nd frame
// after the press.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

// The samples of a 16-bit wave file's data chunk (interleaved as stored).
std::vector<std::int16_t> Samples(const std::string& wave) {
  std::vector<std::int16_t> out;
  for (std::size_t at = 12; at + 8 <= wave.size();) {
    std::uint32_t size = 0;
    std::memcpy(&size, wave.data() + at + 4, 4);
    if (wave.compare(at, 4, "data") == 0) {
      const std::size_t n = std::min<std::size_t>(size, wave.size() - at - 8) / 2;
      out.resize(n);
      std::memcpy(out.data(), wave.data() + at + 8, n * 2);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

int Matching(const std::string& game, const std::string& shot, const e2e::TitleOverlay& overlay) {
  return e2e::MatchingCursorFrame(game, e2e::ReadShot(shot), overlay);
}

TEST(TitleButtons, ThePlaqueUnderTheMouseLightsUpWithItsSoundAndSinksWhenPressed) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string shot = dir.path() + "/shot", trace = dir.path() + "/trace.txt", sound = dir.path() + "/sound.wav";
  // The title comes after the logo video (a few seconds on a clock moved
  // 10 ms a frame). In full screen the cursor moves twice the motion: to
  // (320, 218), inside InitBtn (236, 196) to (404, 240).
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-buttons\n0 trace " + trace + "\n0 clock manual 10\n0 sound record " +
                                   sound + "\n1000 screenshot " + shot + "0.bmp\n1001 mouse move 160 109\n" +
                                   "1003 screenshot " + shot + "1.bmp\n1004 mouse left down\n1006 screenshot " + shot +
                                   "2.bmp\n1007 mouse left up\n1009 screenshot " + shot + "3.bmp\n1040 quit\n"),
            0);
  EXPECT_GE(Matching(game, shot + "0.bmp", {}), 0) << "the plaques, all up";
  EXPECT_GE(Matching(game, shot + "1.bmp", {.cursorX = 320, .cursorY = 218, .hovered = 0}), 0) << "InitBtn lit";
  // The press (seen in call 1005) starts the fade, one level a frame; the
  // release is not read while it runs.
  EXPECT_GE(Matching(game, shot + "2.bmp", {.cursorX = 320, .cursorY = 218, .hovered = 0, .pressed = 0, .fade = 30}),
            0)
      << "InitBtn pressed";
  EXPECT_GE(Matching(game, shot + "3.bmp", {.cursorX = 320, .cursorY = 218, .hovered = 0, .pressed = 0, .fade = 27}),
            0)
      << "still down while fading";
  // The lit and the pressed plaque differ from the plain one.
  EXPECT_NE(e2e::RenderTitle(game, "565", {.hovered = 0}), e2e::RenderTitle(game, "565", {}));
  EXPECT_NE(e2e::RenderTitle(game, "565", {.pressed = 0}), e2e::RenderTitle(game, "565", {.hovered = 0}));

  // The recorded sound holds the hover sound, started once: after the
  // silence that follows the logo video its samples come unmixed (centre
  // pan, full volume) on both sides until it ends, before the game starts
  // (whose map objects have sounds of their own).
  const std::vector<std::int16_t> hover = Samples(e2e::ReadGameFile(game, "\\sound\\Hover.wav"));
  const std::vector<std::int16_t> heard = Samples(e2e::ReadFile(sound));
  ASSERT_GT(hover.size(), 2000u);
  std::size_t start = 0;
  while (start < hover.size() && hover[start] == 0) ++start;
  std::size_t at = heard.size();
  for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
    if (heard[i] == hover[start] && heard[i + 1] == hover[start]) {
      bool same = true;
      for (std::size_t k = 0; same && k < 64 && start + k < hover.size() && i + 2 * k + 1 < heard.size(); ++k) {
        same = heard[i + 2 * k] == hover[start + k];
      }
      if (same) {
        at = i;
        break;
      }
    }
  }
  ASSERT_LT(at, heard.size()) << "the hover sound is not in the recording";
  // The title is silent before it: it started with the entry, at frame 1002.
  EXPECT_GT(at / 2, 22050u * 9);
  std::size_t matched = 0;
  for (std::size_t k = 0; start + k < hover.size() && at + 2 * k + 1 < heard.size(); ++k) {
    if (heard[at + 2 * k] != hover[start + k] || heard[at + 2 * k + 1] != hover[start + k]) break;
    ++matched;
  }
  EXPECT_GT(matched, 2000u);
  EXPECT_TRUE(matched == hover.size() - start || at + 2 * matched + 1 >= heard.size())
      << "another sound mixed in after " << matched << " samples";

  const std::string log = e2e::ReadFile(game + "/debug.txt");
  EXPECT_EQ(log.find("Open Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Fail"), std::string::npos) << log;
  // The press leads into the connection screen 32 frames later.
  EXPECT_TRUE(e2e::InOrder(e2e::Lines(e2e::ReadFile(trace)), {"1037 state 4"})) << e2e::ReadFile(trace);
}

}  // namespace
