// The frame and glyph checks that let the blitters trust their data.
#include <gtest/gtest.h>

#include <string>

#include "engine/SpriteFrame.h"
#include "gamedata/SpriteFrameWriter.h"

namespace {

using namespace std::string_literals;

// Twenty bytes, five 32-bit fields. Negative sizes and offsets go through the unsigned cast, so -1
// is stored as 0xFFFFFFFF and has to be read back as signed.
std::string Header(int w, int h, int xo = 0, int yo = 0) {
  std::string out;
  gamedata::PutU32(out, 0xDEADBEEF);  // ignored
  gamedata::PutU32(out, static_cast<std::uint32_t>(w));
  gamedata::PutU32(out, static_cast<std::uint32_t>(h));
  gamedata::PutU32(out, static_cast<std::uint32_t>(xo));
  gamedata::PutU32(out, static_cast<std::uint32_t>(yo));
  return out;
}

// The frame keeps pointers into the bytes it was loaded from, so a caller that asks for it through
// out must keep the string alive while using it. The copy is made on failure too, which lets a
// test look at a refused frame.
bool Check(const std::string& bytes, FrameKind kind, SpriteFrame* out = nullptr) {
  SpriteFrame f;
  const bool ok = f.Load(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kind);
  if (out) *out = f;
  return ok;
}

TEST(SpriteFrame, ChecksEveryRowAndRunAgainstWidthAndBlock) {
  struct Case {
    const char* name;
    std::string bytes;
    FrameKind kind;
    bool valid;
  };
  // A control byte with the high bit set skips its low seven bits in pixels; otherwise it is an
  // opaque run, followed in a colour frame by one index per pixel. In the first case 0x82 skips 2
  // and 0x02 draws 2 (7 and 9), filling the width of 4, then 0x04 fills row two. The bytes 02 85
  // 01 02 07 07 make two rows of 2 in colour, but as shadow 0x85 is itself a run of 5.
  const Case cases[] = {
      {"opaque and transparent runs", Header(4, 2) + "\x82\x02\x07\x09"s + "\x04\x01\x02\x03\x04"s, FrameKind::Colour,
       true},
      {"empty runs between", Header(2, 1) + "\x80\x00\x02\x05\x06"s, FrameKind::Colour, true},
      {"shadow runs carry no bytes", Header(5, 2) + "\x03\x82"s + "\x85"s, FrameKind::Shadow, true},
      {"zero width has no rows", Header(0, 7), FrameKind::Colour, true},
      {"negative height has no rows", Header(3, -1), FrameKind::Colour, true},
      {"short header", Header(1, 1).substr(0, 19), FrameKind::Colour, false},
      {"run past the row's end", Header(4, 1) + "\x85"s, FrameKind::Colour, false},
      {"opaque run past the row's end", Header(2, 1) + "\x01\x00\x02\x00\x00"s, FrameKind::Colour, false},
      {"index bytes cut off", Header(3, 1) + "\x03\x01\x02"s, FrameKind::Colour, false},
      {"missing last row", Header(2, 2) + "\x82"s, FrameKind::Colour, false},
      {"only empty runs", Header(2, 1) + std::string(50, '\x80'), FrameKind::Colour, false},
      {"colour frame", Header(2, 2) + "\x02\x85\x01\x02\x07\x07"s, FrameKind::Colour, true},
      {"the same bytes read as shadow", Header(2, 2) + "\x02\x85\x01\x02\x07\x07"s, FrameKind::Shadow, false},
      {"absurd width", Header(SpriteFrame::kMaxSide + 1, 1) + std::string(100, '\x7F'), FrameKind::Shadow, false},
      {"absurd height", Header(1, 0x7FFFFFFF) + "\x81"s, FrameKind::Shadow, false},
  };
  for (const Case& c : cases) {
    SpriteFrame f;
    EXPECT_EQ(Check(c.bytes, c.kind, &f), c.valid) << c.name;
    if (!c.valid) {
      // A refused frame must offer no rows to draw.
      EXPECT_FALSE(f.HasRows()) << c.name;
    }
  }
  EXPECT_FALSE(SpriteFrame{}.Load(nullptr, 100, FrameKind::Colour));
}

TEST(SpriteFrame, DescribesTheFrameItChecked) {
  const std::string bytes = gamedata::EncodeSpriteFrame(3, 2, {-1, 9, 200, 4, -1, -1}, -7, 12) + "trailing";
  SpriteFrame f;
  ASSERT_TRUE(Check(bytes, FrameKind::Colour, &f));
  EXPECT_EQ(f.Width(), 3);
  EXPECT_EQ(f.Height(), 2);
  EXPECT_EQ(f.XOffset(), -7);
  EXPECT_EQ(f.YOffset(), 12);
  EXPECT_EQ(f.MaxIndex(), 200);
  // The size stops at the last row, leaving out the 8 bytes of "trailing".
  EXPECT_EQ(f.Size(), bytes.size() - 8);
  EXPECT_EQ(f.Rows(), reinterpret_cast<const std::uint8_t*>(bytes.data()) + SpriteFrame::kHeaderSize);
  EXPECT_EQ(f.Kind(), FrameKind::Colour);

  // Runs longer than a control byte holds are split by the writer.
  const std::string wide = gamedata::EncodeSpriteFrame(300, 1, std::vector<int>(300, 1));
  ASSERT_TRUE(Check(wide, FrameKind::Colour, &f));
  // A run holds at most 127 pixels, so 300 become 127 + 127 + 46: three control bytes and 300
  // indices.
  EXPECT_EQ(f.Size(), SpriteFrame::kHeaderSize + 3 + 300);
}

TEST(GlyphData, SizeOfAGlyphOrMinusOneWhenItDoesNotFit) {
  const auto size = [](const std::string& b, int w, int h) {
    return GlyphDataSize(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), w, h);
  };
  // A glyph byte has the value in its top three bits and the run length in the low five, at most
  // 31. A row of 40 takes 31 + 9, two bytes, so two rows take 4.
  EXPECT_EQ(size(gamedata::EncodeGlyph(40, 2, std::vector<int>(80, 7)), 40, 2), 4);
  EXPECT_EQ(size("\xE3\x02"s, 5, 1), 2);
  EXPECT_EQ(size("\x00\x00\xE3"s, 3, 1), 3);  // empty runs count
  EXPECT_EQ(size("\xE4"s, 3, 1), -1);         // past the row's end
  EXPECT_EQ(size("\xE3"s, 3, 2), -1);         // second row missing
  // Zero width needs no bytes whatever the height, so the size is 0 and not the -1 of a failure.
  EXPECT_EQ(size("", 0, 9), 0);
  EXPECT_EQ(GlyphDataSize(nullptr, 0, 2, 2), -1);
}

}  // namespace
