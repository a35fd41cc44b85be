// The title screen shows the demo folder's title picture, drawn through the
// display module, in both pixel formats of the back buffer; only its three
// buttons and the mouse cursor lie over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/Headless.h"
#include "e2e/TitleFrame.h"
#include "engine/WvBmp24.h"
#include "support/TestSupport.h"

namespace {

bool Parse(const std::string& bytes, WvBmp24& out) {
  return out.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) == 1;
}

// A title pixel as the screen shows it: converted to the back buffer's
// format, at the title's fade level 31, widened back to 8 bits.
void Expected(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, bool is565) {
  const int gBits = is565 ? 6 : 5;
  const auto shown = [](int v8, int bits) {
    const int max = (1 << bits) - 1;
    const int v = (v8 >> (8 - bits)) * 31 / 32;
    return static_cast<std::uint8_t>(v * 255 / max);
  };
  r = shown(r, 5);
  g = shown(g, gBits);
  b = shown(b, 5);
}

TEST(TitlePicture, TheTitleScreenShowsTheTitlePictureInEitherPixelFormat) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  WvBmp24 title;
  ASSERT_TRUE(Parse(e2e::ReadGameFile(game, "\\mpc\\ui\\title\\title.bmp"), title));
  ASSERT_EQ(title.Width(), 640);
  ASSERT_EQ(title.Height(), 480);

  for (const char* format : {"565", "555"}) {
    SCOPED_TRACE(format);
    const std::string shot = dir.path() + "/shot" + format + ".bmp";
    const std::string trace = dir.path() + "/trace" + format + ".txt";
    // The title comes after the logo video (a few seconds on a clock moved
    // 10 ms a frame).
    ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-title\n0 trace " + trace + "\n0 clock manual 10\n0 format " +
                                     format + "\n1000 screenshot " + shot + "\n1000 quit\n"),
              0);
    const auto states = e2e::Lines(e2e::ReadFile(trace));
    EXPECT_TRUE(e2e::InOrder(states, {"3 state 12"})) << e2e::ReadFile(trace);
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const std::string& l) {
      return l.ends_with(" state 2") && std::stoi(l) > 3;
    })) << e2e::ReadFile(trace);
    WvBmp24 screen;
    ASSERT_TRUE(Parse(e2e::ReadFile(shot), screen));
    ASSERT_EQ(screen.Width(), 640);
    ASSERT_EQ(screen.Height(), 480);
    // The pixels any frame of the cursor (at its start, the top-left
    // corner) may cover, and those of the buttons.
    const e2e::Frame bare = e2e::RenderTitle(game, format, {.plaques = false});
    std::vector<bool> covered(bare.size()), plaque(bare.size());
    const auto cover = [&](const e2e::TitleOverlay& overlay, std::vector<bool>& mask) {
      const e2e::Frame over = e2e::RenderTitle(game, format, overlay);
      ASSERT_EQ(over.size(), bare.size());
      for (std::size_t i = 0; i < bare.size(); ++i) mask[i] = mask[i] || over[i] != bare[i];
    };
    for (int f = 0; f < e2e::CursorFrames(game); ++f) cover({.cursorFrame = f, .plaques = false}, covered);
    cover({}, plaque);
    // The buttons show their up frames, as their files place them.
    const e2e::Frame withPlaques = e2e::RenderTitle(game, format, {});
    int plaquePixels = 0, wrongPlaque = 0;
    for (std::size_t i = 0; i < bare.size(); ++i) {
      if (!plaque[i] || covered[i]) continue;
      ++plaquePixels;
      const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
      std::uint8_t sr = 0, sg = 0, sb = 0;
      screen.GetPixel(x, y, sr, sg, sb);
      wrongPlaque += withPlaques[i] != e2e::Rgb8{sr, sg, sb};
    }
    EXPECT_GT(plaquePixels, 3 * 150 * 40);
    EXPECT_EQ(wrongPlaque, 0);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
        if (covered[i] || plaque[i]) continue;
        std::uint8_t r = 0, g = 0, b = 0, sr = 0, sg = 0, sb = 0;
        title.GetPixel(x, y, r, g, b);
        Expected(r, g, b, std::string(format) == "565");
        screen.GetPixel(x, y, sr, sg, sb);
        if (r != sr || g != sg || b != sb) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
