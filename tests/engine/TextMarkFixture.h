// Text files that an editor started with a UTF-8 byte-order mark: a case
// names a file, where it lies (on disk or in the resource pack) and what
// its reader made of it; the fixture reads it as written and with the mark
// before it. Each folder's tests hold the cases of its own readers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "gamedata/MapWriter.h"
#include "gamedata/PackWriter.h"
#include "support/TestSupport.h"

namespace textmark {

inline constexpr char kMark[] = "\xEF\xBB\xBF";

struct Case {
  const char* what;
  const char* file;  // in the game's form
  std::string text;
  bool inPack;  // else on disk
  // What the reader made of the file, as text to compare.
  std::function<std::string()> read;
};

class TextMarkTest : public testsupport::GameFolderTest {
 protected:
  void TearDown() override {
    DataFile.Close();
    GameFolderTest::TearDown();
  }
  std::string ReadWith(const Case& c, const std::string& text) {
    DataFile.Close();
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    // Start positions belong to a map.
    gamedata::MapSpec map;
    map.Resize(20, 40);
    dir_.Write("\\Net\\Maps\\arena\\arena.map", gamedata::WriteMapFile(map));
    if (c.inPack) {
      std::string pack, error;
      EXPECT_TRUE(gamedata::BuildPack({{c.file, text}}, pack, error)) << error;
      dir_.Write("\\Data\\NetRes.dat", pack);
      EXPECT_TRUE(DataFile.Open("\\Data\\NetRes.dat"));
    } else {
      dir_.Write(c.file, text);
    }
    SetDataDir("");
    return c.read();
  }
  // Every case reads the marked file as the file without the mark.
  void ExpectMarksSkipped(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string plain = ReadWith(c, c.text);
      ASSERT_EQ(plain.find("not "), std::string::npos) << plain;
      EXPECT_EQ(ReadWith(c, kMark + c.text), plain);
    }
  }
};

}  // namespace textmark
