// Two names are one when whoever reads them takes them alike: blanks at
// either end, what the fonts draw as nothing, codes drawn with one glyph,
// small marks, and letters of other scripts and forms read as the Latin
// letter or digit they look like, case kept. And a name that holds what a
// chat line puts between a name and its words speaks for another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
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
// the full-width space and the unassigned 0xAAA1), "q" is drawn as "g",
// and the Chinese 0xB0A1 as the full-width "A".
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
    std::copy(asciiGlyph('g'), asciiGlyph('g') + 16, asciiGlyph('q'));
    const auto hzGlyph = [&](std::uint8_t lead, std::uint8_t second) { return hz.begin() + 32 * Index(lead, second); };
    std::fill(hzGlyph(0xA1, 0xA1), hzGlyph(0xA1, 0xA1) + 32, '\0');
    std::fill(hzGlyph(0xAA, 0xA1), hzGlyph(0xAA, 0xA1) + 32, '\0');
    std::copy(hzGlyph(0xA3, 0xC1), hzGlyph(0xA3, 0xC1) + 32, hzGlyph(0xB0, 0xA1));
    dir_.Write("\\font\\ASC16.FNT", asc);
    dir_.Write("\\font\\HZK16.FNT", hz);
    std::vector<gamedata::CoverageGlyph> fx(8178);
    for (int i = 0; i < 8178; ++i)
      for (int p = 0; p < 400; ++p) fx[i].push_back(Noise(static_cast<std::uint32_t>(i * 401 + p)) % 8);
    fx[Index(0xA1, 0xA1)].assign(400, 0);
    fx[Index(0xAA, 0xA1)].clear();
    fx[Index(0xB0, 0xA1)] = fx[Index(0xA3, 0xC1)];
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
      {"\xB0\xA1" "B", "\xA3\xC1" "B", false, true, true},
      {"\xB0\xA1" "B", "AB", false, false, true},
      {"qg", "gg", false, true, false},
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

// What a reader takes a name for: letters of other scripts and forms read
// as the Latin letter or digit they look like, in their own case; small
// marks read as nothing. The fonts (whose glyphs here all differ but for
// the ones named above) change none of it.
TEST_F(PlayerNames, NamesReadAlikeAsAReaderTakesThem) {
  struct Case {
    std::string a, b;
    bool alike;
  };
  const Case cases[] = {
      // A Greek or Cyrillic capital A before "lice"; digits and strokes for
      // letters; a mark after the name.
      {"Alice", "Αlice"_gb, true},
      {"Alice", "Аlice"_gb, true},
      {"Alice", "A1ice", true},
      {"Alice", "AIice", true},
      {"Alice", "A|ice", true},
      {"Alice", "A１ice"_gb, true},
      {"Bobby", "B0bby", true},
      {"BOBBY", "B0BBY", true},
      {"Alice", "Alice·"_gb, true},
      {"Alice", "·Alice"_gb, true},
      {"Alice", "Alice.", true},
      {"Alice", "Al'ice", true},
      {"Alice", "Alice ·"_gb, true},
      {"Alice", "Аlicе"_gb, true},
      {"Alice", "Alicé"_gb, true},
      {"Alice", "Ａｌｉｃｅ。"_gb, true},
      {"Hoster", "Ноster"_gb, true},
      {"Pop", "Ρορ"_gb, true},
      {"pop", "ρор"_gb, true},
      {"Xerxes", "Χеrхеs"_gb, true},
      {"Ivan", "Ⅰvan"_gb, true},
      {"Zoe", "Ζοе"_gb, true},
      {"Kay", "Καу"_gb, true},
      {"a1", "аｌ"_gb, true},
      {"Bob3", "ВоbЗ"_gb, true},
      {"alice", "αlice"_gb, true},
      {"0", "O", true},
      {"0", "o", true},
      {"l1I|", "IIII", true},
      // What stays apart: case, another letter, a blank or a dash inside,
      // a letter more or less.
      {"Alice", "alice", false},
      {"Alice", "αlice"_gb, false},
      {"Alice", "ALICE", false},
      {"Bobby", "BObby", false},
      {"Bobby", "bobby", false},
      {"Bob", "ВОВ"_gb, false},
      {"BOB", "ВОВ"_gb, true},
      {"O", "o", false},
      {"Alice", "Aiice", false},
      {"ALICE", "AIICE", false},
      {"Alice", "AIicE", false},
      {"Alice", "Al ice", false},
      {"Alice", "Al-ice", false},
      {"Alice", "Alice2", false},
      {"Alice", "Alic", false},
      {"Alice", "Alicia", false},
      {"Bob", "Β"_gb, false},
      {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC5", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, nullptr, nullptr), c.alike) << c.a << " / " << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.b, c.a, nullptr, nullptr), c.alike) << c.b << " / " << c.a;
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, &font16_, &fontfx_), c.alike) << c.a << " / " << c.b;
  }
}

// A name that holds what a chat line puts between a name and its words
// (" 说 : "), or what reads as it, would make its lines show as another's:
// "Alice 说 : gg" says "Alice 说 : gg 说 : ...". The character screens make
// such a name all the same, and the list keeps it.
TEST_F(PlayerNames, ANameHoldingTheChatsSeparatorSpeaksForAnother) {
  struct Case {
    std::string name;
    bool holds;
    bool dot16;  // with the 16-dot font: "~" draws nothing there
  };
  const Case cases[] = {
      {"Alice 说 : gg"_gb, true, true},
      {"Hoster 说 : lol"_gb, true, true},
      {"说 :"_gb, true, true},
      {"Al说:"_gb, true, true},
      {"Al 说：x"_gb, true, true},
      {"A　说　　: b"_gb, true, true},
      {"A 说 ∶ b"_gb, true, true},
      {"A 说 ·: b"_gb, true, true},
      {"A 说 ：。"_gb, true, true},
      {"说~:"_gb, false, true},
      {"说"_gb, false, false},
      {"小说家"_gb, false, false},
      {"A : 说"_gb, false, false},
      {"说 说"_gb, false, false},
      {"说 x :"_gb, false, false},
      {"说;"_gb, false, false},
      {"Alice: gg", false, false},
      {"Alice", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerNameHoldsChatSeparator(c.name, nullptr, nullptr), c.holds) << c.name;
    EXPECT_EQ(PlayerNameHoldsChatSeparator(c.name, &font16_, nullptr), c.holds || c.dot16) << c.name;
    EXPECT_EQ(PlayerNameHoldsChatSeparator(c.name, &font16_, &fontfx_), c.holds || c.dot16) << c.name;
    EXPECT_TRUE(IsValidPlayerName(c.name)) << c.name;
  }
}

// A byte of 0x80 to 0xA0 is a character of its own, as the fonts' text
// layout takes it: it draws as nothing (but in a font with a glyph for it)
// and never takes the byte after it along. No character screen makes such
// a name, but the joiner's own look at the names meets one in a session
// whose member the host turns away again and again: an honest Bob is not
// told that his name is taken by a member whose name shows more than Bob,
// and is by one whose name shows as Bob.
TEST_F(PlayerNames, BytesBelowTheLeadBytesAreCharactersOfTheirOwn) {
  struct Case {
    std::string a, b;
    bool byCode, dot16, fx20;
  };
  const Case cases[] = {
      {"Bob", "Bob\x80x", false, false, false},
      {"Bob", "Bob\xA0!", false, false, false},
      {"Bob", "Bob \x9F" "b", false, false, false},
      {"Bob", "\x80" "Bob", true, false, true},
      {"Bob", "\x9F\xA3\xC2ob", true, false, true},
      {"Bob", "Bob\xA0", true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, nullptr, nullptr), c.byCode) << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, &font16_, nullptr), c.byCode || c.dot16) << c.b;
    EXPECT_EQ(PlayerNamesLookAlike(c.a, c.b, nullptr, &fontfx_), c.byCode || c.fx20) << c.b;
    EXPECT_FALSE(IsValidPlayerName(c.b)) << c.b;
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
