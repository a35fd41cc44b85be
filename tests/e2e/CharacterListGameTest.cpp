// The character list file in the headless game: a run that changes no
// character leaves "PlayerInfo.ini" as it was, byte for byte, whether it
// quits at the title, after the character list, or is a second instance
// that ends before its first frame; a new character made in the lobby is
// in the file when the game starts; a list that does not read back whole is
// kept beside the new one.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "engine/Gb2312.h"
#include "support/TestSupport.h"

namespace {

// A file the program would not write so: LF lines, an entry it leaves out,
// a section out of order and a count too high.
const std::string kOdd =
    "[Init]\nCount=7\n\n[Player001]\nName=Bee\nType=2\n\n[Player000]\nName=Ant\nType=1\n\n[Player002]\n"
    "Name=a&b\nType=1\n\n; a note\n";

class CharacterListGame : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    dir_.Write("game/Net/Player/PlayerInfo.ini", kOdd);
  }
  std::string List() const { return e2e::ReadFile(game_ + "/Net/Player/PlayerInfo.ini"); }
  std::string Trace() const { return e2e::ReadFile(dir_.path() + "/trace.txt"); }
  std::string Head() const { return "0 instance e2e-list\n0 trace " + dir_.path() + "/trace.txt\n"; }

  testsupport::TempDir dir_;
  std::string game_;
};

TEST_F(CharacterListGame, AQuitAtTheTitleLeavesTheListAsItWas) {
  ASSERT_EQ(e2e::RunGame(game_, Head() + "0 clock manual 10\n1 wait state 2\n10 quit\n"), 0);
  EXPECT_EQ(List(), kOdd);
}

TEST_F(CharacterListGame, TheCharacterListShownAndLeftWithoutAChangeLeavesTheListAsItWas) {
  e2e::LobbyScript s(game_);
  s.Raw(Head() + "0 user tester\n0 clock manual 10\n").At(1).WaitState(2);
  s.ClickWidget("\\ini\\ui\\title", "InitBtn.ini").WaitState(4);
  s.ClickRow("\\ini\\ui\\SelectConnect", "ConnectList.ini", 0).ClickWidget("\\ini\\ui\\SelectConnect", "OkBtn.ini");
  s.WaitState(5).Pause(10).ClickWidget("\\ini\\ui\\SelectPlayer", "BackBtn.ini").WaitState(4).Pause(10);
  s.Command("quit");
  ASSERT_EQ(e2e::RunGame(game_, s.Text()), 0);
  // The entries it took, as it listed them.
  EXPECT_NE(Trace().find("SelectPlayer rows: " + std::string("创建一个新的角色"_gb) + "|tester|Ant|Bee"),
            std::string::npos)
      << Trace();
  EXPECT_EQ(List(), kOdd);
}

TEST_F(CharacterListGame, ASecondInstanceLeavesTheListAsItWas) {
  e2e::Process first = e2e::StartGame(game_, Head() + "0 refresh none\n0 deadline 3000\n");
  ASSERT_TRUE(e2e::WaitForText(dir_.path() + "/trace.txt", " state 2\n", 20000)) << Trace();
  testsupport::TempDir other;
  // The second starts in the same folder: it runs its start-up and its
  // shut-down, and no frame.
  ASSERT_EQ(e2e::RunGame(game_, "0 instance e2e-list\n0 trace " + other.path() + "/trace.txt\n100 quit\n"), 0);
  EXPECT_EQ(e2e::ReadFile(other.path() + "/trace.txt").find("\n1 "), std::string::npos);
  EXPECT_EQ(List(), kOdd);
  ASSERT_EQ(kill(first.pid, SIGTERM), 0);
  EXPECT_EQ(e2e::WaitFor(first, 20000), 0);
  EXPECT_EQ(List(), kOdd);
}

TEST_F(CharacterListGame, ANewCharacterIsInTheListWhenTheGameStarts) {
  const std::string script = Head() + e2e::EnterGame(game_, {.character = "wolf", .type = 3, .mapRow = 0,
                                                             .mode = 0, .limitSteps = 0}) +
                             "1 quit\n";
  ASSERT_EQ(e2e::RunGame(game_, script), 0);
  const std::string list = List();
  EXPECT_NE(list, kOdd);
  // Written afresh in the program's own form: what it took, then the new
  // one.
  EXPECT_EQ(list,
            "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Bee\r\nType=2\r\n\r\n"
            "[Player002]\r\nName=wolf\r\nType=3\r\n\r\n");
}


// Lists that do not read back whole, each taken through the lobby's road to
// a new character: the old file is kept beside the new list under
// "PlayerInfo.ini.kept-1", the debug log names the file, and the new list
// holds the new character.
namespace damaged {

namespace fs = std::filesystem;

// Three characters as the program writes them.
const std::string kGood =
    "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Bee\r\nType=2\r\n\r\n"
    "[Player002]\r\nName=Cat\r\nType=3\r\n\r\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

std::string Utf16(const std::string& ascii, bool bigEndian, bool mark) {
  std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char c : ascii) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

std::string Sections(int count, int sections) {
  std::string text = "[Init]\r\nCount=" + std::to_string(count) + "\r\n\r\n";
  for (int i = 0; i < sections; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Player%03d", i);
    text += "[" + std::string(name) + "]\r\nName=P" + std::to_string(i) + "\r\nType=0\r\n\r\n";
  }
  return text;
}

enum class Kind { Text, Unreadable, Fifo, DeviceLink, Folder, Oversized };

struct Case {
  const char* what;
  Kind kind;
  std::string text;  // the file's bytes (Text, Unreadable, Oversized)
  bool damaged = true;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.what; }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a good list", Kind::Text, kGood, false},
      {"no Count", Kind::Text, Replace(kGood, "Count=3\r\n", "")},
      {"no Init", Kind::Text, Replace(kGood, "[Init]\r\nCount=3\r\n\r\n", "")},
      {"Count three", Kind::Text, Replace(kGood, "Count=3", "Count=three")},
      {"Count 0", Kind::Text, Replace(kGood, "Count=3", "Count=0")},
      {"Count lowest", Kind::Text, Replace(kGood, "Count=3", "Count=-2147483648")},
      {"32 counted as 3", Kind::Text, Sections(3, 32)},
      {"a section beyond the count", Kind::Text, kGood + "[Player007]\r\nName=Eel\r\nType=1\r\n"},
      {"UTF-16 LE with a mark", Kind::Text, Utf16(kGood, false, true)},
      {"UTF-16 LE", Kind::Text, Utf16(kGood, false, false)},
      {"UTF-16 BE with a mark", Kind::Text, Utf16(kGood, true, true)},
      {"UTF-16 BE", Kind::Text, Utf16(kGood, true, false)},
      {"two UTF-8 marks", Kind::Text, "\xEF\xBB\xBF\xEF\xBB\xBF" + kGood},
      {"invalid GB2312", Kind::Text, Replace(kGood, "Name=Bee", "Name=\x80\xA1")},
      {"UTF-8 text", Kind::Text, Replace(kGood, "Name=Bee", "Name=\xE6\xB5\xAA\xE5\xAD\x90")},
      {"over 31 bytes", Kind::Text, Replace(kGood, "Name=Bee", "Name=" + std::string(32, 'b'))},
      {"no read permission", Kind::Unreadable, kGood},
      {"a FIFO", Kind::Fifo, ""},
      {"a link to a device", Kind::DeviceLink, ""},
      {"a folder", Kind::Folder, ""},
      {"over the INI size cap", Kind::Oversized, kGood},
  };
  return cases;
}

// Runs the game without the right to read every file (as root it has it):
// in a child that gives up the capabilities before the game starts.
int RunWithoutReadOverride(const std::string& game, const std::string& script) {
  if (geteuid() != 0) return e2e::RunGame(game, script);
  const pid_t child = fork();
  if (child == 0) {
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
      _exit(90);
    }
    _exit(e2e::RunGame(game, script));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class DamagedList : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    game_ = dir_.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game_));
    list_ = game_ + "/Net/Player/PlayerInfo.ini";
    fs::remove(list_);
  }

  testsupport::TempDir dir_;
  std::string game_;
  std::string list_;
};

TEST_P(DamagedList, TheOldFileIsKeptBesideTheListThatTakesTheNewCharacter) {
  const Case& c = GetParam();
  switch (c.kind) {
    case Kind::Text:
    case Kind::Unreadable:
    case Kind::Oversized:
      dir_.Write("game/Net/Player/PlayerInfo.ini", c.text);
      if (c.kind == Kind::Unreadable) {
        ASSERT_EQ(chmod(list_.c_str(), 0), 0);
      }
      if (c.kind == Kind::Oversized) {
        ASSERT_EQ(truncate(list_.c_str(), (16 << 20) + 1), 0);
      }
      break;
    case Kind::Fifo:
      ASSERT_EQ(mkfifo(list_.c_str(), 0644), 0);
      break;
    case Kind::DeviceLink:
      ASSERT_EQ(symlink("/dev/zero", list_.c_str()), 0);
      break;
    case Kind::Folder:
      ASSERT_TRUE(fs::create_directory(list_));
      dir_.Write("game/Net/Player/PlayerInfo.ini/inside", "kept");
      break;
  }
  struct stat before {};
  ASSERT_EQ(lstat(list_.c_str(), &before), 0);

  e2e::LobbyScript s(game_);
  s.Raw("0 instance e2e-damaged\n0 user tester\n0 clock manual 10\n").At(1).WaitState(2);
  e2e::ToSessionList(s, "wolf", 3);
  s.Pause(5).Command("quit");
  ASSERT_EQ(c.kind == Kind::Unreadable ? RunWithoutReadOverride(game_, s.Text()) : e2e::RunGame(game_, s.Text()), 0);

  const std::string log = e2e::ReadFile(game_ + "/debug.txt");
  const std::string kept = list_ + ".kept-1";
  const std::string list = e2e::ReadFile(list_);
  // The new character is saved, in the program's own form.
  EXPECT_EQ(list.rfind("[Init]\r\nCount=", 0), 0u) << list;
  EXPECT_NE(list.find("Name=wolf\r\nType=3\r\n"), std::string::npos) << list;
  struct stat now {};
  ASSERT_EQ(lstat(list_.c_str(), &now), 0);
  EXPECT_TRUE(S_ISREG(now.st_mode));
  if (!c.damaged) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(kept))) << log;
    EXPECT_EQ(log.find("does not read back whole"), std::string::npos) << log;
    EXPECT_EQ(list, Replace(kGood, "Count=3", "Count=4") + "[Player003]\r\nName=wolf\r\nType=3\r\n\r\n");
    return;
  }
  EXPECT_NE(log.find("PlayerInfo.ini: " + list_ + " does not read back whole ("), std::string::npos) << log;
  EXPECT_NE(log.find("PlayerInfo.ini: the old list is kept as " + kept + "\r\n"), std::string::npos) << log;
  // A list read whole is kept as a copy of its bytes, a file of its own;
  // whatever could not be read, the old file itself.
  struct stat old {};
  ASSERT_EQ(lstat(kept.c_str(), &old), 0) << log;
  if (c.kind == Kind::Text) {
    EXPECT_NE(old.st_ino, before.st_ino);
    EXPECT_TRUE(S_ISREG(old.st_mode));
    EXPECT_EQ(old.st_nlink, 1u);
  } else {
    EXPECT_EQ(old.st_ino, before.st_ino);
    EXPECT_EQ(old.st_mode, before.st_mode);
  }
  switch (c.kind) {
    case Kind::Text:
    case Kind::Unreadable:
      EXPECT_EQ(e2e::ReadFile(kept), c.text);
      break;
    case Kind::Oversized:
      EXPECT_EQ(old.st_size, (16 << 20) + 1);
      EXPECT_EQ(e2e::ReadFile(kept).substr(0, kGood.size()), kGood);
      break;
    case Kind::DeviceLink:
      EXPECT_EQ(fs::read_symlink(kept), "/dev/zero");
      break;
    case Kind::Folder:
      EXPECT_EQ(e2e::ReadFile(kept + "/inside"), "kept");
      break;
    case Kind::Fifo:
      break;
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(list_ + ".kept-2")));
}

// Links planted at the list, at the name of its kept copy and at the debug
// log, all pointing out of the game folder: each is replaced or passed
// over, never written through, and the list that the link names is not
// read as the game's own (the link itself is kept).
TEST(PlantedLinks, NothingOutsideTheGameFolderChanges) {
  testsupport::TempDir dir;
  testsupport::TempDir outside;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string damagedList = Replace(kGood, "Count=3", "Count=2");
  outside.Write("list.ini", damagedList);
  outside.Write("other.txt", "other");
  const std::string list = game + "/Net/Player/PlayerInfo.ini";
  fs::remove(list);
  fs::remove(game + "/debug.txt");
  ASSERT_EQ(symlink((outside.path() + "/list.ini").c_str(), list.c_str()), 0);
  ASSERT_EQ(symlink((outside.path() + "/other.txt").c_str(), (list + ".kept-1").c_str()), 0);
  ASSERT_EQ(symlink((outside.path() + "/other.txt").c_str(), (game + "/debug.txt").c_str()), 0);

  e2e::LobbyScript s(game);
  s.Raw("0 instance e2e-links\n0 user tester\n0 clock manual 10\n").At(1).WaitState(2);
  e2e::ToSessionList(s, "wolf", 3);
  s.Pause(5).Command("quit");
  ASSERT_EQ(e2e::RunGame(game, s.Text()), 0);

  EXPECT_EQ(outside.Read("list.ini"), damagedList);
  EXPECT_EQ(outside.Read("other.txt"), "other");
  EXPECT_EQ(fs::symlink_status(list).type(), fs::file_type::regular);
  EXPECT_EQ(e2e::ReadFile(list), "[Init]\r\nCount=1\r\n\r\n[Player000]\r\nName=wolf\r\nType=3\r\n\r\n");
  // The planted name is passed over; the old list (the link itself) is kept
  // under the next.
  EXPECT_EQ(fs::read_symlink(list + ".kept-1"), outside.path() + "/other.txt");
  EXPECT_EQ(fs::read_symlink(list + ".kept-2"), outside.path() + "/list.ini");
  EXPECT_EQ(fs::symlink_status(game + "/debug.txt").type(), fs::file_type::regular);
  const std::string log = e2e::ReadFile(game + "/debug.txt");
  EXPECT_NE(log.find("File \"\\Net\\Player\\PlayerInfo.ini\" refused: it is a symbolic link\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("PlayerInfo.ini: the old list is kept as " + list + ".kept-2\r\n"), std::string::npos) << log;
  const std::string replaced = " was a symbolic link: the file replaces the link, what it named is left as it was\r\n";
  EXPECT_NE(log.find(list + replaced), std::string::npos) << log;
  EXPECT_NE(log.find(game + "/debug.txt" + replaced), std::string::npos) << log;
}

// The character screen says in a line of its own where a list that did not
// read whole is kept, or that a new character cannot be saved when no copy
// can be kept; the line is in the trace of its texts and on the screen,
// under the list, and a whole list shows none.
TEST(DamagedListScreen, TheCharacterScreenSaysWhereTheListIsKeptOrThatNoNewCharacterCanBeSaved) {
  enum class Plant { Nothing, KeptNamesTaken, ReadOnlyFolder };
  struct ScreenCase {
    const char* what;
    std::string text;
    Plant plant;
    std::string line;  // empty: none
    const char* kept;  // the copy made, or null
  };
  const std::string keptLine = "角色列表未能完整读出, 原文件已另存为 PlayerInfo.ini.kept-1"_gb;
  const std::string noSave = "角色列表未能完整读出, 又无法另存, 新角色不能保存"_gb;
  const ScreenCase cases[] = {
      {"a whole list", kGood, Plant::Nothing, "", nullptr},
      {"a list in UTF-16", Utf16(kGood, false, true), Plant::Nothing, keptLine, "PlayerInfo.ini.kept-1"},
      {"every name for a copy taken", Utf16(kGood, false, true), Plant::KeptNamesTaken, noSave, nullptr},
      {"a folder without write permission", Utf16(kGood, false, true), Plant::ReadOnlyFolder, noSave, nullptr},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string game = dir.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game));
    const std::string folder = game + "/Net/Player";
    dir.Write("game/Net/Player/PlayerInfo.ini", c.text);
    if (c.plant == Plant::KeptNamesTaken) {
      for (int n = 1; n <= 1000; ++n) dir.Write("game/Net/Player/PlayerInfo.ini.kept-" + std::to_string(n), "");
    }
    if (c.plant == Plant::ReadOnlyFolder) {
      ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    }
    const std::string shot = dir.path() + "/list.bmp";
    e2e::LobbyScript s(game);
    s.Raw("0 instance e2e-notice\n0 user tester\n0 clock manual 10\n0 trace " + dir.path() + "/trace.txt\n")
        .At(1)
        .WaitState(2);
    s.ClickWidget("\\ini\\ui\\title", "InitBtn.ini").WaitState(4);
    s.ClickRow("\\ini\\ui\\SelectConnect", "ConnectList.ini", 0).ClickWidget("\\ini\\ui\\SelectConnect", "OkBtn.ini");
    s.WaitState(5).Pause(10).Command("screenshot " + shot).Pause(2).Command("quit");
    const int status = c.plant == Plant::ReadOnlyFolder ? RunWithoutReadOverride(game, s.Text()) : e2e::RunGame(game, s.Text());
    chmod(folder.c_str(), 0755);
    ASSERT_EQ(status, 0);
    const std::string trace = e2e::ReadFile(dir.path() + "/trace.txt");
    const std::string heading = "SelectPlayer texts: " + std::string("选 择 角 色"_gb);
    EXPECT_NE(trace.find(heading + (c.line.empty() ? "\n" : "|" + c.line + "\n")), std::string::npos) << trace;
    if (c.text != kGood) {
      EXPECT_NE(trace.find("SelectPlayer rows: " + std::string("创建一个新的角色"_gb) + "|tester\n"), std::string::npos)
          << trace;
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(folder + "/PlayerInfo.ini.kept-1")), c.kept != nullptr || c.plant == Plant::KeptNamesTaken);
    // On the screen: yellow text in the band under the list, and only there
    // when the line is shown.
    const e2e::Frame frame = e2e::ReadShot(shot);
    ASSERT_EQ(frame.size(), 640u * 480u);
    int yellow = 0;
    for (int y = 372; y < 392; ++y) {
      for (int x = 0; x < 640; ++x) {
        const e2e::Rgb8 p = frame[static_cast<std::size_t>(y) * 640 + x];
        yellow += p.r > 200 && p.g > 200 && p.b < 60;
      }
    }
    EXPECT_EQ(yellow > 50, !c.line.empty()) << yellow;
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char ch : std::string(info.param.what)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Lists, DamagedList, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace damaged

}  // namespace
