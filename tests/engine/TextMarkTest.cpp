// Text files that an editor started with a UTF-8 byte-order mark: every
// reader of text of the engine (INI files on disk and in the pack, and
// through them the layouts, Talk.txt, the map list, a map's INI and .mex and
// the character list; the resource files read whole) skips the mark and
// reads the rest as if it were not there. Scripts and the pinyin table have
// readers of their own, tested beside them (tests/script, tests/net).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/MemIni.h"
#include "engine/TextMarkFixture.h"
#include "world/Map.h"
#include "world/MapList.h"

namespace {

using textmark::Case;

// Joins three values with "|", so kIni gives "10|a.mpc|b", and "-" stands for a key that was not
// found. The words "not opened" matter: ExpectMarksSkipped fails a case whose plain result
// contains "not ", since two equal failures would otherwise pass as a match.
std::string IniDigest(const char* file) {
  TMyIniFile ini;
  if (!ini.Open(file)) return "not opened";
  return ini.ReadString("Init", "Left", "-") + "|" + ini.ReadString("Init", "Image", "-") + "|" +
         ini.ReadString("Two", "Name", "-");
}

// The mark lands directly before "[Init]", so that section's keys show whether its header was
// still recognised; [Two] checks what follows.
const std::string kIni = "[Init]\r\nLeft=10\r\nImage=a.mpc\r\n[Two]\r\nName=b\r\n";

// Each read function builds its own reader object, so nothing is carried over from the plain read
// to the marked one.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"INI on disk", "\\ini\\ui\\Title\\Window.ini", kIni, false,
                   [] { return IniDigest("\\ini\\ui\\Title\\Window.ini"); }});
  // Same name and text as the disk case. ReadWith empties the folder first, so no disk copy can
  // answer for the pack.
  cases.push_back({"INI in the pack", "\\ini\\ui\\Title\\Window.ini", kIni, true,
                   [] { return IniDigest("\\ini\\ui\\Title\\Window.ini"); }});
  cases.push_back({"dialogue pages", "\\Script\\Map\\arena\\Talk.txt",
                   "[1]\r\nName=Elder\r\nText=hello\r\n[2]\r\nText=bye\r\n", false, [] {
                     TMyIniFile ini;
                     // Talk.txt is opened by its bare name, so the data directory must point at
                     // its folder. ReadWith sets it back to "" before the next read.
                     SetDataDir("\\Script\\Map\\arena");
                     if (!ini.Open("Talk.txt")) return std::string("not opened");
                     return ini.ReadString("1", "Name", "-") + "|" + ini.ReadString("1", "Text", "-") + "|" +
                            ini.ReadString("2", "Text", "-");
                   }});
  cases.push_back({"map list", "\\Net\\Maps\\MapInfo.ini",
                   "[Counts]\r\nCount=2\r\n[Map000]\r\nName=arena\r\n[Map001]\r\nName=valley\r\n", false, [] {
                     TMapList maps;
                     if (!maps.Load()) return std::string("not opened");
                     return std::to_string(maps.Count()) + "|" + maps.Entry(0).Name + "|" + maps.Entry(1).Name;
                   }});
  cases.push_back({"resource file read whole", "\\ini\\npcres\\wolf.ini",
                   "[Common]\r\nImage=wolf.mpc\r\nShade=wolf.shd\r\n", true, [] {
                     TMemIni ini;
                     if (!ini.Load("\\ini\\npcres\\wolf.ini")) return std::string("not opened");
                     char image[32], shade[32];
                     ini.ReadString("Common", "Image", "-", image, sizeof image);
                     ini.ReadString("Common", "Shade", "-", shade, sizeof shade);
                     return std::string(image) + "|" + shade;
                   }});
  // Red1 and Red2 hold the same number, so the red position does not depend on which of the two is
  // used.
  cases.push_back({"start positions", "\\Net\\Maps\\arena\\arena.mex",
                   "[ReBornPos]\r\nCount=2\r\nPos01=0500000006000000\r\nPos02=0700000008000000\r\nRed1=2\r\nRed2=2\r\n",
                   false, [] {
                     TMap map;
                     map.Init();
                     // The .mex lies beside the arena.map that ReadWith writes anew before each
                     // read.
                     if (!map.Load("arena.map")) return std::string("no map");
                     std::string out;
                     for (int i = 0; i < 2; ++i) {
                       out += std::to_string(map.RebornPos(i).column) + "," + std::to_string(map.RebornPos(i).row) + "|";
                     }
                     std::int32_t column = 0, row = 0;
                     map.GetRedPos(column, row);
                     return out + std::to_string(column) + "," + std::to_string(row);
                   }});
  return cases;
}

using textmark::TextMarkTest;

TEST_F(TextMarkTest, EveryTextReaderReadsAMarkedFileAsTheFileWithoutIt) { ExpectMarksSkipped(Cases()); }

TEST(TextMark, OnlyAWholeMarkAtTheStartIsSkipped) {
  EXPECT_EQ(SkipUtf8Mark(std::string_view("\xEF\xBB\xBF[Init]")), "[Init]");
  EXPECT_EQ(SkipUtf8Mark(std::string_view("\xEF\xBB\xBF")), "");
  // Two of the mark's three bytes are no mark, so the text comes back unchanged.
  EXPECT_EQ(SkipUtf8Mark(std::string_view("\xEF\xBB[Init]")), "\xEF\xBB[Init]");
  EXPECT_EQ(SkipUtf8Mark(std::string_view("[Init]\xEF\xBB\xBF")), "[Init]\xEF\xBB\xBF");
  unsigned char block[] = {0xEF, 0xBB, 0xBF, 'a', 'b', 0};
  // The buffer form works in place and returns the new length: 5 bytes less the 3 of the mark
  // leave 2.
  EXPECT_EQ(SkipUtf8Mark(block, 5), 2u);
  // "ab" has moved to the front and the bytes it left are zeroed. The explicit length 6 keeps the
  // comparison from stopping at the first zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 6), std::string("ab\0\0\0\0", 6));
  unsigned char plain[] = {'a', 0xEF, 0xBB, 0xBF};
  EXPECT_EQ(SkipUtf8Mark(plain, 4), 4u);
  // A null buffer of length 0 is accepted and gives 0.
  EXPECT_EQ(SkipUtf8Mark(nullptr, 0), 0u);
}

}  // namespace
