// The sprite and shadow file readers refuse every head, table or frame that
// does not fit the file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "media/MpcFile.h"
#include "media/ShdFile.h"
#include "media/SpriteFixture.h"

namespace {

namespace head = gamedata::spritehead;
using gamedata::SetU32;

TMemory Block(const std::string& bytes) {
  TMemory m;
  m.Alloc(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(m.Data(), bytes.data(), bytes.size());
  return m;
}

bool ParsesMpc(const std::string& bytes) {
  MpcFile file;
  const bool ok = file.Parse(Block(bytes));
  // What the head check alone says must never be looser than the whole.
  MpcHeader h;
  if (ok) {
    EXPECT_TRUE(ParseMpcHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), h));
  }
  return ok;
}

bool ParsesShd(const std::string& bytes) {
  ShdFile file;
  return file.Parse(Block(bytes));
}

// Two frames of 8 x 6 and 4 colours: palette at 128, table at 144, data at 152.
std::string GoodMpc() { return gamedata::EncodeMpc(spritetest::BlockSet(2)); }
std::string GoodShd() { return gamedata::EncodeShd(spritetest::ShadowSet(2)); }

struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
  bool refused;
};

TEST(SpriteFile, TheHeadCountsAndEveryFrameMustFitTheFile) {
  const Damage cases[] = {
      {"good", [](std::string&) {}, false},
      {"only \"MPC\" of the magic is read", [](std::string& b) { b[3] = 'x'; }, false},
      {"wrong magic", [](std::string& b) { b[2] = 'X'; }, true},
      {"shorter than the head", [](std::string& b) { b.resize(127); }, true},
      {"256 colours is the most", [](std::string& b) {
         SetU32(b, head::kColours, 256);
         b.insert(144, std::string(252 * 4, '\0'));
       }, false},
      {"257 colours", [](std::string& b) {
         SetU32(b, head::kColours, 257);
         b.insert(144, std::string(253 * 4, '\0'));
       }, true},
      {"negative colour count", [](std::string& b) { SetU32(b, head::kColours, 0xFFFFFFFF); }, true},
      {"colours past the end", [](std::string& b) { SetU32(b, head::kColours, 200); }, true},
      {"negative frame count", [](std::string& b) { SetU32(b, head::kFrames, 0x80000000); }, true},
      {"frame table past the end", [](std::string& b) { SetU32(b, head::kFrames, 0x3FFFFFFF); }, true},
      {"no frames, no directions", [](std::string& b) {
         SetU32(b, head::kFrames, 0);
         SetU32(b, head::kDirections, 0);
       }, false},
      {"more directions than frames", [](std::string& b) { SetU32(b, head::kDirections, 3); }, true},
      {"negative direction count", [](std::string& b) { SetU32(b, head::kDirections, 0xFFFFFFFF); }, true},
      {"frame position past the data", [](std::string& b) { SetU32(b, 148, 1000); }, true},
      {"frame position at the data's end", [](std::string& b) { SetU32(b, 148, static_cast<std::uint32_t>(b.size() - 152)); }, true},
      {"frame running past the end", [](std::string& b) { b.pop_back(); }, true},
      {"frame of more rows than the data", [](std::string& b) { SetU32(b, 152 + 8, 1000); }, true},
      {"frames sharing their data", [](std::string& b) { SetU32(b, 148, 0); }, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = GoodMpc();
    c.apply(bytes);
    EXPECT_EQ(ParsesMpc(bytes), !c.refused);
  }
}

TEST(SpriteFile, TheHeadAloneIsCheckedAgainstTheFileSize) {
  const std::string bytes = GoodMpc();
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  MpcHeader h;
  ASSERT_TRUE(ParseMpcHeader(p, bytes.size(), h));
  EXPECT_EQ(h.width, 8);
  EXPECT_EQ(h.height, 6);
  EXPECT_EQ(h.frames, 2);
  EXPECT_EQ(h.directions, 1);
  EXPECT_EQ(h.colours, 4);
  EXPECT_EQ(h.interval, 50);
  EXPECT_FALSE(ParseMpcHeader(p, 128 + 4 * (4 + 2) - 1, h));  // palette and table reach past it
  EXPECT_FALSE(ParseMpcHeader(p, 100, h));
  EXPECT_FALSE(ParseMpcHeader(nullptr, 1000, h));
}

TEST(SpriteFile, ShadowFilesAreCheckedTheSameWay) {
  const Damage cases[] = {
      {"good", [](std::string&) {}, false},
      {"wrong magic", [](std::string& b) { b[0] = 'M'; }, true},
      {"shorter than the head", [](std::string& b) { b.resize(100); }, true},
      {"negative frame count", [](std::string& b) { SetU32(b, head::kFrames, 0xFFFFFFFE); }, true},
      {"frame table past the end", [](std::string& b) { SetU32(b, head::kFrames, 1000000); }, true},
      {"no frames", [](std::string& b) { SetU32(b, head::kFrames, 0); }, false},
      {"frame position past the data", [](std::string& b) { SetU32(b, 132, 0xFFFFFFF0); }, true},
      {"frame running past the end", [](std::string& b) { b.pop_back(); }, true},
      {"run longer than its row", [](std::string& b) { b[136 + 20] = 9; }, true},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = GoodShd();
    c.apply(bytes);
    EXPECT_EQ(ParsesShd(bytes), !c.refused);
  }
}

}  // namespace
