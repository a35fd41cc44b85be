/*
 * Tests INI handling at two levels: TIniSections parses and edits text in memory, and TMyIniFile
 * adds finding, opening and saving files. The file tests work in the fixture's game folder, where
 * a file can lie on disk, in a pack opened through the shared DataFile, or in both. They follow
 * one order of calls: Open or Create, reads and writes in memory, UpdateFile to reach the disk,
 * then Close before the same object can open again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "gamedata/PackWriter.h"
#include "support/TestSupport.h"

namespace {

struct ReadCase {
  const char* what;
  std::string text;
  std::string section;
  std::string key;
  const char* value;  // null: missing, the default comes back
};

TEST(IniText, ReadsTheTextForm) {
  const ReadCase cases[] = {
      {"plain", "[Init]\r\nLeft=10\r\n", "Init", "Left", "10"},
      {"case of section and key", "[INIT]\r\nleft=10\r\n", "init", "LEFT", "10"},
      {"comment skipped", "[Init]\r\n;Left=1\r\nLeft=2\r\n", "Init", "Left", "2"},
      {"only a comment", "[Init]\r\n;Left=1\r\n", "Init", "Left", nullptr},
      {"before the first section", "Left=1\r\n[Init]\r\nTop=2\r\n", "Init", "Left", nullptr},
      {"first section wins", "[Init]\r\nA=1\r\n[init]\r\nA=2\r\nB=3\r\n", "Init", "B", nullptr},
      {"first key wins", "[Init]\r\nA=1\r\nA=2\r\n", "Init", "A", "1"},
      {"LF alone", "[Init]\nA=1\nB=2\n", "Init", "B", "2"},
      {"CR alone", "[Init]\rA=1\rB=2", "Init", "B", "2"},
      {"mixed, no final break", "[X]\r\n\r\n[Init]\nA=1\r\rB=2", "Init", "B", "2"},
      {"section name exact", "[ Init ]\r\nA=1\r\n", "Init", "A", nullptr},
      {"section with spaces", "[ Init ]\r\nA=1\r\n", " Init ", "A", "1"},
      {"spaces kept", "[Init]\r\nA = 1 \r\n", "Init", "A ", " 1 "},
      {"value holds =", "[Init]\r\nA=b=c\r\n", "Init", "A", "b=c"},
      {"empty value", "[Init]\r\nA=\r\n", "Init", "A", ""},
      {"line without =", "[Init]\r\nA\r\n", "Init", "A", nullptr},
      {"GB2312 names", "[界面]\r\n名字=甲\r\n"_gb, "界面"_gb, "名字"_gb, "甲"_gb},
      {"empty text", "", "Init", "A", nullptr},
      // Names and keys are matched whole, however long the stored line.
      {"a longer section", "[Initial]\r\nA=1\r\n", "Init", "A", nullptr},
      {"a shorter section", "[In]\r\nA=1\r\n", "Init", "A", nullptr},
      {"a section of 100000 bytes", "[" + std::string(100000, 'I') + "]\r\nA=1\r\n", "I", "A", nullptr},
      {"] inside a name", "[a]b]\r\nA=1\r\n", "a]b", "A", "1"},
      {"] inside another name", "[a]b]\r\nA=1\r\n", "a", "A", nullptr},
      {"a name asked with a line end", "[a]\r\n]\r\nA=1\r\n", "a]\r\n", "A", nullptr},
      {"the last line a section", "[X]\r\nA=1\r\n[Init]", "Init", "A", nullptr},
      {"a longer key", "[Init]\r\nLeft=1\r\nLef=2\r\n", "Init", "Lef", "2"},
      {"a shorter key", "[Init]\r\nLe=1\r\n", "Init", "Left", nullptr},
      {"a key of 100000 bytes", "[Init]\r\n" + std::string(100000, 'k') + "=1\r\nk=2\r\n", "Init", "k", "2"},
      {"a key asked with =", "[Init]\r\nA=b=c\r\n", "Init", "A=b", nullptr},
      {"a key asked with a line end", "[Init]\r\nA\r\nB=1\r\n", "Init", "A\r\nB", nullptr},
      {"an empty key", "[Init]\r\n=1\r\n", "Init", "", "1"},
      {"the last line an empty value", "[Init]\r\nA=", "Init", "A", ""},
  };
  // Each row gets its own TIniSections, so no text carries over. An empty value and a missing key
  // differ in the result: "A=" gives true with "", while "A" without the sign gives false.
  for (const ReadCase& c : cases) {
    TIniSections ini;
    ini.SetText(c.text);
    std::string value = "untouched";
    const bool found = ini.Read(c.section, c.key, value);
    EXPECT_EQ(found, c.value != nullptr) << c.what;
    if (c.value) {
      EXPECT_EQ(value, c.value) << c.what;
    }
  }
}

// The second byte of a GB2312 character can have the value of an ASCII letter, so a bytewise fold
// would make two different names equal.
TEST(IniText, CaseFoldingLeavesGb2312CharactersAlone) {
  // 0xB0 0x41 and 0xB0 0x61 are not one character in two cases.
  EXPECT_FALSE(IniNameEquals("\xb0\x41", "\xb0\x61"));
  // Folding goes on after the two-byte character: A, b and z match in either case around B0 A1,
  // which is compared as it is.
  EXPECT_TRUE(IniNameEquals("Ab\xb0\xa1z", "aB\xb0\xa1Z"));
}

TEST(IniText, WritesBackSectionsWithTheirLinesAndOneEmptyLine) {
  TIniSections ini;
  // The two lines ahead of [Init] belong to no section and are absent from the written text;
  // "note" has no = but is kept as a line of its section.
  ini.SetText(";head\r\nlost=1\r\n[Init]\nA=1\nnote\n[Second]\r\nB=2\r\n");
  ini.Write("init", "a", "9");          // replaces the line, keeps its place
  ini.Write("Init", "C", "3");          // appended to its section
  ini.Write("Third", "D", "4");         // a new section at the end
  ini.Write("Second", "E", "x\r\n[Y]"); // a line break cannot start a section
  // The replaced line takes the spelling of the call, so A=1 becomes a=9. Bare LF breaks come out
  // as CR LF, and the CR and LF inside the value of E become one space each, which leaves [Y] in
  // the middle of a line.
  EXPECT_EQ(ini.Text(),
            "[Init]\r\na=9\r\nnote\r\nC=3\r\n\r\n"
            "[Second]\r\nB=2\r\nE=x  [Y]\r\n\r\n"
            "[Third]\r\nD=4\r\n\r\n");
  ini.EraseSection("SECOND");
  ini.SetText(ini.Text());  // the written form reads back the same
  EXPECT_EQ(ini.Text(), "[Init]\r\na=9\r\nnote\r\nC=3\r\n\r\n[Third]\r\nD=4\r\n\r\n");
}

class IniFileTest : public testsupport::GameFolderTest {
 protected:
  // DataFile outlives the single test, so a pack left open would still answer lookups in the next
  // one. It is closed first because the pack lies in the folder the base class looks after.
  void TearDown() override {
    DataFile.Close();
    GameFolderTest::TearDown();
  }
  // Builds a pack from the entries, stores it in the game folder and opens it. A failed ASSERT
  // here leaves only this function, not the test that called it.
  void UsePack(const std::vector<gamedata::PackEntry>& entries) {
    std::string pack, error;
    ASSERT_TRUE(gamedata::BuildPack(entries, pack, error)) << error;
    dir_.Write("\\Data\\NetRes.dat", pack);
    ASSERT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
  }
};

TEST_F(IniFileTest, DiskFirstThenPack) {
  // Both names are in the pack with the same text and only a.ini also gets a disk copy, so the
  // value of From tells which source was read.
  UsePack({{"\\ini\\a.ini", "[Init]\r\nFrom=pack\r\n"}, {"\\ini\\b.ini", "[Init]\r\nFrom=pack\r\n"}});
  dir_.Write("\\ini\\a.ini", "[Init]\r\nFrom=disk\r\n");
  SetDataDir("\\ini");
  for (const auto& [name, from] : {std::pair{"a.ini", "disk"}, std::pair{"b.ini", "pack"}}) {
    TMyIniFile ini;
    ASSERT_TRUE(ini.Open(name)) << name;
    EXPECT_EQ(ini.ReadString("Init", "From", ""), from) << name;
  }
  // With the disk copy gone, the same name falls back to the pack entry.
  std::filesystem::remove(dir_.path() + "/ini/a.ini");
  TMyIniFile ini;
  ASSERT_TRUE(ini.Open("a.ini"));
  EXPECT_EQ(ini.ReadString("Init", "From", ""), "pack");
  // A file from the pack is written to its disk path, which wins from then on.
  ini.WriteString("Init", "From", "saved");
  ASSERT_TRUE(ini.UpdateFile());
  // Needed before the next Open, which returns 0 on an object that is still open.
  ini.Close();
  ASSERT_TRUE(ini.Open("a.ini"));
  EXPECT_EQ(ini.ReadString("Init", "From", ""), "saved");
}

TEST_F(IniFileTest, OpenAndCreateRefuseEmptyNamesAndASecondOpen) {
  dir_.Write("\\x.ini", "[Init]\r\nA=1\r\n");
  TMyIniFile ini;
  EXPECT_EQ(ini.Open(""), 0);
  EXPECT_EQ(ini.Create(""), 0);
  // A refused name leaves the object closed, so the Open that follows is not turned away as a
  // second one.
  EXPECT_FALSE(ini.IsOpen());
  // Found nowhere: 0, yet an empty INI is open and reads defaults.
  EXPECT_EQ(ini.Open("\\missing.ini"), 0);
  EXPECT_TRUE(ini.IsOpen());
  EXPECT_EQ(ini.ReadInteger("Init", "A", 7), 7);
  // The file exists, yet both calls give 0 because the empty INI from the failed lookup still
  // counts as open; after Close the same Open gives 1.
  EXPECT_EQ(ini.Open("\\x.ini"), 0);
  EXPECT_EQ(ini.Create("\\x.ini"), 0);
  ini.Close();
  ASSERT_EQ(ini.Open("\\x.ini"), 1);
  EXPECT_EQ(ini.ReadInteger("Init", "A", 7), 1);
}

TEST_F(IniFileTest, CreateAndUpdateReplaceTheFileCloseAloneLeavesIt) {
  dir_.Write("\\save\\p.ini", "[Old]\r\nK=1\r\n");
  {
    TMyIniFile ini;
    // Create starts from an empty INI and does not take over what the file holds: after the second
    // Create below, [Old] is gone from the saved text.
    ASSERT_TRUE(ini.Create("\\save\\p.ini"));
    ini.WriteInteger("Init", "Count", -3);
    ini.Close();  // nothing written
  }
  EXPECT_EQ(dir_.Read("save/p.ini"), "[Old]\r\nK=1\r\n");
  TMyIniFile ini;
  ASSERT_TRUE(ini.Create("\\save\\p.ini"));
  ini.WriteInteger("Init", "Count", -3);
  ini.WriteString("Init", "Name", "甲"_gb);
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir_.Read("save/p.ini"), "[Init]\r\nCount=-3\r\nName=" + std::string("甲"_gb) + "\r\n\r\n");
  // Open, change one key, update: the rest of the file stays.
  ini.Close();
  ASSERT_TRUE(ini.Open("\\save\\p.ini"));
  // Matches Count in spite of the case and rewrites that line in place, so Name stays behind it.
  // Erasing a section that does not exist changes nothing.
  ini.WriteInteger("init", "count", 4);
  ini.EraseSection("Gone");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir_.Read("save/p.ini"), "[Init]\r\ncount=4\r\nName=" + std::string("甲"_gb) + "\r\n\r\n");
  ini.Clear();
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir_.Read("save/p.ini"), "");
}

TEST_F(IniFileTest, AFailedUpdateLogs) {
  dir_.Write("\\p.ini\\inside", "");  // a folder stands where the file would go
  TMyIniFile ini;
  ASSERT_TRUE(ini.Create("\\p.ini"));
  ini.WriteInteger("Init", "A", 1);
  // Create and the write succeed because they do not need the path to be writable; the failure
  // shows first here, as a 0 and a line in the debug log.
  EXPECT_EQ(ini.UpdateFile(), 0);
  EXPECT_NE(DebugLogText().find("TMyIniFile::UpdateFile("), std::string::npos);
}

TEST_F(IniFileTest, TypedReads) {
  dir_.Write("\\t.ini",
             "[Init]\r\nLong=abcdefghij\r\nNum=-42\r\nPlus=+7\r\nPad= 5 \r\nWord=abc\r\nMixed=12x\r\n"
             "Big=2147483648\r\nEmpty=\r\nHex=0AFF\r\nBadHex=0AxF\r\nOdd=abc\r\n");
  TMyIniFile ini;
  ASSERT_TRUE(ini.Open("\\t.ini"));
  // Room for four characters and the null: both the stored value and a default that is too long
  // are cut to fit.
  char buffer[5];
  ini.ReadString("Init", "Long", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcd");
  ini.ReadString("Init", "None", "defaults", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "defa");

  // A sign and spaces around the number are accepted, but the whole value must be a number: 12x
  // gives the default 99, not 12. 2147483648 is one more than an int32 holds and gives the default
  // too.
  const std::pair<const char*, std::int32_t> integers[] = {
      {"Num", -42}, {"Plus", 7}, {"Pad", 5}, {"Word", 99}, {"Mixed", 99}, {"Big", 99}, {"Empty", 99}, {"None", 99}};
  for (const auto& [key, want] : integers) {
    std::int32_t out = 0;
    ini.ReadInteger("Init", key, 99, out);
    EXPECT_EQ(out, want) << key;
  }

  struct HexCase {
    const char* key;
    // The limit counts bytes, not digits: with 1, "0AFF" stops after 0A.
    int n;
    std::vector<unsigned char> bytes;
  };
  // Reading stops at the first pair that is not two hex digits: "0AxF" yields 0A, and "abc" yields
  // AB with the single c dropped.
  const HexCase hex[] = {{"Hex", 8, {0x0A, 0xFF}}, {"Hex", 1, {0x0A}}, {"BadHex", 8, {0x0A}}, {"Odd", 8, {0xAB}},
                         {"None", 8, {}}};
  for (const HexCase& c : hex) {
    unsigned char out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    const int stored = ini.ReadHex("Init", c.key, out, c.n);
    EXPECT_EQ(std::vector<unsigned char>(out, out + stored), c.bytes) << c.key;
    // The byte after the last one stored must still be the filler, which shows that nothing was
    // written beyond the returned count. The index stays in range because no row stores more than
    // two of the eight bytes.
    EXPECT_EQ(out[stored], 0xEE) << c.key;
  }

  // The zero byte in the middle shows that the length comes from the count and not from a
  // terminator. Digits are written in lower case, while "0AFF" above shows that upper case is read
  // as well.
  const unsigned char bytes[] = {0x0A, 0xFF, 0x00, 0x7F};
  ini.WriteHex("Init", "Round", bytes, 4);
  EXPECT_EQ(ini.ReadString("Init", "Round", ""), "0aff007f");
  unsigned char back[4] = {};
  EXPECT_EQ(ini.ReadHex("Init", "Round", back, 4), 4);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 4), std::vector<unsigned char>(bytes, bytes + 4));
}

}  // namespace
