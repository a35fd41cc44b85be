#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "gamedata/PackWriter.h"
#include "support/TestSupport.h"

namespace {

constexpr std::uint32_t kBlock = 65536;

// Bytes that LZO cannot shrink.
std::string Noise(std::size_t n, std::uint32_t seed = 1) {
  std::string s(n, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Bytes that shrink well but still differ from block to block.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>("varlo pack "[i % 11] + (i / 4096) % 7);
  return s;
}

std::uint32_t Le32At(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
void PutLe32At(std::string& s, std::size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
std::uint16_t Le16At(const std::string& s, std::size_t at) {
  std::uint16_t v = 0;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

class PackTest : public testsupport::GameFolderTest {
 protected:
  void TearDown() override {
    pack_.Close();
    GameFolderTest::TearDown();
  }

  std::string Build(const std::vector<gamedata::PackEntry>& entries) {
    std::string pack, error;
    EXPECT_TRUE(gamedata::BuildPack(entries, pack, error)) << error;
    return pack;
  }
  // Writes the pack bytes as "\Data\NetRes.dat" and opens them.
  int WriteAndOpen(const std::string& bytes) {
    dir_.Write("\\Data\\NetRes.dat", bytes);
    return pack_.Open("\\Data\\NetRes.dat");
  }
  std::string ReadAll(TPackFile& f) {
    std::string out(static_cast<std::size_t>(f.Size()), '\0');
    out.resize(f.Read(out.data(), static_cast<std::uint32_t>(out.size())));
    return out;
  }

  TDataFile pack_;
};

TEST(PackHash, PinnedValues) {
  EXPECT_EQ(TDataFile::HashName("abc"), 0xEDCD2E32u);
  EXPECT_EQ(TDataFile::HashName(""), 0x12345678u);
  EXPECT_EQ(TDataFile::HashName("ini/ui/goods/goods.ini"), 0x9759A437u);
  // Bytes of 0x80 and above count as negative (a GB2312 name).
  EXPECT_EQ(TDataFile::HashName("sound/\xbd\xe7.wav"), 0xDE07CC22u);
}

TEST_F(PackTest, FilesOfEverySizeReadWholeAndInPiecesAlike) {
  const std::size_t sizes[] = {0, 1, 65535, 65536, 65537, 131082};
  for (const bool noisy : {false, true}) {
    std::vector<gamedata::PackEntry> entries;
    for (const std::size_t n : sizes) {
      entries.push_back({"\\f\\" + std::to_string(n) + ".bin", noisy ? Noise(n, static_cast<std::uint32_t>(n)) : Pattern(n)});
    }
    ASSERT_TRUE(WriteAndOpen(Build(entries)));
    for (const auto& e : entries) {
      SCOPED_TRACE(e.name + (noisy ? " noise" : " pattern"));
      TPackFile f;
      ASSERT_TRUE(f.Open(e.name, &pack_));
      EXPECT_EQ(f.Size(), static_cast<std::int64_t>(e.bytes.size()));
      EXPECT_TRUE(ReadAll(f) == e.bytes);
      EXPECT_EQ(f.Tell(), f.Size());
      char extra[8];
      EXPECT_EQ(f.Read(extra, sizeof extra), 0u);

      ASSERT_EQ(f.Seek(0, 0), 0);
      std::string pieces;
      char piece[100];
      while (const std::uint32_t n = f.Read(piece, sizeof piece)) pieces.append(piece, n);
      EXPECT_TRUE(pieces == e.bytes);
    }
  }
}

TEST_F(PackTest, WriterStoresIncompressibleBlocksRawAndShrinksTheRest) {
  const std::string data = Noise(kBlock) + Pattern(kBlock) + Noise(10, 7);
  const std::string pack = Build({{"\\a.bin", data}});
  const std::uint32_t offset = Le32At(pack, 8);
  EXPECT_EQ(Le16At(pack, offset), 0u);      // noise: stored as it is
  EXPECT_GT(Le16At(pack, offset + 2), 0u);  // pattern: compressed
  EXPECT_LT(Le16At(pack, offset + 2), kBlock / 4);
  EXPECT_EQ(Le16At(pack, offset + 4), 0u);  // a 10-byte tail does not shrink
  // The raw tail takes only its own bytes.
  EXPECT_EQ(pack.size(), offset + 6 + kBlock + Le16At(pack, offset + 2) + 10u);
  ASSERT_TRUE(WriteAndOpen(pack));
  TPackFile f;
  ASSERT_TRUE(f.Open("\\A.BIN", &pack_));
  EXPECT_TRUE(ReadAll(f) == data);
}

// The same file read from the pack and from disk answers every position
// call alike, at the end and past it too; only a seek before the start
// (the pack clamps it to 0) and one of an unknown origin (the pack keeps
// its position) differ, where the disk file refuses them.
TEST_F(PackTest, SeekTellAndReadAgreeWithTheDiskFile) {
  const std::string data = Pattern(2 * kBlock + 10);
  ASSERT_TRUE(WriteAndOpen(Build({{"\\p\\x.bin", data}})));
  dir_.Write("\\d\\x.bin", data);
  const std::int64_t size = static_cast<std::int64_t>(data.size());
  struct Step {
    std::int64_t offset;
    int origin;
    std::uint32_t read;
    std::int64_t packedAt = -2;  // where the pack alone goes; -2: as the disk file
  };
  const Step steps[] = {
      {0, 2, 10},       {-100, 2, 200},  {10, 2, 5},         {-1, 0, 4, 0},    {70000, 0, 100},
      {-70000, 1, 10},  {65530, 0, 12},  {0, 1, 65536},      {-5, 1, 3},    {5, 7, 1, 65530 + 12 + 65536 - 5 + 3},
      {size, 0, 1},     {-size - 1, 2, 1, 0}, {-size, 2, 131082}, {1, 0, 65536}, {INT64_MAX, 1, 1},
      {-(INT64_MAX - 5), 1, 7, 0},
  };
  TPackFile packed, disk;
  ASSERT_TRUE(packed.Open("\\p\\x.bin", &pack_));
  ASSERT_TRUE(disk.Open("\\d\\x.bin", &pack_));
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "seek " << s.offset << "," << s.origin << " read " << s.read);
    if (s.packedAt != -2) {
      EXPECT_EQ(packed.Seek(s.offset, s.origin), s.packedAt);
      EXPECT_EQ(disk.Seek(s.packedAt, 0), s.packedAt);
    } else {
      EXPECT_EQ(packed.Seek(s.offset, s.origin), disk.Seek(s.offset, s.origin));
    }
    EXPECT_EQ(packed.Tell(), disk.Tell());
    std::string a(s.read, '\0'), b(s.read, '\0');
    a.resize(packed.Read(a.data(), s.read));
    b.resize(disk.Read(b.data(), s.read));
    EXPECT_TRUE(a == b) << a.size() << " vs " << b.size();
    EXPECT_EQ(packed.Tell(), disk.Tell());
  }
}

TEST_F(PackTest, SeekBackToAnEarlierBlockReadsThatBlock) {
  const std::string data = Noise(3 * kBlock + 123);
  ASSERT_TRUE(WriteAndOpen(Build({{"\\x.bin", data}})));
  TPackFile f;
  ASSERT_TRUE(f.Open("\\x.bin", &pack_));
  const std::uint32_t positions[] = {3 * kBlock + 100, 70, kBlock + 5, 2 * kBlock - 3, 0, 3 * kBlock};
  for (const std::uint32_t at : positions) {
    ASSERT_EQ(f.Seek(at, 0), at);
    char got[20] = {};
    const std::uint32_t n = f.Read(got, sizeof got);
    EXPECT_EQ(std::string(got, n), data.substr(at, 20)) << at;
  }
}

TEST_F(PackTest, PackFirstThenDisk) {
  dir_.Write("\\ini\\both.txt", "disk");
  dir_.Write("\\ini\\loose.txt", "loose");
  ASSERT_TRUE(WriteAndOpen(Build({{"\\ini\\both.txt", "pack"}, {"\\ini\\only.txt", "only"}})));
  SetDataDir("\\INI");  // keys ignore letter case and take the data directory
  const std::pair<const char*, const char*> cases[] = {
      {"both.txt", "pack"}, {"Only.TXT", "only"}, {"loose.txt", "loose"}, {"\\ini\\both.txt", "pack"}};
  for (const auto& [name, content] : cases) {
    TPackFile f;
    ASSERT_TRUE(f.Open(name, &pack_)) << name;
    EXPECT_EQ(ReadAll(f), content) << name;
  }
  TPackFile missing;
  EXPECT_EQ(missing.Open("nowhere.txt", &pack_), 0);
  EXPECT_EQ(missing.Size(), -1);
  // Without a pack, every name comes from disk.
  TPackFile noPack;
  ASSERT_TRUE(noPack.Open("both.txt", nullptr));
  EXPECT_EQ(ReadAll(noPack), "disk");
}

TEST_F(PackTest, ZeroLengthEntryOpensAndReadsEmpty) {
  ASSERT_TRUE(WriteAndOpen(Build({{"\\empty", ""}})));
  TPackFile f;
  ASSERT_TRUE(f.Open("\\empty", &pack_));
  EXPECT_EQ(f.Size(), 0);
  char c;
  EXPECT_EQ(f.Read(&c, 1), 0u);
  EXPECT_EQ(f.Seek(0, 2), 0);
  EXPECT_EQ(f.ReadBlock(&c, 0), 0);
}

TEST_F(PackTest, AnUnusablePackLeavesEveryNameOnDisk) {
  const std::string good = Build({{"\\a.txt", "pack"}});
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string wrongMagic = good;
  wrongMagic[1] = 'X';
  std::string shortDirectory = good.substr(0, 4 + 11);
  std::string moreFiles = good;
  moreFiles[2] = 2;  // a second directory entry that is not there whole
  const Case cases[] = {{"wrong magic", wrongMagic},
                        {"short directory", shortDirectory},
                        {"count past the directory", moreFiles.substr(0, 4 + 12 + 6)},
                        {"three bytes", "WV\x01"},
                        {"empty", ""}};
  dir_.Write("\\a.txt", "disk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WriteAndOpen(c.bytes), 0);
    EXPECT_FALSE(pack_.IsOpen());
    EXPECT_EQ(pack_.Count(), 0);
    TPackFile f;
    ASSERT_TRUE(f.Open("\\a.txt", &pack_));
    EXPECT_EQ(ReadAll(f), "disk");
  }
  EXPECT_EQ(pack_.Open("\\Data\\none.dat"), 0);
}

// A damaged entry fails its open or its read without touching memory
// outside its buffers; the bytes before a bad block still arrive. The file
// is named in the debug log with what was wrong, and the pack is told.
TEST_F(PackTest, DamagedEntriesFailCleanly) {
  const std::string data = Pattern(2 * kBlock + 300);
  const std::string good = Build({{"\\x.bin", data}});
  const std::uint32_t offset = Le32At(good, 8);
  const std::uint16_t first = Le16At(good, offset);
  const std::size_t secondBlock = offset + 6 + first;
  ASSERT_GT(first, 0u);

  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    std::size_t readable;  // bytes of a whole read
    const char* logLine =
        "File \"\\x.bin\" damaged: block 3 of its 3 in the resource pack does not unpack; read up to it";
  };
  std::vector<Case> cases;
  {
    std::string b = good;
    for (std::size_t i = secondBlock; i < secondBlock + 40; ++i) b[i] = static_cast<char>(0xFF);
    cases.push_back({"corrupt second block", b, true, kBlock,
                     "File \"\\x.bin\" damaged: block 2 of its 3 in the resource pack does not unpack; read up to it"});
  }
  {
    std::string b = good;
    PutLe32At(b, 12, static_cast<std::uint32_t>(data.size() - 200));
    cases.push_back({"last block unpacks past the size", b, true, 2 * kBlock});
  }
  {
    std::string b = good;
    PutLe32At(b, 12, static_cast<std::uint32_t>(data.size() + 200));
    cases.push_back({"last block unpacks short of the size", b, true, 2 * kBlock});
  }
  cases.push_back({"truncated pack", good.substr(0, good.size() - 10), false, 0});
  {
    std::string b = good;
    PutLe32At(b, 8, static_cast<std::uint32_t>(good.size() + 1));
    cases.push_back({"offset past the end", b, false, 0});
  }
  {
    std::string b = good;
    PutLe32At(b, 8, 0xFFFFFFF0u);
    cases.push_back({"offset near 4 GB", b, false, 0});
  }
  {
    std::string b = good;
    PutLe32At(b, 12, 0xFFFFFFFFu);
    cases.push_back({"size of 4 GB", b, false, 0});
  }
  {
    std::string b = good;
    b[offset] = 0;  // first block claimed raw: the blocks run past the end
    b[offset + 1] = 0;
    cases.push_back({"stored size changed", b, false, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a game folder of its own: a file is named once a run.
    testsupport::TempDir game;
    SetGameRoot(game.path());
    game.Write("\\x.bin", "disk");
    game.Write("\\Data\\NetRes.dat", c.bytes);
    DebugLogClear();
    ASSERT_TRUE(pack_.Open("\\Data\\NetRes.dat"));
    TPackFile f;
    ASSERT_EQ(f.Open("\\x.bin", &pack_), c.opens ? 1 : 0);
    if (!c.opens) {
      const std::string why = "its entry in the resource pack reaches past the pack's end";
      EXPECT_EQ(DebugLogText(), "File \"\\x.bin\" refused: " + why + "\r\n");
      EXPECT_STREQ(f.Refusal(), why.c_str());
      EXPECT_EQ(pack_.DamagedEntries(), 1);
      EXPECT_EQ(pack_.FirstDamage(), "\\x.bin: " + why);
      continue;
    }
    std::vector<char> whole(static_cast<std::size_t>(f.Size()) + 16, 'z');
    const std::uint32_t n = f.Read(whole.data(), static_cast<std::uint32_t>(f.Size()));
    EXPECT_EQ(n, c.readable);
    EXPECT_EQ(std::string(whole.data(), n), data.substr(0, n));
    EXPECT_EQ(std::string(whole.data() + f.Size(), 16), std::string(16, 'z'));
    EXPECT_EQ(DebugLogText(), std::string(c.logLine) + "\r\n");
    EXPECT_EQ(pack_.DamagedEntries(), 1);
    EXPECT_EQ(pack_.FirstDamage().rfind("\\x.bin: block ", 0), 0u) << pack_.FirstDamage();
    // Read again, the file is not named again.
    ASSERT_EQ(f.Seek(0, 0), 0);
    EXPECT_EQ(f.Read(whole.data(), static_cast<std::uint32_t>(f.Size())), c.readable);
    EXPECT_EQ(DebugLogText(), std::string(c.logLine) + "\r\n");
  }
  pack_.Close();
  SetGameRoot(dir_.path());
}

// What a directory that opens says of itself, for start-up to tell a
// damaged pack from one that lacks a file: its order is what every lookup
// relies on.
TEST_F(PackTest, ADirectoryThatOpensTellsItsFaults) {
  const std::string good = Build({{"\\a", Pattern(300)}, {"\\b", Pattern(70000)}, {"\\c", ""}});
  ASSERT_GE(good.size(), 4u + 36u);
  struct Case {
    const char* what;
    std::string bytes;
    bool inOrder;
    std::string fault;
  };
  std::string swapped = good;  // the first two entries change places
  std::swap_ranges(swapped.begin() + 4, swapped.begin() + 16, swapped.begin() + 16);
  std::string early = good;  // an entry's data inside the directory
  PutLe32At(early, 4 + 12 + 4, 10);
  // (A file of no bytes may end the pack: "whole" holds one.)
  const Case cases[] = {
      {"whole", good, true, ""},
      {"no files", std::string("WV\0\0", 4), true, "its directory lists no files"},
      {"hashes out of order", swapped, false, "its directory is out of order"},
      {"data inside the directory", early, true, "1 of the 3 files its directory lists lie outside it (cut short or damaged)"},
      {"cut after the directory", Build({{"\\a", "1"}, {"\\b", "2"}}).substr(0, 4 + 24), true,
       "2 of the 2 files its directory lists lie outside it (cut short or damaged)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteAndOpen(c.bytes));
    EXPECT_EQ(pack_.InOrder(), c.inOrder);
    EXPECT_EQ(pack_.DirectoryFault(), c.fault);
    EXPECT_EQ(pack_.DamagedEntries(), 0);
  }
}

TEST_F(PackTest, WriterRefusesNamesItCannotTellApart) {
  std::string pack, error;
  EXPECT_FALSE(gamedata::BuildPack({{"\\A.txt", "1"}, {"\\a.TXT", "2"}}, pack, error));
  EXPECT_NE(error.find("twice"), std::string::npos);
}

TEST_F(PackTest, EntriesCanBeWalkedByIndex) {
  const std::vector<gamedata::PackEntry> entries = {{"\\a", "1"}, {"\\b", Pattern(70000)}, {"\\c", ""}};
  ASSERT_TRUE(WriteAndOpen(Build(entries)));
  ASSERT_EQ(pack_.Count(), 3);
  std::uint32_t previous = 0, total = 0;
  for (int i = 0; i < pack_.Count(); ++i) {
    std::uint32_t hash, offset, size;
    ASSERT_TRUE(pack_.Entry(i, hash, offset, size));
    EXPECT_GE(hash, previous);  // sorted for the binary search
    previous = hash;
    TPackFile f;
    ASSERT_TRUE(f.OpenEntry(&pack_, i));
    total += static_cast<std::uint32_t>(ReadAll(f).size());
  }
  EXPECT_EQ(total, 70001u);
  TPackFile f;
  EXPECT_EQ(f.OpenEntry(&pack_, 3), 0);
  EXPECT_EQ(f.OpenEntry(&pack_, -1), 0);
}

}  // namespace
