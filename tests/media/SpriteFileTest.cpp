// The sprite and shadow file readers refuse every head, table or frame that
// does not fit the file.
#include <gtest/gtest.h>

#include <algorithm>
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
  // An empty string is left out of the copy, so memcpy never gets the pointer of an empty block.
  if (!bytes.empty()) std::memcpy(m.Data(), bytes.data(), bytes.size());
  return m;
}

bool ParsesMpc(const std::string& bytes) {
  MpcFile file;
  const bool ok = file.Parse(Block(bytes));
  // What the head check alone says must never be looser than the whole.
  MpcHeader h;
  // A file that Parse accepts must pass the head check as well. A refused file is not compared,
  // since its head may be good and the damage further on.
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
// Shadow files have no palette, so with two frames the table is at 128 and the data at 136.
std::string GoodShd() { return gamedata::EncodeShd(spritetest::ShadowSet(2)); }

// One case: what names it in the trace, apply edits the bytes of a good file in place, and refused
// says whether the reader must then turn it down.
struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
  bool refused;
};

TEST(SpriteFile, TheHeadCountsAndEveryFrameMustFitTheFile) {
  // Offset 148 is the second frame's table entry, counted from the data at 152, and 152 + 8 is the
  // first frame's row count. The large counts also probe the arithmetic: 0x3FFFFFFF entries of 4
  // bytes plus 144 would wrap to 140 in 32 bits and seem to fit.
  const Damage cases[] = {
      {"good", [](std::string&) {}, false},
      {"only \"MPC\" of the magic is read", [](std::string& b) { b[3] = 'x'; }, false},
      {"wrong magic", [](std::string& b) { b[2] = 'X'; }, true},
      {"shorter than the head", [](std::string& b) { b.resize(127); }, true},
      {"256 colours is the most", [](std::string& b) {
         // The 252 new entries go in right behind the four old ones, at 128 + 16. Table and data
         // move up together, and the frame positions stay right because they count from the start
         // of the data.
         SetU32(b, head::kColours, 256);
         b.insert(144, std::string(252 * 4, '\0'));
       }, false},
      // Entries past 256 are never indexed, but the file may list them.
      {"257 colours", [](std::string& b) {
         SetU32(b, head::kColours, 257);
         b.insert(144, std::string(253 * 4, '\0'));
       }, false},
      {"negative colour count", [](std::string& b) { SetU32(b, head::kColours, 0xFFFFFFFF); }, true},
      {"colours past the end", [](std::string& b) { SetU32(b, head::kColours, 200); }, true},
      {"negative frame count", [](std::string& b) { SetU32(b, head::kFrames, 0x80000000); }, true},
      {"frame table past the end", [](std::string& b) { SetU32(b, head::kFrames, 0x3FFFFFFF); }, true},
      {"no frames, no directions", [](std::string& b) {
         // The old table and frames stay in the file as unused bytes, so this also shows that
         // surplus data is accepted.
         SetU32(b, head::kFrames, 0);
         SetU32(b, head::kDirections, 0);
       }, false},
      {"more directions than frames", [](std::string& b) { SetU32(b, head::kDirections, 3); }, false},
      {"negative direction count", [](std::string& b) { SetU32(b, head::kDirections, 0xFFFFFFFF); }, true},
      {"frame position past the data", [](std::string& b) { SetU32(b, 148, 1000); }, true},
      {"frame position at the data's end", [](std::string& b) { SetU32(b, 148, static_cast<std::uint32_t>(b.size() - 152)); }, true},
      {"frame running past the end", [](std::string& b) { b.pop_back(); }, true},
      {"frame of more rows than the data", [](std::string& b) { SetU32(b, 152 + 8, 1000); }, true},
      {"frames sharing their data", [](std::string& b) { SetU32(b, 148, 0); }, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file for each case, so that one damage can't carry over into the next.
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
  // 128 + 4 * (4 + 2) is 152, where the data starts, so a size of 151 cuts the last table entry
  // short by one byte.
  EXPECT_FALSE(ParseMpcHeader(p, 128 + 4 * (4 + 2) - 1, h));  // palette and table reach past it
  EXPECT_FALSE(ParseMpcHeader(p, 100, h));
  EXPECT_FALSE(ParseMpcHeader(nullptr, 1000, h));
}

TEST(SpriteFile, ShadowFilesAreCheckedTheSameWay) {
  // Offset 132 is the second table entry; its 0xFFFFFFF0 plus 136 would wrap to 120 in 32 bits and
  // seem to lie in the file. Offset 136 + 20 is the first run byte, just behind the first frame's
  // 20-byte head.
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

// One frame of side x side pixels, every row in transparent runs of 127.
std::string HugeClearFrame(int side) {
  // The frame starts with a 20-byte head that holds the width at 4 and the height at 8; the rows
  // follow it.
  std::string f(20, '\0');
  SetU32(f, 4, static_cast<std::uint32_t>(side));
  SetU32(f, 8, static_cast<std::uint32_t>(side));
  std::string row;
  // The top bit marks a transparent run and the low seven bits give its length, hence at most 127.
  // A side of 8192 takes 64 full runs and one of 64, so 65 bytes a row.
  for (int left = side; left > 0; left -= 127) row.push_back(static_cast<char>(0x80 | std::min(left, 127)));
  for (int y = 0; y < side; ++y) f += row;
  return f;
}

// A sprite (or shadow) file whose frame table names one frame `count` times.
std::string SharedFrameFile(const char* magic, int count, int side) {
  std::string b(128, '\0');
  std::memcpy(b.data(), magic, 3);
  SetU32(b, head::kFrames, static_cast<std::uint32_t>(count));
  SetU32(b, head::kDirections, 1);
  // Zeroed entries all point at the start of the data, so they share the one frame. The colour
  // count is zero too, which puts the table at 128 for both formats.
  b += std::string(4 * static_cast<std::size_t>(count), '\0');
  return b + HugeClearFrame(side);
}

TEST(SpriteFile, AFrameNamedManyTimesIsCheckedOnce) {
  // 10,000 entries naming one 8192 x 8192 frame (a file of about 570 KB):
  // the check walks the frame once, not 10,000 times.
  for (const char* magic : {"MPC", "SHD"}) {
    SCOPED_TRACE(magic);
    const std::string bytes = SharedFrameFile(magic, 10000, 8192);
    // The counter keeps running across parses, so only the difference belongs to this one.
    const std::uint64_t before = FrameBytesChecked();
    bool ok = false;
    const SpriteFrame* first = nullptr;
    const SpriteFrame* last = nullptr;
    // Both readers are declared outside the branches because first and last point to frames they
    // hold and are used after the branches end.
    MpcFile mpc;
    ShdFile shd;
    if (magic[0] == 'M') {
      ok = mpc.Parse(Block(bytes));
      first = mpc.Frame(0), last = mpc.Frame(9999);
    } else {
      ok = shd.Parse(Block(bytes));
      first = shd.Frame(0), last = shd.Frame(9999);
    }
    ASSERT_TRUE(ok);
    // One walk of the frame reads about 532,000 bytes and stays under the file size; a walk for
    // each entry would read over five billion.
    EXPECT_LE(FrameBytesChecked() - before, bytes.size());
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->Rows(), last->Rows());
    EXPECT_EQ(last->Width(), 8192);
  }
}

TEST(SpriteFile, OneFrameOverEightDirectionsIsLegal) {
  gamedata::MpcSpec desc = spritetest::BlockSet(1);
  desc.directions = 8;
  MpcFile file;
  ASSERT_TRUE(file.Parse(Block(gamedata::EncodeMpc(desc))));
  // The header keeps the 8 as written and does not cut it down to the frame count, so code that
  // divides frames by directions gets 0 for such a file.
  EXPECT_EQ(file.Header().directions, 8);
  EXPECT_EQ(file.Header().frames, 1);
}

}  // namespace
