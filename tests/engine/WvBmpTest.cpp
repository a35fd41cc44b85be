// The 24-bit BMP reader and the 16-bit bitmap.
#include <gtest/gtest.h>

#include <array>

#include "engine/Blit.h"
#include "engine/DisplayFixture.h"
#include "engine/Files.h"
#include "engine/WvBmp16.h"
#include "engine/WvBmp24.h"
#include "gamedata/BitmapWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "support/TestSupport.h"

namespace {

using gamedata::Rgb;

class BitmapTest : public testsupport::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    SetGameRoot(dir_.path());
    SetDataDir("");
    DebugLogClear();
  }
  void TearDown() override {
    SetDataDir("");
    SetGameRoot("");
    DisplayTest::TearDown();
  }
  testsupport::TempDir dir_;
};

std::vector<Rgb> Picture(int w, int h) {
  std::vector<Rgb> p;
  for (int i = 0; i < w * h; ++i) {
    p.push_back(Rgb{static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(100 + 3 * i),
                    static_cast<std::uint8_t>(250 - 7 * i)});
  }
  return p;
}

void SetU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST_F(BitmapTest, Bmp24ReadsBottomUpRowsWithTheirStride) {
  const auto pixels = Picture(3, 2);
  const std::string file = gamedata::EncodeBmp24(3, 2, pixels);
  dir_.Write("\\pic.bmp", file);
  WvBmp24 bmp;
  ASSERT_EQ(bmp.Open("\\pic.bmp"), 1);
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.Stride(), 12);
  // Pixel (0, 0) is the first pixel of the last stored row.
  EXPECT_EQ(static_cast<std::uint8_t>(file[54 + 12]), pixels[0].b);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      std::uint8_t r = 0, g = 0, b = 0;
      bmp.GetPixel(x, y, r, g, b);
      const Rgb& want = pixels[y * 3 + x];
      EXPECT_EQ(r, want.r);
      EXPECT_EQ(g, want.g);
      EXPECT_EQ(b, want.b);
    }
  }
  std::uint8_t r = 1, g = 2, b = 3;
  for (auto [x, y] : {std::pair{3, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{0, -1}}) bmp.GetPixel(x, y, r, g, b);
  EXPECT_EQ(r + g + b, 6);
  EXPECT_EQ(DebugLogText(), "");
}

// Each refusal names the file and what was wrong, once: the same file read
// again (as the title is, each time it is entered) says nothing more.
TEST_F(BitmapTest, Bmp24RefusesWhatItCannotReadAndNamesItOnce) {
  const std::string good = gamedata::EncodeBmp24(4, 4, Picture(4, 4));
  const auto with = [&](std::size_t at, std::uint32_t v, int bytes = 4) {
    std::string s = good;
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  // Rows times stride beyond 64 bits.
  std::string widest = with(18, 0x7FFFFFFF);
  widest.replace(22, 4, "\xFF\xFF\xFF\x7F", 4);
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      {"8 bits per pixel", with(28, 8, 2), "not 24 bits per pixel"},
      {"compressed", with(30, 1), "compressed, not a plain 24-bit BMP"},
      {"top-down", with(22, static_cast<std::uint32_t>(-4)), "top-down (a negative height)"},
      {"no rows", with(22, 0), "a width or height of 0 or less"},
      {"no columns", with(18, 0), "a width or height of 0 or less"},
      {"a negative width", with(18, static_cast<std::uint32_t>(-4)), "a width or height of 0 or less"},
      {"wider than a file may be", with(18, 0x7FFFFFFF), "larger than a bitmap file may be"},
      {"larger than a file may be", with(22, 0x01000000), "larger than a bitmap file may be"},
      {"as wide and as tall as the fields go", widest, "larger than a bitmap file may be"},
      {"not a BMP", "PM" + good.substr(2), "not a BMP (no \"BM\" at its start)"},
      {"cut inside the header", good.substr(0, 40), "cut short inside its head"},
      {"empty", "", "empty"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name of its own: a name refused for one reason is named once.
    const std::string name = "\\bad" + std::to_string(++n) + ".bmp";
    dir_.Write(name, c.bytes);
    DebugLogClear();
    WvBmp24 bmp;
    EXPECT_EQ(bmp.Open(name), 0);
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_STREQ(bmp.Refusal(), c.why);
    for (int again = 0; again < 2; ++again) {
      WvBmp16 b16;
      EXPECT_EQ(b16.LoadBmp(name), 0);
      EXPECT_EQ(b16.Pixels(), nullptr);
    }
    EXPECT_EQ(DebugLogText(), "File \"" + name + "\" refused: " + c.why + "\r\n");
  }

  DebugLogClear();
  WvBmp24 missing;
  EXPECT_EQ(missing.Open("\\nothing.bmp"), 0);
  EXPECT_EQ(DebugLogText(), "WvBmp24::Open(\"\\nothing.bmp\") Failed\r\n");
}

// A file that ends inside its pixels is read as far as it goes; the
// pixels it lacks are 0.
TEST_F(BitmapTest, ShortFilesAreReadAsFarAsTheyGo) {
  const auto picture = Picture(4, 4);
  const std::string good = gamedata::EncodeBmp24(4, 4, picture);
  struct Case {
    const char* name;
    std::string bytes;
    int height;
    int keptRows;  // rows from the bottom of the picture that the file holds
    int held;      // pixel bytes it holds
  };
  std::string taller = good;
  SetU32(taller, 22, 5);
  std::string pastEnd = good, beyond = good;
  SetU32(pastEnd, 10, static_cast<std::uint32_t>(good.size()));
  SetU32(beyond, 10, 0xFFFFFFF0);
  const std::size_t stride = 12;
  const Case cases[] = {
      {"whole", good, 4, 4, 48},
      {"one byte short", good.substr(0, good.size() - 1), 4, 3, 47},
      {"one row and a half", good.substr(0, 54 + stride + 6), 4, 1, 18},
      {"taller than the file", taller, 5, 4, 48},
      {"pixels at the end", pastEnd, 4, 0, 0},
      {"pixels beyond the file", beyond, 4, 0, 0},
  };
  // What a short file lacks is said once, beside its name.
  const auto shortLine = [](const char* name, int held, int claimed) {
    return held == claimed ? std::string()
                           : "File \"" + std::string(name) + "\" damaged: cut short: " + std::to_string(held) +
                                 " of the " + std::to_string(claimed) +
                                 " pixel bytes its head claims, the rest drawn black\r\n";
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "\\short" + std::to_string(++n) + ".bmp";
    dir_.Write(name, c.bytes);
    DebugLogClear();
    WvBmp24 bmp;
    ASSERT_EQ(bmp.Open(name), 1);
    ASSERT_EQ(bmp.Open(name), 1);
    EXPECT_EQ(DebugLogText(), shortLine(name.c_str(), c.held, c.height * 12));
    ASSERT_EQ(bmp.Height(), c.height);
    // Stored bottom-up: picture row y of a file of h rows is stored row h-1-y.
    for (int stored = 0; stored < c.height; ++stored) {
      const int y = c.height - 1 - stored;
      std::uint8_t r = 1, g = 1, b = 1;
      bmp.GetPixel(0, y, r, g, b);
      if (stored < c.keptRows) {
        const auto& want = picture[static_cast<std::size_t>((4 - 1 - stored) * 4)];
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{want.r, want.g, want.b})) << "row " << y;
      } else if (stored > c.keptRows) {
        EXPECT_EQ(r | g | b, 0) << "row " << y;
      }
    }
  }

  const std::vector<std::uint16_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::string b16 = gamedata::EncodeBm16(4, 3, 0xFFFF, pixels);
  for (std::size_t cut : {std::size_t{2}, std::size_t{8}, std::size_t{24}}) {
    SCOPED_TRACE(cut);
    const std::string name = "\\short" + std::to_string(cut) + ".b16";
    dir_.Write(name, b16.substr(0, b16.size() - cut));
    DebugLogClear();
    WvBmp16 bmp;
    ASSERT_EQ(bmp.Load(name), 1);
    EXPECT_EQ(DebugLogText(), shortLine(name.c_str(), static_cast<int>(24 - cut), 24));
    const std::size_t kept = (24 - cut) / 2;
    for (std::size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(bmp.GetPixel(static_cast<int>(i % 4), static_cast<int>(i / 4)), i < kept ? pixels[i] : 0) << i;
    }
  }
  
}

// What a reader keeps stays in proportion to what its file holds: a file of
// a few bytes that claims a picture of tens of megabytes holds those bytes;
// the rest of the picture reads 0 and is drawn black, in its full size.
TEST_F(BitmapTest, AShortFileTakesMemoryOnlyForThePixelsItHolds) {
  Lock();
  const auto surrounded = [&](const WvBmp16& bmp, int x, int y) {
    SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
    bmp.Draw(x, y);
  };
  // "BM16" claiming 8192 x 4096 (64 MB) with 9 bytes of pixels.
  std::string b16 = gamedata::EncodeBm16(1, 1, 0xFFFF, {0x1234});
  SetU32(b16, 4, 8192);
  SetU32(b16, 8, 4096);
  b16 += "\x21\x43\x65\x87\xA9\xCB\xED";
  ASSERT_EQ(b16.size(), 25u);
  dir_.Write("\\tiny.b16", b16);
  WvBmp16 bm16;
  ASSERT_EQ(bm16.Load("\\tiny.b16"), 1);
  EXPECT_EQ(bm16.Width(), 8192);
  EXPECT_EQ(bm16.Height(), 4096);
  EXPECT_EQ(bm16.HeldBegin(), 0u);
  EXPECT_EQ(bm16.HeldCount(), 5u);  // four pixels and half of one
  EXPECT_EQ(bm16.GetPixel(0, 0), 0x1234);
  EXPECT_EQ(bm16.GetPixel(4, 0), 0x00ED);
  EXPECT_EQ(bm16.GetPixel(5, 0), 0);
  EXPECT_EQ(bm16.GetPixel(8191, 4095), 0);
  for (int alpha : {32, 16}) {
    bm16.SetAlpha(alpha);
    surrounded(bm16, 600, 470);
    EXPECT_EQ(Px(599, 470), 0x5555);
    EXPECT_EQ(Px(600, 469), 0x5555);
    EXPECT_EQ(Px(600, 470), alpha == 32 ? 0x1234 : 0x090A);  // every channel halved at 16
    EXPECT_EQ(Px(605, 470), 0);  // past the file: black
    EXPECT_EQ(Px(639, 479), 0);
    EXPECT_EQ(Px(600, 479), 0);
  }

  // A BMP claiming 4000 x 4000 whose file ends in the first pixels of its
  // bottom row: only that row's first pixels are held.
  const auto picture = Picture(4, 2);
  std::string bmp24 = gamedata::EncodeBmp24(4, 2, picture);
  SetU32(bmp24, 18, 4000);
  SetU32(bmp24, 22, 4000);
  bmp24.resize(54 + 7);  // two pixels and a third's first byte
  dir_.Write("\\tiny.bmp", bmp24);
  WvBmp24 reader;
  ASSERT_EQ(reader.Open("\\tiny.bmp"), 1);
  EXPECT_EQ(reader.HeldBytes(), 7u);
  WvBmp16 fromBmp;
  ASSERT_EQ(fromBmp.LoadBmp("\\tiny.bmp"), 1);
  EXPECT_EQ(fromBmp.Width(), 4000);
  EXPECT_EQ(fromBmp.Height(), 4000);
  EXPECT_EQ(fromBmp.HeldBegin(), 3999u * 4000u);
  EXPECT_EQ(fromBmp.HeldCount(), 3u);
  // Stored bottom-up: the file's first pixel is the picture's bottom-left.
  const Rgb& first = picture[4];
  EXPECT_EQ(fromBmp.GetPixel(0, 3999), DDRGB16(first.r, first.g, first.b));
  EXPECT_EQ(fromBmp.GetPixel(2, 3999), DDRGB16(0, 0, picture[6].b));
  EXPECT_EQ(fromBmp.GetPixel(3, 3999), 0);
  EXPECT_EQ(fromBmp.GetPixel(0, 3998), 0);
  surrounded(fromBmp, 0, 480 - 4000);
  EXPECT_EQ(Px(0, 479), DDRGB16(first.r, first.g, first.b));
  EXPECT_EQ(Px(3, 479), 0);
  EXPECT_EQ(Px(0, 478), 0);

  // Two whole rows and a part of the third from the bottom: the held pixels
  // start at that third row's start.
  const auto tall = Picture(4, 5);
  std::string three = gamedata::EncodeBmp24(4, 5, tall);
  three.resize(54 + 2 * 12 + 4);
  dir_.Write("\\three.bmp", three);
  WvBmp16 rows;
  ASSERT_EQ(rows.LoadBmp("\\three.bmp"), 1);
  EXPECT_EQ(rows.HeldBegin(), 2u * 4u);
  EXPECT_EQ(rows.HeldCount(), 3u * 4u);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Rgb& p = tall[static_cast<std::size_t>(y * 4 + x)];
      const bool held = y >= 3 || (y == 2 && x == 0);
      const std::uint16_t want = y == 2 && x == 1 ? DDRGB16(0, 0, p.b) : held ? DDRGB16(p.r, p.g, p.b) : 0;
      EXPECT_EQ(rows.GetPixel(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(DebugLogText(),
            "File \"\\tiny.b16\" damaged: cut short: 9 of the 67108864 pixel bytes its head claims, the rest drawn "
            "black\r\n"
            "File \"\\tiny.bmp\" damaged: cut short: 7 of the 48000000 pixel bytes its head claims, the rest drawn "
            "black\r\n"
            "File \"\\three.bmp\" damaged: cut short: 28 of the 60 pixel bytes its head claims, the rest drawn "
            "black\r\n");
}

// A short file's bitmap holds only the pixels its file held: a pixel put
// just past them (or just before them) changes nothing, and none beside it.
// The held block has just their size, so a write one past them is caught
// by AddressSanitizer.
TEST_F(BitmapTest, PutPixelWritesOnlyThePixelsAShortFileHeld) {
  std::string b16 = gamedata::EncodeBm16(3, 3, 0xFFFF, {0x1111, 0x2222, 0x3333, 0x4444});
  SetU32(b16, 4, 4);  // a picture of 4 x 3 whose file holds its first four pixels
  dir_.Write("\\short.b16", b16);
  WvBmp16 bmp;
  ASSERT_EQ(bmp.Load("\\short.b16"), 1);
  ASSERT_EQ(bmp.HeldBegin(), 0u);
  ASSERT_EQ(bmp.HeldCount(), 4u);
  bmp.PutPixel(0, 1, 0x7777);  // pixel 4: the first one past what is held
  bmp.PutPixel(3, 2, 0x7777);  // the last of the picture
  bmp.PutPixel(3, 0, 0x5555);  // the last one held
  EXPECT_EQ(bmp.GetPixel(0, 1), 0);
  EXPECT_EQ(bmp.GetPixel(3, 2), 0);
  EXPECT_EQ(std::vector<std::uint16_t>(bmp.Pixels(), bmp.Pixels() + 4),
            (std::vector<std::uint16_t>{0x1111, 0x2222, 0x3333, 0x5555}));

  // Held from the bottom row up: the rows above it are not held.
  std::string bmp24 = gamedata::EncodeBmp24(4, 3, Picture(4, 3));
  bmp24.resize(54 + 12);
  dir_.Write("\\short.bmp", bmp24);
  WvBmp16 rows;
  ASSERT_EQ(rows.LoadBmp("\\short.bmp"), 1);
  ASSERT_EQ(rows.HeldBegin(), 8u);
  ASSERT_EQ(rows.HeldCount(), 4u);
  const std::vector<std::uint16_t> before(rows.Pixels(), rows.Pixels() + 4);
  rows.PutPixel(3, 1, 0x7777);  // pixel 7: just before what is held
  EXPECT_EQ(rows.GetPixel(3, 1), 0);
  EXPECT_EQ(std::vector<std::uint16_t>(rows.Pixels(), rows.Pixels() + 4), before);
  rows.PutPixel(3, 2, 0x7777);  // pixel 11: the last one held
  EXPECT_EQ(rows.Pixels()[3], 0x7777);
}

TEST_F(BitmapTest, Bm16IsConvertedOnlyWhenItsFormatDiffersFromTheDisplays) {
  const std::vector<std::uint16_t> pixels = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x7FFF, 0x1234};
  struct Case {
    std::uint32_t stored;
    const char* display;
    std::vector<std::uint16_t> want;
  };
  std::vector<std::uint16_t> to555 = pixels, to565 = pixels;
  for (auto& p : to555) p = static_cast<std::uint16_t>(((p >> 6) << 5) | (p & 0x1F));
  for (auto& p : to565) p = static_cast<std::uint16_t>(((p >> 5) << 6) | (p & 0x1F));
  const Case cases[] = {
      {0xFFFF, "565", pixels},
      {0xFFFF, "555", to555},
      {0x7FFF, "565", to565},
      {0x7FFF, "555", pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " on " + c.display);
    Open(kDDModeFullScreen, 640, 480, c.display);
    dir_.Write("\\pic.b16", gamedata::EncodeBm16(3, 2, c.stored, pixels));
    WvBmp16 bmp;
    ASSERT_EQ(bmp.Load("\\pic.b16"), 1);
    EXPECT_EQ(bmp.Width(), 3);
    EXPECT_EQ(bmp.Height(), 2);
    EXPECT_EQ(std::vector<std::uint16_t>(bmp.Pixels(), bmp.Pixels() + 6), c.want);
  }
}

TEST_F(BitmapTest, Bm16WhoseSizesDoNotFitIsRefused) {
  const std::string good = gamedata::EncodeBm16(4, 3, 0xFFFF, std::vector<std::uint16_t>(12, 7));
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  std::vector<Case> cases = {
      {"not BM16", "BM15" + good.substr(4), "not a BM16 file (no \"BM16\" at its start)"},
      {"short head", good.substr(0, 10), "cut short inside its head"},
      {"empty", "", "empty"},
  };
  for (auto [at, v] : {std::pair{4, 0u}, std::pair{8, 0u}, std::pair{4, 0xFFFFFFFFu}, std::pair{8, 0x80000000u}}) {
    std::string s = good;
    SetU32(s, static_cast<std::size_t>(at), v);
    cases.push_back({"size field", s, "a width or height of 0 or less"});
  }
  std::string huge = good;
  SetU32(huge, 4, 0x7FFFFFFF);
  cases.push_back({"size field", huge, "larger than a bitmap file may be"});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "\\bad" + std::to_string(++n) + ".b16";
    dir_.Write(name, c.bytes);
    DebugLogClear();
    for (int again = 0; again < 2; ++again) {
      WvBmp16 bmp;
      EXPECT_EQ(bmp.Load(name), 0);
      EXPECT_EQ(bmp.Pixels(), nullptr);
      EXPECT_STREQ(bmp.Refusal(), c.why);
    }
    EXPECT_EQ(DebugLogText(), "File \"" + name + "\" refused: " + c.why + "\r\n");
  }
  DebugLogClear();
  WvBmp16 bmp;
  EXPECT_EQ(bmp.Load("\\missing.b16"), 0);
  EXPECT_EQ(DebugLogText(), "");  // a file that is not there is no refusal
}

TEST_F(BitmapTest, LoadBmpConvertsEveryPixelWithTheDisplaysColour) {
  const auto pixels = Picture(5, 3);
  dir_.Write("\\pic.bmp", gamedata::EncodeBmp24(5, 3, pixels));
  for (const char* format : {"565", "555"}) {
    SCOPED_TRACE(format);
    Open(kDDModeFullScreen, 640, 480, format);
    WvBmp16 bmp;
    ASSERT_EQ(bmp.LoadBmp("\\pic.bmp"), 1);
    ASSERT_EQ(bmp.Width(), 5);
    ASSERT_EQ(bmp.Height(), 3);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bmp.Pixels()[i], DDRGB16(pixels[i].r, pixels[i].g, pixels[i].b)) << i;
  }
  WvBmp16 bmp;
  DebugLogClear();
  EXPECT_EQ(bmp.LoadBmp("\\none.bmp"), 0);
  EXPECT_EQ(DebugLogText(), "WvBmp24::Open(\"\\none.bmp\") Failed\r\n");
}

TEST_F(BitmapTest, NewPutPixelAndAlpha) {
  WvBmp16 bmp;
  EXPECT_EQ(bmp.New(0, 5), 0);
  EXPECT_EQ(bmp.New(4, -1), 0);
  EXPECT_EQ(DebugLogText(), "WvBmp16::New(0,5) Failed\r\nWvBmp16::New(4,-1) Failed\r\n");
  ASSERT_EQ(bmp.New(2, 2), 1);
  EXPECT_EQ(std::vector<std::uint16_t>(bmp.Pixels(), bmp.Pixels() + 4), std::vector<std::uint16_t>(4, 0));
  bmp.PutPixel(1, 1, 9);
  bmp.PutPixel(2, 0, 5);
  bmp.PutPixel(0, -1, 5);
  EXPECT_EQ(bmp.Pixels()[3], 9);
  EXPECT_EQ(bmp.Pixels()[0] + bmp.Pixels()[1] + bmp.Pixels()[2], 0);

  EXPECT_EQ(bmp.GetAlpha(), 32);
  bmp.SetAlpha(20);
  bmp.SetAlpha(33);
  bmp.SetAlpha(-1);
  EXPECT_EQ(bmp.GetAlpha(), 20);
  bmp.SetAlpha(0);
  EXPECT_EQ(bmp.GetAlpha(), 0);
}

TEST_F(BitmapTest, DrawCopiesAtFullAlphaAndFadesTowardsBlackBelowIt) {
  WvBmp16 bmp;
  ASSERT_EQ(bmp.New(2, 2), 1);
  const std::uint16_t white = 0xFFFF, mixed = 0xA5F3;
  bmp.PutPixel(0, 0, white);
  bmp.PutPixel(1, 0, mixed);
  bmp.PutPixel(0, 1, 0x0841);
  bmp.PutPixel(1, 1, 0);
  Lock();
  const auto half = [](std::uint16_t p) {  // every channel halved, rounded down
    return static_cast<std::uint16_t>(((p >> 11) / 2) << 11 | (((p >> 5) & 63) / 2) << 5 | ((p & 31) / 2));
  };
  struct Case {
    int alpha;
    std::uint16_t want[4];
  };
  const Case cases[] = {
      {32, {white, mixed, 0x0841, 0}},
      {16, {half(white), half(mixed), half(0x0841), 0}},
      {0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    bmp.SetAlpha(c.alpha);
    SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
    bmp.Draw(10, 20);
    EXPECT_EQ(Px(10, 20), c.want[0]) << c.alpha;
    EXPECT_EQ(Px(11, 20), c.want[1]) << c.alpha;
    EXPECT_EQ(Px(10, 21), c.want[2]) << c.alpha;
    EXPECT_EQ(Px(11, 21), c.want[3]) << c.alpha;
    EXPECT_EQ(Px(12, 20), 0x5555);
    EXPECT_EQ(Px(9, 20), 0x5555);
  }
  // Clipped at the corner of the clip rectangle.
  bmp.SetAlpha(32);
  SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
  DDSetClipRect(WvRect{0, 0, 640, 480});
  bmp.Draw(-1, 479);
  EXPECT_EQ(Px(0, 479), mixed);
  // A bitmap whose reload failed keeps nothing and draws nothing.
  dir_.Write("\\bad.b16", "BM16");
  EXPECT_EQ(bmp.Load("\\bad.b16"), 0);
  SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
  bmp.Draw(0, 0);
  EXPECT_EQ(Px(0, 0), 0x5555);
}

// The faded pixels are kept between draws: each draw must still show the
// picture as it is now, at the level and in the format of now, as a fade
// while drawing would.
TEST_F(BitmapTest, AKeptFadeFollowsTheLevelThePixelsAndTheFormat) {
  std::vector<std::uint16_t> pixels(7 * 5);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(0x1357 + 0x9E37 * i);
  WvBmp16 bmp;
  const auto fill = [&] {
    ASSERT_EQ(bmp.New(7, 5), 1);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) bmp.PutPixel(x, y, pixels[static_cast<std::size_t>(y) * 7 + x]);
  };
  // The picture drawn, against the same pixels faded while drawing.
  const auto check = [&](int x, int y, const char* what) {
    SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
    BlitBitmapFade(x, y, 7, 5, pixels.data(), bmp.GetAlpha());
    const std::vector<std::uint16_t> want = Screen();
    SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
    bmp.Draw(x, y);
    EXPECT_EQ(Screen() == want, true) << what;
  };
  fill();
  Lock();
  bmp.SetAlpha(31);
  check(10, 20, "first draw");
  check(10, 20, "kept");
  check(-3, 477, "clipped at a corner");
  bmp.SetAlpha(7);
  check(10, 20, "another level");
  pixels[8] = 0xFFFF;
  bmp.PutPixel(1, 1, 0xFFFF);
  check(10, 20, "a pixel changed");
  pixels.assign(pixels.size(), 0x7BEF);
  dir_.Write("\\grey.b16", gamedata::EncodeBm16(7, 5, 0xFFFF, pixels));
  ASSERT_EQ(bmp.Load("\\grey.b16"), 1);
  check(10, 20, "another picture");
  // The 5-5-5 display blends with another mask.
  Open(kDDModeFullScreen, 640, 480, "555");
  Lock();
  check(10, 20, "another format");
  bmp.SetAlpha(32);
  SetScreen(std::vector<std::uint16_t>(640 * 480, 0x5555));
  bmp.Draw(0, 0);
  EXPECT_EQ(Px(0, 0), 0x7BEF);
}

}  // namespace
