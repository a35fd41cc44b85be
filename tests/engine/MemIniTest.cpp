/*
 * Checks how INI text is found, searched and limited in size, along with the string list and the
 * memory block. The INI tests write loose files or build a pack, load them by name through TMemIni
 * or TMyIniFile, and compare the values read. They share the global DataFile and the data
 * directory: a pack opened there answers later loads before the disk does, so it has to be closed
 * after each test. The list and memory tests need no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/MemIni.h"
#include "engine/Memory.h"
#include "engine/StrList.h"
#include "gamedata/PackWriter.h"
#include "support/TestSupport.h"

namespace {

class MemIniTest : public testsupport::GameFolderTest {
 protected:
  // Runs even when an ASSERT ends a test early, so a pack left open in the global DataFile cannot
  // answer names in the next test.
  void TearDown() override {
    DataFile.Close();
    GameFolderTest::TearDown();
  }
};

// The lookup is a plain, case-sensitive text search: first the bracketed section, then the first
// place after it where the key and "=" stand. Lines and later sections do not bound it, so with
// MaxLife=5 before Life=3 the text "Life=" is met inside MaxLife and gives 5. The value runs to a
// CR, LF, NUL or the end of the text, and an empty one counts as not found.
TEST_F(MemIniTest, PlainTextSearch) {
  struct Case {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* value;  // null: not found
  };
  const Case cases[] = {
      {"plain", "[Init]\r\nLife=3\r\n", "Init", "Life", "3"},
      {"inside another key", "[Init]\r\nMaxLife=5\r\nLife=3\r\n", "Init", "Life", "5"},
      {"from a later section", "[A]\r\nX=1\r\n[B]\r\nLife=8\r\n", "A", "Life", "8"},
      {"before the section does not count", "Life=1\r\n[Init]\r\n", "Init", "Life", nullptr},
      {"section case matters", "[init]\r\nLife=3\r\n", "Init", "Life", nullptr},
      {"key case matters", "[Init]\r\nlife=3\r\n", "Init", "Life", nullptr},
      {"no section", "Life=3\r\n", "Init", "Life", nullptr},
      {"empty value", "[Init]\r\nLife=\r\n", "Init", "Life", nullptr},
      {"spaces belong to the value", "[Init]\r\nLife= 3 \r\n", "Init", "Life", " 3 "},
      {"runs to the end", "[Init]\r\nLife=33", "Init", "Life", "33"},
      {"LF alone ends the value", "[Init]\nLife=3\nMana=4\n", "Init", "Life", "3"},
      {"ends at a NUL", std::string("[Init]\r\nLife=3", 14) + '\0' + "9\r\n", "Init", "Life", "3"},
      {"long names", "[" + std::string(40, 's') + "]\r\n" + std::string(40, 'k') + "=1\r\n",
       "ssssssssssssssssssssssssssssssssssssssss", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index names the file, so each case has its own.
    const std::string name = std::string("\\r\\") + std::to_string(&c - cases) + ".ini";
    dir_.Write(name, c.text);
    TMemIni ini;
    ASSERT_TRUE(ini.Load(name));
    char buffer[64] = "untouched";
    EXPECT_EQ(ini.GetValue(c.section, c.key, buffer, sizeof buffer), c.value ? 1 : 0);
    if (c.value) {
      EXPECT_STREQ(buffer, c.value);
    }
  }
}

// Integers are read from the front of the value: " -12xyz" gives -12, a word gives 0 and too large
// a number stops at 2147483647. The default 77 serves only for a missing key or an empty value.
TEST_F(MemIniTest, TypedReads) {
  dir_.Write("\\n.ini", "[Init]\r\nWord=abc\r\nNum= -12xyz\r\nLong=1234567890123456789\r\nEmpty=\r\nText=abcdef\r\n");
  TMemIni ini;
  ASSERT_TRUE(ini.Load("\\n.ini"));
  const std::pair<const char*, std::int32_t> integers[] = {
      {"Word", 0}, {"Num", -12}, {"Long", 2147483647}, {"Empty", 77}, {"Missing", 77}};
  for (const auto& [key, want] : integers) {
    std::int32_t out = 0;
    ini.ReadInteger("Init", key, 77, out);
    EXPECT_EQ(out, want) << key;
  }
  // Four bytes hold three characters and the terminator. A default is cut to fit just as a value
  // is.
  char small[4];
  ini.ReadString("Init", "Text", "zz", small, sizeof small);
  EXPECT_STREQ(small, "abc");
  ini.ReadString("Init", "Missing", "defaults", small, sizeof small);
  EXPECT_STREQ(small, "def");
}

TEST_F(MemIniTest, LoadReadsOnceByNameFromPackFirst) {
  std::string pack, error;
  ASSERT_TRUE(gamedata::BuildPack({{"\\ini\\npcres\\a.ini", "[Init]\r\nFrom=pack\r\n"}}, pack, error));
  dir_.Write("\\Data\\NetRes.dat", pack);
  ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  // The same name with other content on disk, so the value read shows which source won. The second
  // file, b.ini, is on disk alone.
  dir_.Write("\\ini\\npcres\\a.ini", "[Init]\r\nFrom=disk\r\n");
  dir_.Write("\\ini\\npcres\\b.ini", "[Init]\r\nFrom=disk\r\n");
  SetDataDir("\\ini\\npcres");
  TMemIni ini;
  char value[16];
  ASSERT_TRUE(ini.Load("a.ini"));
  ASSERT_TRUE(ini.GetValue("Init", "From", value, sizeof value));
  EXPECT_STREQ(value, "pack");
  ASSERT_TRUE(ini.Load("b.ini"));
  ASSERT_TRUE(ini.GetValue("Init", "From", value, sizeof value));
  EXPECT_STREQ(value, "disk");
  // The same name again is not read again.
  dir_.Write("\\ini\\npcres\\b.ini", "[Init]\r\nFrom=changed\r\n");
  ASSERT_TRUE(ini.Load("b.ini"));
  ASSERT_TRUE(ini.GetValue("Init", "From", value, sizeof value));
  EXPECT_STREQ(value, "disk");
  // A failed load leaves nothing loaded, not the file before.
  EXPECT_EQ(ini.Load("missing.ini"), 0);
  // The object held b.ini until the failed load. Finding From here would mean that stale text was
  // still being searched.
  EXPECT_EQ(ini.GetValue("Init", "From", value, sizeof value), 0);
  EXPECT_EQ(ini.Load(""), 0);
  EXPECT_EQ(TMemIni().GetValue("Init", "From", value, sizeof value), 0);
}

// A pack entry may declare up to 4 GB; INI text above the cap is refused
// before anything is allocated for it, from the pack as from disk.
TEST_F(MemIniTest, TextAboveTheCapIsRefused) {
  // The header is 13 bytes, so this text is 13 over the cap. The one below is cut to exactly the
  // cap, which is still accepted.
  const std::string big = "[Init]\r\nA=1\r\n" + std::string(static_cast<std::size_t>(kMaxIniFileSize), ' ');
  const std::string fits = big.substr(0, static_cast<std::size_t>(kMaxIniFileSize));
  std::string pack, error;
  ASSERT_TRUE(gamedata::BuildPack({{"\\ini\\big.ini", big}, {"\\ini\\fits.ini", fits}}, pack, error));
  dir_.Write("\\Data\\NetRes.dat", pack);
  ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  dir_.Write("\\ini\\disk.ini", big);
  SetDataDir("\\ini");
  TMemIni mem;
  EXPECT_EQ(mem.Load("big.ini"), 0);
  EXPECT_EQ(mem.Load("disk.ini"), 0);
  EXPECT_EQ(mem.Load("fits.ini"), 1);
  // The other INI reader has to keep the same limit for both sources, so the checks are repeated
  // with it.
  TMyIniFile file;
  EXPECT_EQ(file.Open("big.ini"), 0);
  TMyIniFile fromDisk;
  EXPECT_EQ(fromDisk.Open("disk.ini"), 0);
  TMyIniFile fitting;
  EXPECT_EQ(fitting.Open("fits.ini"), 1);
  EXPECT_EQ(fitting.ReadInteger("Init", "A", 0), 1);
  DataFile.Close();
}

TEST(StrList, HoldsOneHundredCopies) {
  WvStrList list;
  std::string text = "row";
  for (int i = 0; i < 100; ++i) ASSERT_EQ(list.Add(text + std::to_string(i)), 1) << i;
  text = "changed";  // the list keeps its own copies
  // The list is full at 100 rows. A refused Add returns 0 and changes neither the count nor the
  // rows.
  EXPECT_EQ(list.Add("one more"), 0);
  EXPECT_EQ(list.Count, 100);
  EXPECT_STREQ(list[0], "row0");
  EXPECT_STREQ(list[99], "row99");
  // An index outside the rows gives null on either side, so callers can test the result.
  EXPECT_EQ(list[100], nullptr);
  EXPECT_EQ(list[-1], nullptr);
  list.Clear();
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.Items[0], nullptr);
  // The list is usable again after Clear. An empty string is a real row, distinct from the null of
  // an absent one.
  EXPECT_EQ(list.Add(""), 1);
  EXPECT_STREQ(list[0], "");
}

TEST(Memory, AllocZeroFillsAndReplacesTheOldBlock) {
  TMemory m;
  EXPECT_EQ(m.Data(), nullptr);
  ASSERT_EQ(m.Alloc(16), 1);
  EXPECT_EQ(m.Size(), 16u);
  // Dirties the first block, so that the zero check after the second Alloc means something.
  m.Data()[3] = 9;
  ASSERT_EQ(m.Alloc(32), 1);
  for (std::uint32_t i = 0; i < m.Size(); ++i) ASSERT_EQ(m.Data()[i], 0) << i;
  m.Data()[0] = 5;
  m.Zero();
  EXPECT_EQ(m.Data()[0], 0);
  // Asking for 0 bytes succeeds and drops the old block. Callers must therefore not take a result
  // of 1 as proof that Data() is not null. Zero and Free must also work with no block.
  ASSERT_EQ(m.Alloc(0), 1);  // no block, and no failure
  EXPECT_EQ(m.Data(), nullptr);
  EXPECT_EQ(m.Size(), 0u);
  m.Zero();
  m.Free();
  EXPECT_EQ(m.Size(), 0u);
}

}  // namespace
