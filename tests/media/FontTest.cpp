// The three bitmap fonts: their load checks with the exact log lines, and
// where their text calls put each character, held against single-glyph
// draws of fixture fonts whose glyphs all differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "gamedata/FontWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "engine/SpriteFrame.h"
#include "media/SpriteFixture.h"

namespace {

using gamedata::SetU32;

// Mixes the bits so that neighbouring inputs give unrelated values. The arithmetic is unsigned, so
// overflow wraps, and the same input gives the same fixture in each run.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  return x;
}

// `size` bytes of a pattern that differs for every glyph.
std::string Pattern(std::size_t size, std::uint32_t seed) {
  // The seed shifts the inputs of the whole pattern, so files written with different seeds hold
  // different glyphs. The cast keeps the low eight bits of the hash.
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(Hash(static_cast<std::uint32_t>(i) * 7919u + seed));
  return out;
}

// A Fontfx file of `count` 20 x 20 glyphs of mixed coverage.
std::string FxFile(int count = 8178) {
  // Pixel p runs to 399 and each glyph starts 401 further on, so no two pixels share a hash input.
  // The remainder gives a coverage from 0 to 7. The default count of 8178 is 87 * 94, the whole
  // two-byte table.
  std::vector<gamedata::CoverageGlyph> glyphs(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    for (int p = 0; p < 400; ++p) glyphs[i].push_back(static_cast<int>(Hash(i * 401u + p) % 8));
  }
  return gamedata::EncodeFontfx(20, 20, glyphs);
}

class FontTest : public spritetest::SpriteTest {
 protected:
  void WriteFont16() {
    // 4096 bytes are 256 glyphs of 16 bytes. The second file has 87 rows of 94 characters at 32
    // bytes, two bytes for each of the 16 lines.
    dir_.Write("\\font\\ASC16.FNT", Pattern(4096, 1));
    dir_.Write("\\font\\HZK16.FNT", Pattern(87 * 94 * 32, 2));
  }

  // The screen after draw(), from black.
  template <class Draw>
  std::vector<std::uint16_t> After(Draw&& draw) {
    // Starts from black so that two results can be compared as whole screens: a stray pixel
    // anywhere makes them differ, not just one inside the expected glyphs.
    DDClear(0);
    draw();
    return Screen();
  }
};

// One glyph drawn by a single-glyph call: single byte or two-byte code.
struct At {
  int x, y;
  std::uint8_t lead, code;  // lead 0: a single byte
};

TEST_F(FontTest, Font16PlacesEightWideAsciiAndSixteenWideGb2312AndWraps) {
  WriteFont16();
  TFont16 font;
  ASSERT_EQ(font.Load(), 1);
  const std::string zhong = "中"_gb, wen = "文"_gb;
  // 0xD6D0 and 0xCEC4 are the GB2312 codes of the two characters above. Spelling them out as bytes
  // lets the expected picture be drawn without going through the text path.
  const auto Z = [&](int x, int y) { return At{x, y, 0xD6, 0xD0}; };
  const auto W = [&](int x, int y) { return At{x, y, 0xCE, 0xC4}; };
  struct Case {
    std::string text;
    int wrap, line;
    std::vector<At> glyphs;
  };
  // The wrap test runs after a character has been placed, on p + 16, where p is the width used so
  // far. Two wide characters at wrap 40 give 32 + 16 = 48, so the next letter starts a new line.
  // At 160 the eighteenth letter gives 144 + 16 = 160 and the nineteenth wraps.
  const Case cases[] = {
      {"AB" + zhong, 160, 20, {{10, 20, 0, 'A'}, {18, 20, 0, 'B'}, Z(26, 20)}},
      // After the third letter p + 16 = 40 reaches the wrap width.
      {"ABCDE", 40, 30, {{10, 20, 0, 'A'}, {18, 20, 0, 'B'}, {26, 20, 0, 'C'}, {10, 50, 0, 'D'}, {18, 50, 0, 'E'}}},
      {zhong + wen + "AB", 40, 20, {Z(10, 20), W(26, 20), {10, 40, 0, 'A'}, {18, 40, 0, 'B'}}},
      // A lead byte right before the end ends the text: nothing behind the
      // terminator is read.
      {std::string("A\xD6\0\xD0", 4), 160, 20, {{10, 20, 0, 'A'}}},
      // The default area holds 18 letters on a line.
      {"abcdefghijklmnopqrs", 160, 20, {{10, 20, 0, 'a'}, {146, 20, 0, 'r'}, {10, 40, 0, 's'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    font.SetTextArea(c.wrap, c.line);
    font.SetColorRGB(255, 255, 255);
    // TextOut gets the bytes as a C string, so the text with a NUL inside ends there for it,
    // although the std::string holds four bytes.
    const auto drawn = After([&] { font.TextOut(10, 20, c.text.c_str()); });
    const auto expected = After([&] {
      for (const At& g : c.glyphs) {
        if (g.lead) font.DrawHz(g.x, g.y, g.lead, g.code, 0xFFFF);
        else font.DrawAsc(g.x, g.y, g.code, 0xFFFF);
      }
      // The table lists just the first, the last and the wrapped letter of the long line; this
      // adds the sixteen between them, 'b' to 'q', eight pixels apart.
      if (c.text == "abcdefghijklmnopqrs") {
        for (int i = 1; i < 17; ++i) font.DrawAsc(10 + 8 * i, 20, static_cast<std::uint8_t>('a' + i), 0xFFFF);
      }
    });
    EXPECT_TRUE(drawn == expected);
    // Two blank screens would also be equal, so this makes sure that the text drew something.
    EXPECT_NE(drawn, std::vector<std::uint16_t>(drawn.size(), 0));
  }
  // Codes before the first GB2312 character, or past the table, draw nothing.
  EXPECT_EQ(Drawn([&] { font.DrawHz(0, 0, 0xA1, 0x20, 0xFFFF); }), WvRect{});
  // Characters are counted in rows of 94 from 0xA1A1. 0xF8A1 would be number 87 * 94 = 8178, one
  // past the end, while 0xF7FE below is 86 * 94 + 93 = 8177, the last one.
  EXPECT_EQ(Drawn([&] { font.DrawHz(0, 0, 0xF8, 0xA1, 0xFFFF); }), WvRect{});
  EXPECT_NE(Drawn([&] { font.DrawHz(0, 0, 0xF7, 0xFE, 0xFFFF); }), WvRect{});
}

TEST_F(FontTest, FontfxAdvancesSixteenForEveryCharacterAndDrawsLettersFullWidth) {
  dir_.Write("\\font\\libian20.fon", FxFile());
  auto font = std::make_unique<TFontfx>();
  ASSERT_EQ(font->LoadFont("libian20.fon"), 1);
  EXPECT_EQ(DebugLogText(), "");
  const std::string four = "中文字体"_gb;
  struct Case {
    std::string text;
    int wrap;
    std::vector<At> glyphs;
  };
  // A single byte is drawn as lead 0xA3 with 0x80 added to the code: 'a' is 0x61 and becomes 0xE1.
  // Bytes that draw nothing still advance 16, so the fourth character of the control row stands at
  // 10 + 3 * 16 = 58. A lead byte at the end of the text, as in the last row, draws nothing.
  const Case cases[] = {
      // After the second character p + 16 = 48 passes the wrap width.
      {four, 40, {{10, 20, 0xD6, 0xD0}, {26, 20, 0xCE, 0xC4}, {10, 44, 0xD7, 0xD6}, {26, 44, 0xCC, 0xE5}}},
      // Letters become their full-width forms; a space draws nothing.
      {"a b", 1024, {{10, 20, 0xA3, 0xE1}, {42, 20, 0xA3, 0xE2}}},
      // Control bytes and 128..160 draw nothing but take their place.
      {"\x01\x80\xA0\x7F", 1024, {{58, 20, 0xA3, 0xFF}}},
      {std::string("!\xCE", 2), 1024, {{10, 20, 0xA3, 0xA1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    font->SetTextArea(c.wrap, 24);
    font->SetColorRGB(255, 255, 255);
    const auto drawn = After([&] { font->TextOut(10, 20, c.text.c_str()); });
    const auto expected = After([&] {
      // DrawGlyph takes the lead and second byte as they are, so the table has to name the
      // full-width codes itself.
      for (const At& g : c.glyphs) font->DrawGlyph(g.x, g.y, g.lead, g.code, 0xFFFF);
    });
    EXPECT_TRUE(drawn == expected);
  }
  // DrawChar takes the code first and the lead byte second.
  const auto byChar = After([&] {
    // DrawChar is given no colour and uses the white set in the loop above. A zero lead byte marks
    // a single-byte character, which takes the full-width form; the space leaves no pixels, so
    // byGlyph has no call for it.
    font->DrawChar(0, 0, 0xD0, 0xD6);
    font->DrawChar(40, 0, 'a', 0);
    font->DrawChar(80, 0, ' ', 0);
  });
  const auto byGlyph = After([&] {
    font->DrawGlyph(0, 0, 0xD6, 0xD0, 0xFFFF);
    font->DrawGlyph(40, 0, 0xA3, 0xE1, 0xFFFF);
  });
  EXPECT_TRUE(byChar == byGlyph);
  // The code 0xA0 lies one before the first of its row, which would be number -1. The next check
  // asks for 8178, one past the last glyph.
  EXPECT_EQ(Drawn([&] { font->DrawGlyph(0, 0, 0xA1, 0xA0, 0xFFFF); }), WvRect{});
  EXPECT_EQ(Drawn([&] { font->DrawGlyph(0, 0, 0xF8, 0xA1, 0xFFFF); }), WvRect{});
}

TEST_F(FontTest, Font12DrawsOneLineOfAsciiAndSkipsGb2312Bytes) {
  // 1152 bytes are the 96 glyphs from 32 to 127, at 12 bytes each.
  dir_.Write("\\font\\ASC12.FNT", Pattern(1152, 3));
  TFont12 font;
  ASSERT_EQ(font.Load("ASC12.FNT"), 1);
  font.SetColorRGB(255, 255, 0);
  // Were the width of 20 used, the line would break within the first few letters and no longer
  // match the single row expected below.
  font.SetTextArea(20, 12);  // kept, not used
  const auto drawn = After([&] { font.TextOut(10, 20, ("A" + std::string("中"_gb) + "B~").c_str()); });
  // Each byte advances six pixels. The two bytes of the Chinese character draw nothing but still
  // take twelve, so 'B' stands at 10 + 3 * 6 = 28.
  const auto expected = After([&] {
    font.DrawChar(10, 20, 'A', font.Color());
    font.DrawChar(28, 20, 'B', font.Color());
    font.DrawChar(34, 20, '~', font.Color());
  });
  EXPECT_TRUE(drawn == expected);
  // No wrapping: the hundredth letter lies far right, clipped away.
  EXPECT_EQ(Drawn([&] { font.TextOut(10, 20, std::string(120, 'M').c_str()); }), (WvRect{10, 20, 640, 32}));
  // One code below the first glyph and two above the last, 127.
  for (std::uint8_t code : {31, 128, 200}) EXPECT_EQ(Drawn([&] { font.DrawChar(0, 0, code, 0xFFFF); }), WvRect{});
}

TEST_F(FontTest, The16DotFontLoadsBothFilesAndKeepsTheGlyphsOfAShortAsciiFile) {
  struct Case {
    const char* what;
    int ascSize, hzSize;  // -1: no file
    int result;
    std::string log;
  };
  // A file that is there and refused, or holds part of its table, is named
  // with what was wrong before the file's own line.
  const std::string ascCut = "File \"\\font\\ASC16.FNT\" damaged: cut short: ";
  const std::string ascGlyphs = " of the 4096 bytes of its 256 glyphs, the glyphs past them blank\r\n";
  // Load succeeds when both files give glyphs, and it tries the second even after the first has
  // failed, so both lines appear in the log. A short file still counts as loaded. 16 * 66 bytes
  // end exactly behind glyph 65, 'A'. A file that is too long, such as the 5000 bytes here, is
  // taken without a remark.
  const Case cases[] = {
      {"both", 4096, 87 * 94 * 32, 1, "ASC16 Font File Load Ok !\r\nHZK16 Font File Load Ok !\r\n"},
      {"short ASCII file", 4095, 87 * 94 * 32, 1,
       ascCut + "4095" + ascGlyphs + "ASC16 Font File Load Ok !\r\nHZK16 Font File Load Ok !\r\n"},
      {"ASCII file of 'A' alone", 16 * 66, 87 * 94 * 32, 1,
       ascCut + "1056" + ascGlyphs + "ASC16 Font File Load Ok !\r\nHZK16 Font File Load Ok !\r\n"},
      {"empty ASCII file", 0, 32, 0,
       "File \"\\font\\ASC16.FNT\" refused: empty\r\nASC16 Font File Load Fail !\r\nHZK16 Font File Load Ok !\r\n"},
      {"no ASCII file", -1, 32, 0, "ASC16 Font File Load Fail !\r\nHZK16 Font File Load Ok !\r\n"},
      {"no GB2312 file", 5000, -1, 0, "ASC16 Font File Load Ok !\r\nHZK16 Font File Load Fail !\r\n"},
      {"empty GB2312 file", 4096, 0, 0,
       "ASC16 Font File Load Ok !\r\nFile \"\\font\\HZK16.FNT\" refused: empty\r\nHZK16 Font File Load Fail !\r\n"},
      {"GB2312 file cut inside a glyph", 4096, 32 * 3 + 7, 1,
       "ASC16 Font File Load Ok !\r\nFile \"\\font\\HZK16.FNT\" damaged: cut short inside a glyph: 103 bytes, not a "
       "whole number of 32-byte glyphs\r\nHZK16 Font File Load Ok !\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so a case without a file cannot find the one written by the
    // case before.
    testsupport::TempDir game;
    SetGameRoot(game.path());
    if (c.ascSize >= 0) game.Write("\\font\\ASC16.FNT", Pattern(static_cast<std::size_t>(c.ascSize), 1));
    if (c.hzSize >= 0) game.Write("\\font\\HZK16.FNT", Pattern(static_cast<std::size_t>(c.hzSize), 2));
    DebugLogClear();
    // Emptied on purpose: the MakeDataPath check after Load shows that loading is what sets the
    // directory to \font\.
    SetDataDir("");
    TFont16 font;
    EXPECT_EQ(font.Load(), c.result);
    EXPECT_EQ(DebugLogText(), c.log);
    EXPECT_EQ(MakeDataPath("x"), "\\font\\x");
    EXPECT_EQ(font.HasAscii(), c.ascSize > 0);
    if (!font.HasAscii()) {
      EXPECT_EQ(Drawn([&] { font.TextOut(0, 0, "ABC"); }), WvRect{});
    }
    // Glyphs the file holds are drawn; those past its end draw nothing.
    if (c.ascSize > 0) {
      EXPECT_NE(Drawn([&] { font.DrawAsc(0, 0, 'A', 0xFFFF); }), WvRect{});
      // A glyph counts once its last byte is there: 'B' is number 66 and needs 67 * 16 = 1072
      // bytes. The file of 4095 bytes lacks one byte of glyph 255, so that glyph draws nothing.
      const bool hasB = c.ascSize >= 16 * ('B' + 1), hasLast = c.ascSize >= 4096;
      EXPECT_EQ(Drawn([&] { font.DrawAsc(0, 0, 'B', 0xFFFF); }) != WvRect{}, hasB);
      EXPECT_EQ(Drawn([&] { font.DrawAsc(0, 0, 255, 0xFFFF); }) != WvRect{}, hasLast);
    }
    // A GB2312 table too short for a character draws nothing for it.
    if (c.hzSize == 32) {
      EXPECT_NE(Drawn([&] { font.DrawHz(0, 0, 0xA1, 0xA1, 0xFFFF); }), WvRect{});
      EXPECT_EQ(Drawn([&] { font.DrawHz(0, 0, 0xA1, 0xA2, 0xFFFF); }), WvRect{});
    }
  }
}

TEST_F(FontTest, The6x12FontTakesAShortFileAndRefusesAMissingOne) {
  TFont12 font;
  DebugLogClear();
  EXPECT_EQ(font.Load("ASC12.FNT"), 0);
  EXPECT_FALSE(font.HasGlyphs());
  EXPECT_EQ(DebugLogText(), "");  // nothing there: the caller says so
  // A file of no bytes is no font, and is named.
  dir_.Write("\\font\\ASC12.FNT", "");
  // Uses the font object that has just failed to load, so a failed attempt must not get in the way
  // of the next one.
  EXPECT_EQ(font.Load("ASC12.FNT"), 0);
  EXPECT_FALSE(font.HasGlyphs());
  EXPECT_EQ(DebugLogText(), "File \"\\font\\ASC12.FNT\" refused: empty\r\n");
  // 100 bytes: glyphs 32 to 39 and part of 40; the rest stays blank.
  std::string bytes(100, '\xFF');
  // Every bit is set, so the rectangle drawn shows exactly how many rows of a glyph were loaded.
  dir_.Write("\\font\\ASC12.FNT", bytes);
  DebugLogClear();
  EXPECT_EQ(font.Load("ASC12.FNT"), 1);
  EXPECT_EQ(DebugLogText(),
            "File \"\\font\\ASC12.FNT\" damaged: holds 100 of the 1152 bytes of its 96 glyphs; the glyphs past them "
            "blank\r\n");
  EXPECT_EQ(Drawn([&] { font.DrawChar(0, 0, '!', 0xFFFF); }), (WvRect{0, 0, 6, 12}));
  // '(' is code 40, the ninth glyph. Eight whole glyphs take 96 of the 100 bytes, which leaves
  // four rows for it.
  EXPECT_EQ(Drawn([&] { font.DrawChar(0, 0, '(', 0xFFFF); }), (WvRect{0, 0, 6, 4}));
  EXPECT_EQ(Drawn([&] { font.DrawChar(0, 0, 'A', 0xFFFF); }), WvRect{});
}

TEST_F(FontTest, DamagedFontfxFilesAreRefusedWithTheirStepsLine) {
  struct Case {
    const char* what;
    // Changes a copy of the good file. An empty function stands for no file at all, which differs
    // from a file of no bytes.
    std::function<void(std::string&)> damage;
    const char* log;  // after "TFontfx::LoadFont() "
    std::string why;  // the file's own line before it, "" none
    // With -1 and a log line the file is refused. With a glyph number the load succeeds although a
    // line is logged.
    int badGlyph = -1;  // the font loads, this glyph drawn empty, with the log line
  };
  // Where the glyph data begins: a head of 64 bytes, then one 4-byte offset for each glyph, 32776
  // bytes in all.
  const std::size_t data = 64 + 4 * 8178;
  const std::string good = FxFile();
  const std::string glyphData = std::to_string(good.size() - data);
  const std::string notFontfx = "refused: not a Fontfx font (no \"Fontfx Ver 1.0\" at its start)";
  const std::string oneBad = "damaged: 1 of its 8178 glyphs do not decode, drawn empty";
  // The damage follows the order of the load: head, offset table, glyph data, single glyphs. In
  // the head, byte 32 holds the data size and byte 36 the glyph count. The magic is compared with
  // its closing NUL at byte 14. In the last row 0x15 is a run of 21 pixels, one more than the 20
  // of a row.
  const Case cases[] = {
      {"good", [](std::string&) {}, nullptr, ""},
      {"missing", nullptr, "Open Font File Failed", ""},
      {"empty", [](std::string& b) { b.clear(); }, "Read Font Head Failed", "refused: empty"},
      {"short head", [](std::string& b) { b.resize(63); }, "Read Font Head Failed", "refused: cut short inside its head"},
      {"other version", [](std::string& b) { b[13] = '1'; }, "Invalid Font File Head", notFontfx},
      {"magic without its NUL", [](std::string& b) { b[14] = 'x'; }, "Invalid Font File Head", notFontfx},
      {"lower-case magic", [](std::string& b) { b[0] = 'f'; }, "Invalid Font File Head", notFontfx},
      {"8179 glyphs", [](std::string& b) { SetU32(b, 36, 8179); }, "Read Offs Table Failed",
       "refused: a glyph count of 8179, more than the 8178 it may hold"},
      {"short offset table", [](std::string& b) { b.resize(64 + 100); }, "Read Offs Table Failed",
       "refused: cut short inside its offset table"},
      {"data size past the file", [](std::string& b) { SetU32(b, 32, 0xFFFFFFF0); }, "Read Font Data Failed",
       "refused: cut short: " + glyphData + " of the 4294967280 bytes of glyph data its head claims"},
      {"data cut short", [](std::string& b) { b.pop_back(); }, "Read Font Data Failed",
       "refused: cut short: " + std::to_string(good.size() - data - 1) + " of the " + glyphData +
           " bytes of glyph data its head claims"},
      {"glyph past the data", [](std::string& b) { SetU32(b, 64 + 4 * 500, 0x7FFFFFFF); }, "Invalid Font Data", oneBad,
       500},
      {"glyph running past the data", [&](std::string& b) {
         // The claimed size shrinks together with the file, so the head stays true and the size
         // check passes. What is left is the last glyph, 8177, which now lacks its final byte.
         SetU32(b, 32, LoadLe32(reinterpret_cast<const std::uint8_t*>(b.data()) + 32) - 1);
         b.pop_back();
       }, "Invalid Font Data", oneBad, 8177},
      // Glyph 0 follows the blank glyph, one run byte per row.
      {"glyph run past its row", [&](std::string& b) { b[data + 20] = static_cast<char>(0x15); }, "Invalid Font Data",
       oneBad, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir game;
    SetGameRoot(game.path());
    if (c.damage) {
      std::string bytes = good;
      c.damage(bytes);
      game.Write("\\font\\libian20.fon", bytes);
    }
    auto font = std::make_unique<TFontfx>();
    DebugLogClear();
    const bool refused = c.log && c.badGlyph < 0;
    EXPECT_EQ(font->LoadFont("libian20.fon"), refused ? 0 : 1);
    // The line naming the file comes before the loader's own line. A missing file has no line of
    // its own, because there is nothing to describe.
    const std::string own = c.why.empty() ? "" : "File \"\\font\\libian20.fon\" " + c.why + "\r\n";
    EXPECT_EQ(DebugLogText(), c.log ? own + "TFontfx::LoadFont() " + c.log + "\r\n" : "");
    EXPECT_EQ(font->HasGlyphs(), !refused);
    if (refused) {
      EXPECT_EQ(Drawn([&] { font->TextOut(0, 0, "中文 ab"_gb); }), WvRect{});
    }
    if (c.badGlyph >= 0) {
      // Turns a glyph number back into its two bytes. Number 500 is 5 * 94 + 30, so the lead is
      // 0xA6 and the second byte 0xBF.
      const auto lead = static_cast<std::uint8_t>(0xA1 + c.badGlyph / 94), second = static_cast<std::uint8_t>(0xA1 + c.badGlyph % 94);
      // Another glyph, which must still be drawn, so that one bad glyph does not cost the rest of
      // the font.
      const int other = c.badGlyph == 0 ? 1 : 0;
      EXPECT_EQ(Drawn([&] { font->DrawGlyph(0, 0, lead, second, 0xFFFF); }), WvRect{});
      EXPECT_NE(Drawn([&] {
        font->DrawGlyph(0, 0, static_cast<std::uint8_t>(0xA1 + other / 94), static_cast<std::uint8_t>(0xA1 + other % 94), 0xFFFF);
      }), WvRect{});
    }
  }
}

TEST_F(FontTest, GlyphsSharingOneHugeGlyphAreCheckedOnce) {
  // 8178 offsets naming one 8192 x 8192 glyph of full-length runs.
  const int side = 8192;
  // A run byte covers at most 31 pixels, so a row of 8192 takes 264 full runs and one of 8, 265
  // bytes. The whole glyph is 265 * 8192 = 2170880 bytes.
  std::string row;
  for (int left = side; left > 0; left -= 31) row.push_back(static_cast<char>(std::min(left, 31)));
  std::string glyph;
  for (int y = 0; y < side; ++y) glyph += row;
  // The zero fill is also the offset table: all 8178 offsets are 0 and name the same glyph data.
  std::string b(64 + 4 * 8178, '\0');
  // 15 bytes, so that the closing NUL, which the loader checks, is copied too.
  std::memcpy(b.data(), "Fontfx Ver 1.0", 15);
  SetU32(b, 32, static_cast<std::uint32_t>(glyph.size()));
  SetU32(b, 36, 8178);
  // Bytes 40 and 44 of the head hold the width and height shared by all glyphs.
  SetU32(b, 40, side);
  SetU32(b, 44, side);
  dir_.Write("\\font\\huge.fon", b + glyph);
  auto font = std::make_unique<TFontfx>();
  const std::uint64_t before = FrameBytesChecked();
  ASSERT_EQ(font->LoadFont("huge.fon"), 1);
  // The counter runs on, so the difference is what this load checked. It may be no more than one
  // glyph's bytes; checking the data anew for each offset would come to 8178 times as much.
  EXPECT_LE(FrameBytesChecked() - before, glyph.size());
  EXPECT_EQ(DebugLogText(), "");
}

TEST_F(FontTest, AFontfxLoadedAgainOverAGoodOneKeepsNothingOfIt) {
  dir_.Write("\\font\\good.fon", FxFile(100));
  // These 14 bytes are shorter than the 64-byte head, so the load fails at its first step, before
  // any glyph data is read.
  dir_.Write("\\font\\bad.fon", "Fontfx Ver 1.1");
  auto font = std::make_unique<TFontfx>();
  ASSERT_EQ(font->LoadFont("good.fon"), 1);
  EXPECT_EQ(font->GlyphCount(), 100u);
  EXPECT_EQ(font->LoadFont("bad.fon"), 0);
  // The count must drop to 0 as well, and glyph 0xA1A1, which the good file had as its first, must
  // no longer draw.
  EXPECT_EQ(font->GlyphCount(), 0u);
  EXPECT_EQ(Drawn([&] { font->DrawGlyph(0, 0, 0xA1, 0xA1, 0xFFFF); }), WvRect{});
}

}  // namespace
