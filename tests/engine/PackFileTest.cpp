#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/FileRefusal.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "gamedata/PackWriter.h"
#include "heap/HeapMeter.h"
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

// A directory entry's fields in a pack's bytes: 0 the hash, 1 the offset,
// 2 the size.
std::size_t EntryField(int entry, int field) { return 4 + 12 * static_cast<std::size_t>(entry) + 4 * field; }

// What a directory that opens says of itself, for start-up to tell a
// damaged pack from one that lacks a file: its order is what every lookup
// relies on, and every file's bytes its own. The writer lays the files out
// in the order of their hashes, as the directory lists them.
TEST_F(PackTest, ADirectoryThatOpensTellsItsFaults) {
  const std::string good = Build({{"\\a", Pattern(300)}, {"\\b", Pattern(70000)}, {"\\c", ""}});
  ASSERT_GE(good.size(), 4u + 36u);
  // Four files of their own bytes, and one of none (the last by offset).
  const std::string four =
      Build({{"\\a", Pattern(300)}, {"\\b", Pattern(70000)}, {"\\c", Noise(5000)}, {"\\d", Noise(900, 2)}, {"\\e", ""}});
  int empty = 0;  // the file of no bytes, and the others in the order of their bytes
  std::vector<int> byOffset;
  for (int i = 0; i < 5; ++i) {
    if (Le32At(four, EntryField(i, 2)) == 0) empty = i;
    else byOffset.push_back(i);
  }
  ASSERT_EQ(byOffset.size(), 4u);
  const auto offsetOf = [&](int entry) { return Le32At(four, EntryField(entry, 1)); };
  const auto changed = [](std::string bytes, std::size_t at, std::uint32_t value) {
    PutLe32At(bytes, at, value);
    return bytes;
  };
  const auto overlap = [](int a, int b) {
    return "its directory's entries overlap: entries " + std::to_string(std::min(a, b) + 1) + " and " +
           std::to_string(std::max(a, b) + 1) + " of its 5 share bytes";
  };
  const int first = byOffset[0], second = byOffset[1], third = byOffset[2];
  // The first block's stored size of the second file made to run into the third.
  std::string longBlock = four;
  const std::uint32_t into = offsetOf(third) - offsetOf(second) + 1;
  longBlock[offsetOf(second)] = static_cast<char>(std::min<std::uint32_t>(into, 0xFFFF) & 0xFF);
  longBlock[offsetOf(second) + 1] = static_cast<char>(std::min<std::uint32_t>(into, 0xFFFF) >> 8);
  struct Case {
    const char* what;
    std::string bytes;
    bool inOrder;
    std::string fault;   // DirectoryFault
    std::string layout;  // LayoutFault
  };
  std::string swapped = good;  // the first two entries change places
  std::swap_ranges(swapped.begin() + 4, swapped.begin() + 16, swapped.begin() + 16);
  std::string early = good;  // an entry's data inside the directory
  PutLe32At(early, 4 + 12 + 4, 10);
  // (A file of no bytes may end the pack: "whole" holds one.)
  const Case cases[] = {
      {"whole", good, true, "", ""},
      {"four files apart", four, true, "", ""},
      {"no files", std::string("WV\0\0", 4), true, "its directory lists no files", ""},
      {"hashes out of order", swapped, false, "its directory is out of order", "its directory is out of order"},
      // Two names may hash alike: the search finds one of them.
      {"two equal hashes", changed(four, EntryField(1, 0), Le32At(four, EntryField(0, 0))), true, "", ""},
      {"data inside the directory", early, true, "1 of the 3 files its directory lists lie outside it (cut short or damaged)",
       ""},
      {"cut after the directory", Build({{"\\a", "1"}, {"\\b", "2"}}).substr(0, 4 + 24), true,
       "2 of the 2 files its directory lists lie outside it (cut short or damaged)", ""},
      {"two files at one offset", changed(four, EntryField(third, 1), offsetOf(second)), true, overlap(second, third),
       overlap(second, third)},
      {"a file inside another's blocks", changed(four, EntryField(third, 1), offsetOf(second) + 200), true,
       overlap(second, third), overlap(second, third)},
      {"a block table that runs into the next file", changed(four, EntryField(first, 2), 0xFFFFFFFFu), true,
       overlap(first, second), overlap(first, second)},
      {"a block that runs into the next file", longBlock, true, overlap(second, third), overlap(second, third)},
      {"a file of no bytes at another's offset", changed(four, EntryField(empty, 1), offsetOf(second)), true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteAndOpen(c.bytes));
    EXPECT_EQ(pack_.InOrder(), c.inOrder);
    EXPECT_EQ(pack_.DirectoryFault(), c.fault);
    EXPECT_EQ(pack_.LayoutFault(), c.layout);
    EXPECT_EQ(pack_.DamagedEntries(), 0);
  }
}

// Every entry of a directory pointed at one file's data, each claiming
// 4 GB: the first two found share bytes, and no table is read for them.
TEST_F(PackTest, EveryEntryAtOneFilesDataIsAnOverlap) {
  const std::string one = Build({{"\\a", Noise(3 * kBlock)}});
  // 2000 entries, every one claiming 4 GB at the one file's data.
  std::string pack = "WV";
  const std::uint16_t count = 2000;
  pack += static_cast<char>(count & 0xFF);
  pack += static_cast<char>(count >> 8);
  const std::uint32_t data = 4 + 12 * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string entry(12, '\0');
    PutLe32At(entry, 0, i);
    PutLe32At(entry, 4, data);
    PutLe32At(entry, 8, 0xFFFFFFFFu);
    pack += entry;
  }
  pack += one.substr(4 + 12);
  ASSERT_TRUE(WriteAndOpen(pack));
  EXPECT_EQ(pack_.LayoutFault(), "its directory's entries overlap: entries 1 and 2 of its 2000 share bytes");
}

// An entry that claims more than its blocks can unpack to (LZO1X gives at
// most 255 bytes for each stored one) is refused at its open, before a
// reader could allocate the claim; one whose blocks could give it is not.
TEST_F(PackTest, AClaimItsBlocksCannotUnpackToIsRefusedAtItsOpen) {
  const std::string good = Build({{"\\x.bin", Pattern(300)}});
  const std::uint32_t offset = Le32At(good, 8);
  const std::uint16_t stored = Le16At(good, offset);
  ASSERT_GT(stored, 0u);
  ASSERT_LT(255u * stored, kBlock);
  struct Case {
    const char* what;
    std::uint32_t size;
    bool opens;
  };
  const Case cases[] = {
      {"its own size", 300, true},
      {"all its block can give", 255u * stored, true},
      {"a byte more", 255u * stored + 1, false},
      {"a whole block", kBlock, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir game;
    SetGameRoot(game.path());
    std::string bytes = good;
    PutLe32At(bytes, 12, c.size);
    game.Write("\\Data\\NetRes.dat", bytes);
    DebugLogClear();
    ASSERT_TRUE(pack_.Open("\\Data\\NetRes.dat"));
    TPackFile f;
    EXPECT_EQ(f.Open("\\x.bin", &pack_), c.opens ? 1 : 0);
    if (c.opens) continue;
    const std::string why = "its entry in the resource pack claims more bytes than its blocks can unpack to";
    EXPECT_STREQ(f.Refusal(), why.c_str());
    EXPECT_EQ(DebugLogText(), "File \"\\x.bin\" refused: " + why + "\r\n");
    EXPECT_EQ(pack_.FirstDamage(), "\\x.bin: " + why);
  }
  pack_.Close();
  SetGameRoot(dir_.path());
}

// A read into a block that grows as the bytes arrive: a whole file comes in
// one allocation of its size, a claim that the blocks do not give costs no
// more than the first step, and what arrived is held exactly.
TEST_F(PackTest, AReadIntoABlockAllocatesOnlyWhatArrives) {
  // 64 MB claimed over 1024 blocks of 300 stored bytes each (they could
  // unpack to 76 KB each), none of which unpacks.
  constexpr std::uint32_t kBlocks = 1024;
  const std::string pack("WV\x02\x00", 4);
  std::string entries(24, '\0');
  const std::string whole = Pattern(3 * kBlock + 100);
  const std::string wholeData = Build({{"\\w.bin", whole}}).substr(4 + 12);
  const std::uint32_t first = 4 + 24;
  PutLe32At(entries, 0, TDataFile::HashName("c.bin"));
  PutLe32At(entries, 4, first);
  PutLe32At(entries, 8, kBlocks * kBlock);
  PutLe32At(entries, 12, TDataFile::HashName("w.bin"));
  PutLe32At(entries, 16, first + 2 * kBlocks + 300 * kBlocks);
  PutLe32At(entries, 20, static_cast<std::uint32_t>(whole.size()));
  if (TDataFile::HashName("c.bin") > TDataFile::HashName("w.bin")) {
    std::swap_ranges(entries.begin(), entries.begin() + 12, entries.begin() + 12);
  }
  std::string claim;
  for (std::uint32_t k = 0; k < kBlocks; ++k) claim += std::string("\x2c\x01", 2);
  claim += std::string(300 * kBlocks, '\xff');
  ASSERT_TRUE(WriteAndOpen(pack + entries + claim + wholeData));
  ASSERT_EQ(pack_.LayoutFault(), "");
  {
    TPackFile f;
    ASSERT_TRUE(f.Open("\\c.bin", &pack_));
    TMemory out;
    heapmeter::MarkHeap();
    EXPECT_EQ(f.ReadInto(out, kBlocks * kBlock), 0u);
    EXPECT_LE(heapmeter::HeapPeakSinceMark(), (1u << 20) + kBlock + 4096);
    EXPECT_EQ(out.Data(), nullptr);
    EXPECT_EQ(out.Size(), 0u);
  }
  {
    TPackFile f;
    ASSERT_TRUE(f.Open("\\w.bin", &pack_));
    TMemory out;
    const long before = heapmeter::AllocationCount();
    ASSERT_EQ(f.ReadInto(out, static_cast<std::uint32_t>(whole.size())), whole.size());
    EXPECT_EQ(heapmeter::AllocationCount() - before, 1);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()) == whole);
    // A part of it, from a position inside a block.
    ASSERT_EQ(f.Seek(kBlock + 7, 0), kBlock + 7);
    ASSERT_EQ(f.ReadInto(out, 1000), 1000u);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()) == whole.substr(kBlock + 7, 1000));
  }
  // A disk file larger than the first step comes whole, grown as it came.
  const std::string large = Noise(3u << 20);
  dir_.Write("\\large.bin", large);
  TPackFile disk;
  ASSERT_TRUE(disk.Open("\\large.bin", &pack_));
  TMemory out;
  ASSERT_EQ(disk.ReadInto(out, 5u << 20), large.size());
  EXPECT_EQ(out.Size(), large.size());
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()) == large);
}

// A file that came from the pack and unpacked, but that its reader refused,
// is damage of the pack; the same name refused from disk, or a file of the
// pack never opened, is not.
TEST_F(PackTest, AReadersRefusalOfAFileThePackGaveIsDamageOfThePack) {
  dir_.Write("\\disk.txt", "disk");
  ASSERT_TRUE(WriteAndOpen(Build({{"\\given.txt", "pack"}, {"\\never.txt", "pack"}})));
  DataFile.Close();
  // The refusals are told to the game's pack, DataFile.
  ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  TPackFile f;
  ASSERT_TRUE(f.Open("\\given.txt"));
  ASSERT_TRUE(f.Open("\\disk.txt"));
  LogRefusedFile("\\disk.txt", "not a font");
  FirstRefusal("\\never.txt", "not a font");
  EXPECT_EQ(DataFile.DamagedEntries(), 0);
  SetDataDir("\\");
  LogRefusedFile("given.txt", "not a BMP (no \"BM\" at its start)");
  EXPECT_EQ(DataFile.DamagedEntries(), 1);
  EXPECT_EQ(DataFile.FirstDamage(), "\\given.txt: not a BMP (no \"BM\" at its start)");
  // A reader that writes its own line tells it the same way.
  EXPECT_TRUE(FirstRefusal("\\given.txt", "not a sprite file"));
  EXPECT_EQ(DataFile.DamagedEntries(), 2);
  DataFile.Close();
}

// What stands on disk at a packed file's name and is refused before a byte
// of it is read (a FIFO, a folder) is named, and is no damage of the pack,
// however often the name is read: an INI is looked for on disk first, and
// the pack gave it the last time.
TEST_F(PackTest, WhatStandsOnDiskAtAPackedNameIsNoDamageOfThePack) {
  const std::string layout = "[Init]\r\nLeft=7\r\n";
  ASSERT_TRUE(WriteAndOpen(Build({{"\\ini\\fifo.ini", layout}, {"\\ini\\folder.ini", layout}})));
  pack_.Close();
  ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  ASSERT_TRUE(std::filesystem::create_directory(dir_.path() + "/ini"));
  ASSERT_EQ(mkfifo((dir_.path() + "/ini/fifo.ini").c_str(), 0644), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir_.path() + "/ini/folder.ini"));
  for (int read = 0; read < 2; ++read) {
    for (const char* name : {"\\ini\\fifo.ini", "\\ini\\folder.ini"}) {
      TMyIniFile ini;
      ASSERT_EQ(ini.Open(name), 1) << name;
      EXPECT_EQ(ini.ReadInteger("Init", "Left", 0), 7) << name;
    }
  }
  EXPECT_EQ(DataFile.DamagedEntries(), 0) << DataFile.FirstDamage();
  const std::string log = DebugLogText();
  EXPECT_NE(log.find("File \"\\ini\\fifo.ini\" refused: a FIFO, not a regular file"), std::string::npos) << log;
  EXPECT_NE(log.find("File \"\\ini\\folder.ini\" refused: a directory, not a regular file"), std::string::npos)
      << log;
  DataFile.Close();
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
