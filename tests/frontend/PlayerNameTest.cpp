// Two names are one when the screen shows them alike: blanks at either end,
// what the fonts draw as nothing, and codes drawn with one glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/PlayerName.h"
#include "gamedata/FontWriter.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "media/TextLayout.h"
#include "support/TestSupport.h"

namespace {

std::uint8_t Noise(std::uint32_t x) {
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  return static_cast<std::uint8_t>(x | 1);
}

int Index(std::uint8_t lead, std::uint8_t second) { return GbGlyphIndex(lead, second); }

// Fonts whose glyphs all differ, but: the blank is blank (and so are "~",
// the full-width space and the unassigned 0xAAA1), "l" is drawn as "I",
// and the Greek capital alpha as the full-width "A".
class PlayerNames : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::string asc(4096, '\0'), hz(87 * 94 * 32, '\0');
    for (std::size_t i = 0; i < asc.size(); ++i) asc[i] = static_cast<char>(Noise(static_cast<std::uint32_t>(i)));
    for (std::size_t i = 0; i < hz.size(); ++i) hz[i] = static_cast<char>(Noise(static_cast<std::uint32_t>(i) + 99991));
    const auto asciiGlyph = [&](int code) { return asc.begin() + 16 * code; };
    std::fill(asciiGlyph(' '), asciiGlyph(' ') + 16, '\0');
    std::fill(asciiGlyph('~'), asciiGlyph('~') + 16, '\0');
    std::copy(asciiGlyph('I'), asciiGlyph('I') + 16, asciiGlyph('l'));
    const auto hzGlyph = [&](std::uint8_t lead, std::uint8_t second) { return hz.begin() + 32 * Index(lead, second); };
    std::fill(hzGlyph(0xA1, 0xA1), hzGlyph(0xA1, 0xA1) + 32, '\0');
    std::fill(hzGlyph(0xAA, 0xA1), hzGlyph(0xAA, 0xA1) + 32, '\0');
    std::copy(hzGlyph(0xA3, 0xC1), hzGlyph(0xA3, 0xC1) + 32, hzGlyph(0xA6, 0xA1));
    dir_.Write("\\font\\ASC16.FNT", asc);
    dir_.Write("\\font\\HZK16.FNT", hz);
    std::vector<gamedata::CoverageGlyph> fx(8178);
    for (int i = 0; i < 8178; ++i)
      for (int p = 0; p < 400; ++p) fx[i].push_back(Noise(static_cast<std::uint32_t>(i * 401 + p)) % 8);
    fx[Index(0xA1, 0xA1)].assign(400, 0);
    fx[Index(0xAA, 0xA1)].clear();
    fx[Index(0xA6, 0xA1)] = fx[Index(0xA3, 0xC1)];
    dir_.Write("\\font\\libian20.fon", gamedata::EncodeFontfx(20, 20, fx));
    ASSERT_EQ(font16_.Load(), 1);
    ASSERT_EQ(fontfx_.LoadFont("libian20.fon"), 1);
  }
  TFont16 font16_;
  TFontfx fontfx_;
};

TEST_F(PlayerNames, LookAlikeAsTheFontsDrawThem) {
  struct Case {
    std::string a, b;
    bool byCode;   // whatever the fonts: the 20-dot font's choice of glyph
    bool dot16;    // the 16-dot font alone
    bool fx20;     // the 20-dot font alone
  };
  const std::string fullAlice = "\xA3\xC1\xA3\xEC\xA3\xE9\xA3\xE3\xA3\xE5";  // "Alice" in full width
  const Case cases[] = {
      {"Alice", "Alice", true, true, true},
      {"Alice", "alice", false, false, false},
      {"Alice", "Alic", false, false, false},
      {"Alice", "Alice ", true, true, true},
      {"Alice", "   Alice", true, true, true},
      {"Alice", "Alice\xA1\xA1", true, true, true},
      {"Alice", "\xA1\xA1 Alice \xA1\xA1", true, true, true},
      {"", "   ", true, true, true},
      {"Al ice", "Alice", false, false, false},
      // A blank inside shows as its width: one blank of the 16-dot font is
      // half the full-width space, the 20-dot font draws both 16 wide.
      {"Al ice", "Al\xA1\xA1ice", true, false, true},
      {"Al  ice", "Al\xA1\xA1ice", false, true, false},
      // One glyph for two codes.
      {"Alice", fullAlice, true, false, true},
      {"Bob", "\xA3\xC2ob", true, false, true},
      {"\xA6\xA1" "B", "\xA3\xC1" "B", false, true, true},
      {"\xA6\xA1" "B", "AB", false, false, true},
      {"Il", "II", false, true, false},
      // What a font draws as nothing: "~" in the 16-dot font, a code the
      // 20-dot font lacks.
      {"Bob", "Bob~", false, true, false},
      {"Bob", "Bob\xAA\xA1", false, true, true},
      {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4", true, true, true},
      {"\xD6\xD0\xCE\xC4", "\xD6\xD0", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, nullptr, nullptr), c.byCode) << c.a << " / " << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, &font16_, nullptr), c.byCode || c.dot16) << c.a << " / " << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, nullptr, &fontfx_), c.byCode || c.fx20) << c.a << " / " << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, &font16_, &fontfx_), c.byCode || c.dot16 || c.fx20)
        << c.a << " / " << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.b, c.a, &font16_, &fontfx_), c.byCode || c.dot16 || c.fx20)
        << c.b << " / " << c.a;
  }
}

// A font that is not loaded whole is not asked: the 16-dot font without
// its GB2312 glyphs would show every Chinese name as nothing.
TEST_F(PlayerNames, AFontNotLoadedWholeIsNotAsked) {
  TFont16 half;
  dir_.Write("\\font\\HZK16.FNT", "");
  half.Load();
  TFontfx none;
  none.LoadFont("missing.fon");
  EXPECT_FALSE(PlayerNamesLookAlike("\xD6\xD0", "\xCE\xC4", &half, &none));
  EXPECT_FALSE(PlayerNamesLookAlike("Bob", "Bob~", &half, &none));
  EXPECT_TRUE(PlayerNamesLookAlike("Bob", "Bob ", &half, &none));
}

}  // namespace
