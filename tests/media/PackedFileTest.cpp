// Files read whole through the pack or the disk, as the sprite, shadow and
// font loaders read them: no more than a reader's format can use.
#include <gtest/gtest.h>

#include <string>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/PackWriter.h"
#include "media/Font16.h"
#include "media/PackedFile.h"
#include "support/TestSupport.h"

namespace {

std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 131 + i / 977);
  return s;
}

class PackedFileTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    SetGameRoot(dir_.path());
    SetDataDir("");
    DebugLogClear();
  }
  void TearDown() override {
    DataFile.Close();
    SetGameRoot("");
    GameFolderTest::TearDown();
  }
  std::string Held(const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data()), m.Size()); }
};

// A reader whose format holds fewer bytes than the file takes only those,
// from the pack and from disk alike; a smaller file comes whole.
TEST_F(PackedFileTest, AReadStopsAtWhatTheFormatCanHold) {
  const std::string big = Bytes(300000);
  std::string pack, error;
  ASSERT_TRUE(gamedata::BuildPack({{"\\p\\big.bin", big}}, pack, error)) << error;
  dir_.Write("\\Data\\NetRes.dat", pack);
  dir_.Write("\\d\\big.bin", big);
  ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  for (const char* name : {"\\p\\big.bin", "\\d\\big.bin"}) {
    SCOPED_TRACE(name);
    TMemory out;
    ASSERT_TRUE(ReadPackedFile(name, out, nullptr, 70000));
    EXPECT_TRUE(Held(out) == big.substr(0, 70000));
    ASSERT_TRUE(ReadPackedFile(name, out, nullptr, 400000));
    EXPECT_TRUE(Held(out) == big);
    ASSERT_TRUE(ReadPackedFile(name, out));
    EXPECT_TRUE(Held(out) == big);
  }
  EXPECT_EQ(DataFile.DamagedEntries(), 0);
}

// The 16-dot font's GB2312 file longer than any glyph a draw reaches is no
// damaged font: what lies past the last reachable glyph is not read, not
// even a part glyph at its end.
TEST_F(PackedFileTest, The16DotFontReadsNoFurtherThanItsDrawsReach) {
  dir_.Write("\\font\\ASC16.FNT", Bytes(TFont16::kAscSize + 100));
  dir_.Write("\\font\\HZK16.FNT", Bytes(TFont16::kHzSize + 32 * 50 + 7));
  TFont16 font;
  ASSERT_EQ(font.Load(), 1);
  EXPECT_EQ(DebugLogText(), "ASC16 Font File Load Ok !\r\nHZK16 Font File Load Ok !\r\n");
  // The last glyph a draw reaches is the file's.
  const std::string hz = Bytes(TFont16::kHzSize);
  ASSERT_NE(font.HzGlyph(0xFF, 0xFF), nullptr);
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(font.HzGlyph(0xFF, 0xFF)), 32) == hz.substr(hz.size() - 32));
}

}  // namespace
