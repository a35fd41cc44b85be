// The demo folder's fonts, made by mkgame from the system's fonts, load
// through the program's loaders, and a known character drawn by each font
// matches its source glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "gamedata/FontSource.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"
#include "support/TestSupport.h"

namespace {

// The 16 rows of a code point in unifont.hex, read here on its own.
std::vector<std::string> UnifontRows(const std::string& code) {
  std::ifstream in("/usr/share/unifont/unifont.hex");
  std::string line;
  while (std::getline(in, line)) {
    // Each line of the file is a code, a colon and hex digits. With the colon in the prefix, a
    // code cannot match a longer one that merely starts with it.
    if (line.rfind(code + ":", 0) != 0) continue;
    const std::string digits = line.substr(code.size() + 1);
    // The digits divide evenly over 16 rows: 32 digits give 2 a row, a glyph 8 pixels wide, and 64
    // give 4 a row, 16 pixels wide.
    const std::size_t perRow = digits.size() / 16;
    std::vector<std::string> rows;
    for (int r = 0; r < 16; ++r) {
      const unsigned long bits = std::stoul(digits.substr(r * perRow, perRow), nullptr, 16);
      std::string row;
      // The highest bit is the leftmost pixel: with 2 digits a row b runs from 7 down to 0, so hex
      // 18 becomes "...##...".
      for (int b = static_cast<int>(perRow * 4) - 1; b >= 0; --b) row += (bits >> b & 1) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  // An unreadable file or an absent code ends here, which is why callers check for 16 rows before
  // comparing.
  return {};
}

// Makes one game folder for the whole suite, then gives each test an open pack and a black, locked
// 640x480 back buffer. Tests draw with a font and read the pixels back through Px and Rows, so
// they must clear the buffer themselves between two drawings at the same place.
class GeneratedFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    game_ = dir_->path() + "/game";
    // The result is only kept here; SetUp asserts it, so a failed copy fails each test instead of
    // letting it run on an incomplete folder.
    made_ = e2e::MakeGameFolder(game_);
  }
  static void TearDownTestSuite() { delete dir_; }

  void SetUp() override {
    ASSERT_TRUE(made_);
    SetGameRoot(game_);
    ASSERT_EQ(DataFile.Open("\\Data\\NetRes.dat"), 1);
    plat::CreateMainWindow("fonts", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    // The buffer stays locked for the whole test because Px reads straight from its memory;
    // TearDown unlocks it before the display is released.
    ASSERT_EQ(DDLockBackBuf(), 1);
    DDClear(0);
    // Cleared last, so that a test can compare the entire log with what its own font loading
    // wrote.
    DebugLogClear();
  }
  void TearDown() override {
    DDUnlockBackBuf();
    DDRelease();
    plat::headless::ResetDisplay();
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
    DebugLogClear();
  }

  // The pitch counts bytes and a pixel takes two, hence the halving: a pitch of 1280 bytes steps
  // 640 pixels per row.
  static std::uint16_t Px(int x, int y) { return DDGetBackBufPtr()[y * (DDGetPitch() / 2) + x]; }
  // The w x h pixels at (x, y) as rows of '#' (lit) and '.'.
  static std::vector<std::string> Rows(int x, int y, int w, int h) {
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
      std::string row;
      for (int c = 0; c < w; ++c) row += Px(x + c, y + r) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  static testsupport::TempDir* dir_;
  static std::string game_;
  static bool made_;
};

testsupport::TempDir* GeneratedFonts::dir_ = nullptr;
std::string GeneratedFonts::game_;
bool GeneratedFonts::made_ = false;

TEST_F(GeneratedFonts, The16DotFontsHoldUnifontsGlyphs) {
  EXPECT_EQ(e2e::ReadGameFile(game_, "\\font\\ASC16.FNT").size(), 4096u);
  // 87 rows of 94 characters, each 16x16 at one bit a pixel, which is 32 bytes: 261696 bytes in
  // all.
  EXPECT_EQ(e2e::ReadGameFile(game_, "\\font\\HZK16.FNT").size(), 87u * 94 * 32);
  TFont16 font;
  ASSERT_EQ(font.Load(), 1) << DebugLogText();
  EXPECT_EQ(DebugLogText(), "ASC16 Font File Load Ok !\r\nHZK16 Font File Load Ok !\r\n");
  font.SetColor(0xFFFF);
  font.TextOut(0, 0, "A中"_gb);
  const std::vector<std::string> a = UnifontRows("0041"), zhong = UnifontRows("4E2D");
  ASSERT_EQ(a.size(), 16u);
  ASSERT_EQ(zhong.size(), 16u);
  EXPECT_EQ(Rows(0, 0, 8, 16), a);
  // The Chinese character starts at x = 8, right after the 8 pixels of the "A".
  EXPECT_EQ(Rows(8, 0, 16, 16), zhong);
  // An unassigned code is blank.
  DDClear(0);
  font.DrawHz(0, 0, 0xA2, 0xA1, 0xFFFF);
  EXPECT_EQ(Rows(0, 0, 16, 16), std::vector<std::string>(16, std::string(16, '.')));
}

TEST_F(GeneratedFonts, The6x12FontHoldsMiscFixed) {
  EXPECT_EQ(e2e::ReadGameFile(game_, "\\font\\ASC12.FNT").size(), 1152u);
  TFont12 font;
  ASSERT_EQ(font.Load("ASC12.FNT"), 1);
  gamedata::FtFont source;
  ASSERT_TRUE(source.Open("/usr/share/fonts/X11/misc/6x12.pcf.gz", 12, nullptr));
  for (char c : std::string("Ag~")) {
    SCOPED_TRACE(c);
    gamedata::MonoGlyph g;
    ASSERT_TRUE(source.Mono(static_cast<std::uint8_t>(c), 6, 12, 0, source.Ascent(), g));
    std::vector<std::string> expected;
    int lit = 0;
    for (int y = 0; y < 12; ++y) {
      std::string row;
      for (int x = 0; x < 6; ++x) row += g.At(x, y) ? '#' : '.';
      lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      expected.push_back(row);
    }
    // Without a minimum of lit pixels, a blank source glyph would match a blank drawing and the
    // test would pass on nothing.
    EXPECT_GT(lit, 5);
    DDClear(0);
    font.DrawChar(0, 0, static_cast<std::uint8_t>(c), 0xFFFF);
    EXPECT_EQ(Rows(0, 0, 6, 12), expected);
  }
}

TEST_F(GeneratedFonts, TheAntiAliasedFontHoldsTheCjkFontsCoverage) {
  auto font = std::make_unique<TFontfx>();
  ASSERT_EQ(font->LoadFont("libian20.fon"), 1) << DebugLogText();
  // The same 87 x 94 grid as the 16-dot font: 8178 glyphs.
  EXPECT_EQ(font->GlyphCount(), 8178u);
  gamedata::FtFont source;
  ASSERT_TRUE(source.Open("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 16, nullptr));
  struct Char {
    std::uint32_t unicode;
    std::uint8_t lead, second;
  };
  for (const Char& c : {Char{0x4E2D, 0xD6, 0xD0}, Char{0xFF21, 0xA3, 0xC1}}) {
    SCOPED_TRACE(c.unicode);
    gamedata::CoverageGlyph expected;
    ASSERT_TRUE(source.Coverage(c.unicode, 20, 20, 2, 16, expected));
    ASSERT_EQ(expected.size(), 400u);
    // White over black at level c gives each channel 4c/32 of its top.
    DDClear(0);
    font->DrawGlyph(0, 0, c.lead, c.second, 0xFFFF);
    int ink = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const int level = expected[static_cast<std::size_t>(y) * 20 + x];
        ink += level > 0;
        // The division drops the fraction as the drawing must: level 4 gives 496 / 32 = 15, and
        // level 8 gives the full 31.
        const std::uint32_t blue = 31u * 4 * static_cast<std::uint32_t>(level) / 32;
        EXPECT_EQ(Px(x, y) & 0x1F, blue) << x << "," << y;
      }
    }
    EXPECT_GT(ink, 40);
  }
  // Codes the font or GB2312 lacks share one blank glyph.
  DDClear(0);
  font->DrawGlyph(0, 0, 0xA2, 0xA1, 0xFFFF);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Px(x, y), 0);
  }
}

}  // namespace
