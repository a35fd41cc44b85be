// Folders of the game folder replaced by links to folders elsewhere, in the
// headless game taken through the lobby (a new character), into the arena
// (whose start script writes its variables into "\save\game\Game.ini") and
// a Scroll Lock shot: nothing outside the game folder is read as the
// game's own saved file nor written, the debug log names each link, and
// what the game only reads (maps, figures) is still read through them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "engine/Gb2312.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScrollLock = 70;

TEST(LinkedFolders, NothingOutsideTheGameFolderIsReadAsItsSavedFileNorWritten) {
  // Two characters the game's own list never held, in the copy outside.
  const std::string outsideList =
      "[Init]\r\nCount=2\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Bee\r\nType=2\r\n\r\n";
  const std::string outsideVars = "[Var]\r\nArenaWolves=5\r\n\r\n";
  struct Case {
    const char* link;  // the folder made a link to a copy of it outside; empty: none
    const char* refused;  // the file whose refusal names the link
  };
  const Case cases[] = {
      {"", nullptr},
      {"Net", "\\Net\\Player\\PlayerInfo.ini"},
      {"Net/Player", "\\Net\\Player\\PlayerInfo.ini"},
      {"save", "\\Save\\Game\\Game.ini"},
      {"save/game", "\\Save\\Game\\Game.ini"},
      {"snap", "\\snap\\snap.bmp"},
  };
  for (const Case& c : cases) {
    const std::string link = c.link;
    SCOPED_TRACE(link.empty() ? "no link" : link + " a link");
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    const std::string game = dir.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game));
    ASSERT_TRUE(e2e::OnlyFirstStart(game, "arena"));
    dir.Write("game/Net/Player/PlayerInfo.ini", outsideList);
    dir.Write("game/save/game/Game.ini", outsideVars);
    if (!link.empty()) {
      fs::copy(game + "/" + link, outside.path() + "/copy", fs::copy_options::recursive);
      fs::remove_all(game + "/" + link);
      ASSERT_EQ(symlink((outside.path() + "/copy").c_str(), (game + "/" + link).c_str()), 0);
    }
    const auto before = testsupport::FolderSnapshot(outside.path());
    const std::string trace = dir.path() + "/trace.txt";
    const std::string script = "0 instance e2e-linked\n0 user tester\n0 trace " + trace + "\n" +
                               e2e::EnterGame(game, {.character = "wolf", .type = 3}) + "20 key " +
                               std::to_string(kScrollLock) + " down\n21 key " + std::to_string(kScrollLock) +
                               " up\n40 quit\n";
    ASSERT_EQ(e2e::RunGame(game, script), 0);

    const std::string log = e2e::ReadFile(game + "/debug.txt");
    const std::string rows = "SelectPlayer rows: " + std::string("创建一个新的角色"_gb) + "|tester";
    const std::string shown = e2e::ReadFile(trace);
    // What the game only reads came through the link: the game ran.
    EXPECT_NE(shown.find(" state 1\n"), std::string::npos) << shown;
    EXPECT_EQ(testsupport::FolderSnapshot(outside.path()), before) << log;
    if (link.empty()) {
      // Without a link every file is written where it belongs.
      EXPECT_NE(shown.find(rows + "|Ant|Bee\n"), std::string::npos) << shown;
      EXPECT_NE(e2e::ReadFile(game + "/Net/Player/PlayerInfo.ini").find("Name=wolf"), std::string::npos);
      EXPECT_NE(e2e::ReadFile(game + "/save/game/Game.ini").find("ArenaWolves=0"), std::string::npos);
      EXPECT_TRUE(fs::exists(game + "/snap/snap.bmp"));
      EXPECT_EQ(log.find("symbolic link"), std::string::npos) << log;
      continue;
    }
    const std::string why = "the folder \"" + game + "/" + link + "\" on its way is a symbolic link";
    EXPECT_NE(log.find("File \"" + std::string(c.refused) + "\" refused: " + why + "\r\n"), std::string::npos) << log;
    if (link.rfind("Net", 0) == 0) {
      // The list outside is no list of this game's: not taken, and the new
      // character, which only a write through the link could save, is said
      // to be unsaved.
      EXPECT_NE(shown.find(rows + "\n"), std::string::npos) << shown;
      EXPECT_NE(shown.find("角色列表未能完整读出, 又无法另存, 新角色不能保存"_gb), std::string::npos) << shown;
    } else {
      EXPECT_NE(e2e::ReadFile(game + "/Net/Player/PlayerInfo.ini").find("Name=wolf"), std::string::npos);
    }
  }
}

}  // namespace
