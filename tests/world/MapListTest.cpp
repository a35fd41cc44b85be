// The one reader of "\Net\Maps\MapInfo.ini".
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"
#include "world/MapList.h"

namespace {

class MapListTest : public testsupport::GameFolderTest {};

// Count=40 asks for more than the list holds: it stops at 32, so map31 is the last entry and map32
// is not found, although the file has a section for it.
TEST_F(MapListTest, ReadsCountNamesAndCommentsUpTo32Maps) {
  std::string ini = "[Counts]\r\nCount=40\r\n";
  for (int i = 0; i < 40; ++i) {
    char section[64];
    std::snprintf(section, sizeof section, "[Map%03d]\r\nName=map%d\r\nComment=c%d\r\n", i, i, i);
    ini += section;
  }
  ini += "[Map001]\r\nName=" + std::string(40, 'x') + "\r\n";  // a second section: the first one counts
  dir_.Write("\\Net\\Maps\\MapInfo.ini", ini);
  TMapList maps;
  ASSERT_EQ(maps.Load(), 1);
  EXPECT_EQ(maps.Count(), 32);
  EXPECT_STREQ(maps.Entry(0).Name, "map0");
  EXPECT_STREQ(maps.Entry(0).Comment, "c0");
  EXPECT_STREQ(maps.Entry(31).Name, "map31");
  // An index past either end gives an entry with an empty name, so callers can read it without a
  // range check.
  EXPECT_STREQ(maps.Entry(32).Name, "");
  EXPECT_STREQ(maps.Entry(-1).Name, "");
  EXPECT_TRUE(maps.Contains("map31"));
  // Lookup ignores case: "MAP7" finds map7.
  EXPECT_TRUE(maps.Contains("MAP7"));
  EXPECT_FALSE(maps.Contains("map32"));
  EXPECT_FALSE(maps.Contains(""));
}

TEST_F(MapListTest, NamesAreCutAt31BytesAndAMissingFileEmptiesTheList) {
  dir_.Write("\\Net\\Maps\\MapInfo.ini",
             "[Counts]\r\nCount=2\r\n[Map000]\r\nName=" + std::string(40, 'a') + "\r\n[Map001]\r\nComment=none\r\n");
  TMapList maps;
  ASSERT_EQ(maps.Load(), 1);
  EXPECT_EQ(maps.Count(), 2);
  EXPECT_EQ(std::string(maps.Entry(0).Name), std::string(31, 'a'));
  // Map001 has no Name key, yet it still takes a slot with an empty name. Contains("") must not
  // match that slot.
  EXPECT_STREQ(maps.Entry(1).Name, "");
  EXPECT_FALSE(maps.Contains(""));

  // The same object is loaded again: a negative count is read as zero, which empties the list of
  // two while Load still reports success.
  dir_.Write("\\Net\\Maps\\MapInfo.ini", "[Counts]\r\nCount=-3\r\n[Map000]\r\nName=a\r\n");
  ASSERT_EQ(maps.Load(), 1);
  EXPECT_EQ(maps.Count(), 0);
  EXPECT_FALSE(maps.Contains("a"));

  std::remove((dir_.path() + "/Net/Maps/MapInfo.ini").c_str());
  EXPECT_EQ(maps.Load(), 0);
  EXPECT_EQ(maps.Count(), 0);
}

}  // namespace
