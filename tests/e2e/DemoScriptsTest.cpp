// The demo folder's scripts as the interpreter reads them: every statement
// a command of the table, every file they name in the folder, every cell
// on open ground of its map; the trap list names the maps' scripts, and
// trap 1 lies on every start cell and its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "script/Script.h"
#include "support/TestSupport.h"
#include "world/Map.h"

namespace {

namespace fs = std::filesystem;

// Runs the demo folder's scripts, trap list and maps through the engine's own readers and checks
// that they agree with one another. The game folder is built once for the suite. Before each test
// the global game root is pointed at it and then the resource pack is opened by a path below that
// root, so the order matters. The tests share the global Script and DataFile objects, while the
// maps and ini readers are local to each test.
class DemoScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir();
    game_ = dir_->path() + "/game";
    made_ = e2e::MakeGameFolder(game_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // A folder that could not be made fails here, and the test body is then skipped.
    ASSERT_TRUE(made_);
    SetGameRoot(game_);
    DataFile.Open("\\Data\\NetRes.dat");
  }
  void TearDown() override {
    // These globals outlive the fixture, so they are closed and emptied for whatever runs next in
    // the process.
    DataFile.Close();
    SetDataDir("");
    SetGameRoot("");
  }

  // The statements of a script file below the game folder.
  static std::vector<std::string> Statements(const std::string& gameName) {
    WvStrings reader;
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_EQ(reader.Load(gameName.c_str()), 1) << gameName;
    std::vector<std::string> out;
    char statement[TScript::kStatementSize];
    while (reader.ReadStatement(statement, sizeof statement)) out.push_back(statement);
    return out;
  }

  // A file with no bytes counts as absent.
  static bool GameFileExists(const std::string& name) { return !e2e::ReadGameFile(game_, name).empty(); }

  static testsupport::TempDir* dir_;
  static std::string game_;
  static bool made_;
};
testsupport::TempDir* DemoScripts::dir_ = nullptr;
std::string DemoScripts::game_;
bool DemoScripts::made_ = false;

// The folder a command's file name is looked up in.
const std::map<std::string, std::string> kFolders = {
    {"AddNpc", "\\ini\\npc\\"},     {"AddObj", "\\ini\\obj\\"},    {"PlaySound", "\\sound\\"},
    {"PlayMusic", "\\music\\"},     {"AddGoods", "\\ini\\goods\\"}, {"AddGoodsOrLife", "\\ini\\goods\\"},
    {"AddMagic", "\\ini\\magic\\"}, {"SetPlayerPos", ""},          {"SetMapTrap", ""}};

TEST_F(DemoScripts, EveryStatementIsACommandAndEveryNamedFileIsThere) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(game_ + "/script")) {
    if (!entry.is_regular_file()) continue;
    // The map's conversations are no script: each Talk names a section.
    if (entry.path().filename() == "Talk.txt") continue;
    ++files;
    // Turns the host path into the game's form: script/Map/arena/a.txt below the game folder
    // becomes \script\Map\arena\a.txt.
    std::string relative = fs::relative(entry.path(), game_).generic_string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    const std::string name = "\\" + relative;
    const std::vector<std::string> statements = Statements(name);
    EXPECT_FALSE(statements.empty()) << name;
    for (const std::string& s : statements) {
      SCOPED_TRACE(name + ": " + s);
      // ParseCommand takes no argument, so the statement goes into the global Script first; the
      // checks below then read commandName from there.
      std::snprintf(Script.statement, sizeof Script.statement, "%s", s.c_str());
      Script.ParseCommand();
      EXPECT_NE(Script.FindHandler(Script.commandName), &ScriptDoNothing);
      EXPECT_EQ(s.back(), ';');
      if (std::string(Script.commandName) == "Talk") {
        std::smatch quoted;
        ASSERT_TRUE(std::regex_search(s, quoted, std::regex("\"([^\"]*)\"")));
        TMyIniFile talk;
        // Cutting after the last backslash keeps the script's own folder: \script\Map\arena\a.txt
        // leads to \script\Map\arena\Talk.txt. The quoted text is the section, and key "1" must
        // hold text.
        ASSERT_EQ(talk.Open(name.substr(0, name.rfind('\\') + 1) + "Talk.txt"), 1);
        EXPECT_FALSE(talk.ReadString(quoted[1].str().c_str(), "1", "").empty()) << "the first page";
      }
      const auto folder = kFolders.find(Script.commandName);
      // SetPlayerPos and SetMapTrap have an empty folder in the table, so they stop here like
      // commands not listed.
      if (folder == kFolders.end() || folder->second.empty()) continue;
      std::smatch quoted;
      ASSERT_TRUE(std::regex_search(s, quoted, std::regex("\"([^\"]*)\"")));
      EXPECT_TRUE(IsPlainScriptName(quoted[1].str().c_str()));
      EXPECT_TRUE(GameFileExists(folder->second + quoted[1].str())) << folder->second + quoted[1].str();
    }
  }
  // Keeps the test from passing on a nearly empty script folder.
  EXPECT_GE(files, 20);
}

TEST_F(DemoScripts, TrapsNameTheMapsScriptsAndLieOnTheStarts) {
  TMyIniFile traps;
  ASSERT_EQ(traps.Open("\\Net\\Traps.ini"), 1);
  for (const std::string map : {"arena", "valley"}) {
    SCOPED_TRACE(map);
    std::set<int> used;
    for (int n = 1; n <= 20; ++n) {
      const std::string file = traps.ReadString(map, std::to_string(n), "");
      // Numbers may have gaps; only those with a file enter the set that the map's cells are
      // checked against.
      if (file.empty()) continue;
      used.insert(n);
      EXPECT_TRUE(fs::exists(game_ + "/script/Map/" + map + "/" + file)) << file;
    }
    EXPECT_TRUE(used.count(1));
    TMap m;
    ASSERT_EQ(m.Init(), 1);
    ASSERT_EQ(m.LoadFromBytes(e2e::ReadGameFile(game_, "\\Net\\Maps\\" + map + "\\" + map + ".map")), 1);
    // Every trap number on the map is named; every start and its
    // neighbours carry trap 1.
    for (int r = 0; r < m.Rows(); ++r) {
      for (int c = 0; c < m.Columns(); ++c) {
        // Zero means no trap on the cell.
        if (m.GetTrap(c, r)) {
          EXPECT_TRUE(used.count(m.GetTrap(c, r))) << c << "," << r;
        }
      }
    }
    TMyIniFile mex;
    ASSERT_EQ(mex.Open("\\Net\\Maps\\" + map + "\\" + map + ".mex"), 1);
    for (int i = 1; i <= mex.ReadInteger("ReBornPos", "Count", 0); ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "Pos%02d", i);
      std::uint8_t bytes[8] = {};
      mex.ReadHex("ReBornPos", key, bytes, 8);
      // Eight bytes hold two little-endian 32-bit numbers, column first: 05 00 00 00 0A 00 00 00
      // is column 5, row 10.
      const int c = static_cast<int>(LoadLe32(bytes)), r = static_cast<int>(LoadLe32(bytes + 4));
      EXPECT_EQ(m.GetTrap(c, r), 1) << key;
      for (int d = 0; d < 8; ++d) {
        // Neighbour moves the pair it is given, so each direction starts again from a fresh copy
        // of the start cell.
        int nc = c, nr = r;
        m.Neighbour(nc, nr, d);
        // A neighbour with either bit of 0xC0 set is exempt: flags 0x40 are passed over, 0x3F are
        // checked.
        if (!(m.GetFlags(nc, nr) & 0xC0)) {
          EXPECT_EQ(m.GetTrap(nc, nr), 1) << key << " direction " << d;
        }
      }
    }
  }
}

TEST_F(DemoScripts, CharactersAndTheCavesLandOnOpenGround) {
  for (const std::string map : {"arena", "valley"}) {
    TMap m;
    ASSERT_EQ(m.Init(), 1);
    ASSERT_EQ(m.LoadFromBytes(e2e::ReadGameFile(game_, "\\Net\\Maps\\" + map + "\\" + map + ".map")), 1);
    int cells = 0;
    for (const auto& entry : fs::directory_iterator(game_ + "/script/Map/" + map)) {
      const std::string name = "\\script\\Map\\" + map + "\\" + entry.path().filename().string();
      for (const std::string& s : Statements(name)) {
        std::smatch at;
        // Only statements that begin with one of these two commands and two plain numbers count:
        // AddNpc(12, 7 gives column 12, row 7.
        if (!std::regex_search(s, at, std::regex("^(AddNpc|SetPlayerPos)\\((\\d+), (\\d+)"))) continue;
        const int c = std::stoi(at[2]), r = std::stoi(at[3]);
        ++cells;
        EXPECT_TRUE(m.InMap(c, r)) << name << ": " << s;
        EXPECT_EQ(m.GetFlags(c, r) & 0xC0, 0) << name << ": " << s;
      }
    }
    // The count restarts for each map, so neither can pass because the pattern matched too little.
    EXPECT_GE(cells, 8) << map;
  }
}

}  // namespace
