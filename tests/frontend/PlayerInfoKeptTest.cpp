// What the character screen says of the list on disk stays true: the kept
// copy it names is a file of its own, which an editor writing into the
// list leaves as it was, and a save that fails is said on the screen the
// player goes on to and under the list, as a damaged list is.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "frontend/CreatePlayer.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "platform/common/Internal.h"
#include "support/InPlace.h"
#include "support/Mounts.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFile[] = "\\Net\\Player\\PlayerInfo.ini";

// Three characters, Bee's section line cut short by a hand: Bee is read
// into nobody, and only the kept copy has her.
const std::string kDamaged =
    "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001\r\nName=Bee\r\nType=2\r\n\r\n"
    "[Player002]\r\nName=Cat\r\nType=3\r\n\r\n";
// What the character list says while a change of it is not saved.
const std::string kUnsaved = "角色列表未能保存: 请腾出磁盘空间或使游戏目录可写"_gb;
// The list mended by dropping Bee's broken section.
const std::string kMended =
    "[Init]\r\nCount=2\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Cat\r\nType=3\r\n\r\n";

class KeptListTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    plat::internal::SetUserName(true, "tester");
    ScreenState = ScreenId::SelectPlayer;
    fs::create_directories(Folder());
  }
  void TearDown() override {
    plat::internal::SetUserName(false, "");
    ScreenTest::TearDown();
  }
  std::string Folder() const { return dir_.path() + "/Net/Player"; }
  std::string List() const { return Folder() + "/PlayerInfo.ini"; }
};

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

TEST_F(KeptListTest, TheKeptCopyKeepsTheListAsReadWhateverIsThenWrittenIntoTheList) {
  const std::string added = "[Player003]\r\nName=Dog\r\nType=0\r\n";
  struct Case {
    const char* what;
    testsupport::InPlace how;
    std::string text;
    std::string after;  // the list once written
    bool whole;         // the list then reads back whole
  };
  const Case cases[] = {
      {"nano writes the mended list into it", testsupport::InPlace::Truncate, kMended, kMended, true},
      {"vim writes the mended list over it in place", testsupport::InPlace::Overwrite, kMended, kMended, true},
      {"a shell's >> adds a character", testsupport::InPlace::Append, added, kDamaged + added, false},
  };
  const std::string line = "角色列表未能完整读出, 原文件已另存为 PlayerInfo.ini.kept-"_gb;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    dir_.Write(kFile, kDamaged);
    TWvSelectPlayer screen;
    screen.Init();
    screen.Enter();
    EXPECT_EQ(screen.Notice(), line + "1");
    const std::string kept = List() + ".kept-1";
    // From the moment the screen names it, the copy is a file of its own.
    EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini.kept-1"), kDamaged);
    EXPECT_NE(StatOf(kept).st_ino, StatOf(List()).st_ino);
    EXPECT_EQ(StatOf(kept).st_nlink, 1u);
    EXPECT_EQ(StatOf(List()).st_nlink, 1u);

    // The game quit without a save; the player mends the list.
    ASSERT_TRUE(testsupport::WriteInPlace(List(), c.how, c.text));
    ASSERT_EQ(dir_.Read("Net/Player/PlayerInfo.ini"), c.after);
    EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini.kept-1"), kDamaged);

    // The next start reads the list as it now stands, and keeps the copy.
    TWvSelectPlayer next;
    next.Init();
    next.Enter();
    EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini.kept-1"), kDamaged);
    if (c.whole) {
      EXPECT_EQ(next.Notice(), "");
      EXPECT_FALSE(dir_.Exists("Net/Player/PlayerInfo.ini.kept-2"));
    } else {
      // Still damaged, and not what kept-1 holds: a copy of its own too.
      EXPECT_EQ(next.Notice(), line + "2");
      EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini.kept-2"), c.after);
    }
    ASSERT_EQ(next.AddPlayer(PlayerRecord{}), 1);
    ASSERT_EQ(next.SavePlayerInfo(), 1);
    EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini.kept-1"), kDamaged);
    EXPECT_FALSE(dir_.Exists("Net/Player/PlayerInfo.ini.kept-" + std::string(c.whole ? "2" : "3")));
  }
}

// The screen names the kept copy in a line that fits the band under the
// list (60 to 580 on the 640-wide screen), however high its number runs;
// so does every other line it shows there.
TEST_F(KeptListTest, EveryLineUnderTheListFitsItsBand) {
  for (int n = 1; n < kMaxKeptCopies; ++n) dir_.Write("Net/Player/PlayerInfo.ini.kept-" + std::to_string(n), "");
  dir_.Write(kFile, kDamaged);
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  ASSERT_EQ(screen.Notice(), "角色列表未能完整读出, 原文件已另存为 PlayerInfo.ini.kept-1000"_gb);
  for (const std::string& line :
       {screen.Notice(), std::string("角色列表未能完整读出, 保存新角色前原文件将另存"_gb),
        std::string("角色列表未能完整读出, 又无法另存, 新角色不能保存"_gb), kUnsaved}) {
    SCOPED_TRACE(line);
    // The 16-dot font: 8 pixels a byte, centred in the screen's 640.
    const int width = 8 * static_cast<int>(line.size());
    EXPECT_GE((640 - width) / 2, 60 + 8);
    EXPECT_LE((640 - width) / 2 + width, 580 - 8);
  }
}

// A save that cannot be written (a folder on a read-only mount, a full
// file system): the new character still plays, the session list it goes on
// to says that it was not saved and what to do, and so does the character
// list while its change is unsaved; a save that works again ends the line.
TEST_F(KeptListTest, ASaveThatFailsIsSaidOnTheScreenUntilASaveWorks) {
  enum class Mount { ReadOnly, Full };
  struct Case {
    const char* what;
    Mount mount;
  };
  const Case cases[] = {{"a read-only mount", Mount::ReadOnly}, {"a full file system", Mount::Full}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const std::string whole = "[Init]\r\nCount=1\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n";
    dir_.Write(kFile, whole);
    const testsupport::Isolated run = testsupport::InMountNamespace([&]() -> std::string {
      std::string problem;
      if (c.mount == Mount::ReadOnly) {
        problem = testsupport::BindReadOnly(Folder());
      } else {
        problem = testsupport::MountTmpfs(Folder(), 16 << 10);
        dir_.Write(kFile, whole);
        testsupport::FillFileSystem(Folder());
      }
      if (!problem.empty()) return problem;
      SelectPlayer.Enter();
      if (!SelectPlayer.Notice().empty()) return "a line before the save: " + SelectPlayer.Notice();
      TWvCreatePlayer create;
      create.Init();
      ScreenState = ScreenId::CreatePlayer;
      Click(create.OkBtn);
      create.Step();
      if (ScreenState != ScreenId::SelectSession) return "the new character does not play";
      if (std::string(SelectSession.Message()) != "新角色未能保存: 请腾出磁盘空间或使游戏目录可写"_gb) {
        return std::string("the session list says \"") + SelectSession.Message() + "\"";
      }
      if (!SelectPlayer.Changed()) return "the change is not held for the next save";
      if (dir_.Read("Net/Player/PlayerInfo.ini") != whole) return "the list on disk changed";
      // Back on the character list: the save is tried again, and fails.
      SelectPlayer.Enter();
      SelectPlayer.Draw();
      const std::string texts = SelectPlayer.TracedTexts();
      if (texts != "选 择 角 色|"_gb + kUnsaved) return "the character list shows " + texts;
      // Room again: the next save writes the list and the line goes.
      if (c.mount == Mount::ReadOnly) {
        if (mount(nullptr, Folder().c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr) != 0) return "no remount";
      } else {
        fs::remove(Folder() + "/filler");
      }
      SelectPlayer.Enter();
      SelectPlayer.Draw();
      if (std::string(SelectPlayer.TracedTexts()) != "选 择 角 色"_gb) {
        return std::string("after a save the character list shows ") + SelectPlayer.TracedTexts();
      }
      const std::string saved = dir_.Read("Net/Player/PlayerInfo.ini");
      if (SelectPlayer.Changed() || saved.find("Name=" + std::string(ChosenPlayer.name) + "\r\n") == std::string::npos) {
        return "the list was not saved once it could be: " + saved;
      }
      return {};
    });
    if (run.skipped) GTEST_SKIP() << run.message;
    EXPECT_TRUE(run.passed) << run.message;
  }
}

}  // namespace
