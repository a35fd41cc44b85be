// A name the game may not follow is refused without a look at where it
// leads: a link that a saved file is not read through (at its own name or
// in place of a folder on its way) is never opened to say what it points
// at, and a name that leaves the game folder (a ".." in it, a path of the
// system or of a drive outside the folder) is refused by every reader with
// nothing outside the folder opened. Each is named in the debug log once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/MemIni.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "support/OpenWatch.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The ways a name reaches the disk, each as the game's readers take it; 1
// when the file was opened (or written).
struct Reader {
  const char* what;
  std::function<int(const std::string&)> read;
};
const Reader kReaders[] = {
    {"an INI file", [](const std::string& n) { return TMyIniFile().Open(n); }},
    {"a resource file", [](const std::string& n) { return TMemIni().Load(n); }},
    {"a file of the pack or the disk", [](const std::string& n) { return TPackFile().Open(n); }},
    {"a plain file", [](const std::string& n) { return TFile().Open(n); }},
    {"the refusal check", [](const std::string& n) { return DiskRefusal(n) ? 0 : 1; }},
    {"a save", [](const std::string& n) { return WriteWholeFile(n, "[Init]\r\nA=2\r\n") ? 1 : 0; }},
};

// The lines of the debug log that refuse a file.
std::vector<std::string> RefusalLines() {
  std::vector<std::string> lines;
  const std::string log = DebugLogText();
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.find("\" refused: ") != std::string::npos) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

class RefusedNames : public ::testing::Test {
 protected:
  void TearDown() override {
    SetGameRoot("");
    SetDataDir("");
    DebugLogClear();
  }
};

TEST_F(RefusedNames, WhatARefusedLinkPointsAtIsNeverOpened) {
  struct Case {
    const char* what;
    const char* link;  // below the game folder: a link to its copy outside
    bool fifo;         // the file outside is a FIFO (an open without O_NONBLOCK blocks)
  };
  const Case cases[] = {
      {"a link at the file's name to a file", "save/game/option.ini", false},
      {"a link at the file's name to a FIFO", "save/game/option.ini", true},
      {"a link in place of its folder", "save/game", false},
      {"a link in place of its folder, to a FIFO", "save/game", true},
      {"a link in place of the saves' folder", "save", false},
  };
  const std::string name = "\\save\\game\\option.ini";
  constexpr const char* kWhole = "save/game/option.ini";
  for (const Case& c : cases) {
    for (const Reader& r : kReaders) {
      SCOPED_TRACE(std::string(c.what) + ", read as " + r.what);
      // Each in a game folder of its own: a refusal is named once a run.
      testsupport::TempDir game, outside;
      SetGameRoot(game.path());
      SetDataDir("");
      DebugLogClear();
      // The link stands for the rest of the file's path: its copy outside
      // holds the file.
      const std::string link = game.path() + "/" + c.link;
      const std::string copy = outside.path() + "/" + fs::path(c.link).filename().string();
      const std::string file = copy + std::string(kWhole).substr(std::string(c.link).size());
      fs::create_directories(fs::path(file).parent_path());
      if (c.fifo) ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
      else outside.Write(file.substr(outside.path().size() + 1), "[Init]\r\nA=1\r\n");
      fs::create_directories(fs::path(link).parent_path());
      ASSERT_EQ(symlink(copy.c_str(), link.c_str()), 0);
      std::vector<std::string> watched = {outside.path()};
      for (fs::path p = fs::path(file).parent_path(); p.string().size() > outside.path().size(); p = p.parent_path()) {
        watched.push_back(p.string());
      }
      testsupport::OpenWatch watch(watched);
      ASSERT_TRUE(watch.Watching());

      // A save replaces a link at the file's name itself, what it names
      // left as it was.
      const bool atName = std::string(c.link) == kWhole;
      const bool save = std::string(r.what) == "a save";
      EXPECT_EQ(r.read(name), save && atName ? 1 : 0);
      EXPECT_EQ(watch.Opened(), std::vector<std::string>{});
      // Named for the link, and for nothing it points at.
      const std::string why = atName ? "it is a symbolic link" : "the folder \"" + link + "\" on its way is a symbolic link";
      const std::vector<std::string> refused = RefusalLines();
      if (save && atName) EXPECT_EQ(refused, std::vector<std::string>{}) << DebugLogText();
      else EXPECT_EQ(refused, std::vector<std::string>{"File \"" + name + "\" refused: " + why}) << DebugLogText();
    }
  }
}

TEST_F(RefusedNames, ANameThatLeavesTheGameFolderIsRefusedByEveryReader) {
  struct Case {
    const char* what;
    std::string dataDir;
    std::string name;   // as a data file gives it ("@" the folder above the game's, "%" a name of its own)
    std::string shown;  // as the debug log names it
  };
  const Case cases[] = {
      {"a name that climbs from the data directory", "\\ini", "..\\..\\x.ini", "\\ini\\..\\..\\x.ini"},
      {"a name that climbs from the game folder", "\\ini", "\\ini\\..\\..\\x.ini", "\\ini\\..\\..\\x.ini"},
      {"a name that climbs and comes back", "\\ini", "..\\..\\game\\ini\\y.ini", "\\ini\\..\\..\\game\\ini\\y.ini"},
      {"a path of the system outside the game folder", "\\ini", "@/x.ini", "@/x.ini"},
      {"a path of a drive", "\\ini", "C:\\%.ini", "C:\\%.ini"},
      {"a data directory that climbs", "\\ini\\..\\..", "x.ini", "\\ini\\..\\..\\x.ini"},
  };
  for (const Case& c : cases) {
    for (const Reader& r : kReaders) {
      SCOPED_TRACE(std::string(c.what) + ", read as " + r.what);
      // Each in a game folder of its own: a refusal is named once a run.
      testsupport::TempDir top;
      const std::string above = top.path() + "/a";
      // A path outside every game folder is named once a run: each its own.
      const auto at = [&](std::string s) {
        if (const std::size_t own = s.find('%'); own != std::string::npos) s.replace(own, 1, fs::path(top.path()).filename().string());
        return !s.empty() && s[0] == '@' ? above + s.substr(1) : s;
      };
      top.Write("a/game/ini/y.ini", "[Init]\r\nA=1\r\n");
      top.Write("a/x.ini", "[Init]\r\nA=1\r\n");
      SetGameRoot(above + "/game");
      SetDataDir(c.dataDir);
      DebugLogClear();
      testsupport::OpenWatch watch({top.path(), above});
      ASSERT_TRUE(watch.Watching());
      EXPECT_EQ(r.read(at(c.name)), 0);
      // Nothing beside the game folder is opened, nor the folder itself.
      EXPECT_EQ(watch.Opened(), std::vector<std::string>{});
      EXPECT_EQ(RefusalLines(),
                std::vector<std::string>{"File \"" + at(c.shown) + "\" refused: its path leaves the game folder"})
          << DebugLogText();
      EXPECT_EQ(top.Read("a/x.ini"), "[Init]\r\nA=1\r\n");
      EXPECT_EQ(top.Read("a/game/ini/y.ini"), "[Init]\r\nA=1\r\n");
    }
  }
}

}  // namespace
