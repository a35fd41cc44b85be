// The character list in the headless game, where what the screen says of
// it must stay true: the kept copy it names keeps the list as it was read
// whatever a player's editor then writes into the list; a game folder on a
// file system without hard links (exFAT through FUSE) keeps the list and
// saves the new character; a save that cannot be written is said on the
// screen; and every line under the list stands inside its band.
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "engine/Gb2312.h"
#include "support/InPlace.h"
#include "support/Mounts.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Three characters, Bee's section line cut short: the game takes Ant and
// Cat, and only the kept copy has Bee.
const std::string kDamaged =
    "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001\r\nName=Bee\r\nType=2\r\n\r\n"
    "[Player002]\r\nName=Cat\r\nType=3\r\n\r\n";
const std::string kMended =
    "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Bee\r\nType=2\r\n\r\n"
    "[Player002]\r\nName=Cat\r\nType=3\r\n\r\n";

const std::string kSelectPlayerTexts = "SelectPlayer texts: " + std::string("选 择 角 色"_gb);
const std::string kKeptLine = "角色列表未能完整读出, 原文件已另存为 PlayerInfo.ini.kept-"_gb;
const std::string kUnsavedLine = "角色列表未能保存: 请腾出磁盘空间或使游戏目录可写"_gb;
const std::string kNewUnsavedLine = "新角色未能保存: 请腾出磁盘空间或使游戏目录可写"_gb;

// Whether the character screen's line named the kept copy kept-N (in
// whatever words).
bool NamesKeptCopy(const std::string& trace, int n) {
  const std::string start = kSelectPlayerTexts + "|" + "角色列表未能完整读出, 原文件已另存为 "_gb;
  const std::string end = "PlayerInfo.ini.kept-" + std::to_string(n);
  for (const std::string& line : e2e::Lines(trace)) {
    if (line.find(start) != std::string::npos && line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) {
      return true;
    }
  }
  return false;
}

std::string Head(const std::string& trace) {
  return "0 instance e2e-kept\n0 user tester\n0 clock manual 10\n0 trace " + trace + "\n";
}

// From the start to the character screen; a screenshot there, then quit.
std::string ToCharacterScreen(const std::string& game, const std::string& trace, const std::string& shot) {
  e2e::LobbyScript s(game);
  s.Raw(Head(trace)).At(1).WaitState(2);
  s.ClickWidget("\\ini\\ui\\title", "InitBtn.ini").WaitState(4);
  s.ClickRow("\\ini\\ui\\SelectConnect", "ConnectList.ini", 0).ClickWidget("\\ini\\ui\\SelectConnect", "OkBtn.ini");
  s.WaitState(5).Pause(10).Command("screenshot " + shot).Pause(2).Command("quit");
  return s.Text();
}

// Where the yellow of a line stands in the band under the list, against
// the band's own gold edge, both measured in the screenshot: empty when
// the line is drawn and inside the band, else what is wrong.
std::string LineInItsBand(const e2e::Frame& frame) {
  if (frame.size() != 640u * 480u) return "no screenshot";
  const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * 640 + x]; };
  // The band's upper edge: the longest run of gold (198, 150, 58) in the
  // row above it (the window's frame is gold too, in short pieces).
  int left = 0, right = -1;
  for (int x = 0, run = 0; x < 640; ++x) {
    const e2e::Rgb8 p = at(x, 361);
    run = p.r > 180 && p.r < 216 && p.g > 134 && p.g < 166 && p.b > 40 && p.b < 76 ? run + 1 : 0;
    if (run > right - left + 1) {
      left = x - run + 1;
      right = x;
    }
  }
  if (right - left < 400) return "no band found";
  int first = 640, last = -1;
  for (int y = 362; y < 396; ++y) {
    for (int x = 0; x < 640; ++x) {
      const e2e::Rgb8 p = at(x, y);
      if (p.r > 200 && p.g > 200 && p.b < 60) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  if (last < 0) return "no line in the band";
  if (first < left + 4 || last > right - 4) {
    return "the line spans x " + std::to_string(first) + " to " + std::to_string(last) + ", its band " +
           std::to_string(left) + " to " + std::to_string(right);
  }
  return {};
}

class KeptListGame : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    list_ = game_ + "/Net/Player/PlayerInfo.ini";
  }
  std::string Trace() const { return e2e::ReadFile(dir_.path() + "/trace.txt"); }

  testsupport::TempDir dir_;
  std::string game_;
  std::string list_;
};

TEST_F(KeptListGame, TheKeptCopyKeepsTheListAsReadWhateverTheEditorWritesIntoTheList) {
  struct Case {
    const char* what;
    testsupport::InPlace how;
    std::string text;
  };
  const Case cases[] = {
      {"nano", testsupport::InPlace::Truncate, kMended},
      {"vim", testsupport::InPlace::Overwrite, kMended},
      {">>", testsupport::InPlace::Append, "[Player003]\r\nName=Dog\r\nType=0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game_);
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    dir_.Write("game/Net/Player/PlayerInfo.ini", kDamaged);
    ASSERT_EQ(e2e::RunGame(game_, ToCharacterScreen(game_, dir_.path() + "/trace.txt", dir_.path() + "/list.bmp")), 0);
    ASSERT_TRUE(NamesKeptCopy(Trace(), 1)) << Trace();
    EXPECT_EQ(e2e::ReadFile(list_), kDamaged);  // no save

    // The game quit without a save; the player mends the list.
    ASSERT_TRUE(testsupport::WriteInPlace(list_, c.how, c.text));
    EXPECT_EQ(e2e::ReadFile(list_ + ".kept-1"), kDamaged);
    if (c.how != testsupport::InPlace::Append) {
      // The mended list reads whole: Bee is back, and the copy stays.
      ASSERT_EQ(e2e::RunGame(game_, ToCharacterScreen(game_, dir_.path() + "/trace.txt", dir_.path() + "/list.bmp")),
                0);
      EXPECT_NE(Trace().find("SelectPlayer rows: " + std::string("创建一个新的角色"_gb) + "|tester|Ant|Bee|Cat\n"),
                std::string::npos)
          << Trace();
      EXPECT_NE(Trace().find(kSelectPlayerTexts + "\n"), std::string::npos) << Trace();
      EXPECT_EQ(e2e::ReadFile(list_ + ".kept-1"), kDamaged);
      EXPECT_FALSE(fs::exists(fs::symlink_status(list_ + ".kept-2")));
    }
  }
}

// A game folder on exFAT through FUSE (no hard link, no rename that does
// not replace): the damaged list is kept as the screen says, the new
// character is saved, and the next start lists it.
TEST_F(KeptListGame, OnAFileSystemWithoutHardLinksTheListIsKeptAndTheNewCharacterSaved) {
  fs::create_directories(game_);
  const testsupport::Isolated run = testsupport::InMountNamespace([&]() -> std::string {
    if (std::string problem = testsupport::MountExfat(dir_.path() + "/image", game_, 64 << 20); !problem.empty()) {
      return problem;
    }
    if (!e2e::MakeGameFolder(game_)) return "no game folder on exFAT";
    dir_.Write("game/Net/Player/PlayerInfo.ini", kDamaged);
    const std::string trace = dir_.path() + "/trace.txt";
    e2e::LobbyScript s(game_);
    s.Raw(Head(trace)).At(1).WaitState(2);
    e2e::ToSessionList(s, "wolf", 3);
    s.Pause(5).Command("quit");
    if (e2e::RunGame(game_, s.Text()) != 0) return "the game failed: " + e2e::ReadFile(game_ + "/debug.txt");
    const std::string log = e2e::ReadFile(game_ + "/debug.txt");
    if (e2e::ReadFile(list_).find("Name=wolf\r\nType=3\r\n") == std::string::npos) return "not saved: " + log;
    if (log.find("cannot be kept") != std::string::npos) return log;
    if (e2e::ReadFile(list_ + ".kept-1") != kDamaged) return "the kept copy: " + e2e::ReadFile(list_ + ".kept-1");
    if (!NamesKeptCopy(Trace(), 1)) return "the screen: " + Trace();
    // The next start lists the new character.
    if (e2e::RunGame(game_, ToCharacterScreen(game_, trace, dir_.path() + "/list.bmp")) != 0) return "no second run";
    const std::string rows = "SelectPlayer rows: " + std::string("创建一个新的角色"_gb) + "|tester|Ant|Cat|wolf\n";
    if (Trace().find(rows) == std::string::npos) return "the second start lists: " + Trace();
    if (fs::exists(fs::symlink_status(list_ + ".kept-2"))) return "a second copy";
    return {};
  });
  if (run.skipped) GTEST_SKIP() << run.message;
  EXPECT_TRUE(run.passed) << run.message;
}

// A save that cannot be written, the character list's folder on a read-only
// mount or on a full file system: the new character goes on to the session
// list, which says it was not saved and what to do; back on the character
// list the line under it says so, inside its band, and the list on disk is
// as it was.
TEST_F(KeptListGame, ASaveThatCannotBeWrittenIsSaidOnTheScreen) {
  enum class Mount { ReadOnly, Full };
  const std::pair<const char*, Mount> cases[] = {{"a read-only mount", Mount::ReadOnly},
                                                 {"a full file system", Mount::Full}};
  const std::string whole = "[Init]\r\nCount=1\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n";
  for (const auto& [what, mount] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(game_);
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    dir_.Write("game/Net/Player/PlayerInfo.ini", whole);
    const std::string folder = game_ + "/Net/Player";
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      files.emplace_back(entry.path().filename(), e2e::ReadFile(entry.path()));
    }
    const testsupport::Isolated run = testsupport::InMountNamespace([&]() -> std::string {
      if (mount == Mount::ReadOnly) {
        testsupport::BindReadOnly(folder);
      } else {
        testsupport::MountTmpfs(folder, 64 << 10);
        for (const auto& [name, bytes] : files) dir_.Write("game/Net/Player/" + name, bytes);
        testsupport::FillFileSystem(folder);
      }
      const std::string trace = dir_.path() + "/trace.txt";
      const std::string sessionShot = dir_.path() + "/session.bmp", listShot = dir_.path() + "/list.bmp";
      e2e::LobbyScript s(game_);
      s.Raw(Head(trace)).At(1).WaitState(2);
      e2e::ToSessionList(s, "wolf", 3);
      s.Pause(10).Command("screenshot " + sessionShot).Pause(2);
      s.ClickWidget("\\ini\\ui\\SelectSession", "BackBtn.ini").WaitState(5);
      s.Pause(10).Command("screenshot " + listShot).Pause(2).Command("quit");
      if (e2e::RunGame(game_, s.Text()) != 0) return "the game failed";
      const std::string sessionTexts = "SelectSession texts: " + std::string("创 建 或 选 择 游 戏"_gb) + "|" +
                                       kNewUnsavedLine + "\n";
      if (Trace().find(sessionTexts) == std::string::npos) return "the session list: " + Trace();
      if (Trace().find(kSelectPlayerTexts + "|" + kUnsavedLine + "\n") == std::string::npos) {
        return "the character list: " + Trace();
      }
      if (const std::string why = LineInItsBand(e2e::ReadShot(sessionShot)); !why.empty()) return "session list: " + why;
      if (const std::string why = LineInItsBand(e2e::ReadShot(listShot)); !why.empty()) return "character list: " + why;
      if (e2e::ReadFile(folder + "/PlayerInfo.ini") != whole) return "the list changed";
      const std::string log = e2e::ReadFile(game_ + "/debug.txt");
      if (log.find("TMyIniFile::UpdateFile(") == std::string::npos) return "the log: " + log;
      return {};
    });
    if (run.skipped) GTEST_SKIP() << run.message;
    EXPECT_TRUE(run.passed) << run.message;
  }
}

// The 640-wide screen is all the game lays out (the window and full screen
// alike; a larger output scales that picture): each line the character
// screen shows under the list, at its widest, stands inside the band.
TEST_F(KeptListGame, EveryLineUnderTheListStandsInsideItsBand) {
  enum class Plant { KeptUpTo999, Folder, AllTaken };
  struct Case {
    const char* what;
    Plant plant;
    std::string line;
  };
  const Case cases[] = {
      {"kept as kept-1000", Plant::KeptUpTo999, kKeptLine + "1000"},
      {"a folder, kept at the save", Plant::Folder, "角色列表未能完整读出, 保存新角色前原文件将另存"_gb},
      {"no copy can be kept", Plant::AllTaken, "角色列表未能完整读出, 又无法另存, 新角色不能保存"_gb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game_);
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    if (c.plant == Plant::Folder) {
      dir_.Write("game/Net/Player/PlayerInfo.ini/inside", "");
    } else {
      dir_.Write("game/Net/Player/PlayerInfo.ini", kDamaged);
      const int taken = c.plant == Plant::AllTaken ? 1000 : 999;
      for (int n = 1; n <= taken; ++n) dir_.Write("game/Net/Player/PlayerInfo.ini.kept-" + std::to_string(n), "");
    }
    const std::string shot = dir_.path() + "/list.bmp";
    ASSERT_EQ(e2e::RunGame(game_, ToCharacterScreen(game_, dir_.path() + "/trace.txt", shot)), 0);
    EXPECT_NE(Trace().find(kSelectPlayerTexts + "|" + c.line + "\n"), std::string::npos) << Trace();
    EXPECT_EQ(LineInItsBand(e2e::ReadShot(shot)), "");
  }
}

}  // namespace
